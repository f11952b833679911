/*
 * Gives a form a drop shadow drawn in a separate layered window. Pictures come from the skin entry
 * (InitializeResources) or from SetShadowParam. UpdateShadowData turns them into a premultiplied
 * pixel array, and RenderShadow stretches that array to the shadow rectangle, which UpdateShadow
 * hands to UpdateLayeredWindow. Initialize installs the thread's return hook if none exists and
 * marks the form's window, so AfterHook routes the form's messages to ProcessFormRetMessage. A
 * form whose window is created later is picked up from the pending list on its WM_CREATE. Each
 * picture or property change rebuilds the pixel data before the window is redrawn.
 */
#include "ui/FormShadow.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "ui/FormShadowSkinData.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Set on both windows with the component pointer as value, read back by AfterHook and removed by
// UnhandleForm, so all three must use this same name.
constexpr const char* kShadowProperty = "PROP_SHADOW_PTR";

// Shared by every shadow of the thread.
HHOOK afterHook = nullptr;
// Number of initialised shadows; Deinitialize removes the shared hook when the last one leaves.
int useCount = 0;
// Initialised shadows whose form has no window yet.
std::vector<TKZMFormShadow*> pending;

// Removes every entry of the shadow; a shadow that is not listed leaves the list unchanged.
void leavePending(TKZMFormShadow* shadow)
{
    pending.erase(std::remove(pending.begin(), pending.end(), shadow), pending.end());
}

// Adds the shadow only once, so a later leavePending needs to remove at most one entry.
void enterPending(TKZMFormShadow* shadow)
{
    if (std::find(pending.begin(), pending.end(), shadow) == pending.end())
        pending.push_back(shadow);
}

// Reads column x of row y as four bytes per pixel, with no bounds check, so callers keep x and y
// inside the bitmap; memcpy avoids an unaligned 32-bit read from the row.
std::uint32_t pixelAt(const TBitmap& bitmap, int x, int y)
{
    std::uint32_t p;
    std::memcpy(&p, bitmap.ScanLine(y) + 4 * x, 4);
    return p;
}

// A part of a skin picture as a bitmap of its own; null when the part does not lie
// wholly inside the picture.
std::unique_ptr<TBitmap> cutPicture(TBitmap* picture, const TRect& part)
{
    // A part reaching past any edge is refused rather than clipped: for a 100×50 picture, {90, 0,
    // 110, 20} gives null.
    if (!picture || part.IsEmpty() || part.left < 0 || part.top < 0 || part.right > picture->Width() ||
        part.bottom > picture->Height())
        return nullptr;
    auto cut = std::make_unique<TBitmap>(part.Width(), part.Height());
    cut->Canvas()->CopyRect({0, 0, part.Width(), part.Height()}, picture->Canvas(), part);
    return cut;
}

std::unique_ptr<TBitmap> copyOf(const TBitmap* bitmap)
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(bitmap);
    return copy;
}

} // namespace

