/*
 * Starts GDI+ on the first call to UcpStartGdiplusOnce and shuts it down at program exit. A
 * function-local static does both: its constructor stores the startup token and its destructor
 * passes that token back.
 */
#include "ucp/private/GdiplusInitializer.h"

#include "platform/vcl/GdiPlus.h"

namespace {

class GdiplusInitializer {
public:
    GdiplusInitializer()
    {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusInitializer() { Gdiplus::GdiplusShutdown(token_); }
    GdiplusInitializer(const GdiplusInitializer&) = delete;
    GdiplusInitializer& operator=(const GdiplusInitializer&) = delete;

private:
    Gdiplus::ULONG_PTR token_ = 0;
};

} // namespace

void UcpStartGdiplusOnce() { static const GdiplusInitializer initializer; }
