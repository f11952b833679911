/*
 * Draws a vertical column of image-list picture buttons, each with a caption band starting at its
 * middle, and animates the one under the mouse. The three image lists (normal, pressed, hover)
 * decide how many buttons exist, and any change to them only flags a rebuild that the next paint
 * carries out. Mouse moves hit-test, mark the new button Growing and the old one Shrinking, and
 * start a timer whose ticks call LayOut, which advances every animation one step and sizes and
 * places each button. Painting draws the buttons in three layered passes, each followed by its
 * caption.
 */
#include "controls/lists/AnimateButtons.h"

#include "controls/lists/GraphicPanelUtils.h"
#include "platform/skin/SkinPngImage.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

#include <algorithm>
#include <cmath>

namespace {

// Slots of lists_, in the order of the SmallImage, DownImage and SelectImage setters: normal,
// pressed and hover pictures.
constexpr int kSmall = 0, kDown = 1, kSelect = 2;
// Text measured only for its height, which sets the height of every caption band.
constexpr const char* kCaptionSample = "Qhlgyj";

// A picture drawn with every pixel's alpha scaled.
Gdiplus::ImageAttributes alphaScaled(double alpha)
{
    // Starts from the identity matrix so colours pass unchanged; only the alpha diagonal entry is
    // replaced, so alpha 0.5 draws each pixel at half its own opacity.
    Gdiplus::ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = static_cast<float>(alpha);
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    return attributes;
}

} // namespace

void TKZMAnimateButton::SetHover(bool hover)
{
    // A disabled button ignores hover changes in both directions, so it keeps whatever hover state
    // it had when it was disabled.
    if (!Enabled || hover == hover_)
        return;
    hover_ = hover;
    if (notify_)
        notify_(this, 0);
}

void TKZMAnimateButton::SetDown(bool down)
{
    if (down == down_)
        return;
    down_ = down;
    // Any running grow or shrink is cut short: a pressed button is drawn from the pressed list,
    // and a released one restarts from rest at Progress 0.
    AnimationState = down ? State::Pressed : State::Rest;
    Progress = 0;
    if (notify_)
        notify_(this, 1);
}

TKZMAnimateButtons::TKZMAnimateButtons(TComponent* owner) : TspSkinCustomControl(owner)
{
    // GDI+ must be running before any picture is decoded or drawn; the token is kept for the
    // shutdown in the destructor.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    for (auto& link : links_) {
        link = std::make_unique<TChangeLink>();
        // A change in any of the three lists only flags a rebuild and repaints; drawButtons does
        // the rebuild at the next paint, so several changes cost one rebuild.
        link->OnChange = [this](TObject*) {
            rebuildPending_ = true;
            Invalidate();
        };
    }
    hintTimer_ = new TTimer(this);
    hintTimer_->SetEnabled(false);
    hintTimer_->SetInterval(1000);
    // One-shot: the timer stops itself, then shows the hint at the pointer a second after the
    // pointer reached a new button.
    hintTimer_->OnTimer = [this](TObject*) {
        hintTimer_->SetEnabled(false);
        TPoint p;
        GetCursorPos(&p);
        Application->ActivateHint(p);
    };
    savedHint_ = Hint();
    SetParentFont(true);
}

TKZMAnimateButtons::~TKZMAnimateButtons()
{
    Destroying();
    for (int which = 0; which < 3; ++which)
        if (lists_[which] && links_[which]->Sender == lists_[which])
            lists_[which]->RemoveFreeNotification(this);
    // The buttons own GDI+ bitmaps, so they are destroyed before GDI+ is shut down.
    buttons_.clear();
    Gdiplus::GdiplusShutdown(token_);
}

void TKZMAnimateButtons::setList(int which, TCustomImageList* list)
{
    if (list == lists_[which])
        return;
    TChangeLink* link = links_[which].get();
    if (link->Sender)
        link->Sender->UnRegisterChanges(link);
    TCustomImageList* old = lists_[which];
    lists_[which] = list;
    // The same list may fill several slots, so its free notification is removed only once no slot
    // holds it; removing it earlier would leave the remaining slots unaware when it is freed.
    if (old && std::find(std::begin(lists_), std::end(lists_), old) == std::end(lists_))
        old->RemoveFreeNotification(this);
    if (list) {
        list->RegisterChanges(link);
        list->FreeNotification(this);
    }
    rebuild();
}

