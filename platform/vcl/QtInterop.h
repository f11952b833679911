#pragma once
// Conversions between the layer's types and Qt's, for the layer's own sources and for
// the .cpp files of other layers that must reach Qt directly. Not for public headers.
#include "platform/vcl/Colors.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Types.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>
#include <type_traits>

// Pixels of every surface of the layer: 32 bits, in memory blue, green, red, alpha
// (the window system's 32-bit device-independent order), alpha premultiplied.
constexpr QImage::Format kSurfaceFormat = QImage::Format_ARGB32_Premultiplied;

inline QColor ToQColor(TColor color, int alpha = 255)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), alpha);
}
inline TColor FromQColor(const QColor& c) { return static_cast<TColor>(RGB(c.red(), c.green(), c.blue())); }
// A surface pixel (raw 0xAARRGGBB) to 0x00BBGGRR, the alpha byte ignored.
inline TColor FromPixel(quint32 p) { return static_cast<TColor>(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)); }
// An opaque surface pixel of a colour.
inline quint32 ToPixel(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return 0xFF000000u | (static_cast<quint32>(GetRValue(rgb)) << 16) | (static_cast<quint32>(GetGValue(rgb)) << 8) |
           static_cast<quint32>(GetBValue(rgb));
}

inline QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
inline QPoint ToQPoint(const TPoint& p) { return QPoint(p.x, p.y); }

inline QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQString(const QString& s) { return s.toUtf8().toStdString(); }

// Pictures above this many pixels (or wider or higher than 65535) are refused: memory
// that large is never needed by a window, and asking for it could exhaust the machine.
constexpr long long kMaxSurfacePixels = 256LL * 1024 * 1024;
constexpr bool SurfaceSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxSurfacePixels;
}

// No picture format makes more pixels than this from one stored byte: deflate at one bit a
// pixel, the densest of them, stays near half of it.
constexpr long long kMaxPixelsPerStoredByte = 16384;
// Whether a picture of `bytes` bytes may be decoded at the size its header announces: a
// few bytes announcing hundreds of megapixels are refused before a decoder allocates them.
constexpr bool PictureSizePlausible(long long width, long long height, long long bytes)
{
    return SurfaceSizeAllowed(width, height) && width * height <= bytes * kMaxPixelsPerStoredByte;
}

// The Qt font of a class-library font (pixel sizes at ScreenPixelsPerInch).
QFont ToQFont(const TFont& font);
// A new surface of the size, opaque white; null for an empty or refused size.
QImage NewSurface(int width, int height);

#include <QPainter>

class TCanvas;
// A painter on a canvas's surface, translated by its origin and clipped to its clip
// rectangle; inactive when the canvas has no surface.
class CanvasPainter : public QPainter {
public:
    explicit CanvasPainter(TCanvas& canvas);
    ~CanvasPainter();

private:
    TCanvas& canvas_;
};

struct HCURSOR__;
// The Qt cursor of a cursor handle (the arrow for null).
QCursor QCursorOf(HCURSOR__* cursor);

// Whether the caller runs on the application's thread (false before the application exists).
bool OnUiThread();

class QWidget;
// The window that SetCursor shows its cursor over: the one the pointer is over.
void SetCursorTarget(QWidget* widget);

class TObject;
// Code that Qt or the message queue calls into (window events, posted messages, timers,
// synchronized calls) must not let an exception reach Qt, which cannot unwind through its
// event handlers. The exception is shown through Application->HandleException(sender)
// and the message loop goes on. Call inside a catch handler.
void HandleEventLoopException(TObject* sender) noexcept;

// Runs the code, handing any exception to HandleEventLoopException. The sender is the
// object the code acts for or, when the code may free it, a function that finds it
// afterwards (null when it is gone).
template <class Sender, class Code>
void CallFromEventLoop(Sender&& sender, Code&& code) noexcept
{
    try {
        code();
    } catch (...) {
        if constexpr (std::is_invocable_v<Sender>)
            HandleEventLoopException(sender());
        else
            HandleEventLoopException(sender);
    }
}
