/*
 * Dims a control with a child window of its form. Show places the overlay over the control, builds
 * its layer (black, a blurred copy of the picture under it, or tiled texture) and starts the fade
 * timer, whose ticks step the alpha up to TargetOpacity; Hide steps it back down and Finish hides
 * it. Each overlay paint retakes the control's picture, and the observers call Follow when the
 * control or form moves or resizes. SetOwner must come first, because the overlay is created only
 * once a form is known.
 */
#include "controls/lists/FormFader.h"

#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The overlay: the form's picture under the control, with the effect's layer over it at
// the current opacity. The picture is taken afresh at every paint, so that what plays or
// moves under the overlay stays live while dimmed.
class TKZMFaderOverlay : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Refilled by TakePicture before each paint, or by Follow when the covered control is the form
    // itself.
    TBitmap under;
    TBitmap layer; // empty: black
    // 0 shows only the picture and 255 only the layer.
    int alpha = 0;
    std::function<void()> TakePicture;

protected:
    void Paint() override
    {
        if (TakePicture)
            TakePicture();
        TBitmap shown;
        shown.SetSize(Width(), Height());
        // Per channel this is (b·(255−alpha) + o·alpha)/255, so alpha 180 over a byte of 200 with
        // no layer gives 15000/255 = 58. Bytes outside a bitmap count as 0, so an empty layer
        // blends toward black.
        for (int y = 0; y < shown.Height(); ++y) {
            std::uint8_t* out = shown.ScanLine(y);
            const std::uint8_t* back = y < under.Height() ? under.ScanLine(y) : nullptr;
            const std::uint8_t* over = y < layer.Height() ? layer.ScanLine(y) : nullptr;
            for (int x = 0; x < shown.Width(); ++x)
                for (int c = 0; c < 3; ++c) {
                    const int b = back && x < under.Width() ? back[x * 4 + c] : 0;
                    const int o = over && x < layer.Width() ? over[x * 4 + c] : 0;
                    out[x * 4 + c] = static_cast<std::uint8_t>((b * (255 - alpha) + o * alpha) / 255);
                }
        }
        Canvas()->Draw(0, 0, &shown);
    }
};

namespace {

// Where the control lies in its form's client area.
TRect PlaceInForm(TWinControl* control, TCustomForm* form)
{
    if (control == form)
        return Bounds(0, 0, form->ClientWidth(), form->ClientHeight());
    // Left and Top are relative to the parent, so the position goes through screen coordinates; a
    // control with no parent uses them as they stand.
    const TPoint screen = control->Parent() ? control->Parent()->ClientToScreen(TPoint(control->Left(), control->Top()))
                                            : TPoint(control->Left(), control->Top());
    const TPoint origin = form->ClientToScreen(TPoint(0, 0));
    return Bounds(screen.x - origin.x, screen.y - origin.y, control->Width(), control->Height());
}

} // namespace

TKZMFormFader::TKZMFormFader(TComponent* owner) : TspSkinComponent(owner) {}

TKZMFormFader::~TKZMFormFader()
{
    if (overlay_)
        overlay_->RemoveFreeNotification(this);
}

// Creates only what is missing, so repeated calls are fine. The overlay also needs parentForm_, so
// this returns false until SetOwner has found a form.
bool TKZMFormFader::Initialize()
{
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->SetEnabled(false);
        timer_->SetInterval(TimerInterval);
        timer_->OnTimer = [this](TObject*) { ProcessTimer(); };
    }
    if (!controlObserver_) {
        controlObserver_ = new TKZMMessageObserver(this);
        controlObserver_->OnWndProcExit = [this](TObject* s, const CWPRETSTRUCT& m) { ProcessFormRetMessage(s, m); };
    }
    if (!formObserver_) {
        formObserver_ = new TKZMMessageObserver(this);
        formObserver_->OnWndProcExit = [this](TObject* s, const CWPRETSTRUCT& m) { ProcessFormRetMessageParent(s, m); };
    }
    if (!refreshTimer_) {
        refreshTimer_ = new TTimer(this);
        refreshTimer_->SetEnabled(false);
        refreshTimer_->SetInterval(RefreshInterval);
        refreshTimer_->OnTimer = [this](TObject*) { Refresh(); };
    }
    if (!overlay_ && parentForm_) {
        overlay_ = new TKZMFaderOverlay(this);
        overlay_->FreeNotification(this);
        overlay_->SetVisible(false);
        // As a child of the form it can be raised above the control and the control's siblings.
        overlay_->SetParent(parentForm_);
        overlay_->TakePicture = [this] { TakePicture(); };
    }
    return overlay_ && timer_ && refreshTimer_ && controlObserver_ && formObserver_;
}