void TKZMAnimateButtons::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Every slot holding the freed list is cleared, since one list may fill several slots; no
    // rebuild happens while this control is itself being destroyed.
    bool any = false;
    for (TCustomImageList*& list : lists_)
        if (list == component) {
            list = nullptr;
            any = true;
        }
    if (any && !ComponentState().Contains(csDestroying))
        rebuild();
}

void TKZMAnimateButtons::SetAnimationType(TKZMTypeAnimation type)
{
    if (type == animationType_)
        return;
    animationType_ = type;
    LayOut();
}

void TKZMAnimateButtons::SetAnimationStep(int steps)
{
    if (steps < 1)
        return;
    animationStep_ = steps;
    // The interval is AnimationTime divided among the steps, at least 1 ms: 500 ms over 20 steps
    // gives 25 ms ticks and step_ 0.05, so a full grow takes 20 ticks.
    if (animationTimer_)
        animationTimer_->SetInterval(static_cast<unsigned>(std::max(1, AnimationTime / animationStep_)));
    step_ = 1.0 / animationStep_;
}

void TKZMAnimateButtons::SetBtnInterval(int interval)
{
    if (interval == btnInterval_)
        return;
    btnInterval_ = interval;
    LayOut();
}

void TKZMAnimateButtons::SetTextOffset(int offset)
{
    textOffset_ = offset;
    Invalidate();
}

TKZMAnimateButton* TKZMAnimateButtons::Button(int index) const
{
    // Out-of-range indexes, including the -1 that hovered_ and pressed_ hold when empty, give
    // null, which callers test instead of the index.
    return index >= 0 && index < ButtonsCount() ? buttons_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TKZMAnimateButtons::IndexOf(const TKZMAnimateButton* button) const
{
    for (int i = 0; i < ButtonsCount(); ++i)
        if (buttons_[static_cast<std::size_t>(i)].get() == button)
            return i;
    return -1;
}

void TKZMAnimateButtons::buttonChanged(TKZMAnimateButton* button, int kind)
{
    const int index = IndexOf(button);
    // Kinds 0 and 1 release the previously hovered or pressed button so only one of each stays
    // set, kind 2 clears the hover without taking a new one, kind 3 only relays out, and other
    // kinds are ignored.
    if (kind == 0) {
        if (hovered_ != index && Button(hovered_))
            Button(hovered_)->SetHover(false);
        hovered_ = index;
    } else if (kind == 1) {
        if (pressed_ != index && Button(pressed_))
            Button(pressed_)->SetDown(false);
        pressed_ = index;
    } else if (kind == 2) {
        if (hovered_ != index && Button(hovered_))
            Button(hovered_)->SetHover(false);
        hovered_ = -1;
    } else if (kind != 3) {
        return;
    }
    LayOut();
}

std::unique_ptr<Gdiplus::Bitmap> TKZMAnimateButtons::pngPicture(int which, int index) const
{
    // Only a PNG image list yields a cached picture: its entry is saved as PNG into memory,
    // rewound and decoded. The result is null for any other list, a failed save or a decode with
    // zero width.
    const auto* png = dynamic_cast<const TspPngImageList*>(lists_[which]);
    if (!png)
        return nullptr;
    TMemoryStream stream;
    if (!png->SavePngToStream(index, stream))
        return nullptr;
    stream.Seek(0, soBeginning);
    auto picture = std::make_unique<Gdiplus::Bitmap>(&stream, false);
    return picture->GetWidth() > 0 ? std::move(picture) : nullptr;
}

void TKZMAnimateButtons::rebuild()
{
    rebuildPending_ = false;
    int count = 0;
    // Buttons exist only when all three lists are set, and the count is the smallest of their
    // counts: lists of 5, 4 and 6 pictures give 4 buttons.
    if (lists_[kSmall] && lists_[kDown] && lists_[kSelect])
        count = std::min(std::min(lists_[kDown]->Count(), lists_[kSelect]->Count()), lists_[kSmall]->Count());
    while (ButtonsCount() < count)
        buttons_.push_back(std::make_unique<TKZMAnimateButton>(
            [this](TKZMAnimateButton* button, int kind) { buttonChanged(button, kind); }));
    while (ButtonsCount() > count) {
        buttons_.pop_back();
        // Indexes past the shortened row drop to -1 so Button() cannot reach a removed button.
        if (hovered_ >= count)
            hovered_ = -1;
        if (pressed_ >= count)
            pressed_ = -1;
    }
    for (int i = 0; i < count; ++i) {
        TKZMAnimateButton& button = *buttons_[static_cast<std::size_t>(i)];
        // The cached pictures are refreshed for every button and become null for non-PNG lists, in
        // which case drawAnimation converts from the list on each draw.
        button.NormalPicture = pngPicture(kSmall, i);
        button.HoverPicture = pngPicture(kSelect, i);
    }
    LayOut();
}

void TKZMAnimateButtons::advance(TKZMAnimateButton& button) const
{
    using State = TKZMAnimateButton::State;
    if (button.AnimationState == State::Growing) {
        button.Progress += step_;
        if (button.Progress >= 1) {
            button.Progress = 1;
            button.AnimationState = State::HoveredRest;
        }
    } else if (button.AnimationState == State::Shrinking) {
        button.Progress -= step_;
        if (button.Progress <= 0) {
            button.Progress = 0;
            button.AnimationState = State::Rest;
        }
    }
}

void TKZMAnimateButtons::LayOut()
{
    using State = TKZMAnimateButton::State;
    const auto sizeOf = [this](int which) {
        return lists_[which] ? TSize{lists_[which]->Width(), lists_[which]->Height()} : TSize{0, 0};
    };
    const TSize small = sizeOf(kSmall), hover = sizeOf(kSelect), down = sizeOf(kDown);
    // Each button owns a slot of normal height plus the interval and is centred in it: with height
    // 32 and interval 20 the pitch is 52, and the centres fall at 26, 78 and 130.
    const double pitch = small.cy + btnInterval_;
    bool animating = false;
    for (int i = 0; i < ButtonsCount(); ++i) {
        TKZMAnimateButton& button = *buttons_[static_cast<std::size_t>(i)];
        const double centre = pitch * 0.5 + i * pitch;
        // Tested before advance, so a button finishing its animation in this call still counts;
        // the timer then stops at the following tick, once no button moves.
        const bool wasAnimating = button.AnimationState == State::Growing || button.AnimationState == State::Shrinking;
        if (wasAnimating) {
            animating = true;
            // Each LayOut call advances every animation by one step, whether it comes from the
            // timer, a resize or a hover change.
            advance(button);
            if (animationType_ == abStretch) {
                // Stretch mode interpolates between normal and hover sizes: normal 32 and hover 48
                // at Progress 0.5 give 40. Transparent mode keeps the normal size and fades
                // instead.
                button.Height = (hover.cy - small.cy) * button.Progress + small.cy;
                button.Width = (hover.cx - small.cx) * button.Progress + small.cx;
            } else {
                button.Height = small.cy;
                button.Width = small.cx;
            }
        } else {
            // At rest a pressed button takes the pressed list's size and a hovered one the hover
            // list's size.
            const TSize size = button.Down() ? down : button.Hover() ? hover : small;
            button.Width = size.cx;
            button.Height = size.cy;
        }
        const double top = centre - button.Height * 0.5;
        const double left = (Width() - button.Width) * 0.5;
        button.Bounds = TRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + button.Width),
                              static_cast<int>(top + button.Height));
    }
    if (!animating && animationTimer_)
        animationTimer_->SetEnabled(false);
    Invalidate();
}