// The shadow window: a borderless form that shows and hides without becoming the
// active form, and that the window manager keeps with its target form.
class TKZMFormShadow::ShadowWindowForm : public TForm {
public:
    // Handle() makes the window exist before its extended styles are changed: layered for
    // UpdateLayeredWindow, no-activate so showing it leaves the form active, transparent so mouse
    // input passes through to what lies below.
    ShadowWindowForm(TKZMFormShadow* owner, TCustomForm* target) : TForm(owner)
    {
        SetBorderStyle(bsNone);
        SetEnabled(false);
        SetColor(clBlack);
        HWND window = Handle();
        SetWindowLong(window, GWL_EXSTYLE,
                      GetWindowLong(window, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT);
        // A tool window of the form: out of the task bar, minimised and stacked with it.
        QWidget* w = Widget();
        // Parenting the Qt widget to the form's widget as a tool window ties the shadow to the
        // form's window in the window manager.
        w->setParent(target->Widget(), w->windowFlags() | Qt::Tool | Qt::FramelessWindowHint |
                                           Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus);
    }

    ~ShadowWindowForm() override
    {
        // The form's window would otherwise take this one with it.
        if (HandleAllocated())
            Widget()->setParent(nullptr);
    }

protected:
    // SW_SHOWNA shows the window without activating it, so making the shadow visible never takes
    // activation from its form.
    void VisibleChanged() override { ShowWindow(Handle(), Visible() ? SW_SHOWNA : SW_HIDE); }
};

// target_ is null when the owner is not a form, and Initialize then does nothing. The order
// matters: the pictures are loaded and the pixel data built before Initialize calls
// UpdateShadow(uaFull).
TKZMFormShadow::TKZMFormShadow(TComponent* owner) : TspSkinComponent(owner), target_(dynamic_cast<TCustomForm*>(owner))
{
    updateTimer_ = new TTimer(this);
    updateTimer_->SetEnabled(false);
    updateTimer_->SetInterval(5);
    updateTimer_->OnTimer = [this](TObject* sender) { OnUpdateTimer(sender); };
    InitializeResources();
    UpdateShadowData();
    Initialize();
}

// Deinitialize runs while target_ still points at the form, so the properties come off its window
// and the shadow window is deleted before the skin data is let go.
TKZMFormShadow::~TKZMFormShadow()
{
    Destroying();
    Deinitialize();
    SetSkinData(nullptr);
}

void TKZMFormShadow::SetSkinDataName(const std::string& name)
{
    // While own pictures from SetShadowParam are in use, ChangeSkinData ignores the new name until
    // the skin's pictures are taken back.
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

void TKZMFormShadow::SetEnabled(bool enabled)
{
    // Enabling does not guarantee a shadow: Initialize still returns early while designing,
    // without a target form, or when the hook cannot be installed.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        Initialize();
    else
        Deinitialize();
}

void TKZMFormShadow::SetHideOpaquePixels(bool hide)
{
    if (hide == hideOpaquePixels_)
        return;
    hideOpaquePixels_ = hide;
    UpdateShadowData();
    UpdateShadow(uaFull);
}

void TKZMFormShadow::SetAlpha(int alpha)
{
    // Above 255 the scaled mask would no longer fit its byte and wrap around.
    alpha = std::clamp(alpha, 0, 255);
    // For example, 300 becomes 255 and −5 becomes 0; an equal value after clamping does not
    // rebuild anything.
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    UpdateShadowData();
    UpdateShadow(uaFull);
}

void TKZMFormShadow::SetShadowParam(const TBitmap* colour, const TBitmap* mask, const TPoint& leftTop,
                                    const TPoint& rightBottom, int leftSpacing, int topSpacing, int rightSpacing,
                                    int bottomSpacing)
{
    // Both pictures must be present, the mask non-empty and the sizes equal; otherwise the skin's
    // pictures are reloaded, dropping any earlier own ones.
    if (colour && mask && !mask->Empty() && colour->Width() == mask->Width() && colour->Height() == mask->Height()) {
        colourImage_ = copyOf(colour);
        maskImage_ = copyOf(mask);
        customImages_ = true;
        leftSpacing_ = leftSpacing;
        topSpacing_ = topSpacing;
        rightSpacing_ = rightSpacing;
        bottomSpacing_ = bottomSpacing;
        pictureWidth_ = mask->Width();
        pictureHeight_ = mask->Height();
        // leftTop.y gives the bottom band because pixel rows count from the bottom. The far bands
        // are measured from the opposite edges: a 40×40 picture with rightBottom (30, 30) gives
        // bandR_ = bandT_ = 10.
        bandL_ = leftTop.x;
        bandB_ = leftTop.y;
        bandR_ = pictureWidth_ - rightBottom.x;
        bandT_ = pictureHeight_ - rightBottom.y;
    } else {
        customImages_ = false;
        InitializeResources();
    }
    UpdateShadowData();
    UpdateShadow(uaFull);
}

// Skin changes only matter while the shadow uses the skin's pictures.
void TKZMFormShadow::ChangeSkinData()
{
    if (customImages_)
        return;
    InitializeResources();
    UpdateShadowData();
    UpdateShadow(uaFull);
}

TCustomForm* TKZMFormShadow::GetTargetForm() const { return target_; }

TCustomForm* TKZMFormShadow::ShadowWindow() const { return shadowWindow_; }

// With the sizes at zero, UpdateShadowData builds no pixels, so the shadow is hidden until new
// pictures arrive.
void TKZMFormShadow::dropImages()
{
    colourImage_.reset();
    maskImage_.reset();
    pictureWidth_ = pictureHeight_ = 0;
}

// Any failed step returns with no pictures and zero sizes: no skin data, no entry of that name, an
// entry of another kind, or a SkinRect outside its picture. The whole FormImageIndex picture
// becomes the colour image, so it must match SkinRect's size, or UpdateShadowData builds no
// pixels.
void TKZMFormShadow::InitializeResources()
{
    dropImages();
    TspSkinData* skinData = SkinData();
    const int index = skinData && !skinData->Empty() ? skinData->GetControlIndex(skinDataName_) : -1;
    const auto* entry = index >= 0 ? dynamic_cast<const TKZMFormShadowSkinData*>(skinData->Control(index)) : nullptr;
    if (!entry)
        return;
    maskImage_ = cutPicture(skinData->Picture(entry->PictureIndex), entry->SkinRect);
    if (!maskImage_)
        return;
    if (const TBitmap* colour = skinData->Picture(entry->FormImageIndex))
        colourImage_ = copyOf(colour);
    pictureWidth_ = maskImage_->Width();
    pictureHeight_ = maskImage_->Height();
    leftSpacing_ = entry->LeftSpacing;
    topSpacing_ = entry->TopSpacing;
    rightSpacing_ = entry->RightSpacing;
    bottomSpacing_ = entry->BottomSpacing;
    bandL_ = entry->LeftTopPoint.x;
    bandB_ = entry->LeftTopPoint.y;
    bandR_ = entry->SkinRect.Width() - entry->RightBottomPoint.x;
    bandT_ = entry->SkinRect.Height() - entry->RightBottomPoint.y;
}

void TKZMFormShadow::UpdateShadowData()
{
    // The array stays empty when the sizes are not positive or when either picture is missing or
    // of another size; UpdateShadow then hides the window.
    pixels_.clear();
    const auto fits = [this](const std::unique_ptr<TBitmap>& image) {
        return image && image->Width() == pictureWidth_ && image->Height() == pictureHeight_;
    };
    if (pictureWidth_ < 1 || pictureHeight_ < 1 || !fits(colourImage_) || !fits(maskImage_))
        return;
    pixels_.resize(static_cast<std::size_t>(pictureWidth_) * static_cast<std::size_t>(pictureHeight_));
    std::size_t i = 0;
    for (int row = pictureHeight_ - 1; row >= 0; --row) {
        for (int x = 0; x < pictureWidth_; ++x, ++i) {
            std::uint32_t m = pixelAt(*maskImage_, x, row) & 0xFF; // the mask's blue byte
            // The test uses the raw mask value, before Alpha scales it.
            if (hideOpaquePixels_ && m == 255) {
                pixels_[i] = 0;
                continue;
            }
            // Mask and colour are both scaled by x/256. For example, mask 200 with Alpha 128 gives
            // alpha 200·128 >> 8 = 100, and a colour channel of 255 becomes 255·100 >> 8 = 99.
            if (alpha_ != 255)
                m = (m * static_cast<std::uint32_t>(alpha_)) >> 8;
            const std::uint32_t c = pixelAt(*colourImage_, x, row);
            const auto scaled = [m](std::uint32_t channel) { return ((channel & 0xFF) * m) >> 8; };
            pixels_[i] = (m << 24) | (scaled(c >> 16) << 16) | (scaled(c >> 8) << 8) | scaled(c);
        }
    }
}

std::unique_ptr<TBitmap> TKZMFormShadow::RenderShadow(const TRect& rect) const
{
    // Computed in long long so that extreme rectangle coordinates cannot overflow int before the
    // size test.
    const long long width = static_cast<long long>(rect.right) - rect.left;
    const long long height = static_cast<long long>(rect.bottom) - rect.top;
    if (width < 1 || height < 1 || pixels_.empty() || !SurfaceSizeAllowed(width, height))
        return nullptr;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // Source column for a target column; the right band wins where the bands overlap.
    // Corner points outside the picture are held to its edges.
    const auto sourceIndex = [](int i, int size, int picture, int first, int last) {
        // Picture 40 wide, first 10, last 10, target 100: columns 0–10 copy source 0–10, columns
        // 11–90 all repeat source 11, and columns 91–99 take source 31–39, i + (40 − 100). The
        // bands stay at picture size and only the middle stretches.
        const int source = i > size - last ? i + (picture - size) : i > first ? first + 1 : i;
        return std::clamp(source, 0, picture - 1);
    };
    auto bitmap = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y) { // y counts from the bottom, in the target and in the pixel data
        const int sourceRow = sourceIndex(y, h, pictureHeight_, bandB_, bandT_);
        const std::uint32_t* source = pixels_.data() + static_cast<std::size_t>(sourceRow) * pictureWidth_;
        // Target row y from the bottom goes to scan line h − 1 − y, matching the bottom-up order
        // of pixels_.
        unsigned char* line = bitmap->ScanLine(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = source[sourceIndex(x, w, pictureWidth_, bandL_, bandR_)];
            std::memcpy(line + 4 * x, &p, 4);
        }
    }
    return bitmap;
}

TRect TKZMFormShadow::ShadowRect() const
{
    TCustomForm* form = GetTargetForm();
    // With no form the empty rectangle makes RenderShadow return null.
    if (!form)
        return {};
    // The window with the window manager's frame, when the form has one.
    TRect r = form->HandleAllocated() ? FromQRect(form->Widget()->frameGeometry()) : form->BoundsRect();
    const auto grow = [](int value, int by) {
        // Each edge is held within ±1,000,000,000, so large margins cannot overflow int. For
        // example, left 100 with leftSpacing_ 20 becomes 80.
        return static_cast<int>(std::clamp(static_cast<long long>(value) + by, -1000000000LL, 1000000000LL));
    };
    r.left = grow(r.left, -leftSpacing_);
    r.top = grow(r.top, -topSpacing_);
    r.right = grow(r.right, rightSpacing_);
    r.bottom = grow(r.bottom, bottomSpacing_);
    return r;
}

bool TKZMFormShadow::formShadowable() const
{
    TCustomForm* form = GetTargetForm();
    return form && form->Visible() && form->WindowState() == wsNormal;
}

void TKZMFormShadow::UpdateShadow(UpdateAction action)
{
    if (!initialised_ || !shadowWindow_ || !GetTargetForm())
        return;
    HWND window = shadowWindow_->Handle();
    // Each condition hides the window without destroying it, so a later full update can show it
    // again.
    if (pixels_.empty() || !handled_ || !CompositingActive() || !formShadowable()) {
        shadowWindow_->SetVisible(false);
        return;
    }
    // The timer is one-shot (OnUpdateTimer disables it), so a burst of activation messages within
    // 5 ms ends in a single full update.
    if (action == uaDeferred || action == uaActivation) {
        updateTimer_->SetEnabled(true);
        return;
    }
    const TRect r = ShadowRect();
    const bool hidden = !shadowWindow_->Visible();
    HWND anchor = GetTargetForm()->Handle();
    // A visible shadow that only moved keeps its picture; its position changes and it stays placed
    // after the form's window in the stacking order.
    if (action == uaMoved && !hidden) {
        SetWindowPos(window, anchor, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        return;
    }
    // A window being shown gets its picture first.
    SetWindowPos(window, anchor, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    if (const std::unique_ptr<TBitmap> picture = RenderShadow(r)) {
        const TPoint position = r.TopLeft(), origin;
        const TSize size(r.Width(), r.Height());
        // Source constant alpha 255 with AC_SRC_ALPHA applies the per-pixel alpha of the
        // premultiplied picture unchanged.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window, nullptr, &position, &size, picture->Canvas(), &origin, 0, &blend, ULW_ALPHA);
    }
    if (hidden)
        shadowWindow_->SetVisible(true);
}

void TKZMFormShadow::OnUpdateTimer(TObject*)
{
    updateTimer_->SetEnabled(false);
    UpdateShadow(uaFull);
}

void TKZMFormShadow::Initialize()
{
    // A failed hook installation returns before initialised_ and useCount change, so nothing needs
    // undoing.
    if (initialised_ || ComponentState().Contains(csDesigning) || !enabled_ || !GetTargetForm())
        return;
    if (!afterHook) {
        afterHook = SetWindowsHookEx(WH_CALLWNDPROCRET, &TKZMFormShadow::AfterHook, nullptr, GetCurrentThreadId());
        if (!afterHook)
            return;
    }
    // A form without a window yet waits in the pending list until AfterHook sees its WM_CREATE.
    if (GetTargetForm()->HandleAllocated())
        HandleForm();
    else
        enterPending(this);
    initialised_ = true;
    ++useCount;
    UpdateShadow(uaFull);
}

void TKZMFormShadow::Deinitialize()
{
    if (!initialised_ || useCount <= 0)
        return;
    if (TCustomForm* form = GetTargetForm(); form && form->HandleAllocated())
        UnhandleForm();
    leavePending(this);
    // The last initialised shadow removes the shared hook and empties the pending list, since no
    // hook remains to serve it.
    if (useCount == 1) {
        UnhookWindowsHookEx(afterHook);
        afterHook = nullptr;
        pending.clear();
    }
    initialised_ = false;
    --useCount;
    updateTimer_->SetEnabled(false);
}

void TKZMFormShadow::HandleForm()
{
    TCustomForm* form = GetTargetForm();
    // The shadow window is created once and reused if HandleForm runs again.
    if (!shadowWindow_)
        shadowWindow_ = new ShadowWindowForm(this, form);
    SetProp(form->Handle(), kShadowProperty, this);
    SetProp(shadowWindow_->Handle(), kShadowProperty, this);
    leavePending(this);
    handled_ = true;
}

void TKZMFormShadow::UnhandleForm()
{
    TCustomForm* form = GetTargetForm();
    if (!form || !handled_)
        return;
    RemoveProp(form->Handle(), kShadowProperty);
    if (shadowWindow_) {
        RemoveProp(shadowWindow_->Handle(), kShadowProperty);
        delete std::exchange(shadowWindow_, nullptr);
    }
    // After the form's window is destroyed the shadow waits in the pending list again, so a
    // recreated window is picked up on its WM_CREATE.
    enterPending(this);
    handled_ = false;
}

void TKZMFormShadow::ProcessFormRetMessage(HWND window, UINT message)
{
    TCustomForm* form = GetTargetForm();
    // The shadow window carries the same property, but its messages stop here because only the
    // form's window passes this test.
    if (!initialised_ || !shadowWindow_ || !form || !form->HandleAllocated() || window != form->Handle())
        return;
    switch (message) {
    case WM_DESTROY: UnhandleForm(); break;
    case WM_MOVE:
    case WM_MOVING:
    case WM_EXITSIZEMOVE: UpdateShadow(uaMoved); break;
    case WM_SIZE:
    case WM_SIZING: UpdateShadow(uaResized); break;
    case WM_ACTIVATE:
    case WM_NCACTIVATE: UpdateShadow(uaActivation); break;
    case WM_SHOWWINDOW:
        // Being shown as well as hidden: a desktop may activate nothing that would tell
        // the shadow its form appeared.
        UpdateShadow(uaActivation);
        break;
    default: break;
    }
}

LRESULT TKZMFormShadow::AfterHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = afterHook;
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (auto* shadow = static_cast<TKZMFormShadow*>(GetProp(call->hwnd, kShadowProperty))) {
            shadow->ProcessFormRetMessage(call->hwnd, call->message);
        } else if (call->message == WM_CREATE && call->lResult == 0) {
            for (TKZMFormShadow* waiting : pending) {
                TCustomForm* form = waiting->GetTargetForm();
                if (form && form->HandleAllocated() && form->Handle() == call->hwnd) {
                    waiting->HandleForm();
                    waiting->UpdateShadow(uaFull);
                    break;
                }
            }
        }
    }
    // Every message is passed on to the next hook, whether or not a shadow handled it.
    return CallNextHookEx(hook, code, wParam, lParam);
}