// Free notifications on the control and its form let Notification clear both if either is freed.
// With no control or no form it stops right there.
void TKZMFormFader::SetOwner(TWinControl* control)
{
    if (control_)
        control_->RemoveFreeNotification(this);
    control_ = control;
    parentForm_ = control ? GetParentForm(control) : nullptr;
    if (control_)
        control_->FreeNotification(this);
    if (parentForm_)
        parentForm_->FreeNotification(this);
    if (!control_ || !parentForm_)
        return;
    if (overlay_ && overlay_->Parent() != parentForm_)
        overlay_->SetParent(parentForm_);
    if (!Initialize())
        return;
    // The observers move to the new control and form before Follow places the overlay.
    controlObserver_->SetTarget(control_);
    formObserver_->SetTarget(parentForm_);
    Follow();
}

int TKZMFormFader::OverlayAlpha() const { return overlay_ ? overlay_->alpha : 0; }
bool TKZMFormFader::OverlayVisible() const { return overlay_ && overlay_->Visible(); }
TControl* TKZMFormFader::Overlay() const { return overlay_; }

void TKZMFormFader::Show()
{
    if (!overlay_ || !parentForm_)
        return;
    fadingOut_ = false;
    Follow();
    // Paint blends an empty layer as black; the blur and texture branches fill it.
    overlay_->layer.SetSize(0, 0);
    if (FadeEffect == enBlur)
        DrawBackground();
    else if (FadeEffect == enTexture)
        LoadBackground();
    elapsed_ = 0;
    opacity_ = 0;
    overlay_->alpha = 0;
    overlay_->SetVisible(true);
    overlay_->BringToFront();
    overlay_->Invalidate();
    timer_->SetEnabled(true);
    refreshTimer_->SetEnabled(true);
}

// Fades out from the full target, whatever alpha a fade-in had reached; the refresh timer keeps
// running until Finish.
void TKZMFormFader::Hide()
{
    if (!overlay_)
        return;
    fadingOut_ = true;
    elapsed_ = FadeTime;
    opacity_ = TargetOpacity();
    overlay_->alpha = TargetOpacity();
    overlay_->Invalidate();
    timer_->SetEnabled(true);
}

void TKZMFormFader::ProcessTimer()
{
    if (!overlay_) {
        if (timer_)
            timer_->SetEnabled(false);
        return;
    }
    // FadeTime 300 / 20 gives 15 ticks, and with target 180 each tick adds or removes 12. Fading
    // in, elapsed_ climbs to 300 and the next tick calls Finish; fading out, it falls from 300 to
    // 0 the same way.
    const int steps = FadeTime / TimerInterval;
    // Shorter than one tick: the whole fade is one step.
    if (steps < 1) {
        // For example, FadeTime 10 gives 0 steps, so alpha jumps straight to its end value.
        overlay_->alpha = fadingOut_ ? 0 : TargetOpacity();
        Finish();
        return;
    }
    const double step = static_cast<double>(TargetOpacity()) / steps;
    if (!fadingOut_ && elapsed_ < FadeTime) {
        opacity_ += step;
        // Truncated and capped so the running sum never pushes alpha past the target.
        overlay_->alpha = std::min(TargetOpacity(), static_cast<int>(std::trunc(opacity_)));
        elapsed_ += TimerInterval;
    } else if (fadingOut_ && elapsed_ >= 1) {
        opacity_ -= step;
        overlay_->alpha = std::max(0, static_cast<int>(std::trunc(opacity_)));
        elapsed_ -= TimerInterval;
    } else {
        Finish();
        return;
    }
    overlay_->Invalidate();
}

// After a fade-in the overlay stays shown at its last alpha with refresh still running; only a
// fade-out hides it.
void TKZMFormFader::Finish()
{
    timer_->SetEnabled(false);
    elapsed_ = 0;
    opacity_ = 0;
    if (fadingOut_) {
        overlay_->SetVisible(false);
        refreshTimer_->SetEnabled(false);
    }
    overlay_->Invalidate();
}

// Each invalidation reaches Paint, which retakes the picture.
void TKZMFormFader::Refresh()
{
    if (overlay_ && overlay_->Visible())
        overlay_->Invalidate();
}

// The overlay lies exactly over the control, so what the control paints now is what lies
// under it. A faded form keeps the picture Follow took with the overlay out of the way.
void TKZMFormFader::TakePicture()
{
    if (!overlay_ || !control_ || control_ == parentForm_)
        return;
    TBitmap& under = overlay_->under;
    under.SetSize(std::max(0, control_->Width()), std::max(0, control_->Height()));
    control_->PaintTo(under.Canvas(), 0, 0);
    // With enBlur the layer is blurred again from each new picture, so the blur follows live
    // content too.
    if (FadeEffect == enBlur)
        DrawBackground();
}