void TKZMAnimateButtons::Resize()
{
    TspSkinCustomControl::Resize();
    LayOut();
}

Gdiplus::Font TKZMAnimateButtons::captionFont() const
{
    return Gdiplus::Font(Font()->Name(), static_cast<Gdiplus::REAL>(Font()->Size()), Gdiplus::FontStyleRegular,
                         Gdiplus::UnitPoint);
}

int TKZMAnimateButtons::captionHeight()
{
    // Measured on a 1x1 scratch bitmap, so no paint needs to be in progress; it runs on every hit
    // test and caption draw.
    TBitmap scratch(1, 1);
    Gdiplus::Graphics graphics(scratch.Canvas()->Handle());
    const Gdiplus::Font font = captionFont();
    Gdiplus::RectF box;
    graphics.MeasureString(kCaptionSample, -1, &font, Gdiplus::PointF{0, 0}, &box);
    return static_cast<int>(box.Height);
}

int TKZMAnimateButtons::captionTop(const TKZMAnimateButton& button) const
{
    // The caption band begins at the button's vertical middle, moved by TextOffset: a top of 10
    // and a height of 32 give 26.
    return static_cast<int>(button.Bounds.top + button.Height * 0.5 + textOffset_);
}

int TKZMAnimateButtons::HitTest(int x, int y)
{
    const int band = captionHeight();
    for (int i = 0; i < ButtonsCount(); ++i) {
        const TKZMAnimateButton& button = *buttons_[static_cast<std::size_t>(i)];
        const int top = captionTop(button);
        // Hits the picture, or anywhere across the full control width inside the caption band;
        // where areas overlap, the lowest index wins.
        if (button.Bounds.Contains(TPoint(x, y)) || (x >= 0 && x < Width() && y >= top && y < top + band))
            return i;
    }
    return -1;
}

