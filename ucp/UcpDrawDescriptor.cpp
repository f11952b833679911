/*
 * Keeps a stack of saved paint states for a painter's bitmap canvas. PushState records the canvas
 * save level, the font and the draw rectangle, and PopState restores them in reverse order. A copy
 * shares the bitmap and the invalidate info but starts with no saved states.
 */
#include "ucp/UcpDrawDescriptor.h"

#include "platform/vcl/Bitmap.h"

UcpInvalidateInfo::UcpInvalidateInfo(const TRect& area)
    : area_(area), region_(CreateRectRgn(area.left, area.top, area.right, area.bottom))
{
}

UcpInvalidateInfo::UcpInvalidateInfo(HRGN region, const TRect& bounds)
    : area_(bounds), region_(CreateRectRgn(0, 0, 0, 0))
{
    // The caller's region is copied into one owned here, which the destructor frees; the caller
    // keeps its own.
    CombineRgn(region_, region, nullptr, RGN_COPY);
}

UcpInvalidateInfo::~UcpInvalidateInfo() { DeleteObject(region_); }

UcpDrawDescriptor::UcpDrawDescriptor(TBitmap* bitmap, const TRect& drawRect, const UcpInvalidateInfo* info)
    : bitmap_(bitmap), drawRect_(drawRect), info_(info)
{
}

UcpDrawDescriptor::UcpDrawDescriptor(const UcpDrawDescriptor& other)
    : bitmap_(other.bitmap_), drawRect_(other.drawRect_), info_(other.info_)
{
}

UcpDrawDescriptor::~UcpDrawDescriptor()
{
    // Unwinding every level leaves the canvas, font and rectangle as they were before the first
    // push.
    while (!states_.empty())
        PopState();
}

void UcpDrawDescriptor::PushState()
{
    auto state = std::make_unique<State>();
    state->saveLevel = bitmap_ ? bitmap_->Canvas()->SaveState() : 0;
    state->drawRect = drawRect_;
    if (bitmap_)
        state->font.Assign(bitmap_->Canvas()->Font());
    states_.push_back(std::move(state));
}

void UcpDrawDescriptor::PopState()
{
    if (states_.empty())
        return;
    State& state = *states_.back();
    if (bitmap_) {
        TCanvas* canvas = bitmap_->Canvas();
        // The canvas level is restored before the font is assigned, so the saved font is what
        // remains.
        canvas->RestoreState(state.saveLevel);
        canvas->Font()->Assign(&state.font);
    }
    drawRect_ = state.drawRect;
    states_.pop_back();
}