// Blur works on one flat buffer, so the rows are gathered into it at 4 bytes per pixel and written
// back afterwards.
void TKZMFormFader::DrawBackground()
{
    TBitmap& copy = overlay_->layer;
    copy.Assign(&overlay_->under);
    const int w = copy.Width();
    const int h = copy.Height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(copy.ScanLine(y), w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    Blur(pixels, w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4, copy.ScanLine(y));
}

// Tiles from the top-left; the last row and column of tiles are cut off by the layer's edge.
void TKZMFormFader::LoadBackground()
{
    TBitmap tile;
    DrawBackgroundTile(tile);
    TBitmap& layer = overlay_->layer;
    layer.SetSize(overlay_->Width(), overlay_->Height());
    for (int y = 0; y < layer.Height(); y += tile.Height())
        for (int x = 0; x < layer.Width(); x += tile.Width())
            layer.Canvas()->Draw(x, y, &tile);
}

void TKZMFormFader::DrawBackgroundTile(TBitmap& tile)
{
    // Dark diagonal hatching on near black.
    tile.SetSize(40, 40);
    // A pixel is light where (x+y) mod 8 is 0 or 1: (0,0), (1,0) and (0,1) are light, (2,0) is
    // dark.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            tile.Canvas()->SetPixel(x, y, (x + y) % 8 < 2 ? TColor(0x404040) : TColor(0x101010));
}

void TKZMFormFader::Blur(std::vector<std::uint8_t>& pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    const auto at = [&pixels, width](int x, int y, int c) -> std::uint8_t& {
        return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    };
    // Runs in place, left to right, over columns 3 to width−4. The outer three columns keep their
    // bytes, and the samples left of x are already blurred. In a row of 200s, column 3 gets 1400/8
    // = 175.
    for (int y = 0; y < height; ++y)
        for (int x = 3; x + 3 < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -3; k <= 3; ++k)
                    sum += at(x + k, y, c);
                at(x, y, c) = static_cast<std::uint8_t>(sum / 8);
            }
    for (int y = 3; y + 3 < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -3; k <= 3; ++k)
                    sum += at(x, y + k, c);
                at(x, y, c) = static_cast<std::uint8_t>(sum / 8);
            }
    // Applies to every byte, alpha included: 175 becomes 122.
    for (std::uint8_t& b : pixels)
        b = static_cast<std::uint8_t>(b * 7 / 10);
}

// The overlay over the control, above the form's other children, with the form's
// picture there (taken while the overlay is out of the way).
void TKZMFormFader::Follow()
{
    if (!overlay_ || !parentForm_ || !control_)
        return;
    const TRect place = PlaceInForm(control_, parentForm_);
    overlay_->SetBoundsRect(place);
    const bool shown = overlay_->Visible();
    // Hidden while the form paints, so the picture holds the form and not the overlay; its
    // visibility is restored afterwards.
    overlay_->SetVisible(false);
    TBitmap whole;
    whole.SetSize(parentForm_->ClientWidth(), parentForm_->ClientHeight());
    parentForm_->PaintTo(whole.Canvas(), 0, 0);
    overlay_->under.SetSize(std::max(0, place.Width()), std::max(0, place.Height()));
    overlay_->under.Canvas()->CopyRect(Bounds(0, 0, place.Width(), place.Height()), whole.Canvas(), place);
    overlay_->SetVisible(shown);
    // A texture that Show already built is tiled again at the new size; an empty layer stays
    // empty.
    if (FadeEffect == enTexture && !overlay_->layer.Empty())
        LoadBackground();
    overlay_->BringToFront();
    overlay_->Invalidate();
}

// A move or resize of the control places the overlay again, except during a fade-out.
void TKZMFormFader::ProcessFormRetMessage(TObject*, const CWPRETSTRUCT& m)
{
    if ((m.message == WM_SIZE || m.message == WM_SIZING || m.message == WM_MOVE) && !fadingOut_)
        Follow();
}

// Only the listed form messages place the overlay again, and only while it shows and is not fading
// out.
void TKZMFormFader::ProcessFormRetMessageParent(TObject*, const CWPRETSTRUCT& m)
{
    switch (m.message) {
    case WM_SIZE:
    case WM_SIZING:
        if (fadingOut_)
            return;
        break;
    case WM_MOVE:
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_SHOWWINDOW:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MOVING: break;
    default: return;
    }
    if (overlay_ && overlay_->Visible() && !fadingOut_)
        Follow();
}

// Losing the control or the form stops both timers and drops both pointers, so Show and Follow
// return early until SetOwner runs again. A lost overlay makes ProcessTimer stop its timer.
void TKZMFormFader::Notification(TComponent* component, TOperation operation)
{
    TspSkinComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == overlay_)
        overlay_ = nullptr;
    if (component == control_ || component == parentForm_) {
        if (timer_)
            timer_->SetEnabled(false);
        if (refreshTimer_)
            refreshTimer_->SetEnabled(false);
        control_ = nullptr;
        parentForm_ = nullptr;
    }
}