void TKZMAnimateButtons::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    const int index = HitTest(x, y);
    // A miss or a click on the already pressed button does nothing; which mouse button was used is
    // not checked.
    if (index < 0 || index == pressed_)
        return;
    TKZMAnimateButton* hit = Button(index);
    // A disabled button is not pressed, yet OnClick below still reports its index.
    if (hit->Enabled) {
        if (TKZMAnimateButton* previous = Button(pressed_))
            previous->SetDown(false);
        hit->SetDown(true);
    }
    LayOut();
    if (OnClick)
        OnClick(this, index);
}

void TKZMAnimateButtons::MouseMove(TShiftState shift, int x, int y)
{
    using State = TKZMAnimateButton::State;
    TspSkinCustomControl::MouseMove(shift, x, y);
    const int index = HitTest(x, y);
    if (index == hovered_)
        return;
    // The animation timer is made here on the first hover change; each tick calls LayOut, which
    // steps the animations and stops the timer once none remain.
    if (!animationTimer_) {
        animationTimer_ = new TTimer(this);
        animationTimer_->SetEnabled(false);
        animationTimer_->SetInterval(static_cast<unsigned>(std::max(1, AnimationTime / animationStep_)));
        animationTimer_->OnTimer = [this](TObject*) { LayOut(); };
    }
    Application->CancelHint();
    hintTimer_->SetEnabled(false);
    if (TKZMAnimateButton* previous = Button(hovered_)) {
        // The pressed button keeps its Pressed state rather than shrinking.
        if (hovered_ != pressed_)
            previous->AnimationState = State::Shrinking;
        previous->SetHover(false);
    } else {
        // With no button hovered before, the pointer comes from empty area, so the control's
        // current hint is saved for later restore.
        savedHint_ = Hint();
    }
    TKZMAnimateButton* next = Button(index);
    // A disabled button gets no animation or hint, but hovered_ still becomes its index below.
    if (next && next->Enabled) {
        if (index != pressed_)
            next->AnimationState = State::Growing;
        next->SetHover(true);
        SetHint(next->Hint);
        hintTimer_->SetEnabled(true);
    } else {
        SetHint(savedHint_);
    }
    hovered_ = index;
    animationTimer_->SetEnabled(true);
}

void TKZMAnimateButtons::leave()
{
    // Leaving the control snaps the hovered button back to rest without a shrink animation, unless
    // it is pressed.
    if (TKZMAnimateButton* button = Button(hovered_)) {
        button->SetHover(false);
        if (!button->Down()) {
            button->AnimationState = TKZMAnimateButton::State::Rest;
            button->Progress = 0;
        }
        hovered_ = -1;
        SetHint(savedHint_);
    }
    LayOut();
}

void TKZMAnimateButtons::Dispatch(TMessage& message)
{
    TspSkinCustomControl::Dispatch(message);
    if (message.Msg == CM_MOUSELEAVE)
        leave();
}

void TKZMAnimateButtons::CreateControlDefaultImage(TBitmap* bitmap) { drawButtons(bitmap); }

void TKZMAnimateButtons::CreateControlSkinImage(TBitmap* bitmap) { drawButtons(bitmap); }

void TKZMAnimateButtons::drawPicture(TBitmap* bitmap, int which, int index, const TKZMAnimateButton& button)
{
    if (lists_[which])
        lists_[which]->Draw(bitmap->Canvas(), button.Bounds.left, button.Bounds.top, index, button.Enabled);
}

void TKZMAnimateButtons::drawAnimation(Gdiplus::Graphics& graphics, int index, TKZMAnimateButton& button)
{
    const auto picture = [&](int which, const std::unique_ptr<Gdiplus::Bitmap>& cached) {
        // Cached pictures are used as they are; otherwise a temporary one is converted from the
        // list for this draw only.
        return cached ? std::unique_ptr<Gdiplus::Bitmap>() : TGraphicToBitmap(lists_[which], index);
    };
    const std::unique_ptr<Gdiplus::Bitmap> hoverTemp = picture(kSelect, button.HoverPicture);
    Gdiplus::Bitmap* hover = button.HoverPicture ? button.HoverPicture.get() : hoverTemp.get();
    if (animationType_ == abStretch) {
        if (hover)
            graphics.DrawImage(hover, Gdiplus::RectF{static_cast<float>(button.Bounds.left),
                                                     static_cast<float>(button.Bounds.top),
                                                     static_cast<float>(button.Bounds.Width()),
                                                     static_cast<float>(button.Bounds.Height())});
        return;
    }
    // Each picture is drawn at its own list's size, centred horizontally in the control and
    // vertically on the button's bounds.
    const auto drawCentred = [&](Gdiplus::Bitmap* image, int which, double alpha) {
        if (!image || !lists_[which])
            return;
        const float w = static_cast<float>(lists_[which]->Width()), h = static_cast<float>(lists_[which]->Height());
        const float x = (static_cast<float>(Width()) - w) * 0.5f;
        const float y = static_cast<float>(button.Bounds.top) + (static_cast<float>(button.Bounds.Height()) - h) * 0.5f;
        const Gdiplus::ImageAttributes attributes = alphaScaled(alpha);
        graphics.DrawImage(image, Gdiplus::RectF{x, y, w, h}, 0, 0, static_cast<float>(image->GetWidth()),
                           static_cast<float>(image->GetHeight()), Gdiplus::UnitPixel, &attributes);
    };
    // Cross-fade: the hover picture is drawn first at 0.5 + 0.5p and the normal one over it at 1 -
    // p, where p is Progress; p 0 gives hover 0.5 under a full normal picture, p 0.5 gives 0.75
    // and 0.5, and p 1 leaves only the hover picture.
    drawCentred(hover, kSelect, 0.5 + 0.5 * button.Progress);
    const std::unique_ptr<Gdiplus::Bitmap> normalTemp = picture(kSmall, button.NormalPicture);
    drawCentred(button.NormalPicture ? button.NormalPicture.get() : normalTemp.get(), kSmall, 1 - button.Progress);
}

void TKZMAnimateButtons::drawCaption(Gdiplus::Graphics& graphics, const TKZMAnimateButton& button)
{
    if (button.Caption.empty())
        return;
    // Skin colours apply only with skin data that is not empty; otherwise enabled text is black
    // and disabled text grey.
    const bool skinned = SkinData() && !SkinData()->Empty();
    const TColor color = button.Enabled ? (skinned ? SkinColor("cBtnText", clBtnText) : clBlack)
                                        : (skinned ? SkinColor("cBtnShadow", clBtnShadow) : RGB(128, 128, 128));
    const Gdiplus::SolidBrush brush{Gdiplus::Color(TColorToColor(ColorToRGB(color)))};
    const Gdiplus::Font font = captionFont();
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    const Gdiplus::RectF band{0, static_cast<float>(captionTop(button)), static_cast<float>(Width()),
                              static_cast<float>(captionHeight())};
    graphics.DrawString(button.Caption, -1, &font, band, &format, &brush);
}

void TKZMAnimateButtons::drawButtons(TBitmap* bitmap)
{
    using State = TKZMAnimateButton::State;
    bitmap->Canvas()->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    bitmap->Canvas()->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    // A pending rebuild replaces this paint: rebuild ends in LayOut, which invalidates, so the
    // buttons appear on the next paint over the plain background.
    if (rebuildPending_) {
        rebuild();
        return;
    }
    Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeBicubic);
    // Three passes layer the buttons: plain resting ones first, then pressed ones, then animated
    // and hovered ones, so a growing picture covers its neighbours. Each drawn button gets its
    // caption straight after its picture.
    for (int pass = 1; pass <= 3; ++pass)
        for (int i = 0; i < ButtonsCount(); ++i) {
            TKZMAnimateButton& button = *buttons_[static_cast<std::size_t>(i)];
            const bool animating = button.AnimationState == State::Growing || button.AnimationState == State::Shrinking;
            if (pass == 1 && !animating && !button.Hover() && !button.Down())
                drawPicture(bitmap, kSmall, i, button);
            else if (pass == 2 && button.Down())
                drawPicture(bitmap, kDown, i, button);
            else if (pass == 3 && animating && !button.Down())
                drawAnimation(graphics, i, button);
            else if (pass == 3 && button.Hover() && !animating && !button.Down())
                drawPicture(bitmap, kSelect, i, button);
            else
                continue;
            drawCaption(graphics, button);
        }
}
