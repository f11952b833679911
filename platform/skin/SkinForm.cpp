/*
 * Replaces a form's native border with four TspSkinFramePart controls aligned to its sides and
 * painted from the skin's "form" panel entry. ChangeSkinData decides between frame and unframe
 * from the insets of that entry's client rectangle. frame saves the border style, clears it and
 * grows the window so that the client area keeps its size; unframe reverses both. Each frame part
 * asks paintFrame for a form-sized picture and copies its own piece. Caption buttons are placed by
 * CaptionButtonRect, drawn from per-button std entries and acted on by PressCaptionButton.
 * TspSkinHint installs a hint window factory on Application and pushes the tooltip palette and
 * font from the skin.
 */
#include "platform/skin/SkinForm.h"

#include "platform/skin/ResourceStrData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QGuiApplication>
#include <QMenu>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <typeinfo>

namespace {

// Walks owned components recursively; a control that already has skin data keeps it.
void linkSkinnedControls(TComponent* owner, TspSkinData* skinData)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* control = dynamic_cast<TspSkinControl*>(component); control && !control->SkinData())
            control->SetSkinData(skinData);
        linkSkinnedControls(component, skinData);
    }
}

} // namespace

// One side of a skinned window frame: the caption band (with the caption buttons)
// or a border. It paints its part of the frame and moves or sizes the window.
class TspSkinFramePart : public TCustomControl {
public:
    TspSkinFramePart(TspDynamicSkinForm* skinner, TCustomForm* form, TAlign side)
        : TCustomControl(form), skinner_(skinner), side_(side)
    {
        // Frame parts come before every other control aligned to their side: the
        // alignment takes top and left parts by the smallest position, bottom and
        // right parts by the largest edge.
        const int far = side == alTop || side == alLeft ? -100000 : 100000;
        SetBounds(far, far, 1, 1);
        SetAlign(side);
        SetParent(form);
    }

protected:
    void Paint() override
    {
        // The whole form-sized frame is painted each time, and this part copies only its own
        // bounds, which are in form coordinates, so the four parts show one continuous picture.
        TBitmap whole;
        skinner_->paintFrame(&whole, hot_, down_);
        Canvas()->CopyRect(ClientRect(), whole.Canvas(), BoundsRect());
    }

    void Dispatch(TMessage& message) override
    {
        // Paint covers the whole part, so erasing is skipped.
        if (message.Msg == WM_ERASEBKGND) {
            message.Result = 1;
            return;
        }
        // Leaving the part clears the hovered caption button.
        if (message.Msg == CM_MOUSELEAVE && hot_ != TspDynamicSkinForm::cbNone) {
            hot_ = TspDynamicSkinForm::cbNone;
            Invalidate();
        }
        TCustomControl::Dispatch(message);
    }

    void MouseMove(TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseMove(shift, x, y);
        // While the form tracks a move or resize begun in MouseDown, mouse moves feed it screen
        // positions instead of updating the hover.
        if (TCustomForm* form = skinner_->form(); form && form->InSizeMove()) {
            form->TrackSizeMove(ClientToScreen(TPoint(x, y)));
            return;
        }
        const auto button = buttonAt(x, y);
        if (button != hot_) {
            hot_ = button;
            Invalidate();
        }
    }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TCustomControl::MouseDown(button, shift, x, y);
        if (button != mbLeft)
            return;
        hot_ = buttonAt(x, y);
        // Pressing on a caption button only arms it; the action waits for MouseUp.
        down_ = hot_ != TspDynamicSkinForm::cbNone;
        Invalidate();
        if (down_)
            return;
        // The caption always moves the window; the borders resize it only when Sizeable is set.
        if (side_ != alTop && !skinner_->Sizeable())
            return;
        TCustomForm* form = skinner_->form();
        // Under Wayland only the compositor may place a window: it runs the drag, and the
        // form learns of the move afterwards.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            if (QWindow* window = form->Widget()->windowHandle()) {
                if (side_ == alTop)
                    window->startSystemMove();
                else
                    window->startSystemResize(side_ == alLeft    ? Qt::LeftEdge
                                              : side_ == alRight ? Qt::RightEdge
                                                                 : Qt::BottomEdge);
            }
            return;
        }
        // On other platforms the form runs the move itself, told by the hit-test code which edge
        // is dragged, until EndSizeMove in MouseUp.
        form->BeginSizeMove(side_ == alTop     ? HTCAPTION
                            : side_ == alLeft  ? HTLEFT
                            : side_ == alRight ? HTRIGHT
                                               : HTBOTTOM,
                            ClientToScreen(TPoint(x, y)));
    }

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        // The armed button is read before down_ is cleared. It fires only if the release is over
        // that same button, so sliding off cancels the click.
        const auto pressed = down_ ? hot_ : TspDynamicSkinForm::cbNone;
        down_ = false;
        Invalidate();
        if (TCustomForm* form = skinner_->form(); form && button == mbLeft)
            form->EndSizeMove();
        TCustomControl::MouseUp(button, shift, x, y);
        if (button == mbLeft && pressed != TspDynamicSkinForm::cbNone && buttonAt(x, y) == pressed)
            skinner_->PressCaptionButton(pressed);
    }

    void DblClick() override
    {
        TCustomControl::DblClick();
        // Double-clicking the caption toggles maximize only when a maximize button is shown.
        if (side_ == alTop && !skinner_->CaptionButtonRect(TspDynamicSkinForm::cbMaximize).IsEmpty())
            skinner_->PressCaptionButton(TspDynamicSkinForm::cbMaximize);
    }

private:
    TspDynamicSkinForm::TCaptionButton buttonAt(int x, int y) const
    {
        if (side_ != alTop)
            return TspDynamicSkinForm::cbNone;
        // Caption button rectangles are in form coordinates, so the point is shifted by this
        // part's position. Close is checked first, then maximize, minimize and the system menu.
        const TPoint p{x + Left(), y + Top()};
        for (auto b : {TspDynamicSkinForm::cbClose, TspDynamicSkinForm::cbMaximize, TspDynamicSkinForm::cbMinimize,
                       TspDynamicSkinForm::cbSystemMenu})
            if (skinner_->CaptionButtonRect(b).Contains(p))
                return b;
        return TspDynamicSkinForm::cbNone;
    }

    TspDynamicSkinForm* skinner_;
    TAlign side_;
    TspDynamicSkinForm::TCaptionButton hot_ = TspDynamicSkinForm::cbNone;
    bool down_ = false;
};

namespace {

// Names of the skin entries that hold each caption button's pictures.
const char* buttonEntryName(TspDynamicSkinForm::TCaptionButton button)
{
    switch (button) {
    case TspDynamicSkinForm::cbClose: return "closebutton";
    case TspDynamicSkinForm::cbMaximize: return "maxbutton";
    case TspDynamicSkinForm::cbMinimize: return "minbutton";
    case TspDynamicSkinForm::cbSystemMenu: return "sysmenubutton";
    default: return "";
    }
}

} // namespace

TspDynamicSkinForm::TspDynamicSkinForm(TComponent* owner) : TspSkinComponent(owner) {}

TspDynamicSkinForm::~TspDynamicSkinForm() { SetSkinData(nullptr); }

TCustomForm* TspDynamicSkinForm::form() const { return dynamic_cast<TCustomForm*>(Owner()); }

void TspDynamicSkinForm::ChangeSkinData()
{
    TspSkinData* skinData = SkinData();
    TCustomForm* f = form();
    auto* owner = dynamic_cast<TControl*>(Owner());
    // Only the "form" panel entry frames a window; an empty skin gives none.
    const TspDataSkinPanelControl* entry =
        skinData && !skinData->Empty() ? skinData->FindControl<TspDataSkinPanelControl>("form") : nullptr;
    // The insets are the margins of the client rectangle within the skin picture; for example,
    // SkinRect 300x200 with ClientRect {5,24,295,195} gives {5,24,5,5}.
    TRect insets;
    if (entry && f && !(ComponentState().Contains(csDestroying)))
        insets = {entry->ClientRect.left, entry->ClientRect.top, entry->SkinRect.Width() - entry->ClientRect.right,
                  entry->SkinRect.Height() - entry->ClientRect.bottom};
    // A framed form has no border of its own: the style it had before counts.
    const int borderStyle = framed_ ? savedBorderStyle_ : (f ? static_cast<int>(f->BorderStyle()) : 0);
    // A frame is used only when the skin allows skinnable forms, the form had a border and no
    // inset is negative. Otherwise any frame is removed and the native border returns.
    const bool wanted = entry && f && skinData->SkinnableForm && borderStyle != bsNone &&
                        !entry->ClientRect.IsEmpty() && insets.left >= 0 && insets.top >= 0 && insets.right >= 0 &&
                        insets.bottom >= 0;
    if (!wanted)
        unframe();
    else if (!framed_ || insets != insets_)
        frame(insets);
    if (!skinData || !owner)
        return;
    // Linking and colouring happen even when no frame is wanted.
    linkSkinnedControls(Owner(), skinData);
    owner->SetColor(skinData->Empty() ? clBtnFace : skinData->SkinColors().Get("cBtnFace", ColorToRGB(clBtnFace)));
    owner->Invalidate();
    repaintFrame();
}

void TspDynamicSkinForm::frame(const TRect& insets)
{
    TCustomForm* f = form();
    f->DisableAlign();
    // The border style is saved only on the first framing; a reframe would otherwise save bsNone.
    if (!framed_) {
        savedBorderStyle_ = f->BorderStyle();
        f->SetBorderStyle(bsNone);
    }
    // The client area keeps its size: the window grows by what the frame's sides gain (a
    // frame of another skin may give some back).
    resizeAroundClient(insets.left - insets_.left, insets.top - insets_.top, insets.right - insets_.right,
                       insets.bottom - insets_.bottom);
    // Parts are created once and kept across reframes. Top and bottom parts take their inset as
    // height, left and right parts as width.
    const TAlign sides[] = {alTop, alBottom, alLeft, alRight};
    const int sizes[] = {insets.top, insets.bottom, insets.left, insets.right};
    for (int i = 0; i < 4; ++i) {
        TspSkinFramePart*& part = parts_[static_cast<std::size_t>(i)];
        if (!part)
            part = new TspSkinFramePart(this, f, sides[i]);
        if (sides[i] == alTop || sides[i] == alBottom)
            part->SetBounds(part->Left(), part->Top(), part->Width(), sizes[i]);
        else
            part->SetBounds(part->Left(), part->Top(), sizes[i], part->Height());
    }
    // insets_ keeps the applied frame, so the next call resizes by the difference: going from
    // {5,24,5,5} to {4,20,4,4} shrinks the window by 2 wide and 5 high.
    insets_ = insets;
    framed_ = true;
    f->EnableAlign();
}

void TspDynamicSkinForm::resizeAroundClient(int left, int top, int right, int bottom)
{
    TCustomForm* f = form();
    // The window first, then the controls placed by hand: they note where they lie against
    // the window's final size, so their anchors do not stretch them afterwards.
    f->SetBounds(f->Left(), f->Top(), f->Width() + left + right, f->Height() + top + bottom);
    // Only hand-placed controls move, by the left and top change; aligned controls, the frame
    // parts among them, are laid out by alignment.
    for (int i = 0; i < f->ControlCount(); ++i) {
        TControl* c = f->Controls(i);
        if (c->Align() == alNone)
            c->SetBounds(c->Left() + left, c->Top() + top, c->Width(), c->Height());
    }
}

void TspDynamicSkinForm::unframe()
{
    if (!framed_)
        return;
    framed_ = false;
    // A form being freed frees the frame parts itself (they may be gone already).
    const bool formGoing = !Owner() || Owner()->ComponentState().Contains(csDestroying);
    for (TspSkinFramePart*& part : parts_) {
        if (!formGoing)
            delete part;
        part = nullptr;
    }
    TCustomForm* f = form();
    if (f && !formGoing) {
        f->DisableAlign();
        // Undoes the growth from frame and restores the saved border style. insets_ is cleared
        // afterwards, so the next frame grows from zero.
        resizeAroundClient(-insets_.left, -insets_.top, -insets_.right, -insets_.bottom);
        f->SetBorderStyle(static_cast<TFormBorderStyle>(savedBorderStyle_));
        f->EnableAlign();
    }
    insets_ = {};
}

void TspDynamicSkinForm::SetSizeable(bool sizeable)
{
    if (sizeable_ == sizeable)
        return;
    sizeable_ = sizeable;
    // Which caption buttons are shown depends on this setting, so the frame is repainted.
    repaintFrame();
}

void TspDynamicSkinForm::SetBorderIcons(TspBorderIcons icons)
{
    if (borderIcons_ == icons)
        return;
    borderIcons_ = icons;
    repaintFrame();
}

void TspDynamicSkinForm::repaintFrame()
{
    for (TspSkinFramePart* part : parts_)
        if (part)
            part->Invalidate();
}

TRect TspDynamicSkinForm::CaptionButtonRect(TCaptionButton button) const
{
    TCustomForm* f = form();
    TspSkinData* skinData = SkinData();
    if (!framed_ || !f || !skinData)
        return {};
    const TBorderIcons icons = f->BorderIcons();
    // While framed, the form's own style is bsNone, so the saved style decides whether the window
    // counts as a dialog.
    const bool sizable = f->BorderStyle() != bsDialog && savedBorderStyle_ != bsDialog;
    const auto shown = [&](TCaptionButton b) {
        switch (b) {
        case cbClose:
        // Close and the system menu both follow the system-menu icon.
        case cbSystemMenu: return icons.Contains(biSystemMenu) && borderIcons_.Contains(spbiSystemMenu);
        case cbMaximize:
            return sizable && sizeable_ && icons.Contains(biMaximize) && borderIcons_.Contains(spbiMaximize);
        case cbMinimize: return sizable && icons.Contains(biMinimize) && borderIcons_.Contains(spbiMinimize);
        default: return false;
        }
    };
    const auto size = [&](TCaptionButton b) {
        const auto* e = skinData->FindControl<TspDataSkinStdControl>(buttonEntryName(b));
        // Without an entry, a button is a square 6 pixels smaller than the caption height.
        return e ? TSize(e->SkinRect.Width(), e->SkinRect.Height()) : TSize(insets_.top - 6, insets_.top - 6);
    };
    if (!shown(button))
        return {};
    const auto place = [&](int x, TSize s) {
        // Example: a 24-pixel caption with an 18-pixel button gives y 3; a button taller than the
        // caption is pinned at 0.
        const int y = std::max((insets_.top - s.cy) / 2, 0);
        return Bounds(x, y, s.cx, s.cy);
    };
    if (button == cbSystemMenu)
        return place(insets_.left + 2, size(cbSystemMenu));
    // Buttons are laid out right to left with 2-pixel gaps, skipping hidden ones. Example: form
    // width 400, right inset 5 and three 18-pixel buttons give close 375..393, maximize 355..373
    // and minimize 335..353.
    int right = f->Width() - insets_.right - 2;
    for (TCaptionButton b : {cbClose, cbMaximize, cbMinimize}) {
        if (!shown(b))
            continue;
        const TSize s = size(b);
        if (b == button)
            return place(right - s.cx, s);
        right -= s.cx + 2;
    }
    return {};
}

void TspDynamicSkinForm::PressCaptionButton(TCaptionButton button)
{
    TCustomForm* f = form();
    if (!f)
        return;
    switch (button) {
    case cbClose: f->Close(); break;
    case cbMinimize: f->SendToWindow(WM_SYSCOMMAND, SC_MINIMIZE); break;
    case cbMaximize: f->SendToWindow(WM_SYSCOMMAND, f->WindowState() == wsMaximized ? SC_RESTORE : SC_MAXIMIZE); break;
    case cbSystemMenu: {
        // A default string table is used when the skin has none; each text is converted into the
        // menu while the table is still in scope.
        const TspResourceStrData fallback;
        const TspResourceStrData* texts =
            SkinData() && SkinData()->ResourceStrData() ? SkinData()->ResourceStrData() : &fallback;
        auto* menu = new QMenu(f->Widget());
        // The menu frees itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const std::pair<const char*, TCaptionButton> items[] = {
            {"MI_MINCAPTION", cbMinimize}, {"MI_MAXCAPTION", cbMaximize}, {"MI_CLOSECAPTION", cbClose}};
        for (const auto& [text, action] : items) {
            // Only buttons that are shown get menu items.
            if (CaptionButtonRect(action).IsEmpty())
                continue;
            QAction* item = menu->addAction(ToQString(texts->GetResStr(text)));
            // Items act through CallFromEventLoop, not directly from the signal.
            QObject::connect(item, &QAction::triggered, menu,
                             [this, a = action] { CallFromEventLoop(this, [&] { PressCaptionButton(a); }); });
        }
        const TRect r = CaptionButtonRect(cbSystemMenu);
        // Opens under the system-menu button, mapped from form to screen coordinates.
        menu->popup(f->Widget()->mapToGlobal(QPoint(r.left, r.bottom)));
        break;
    }
    default: break;
    }
}

void TspDynamicSkinForm::paintFrame(TBitmap* bitmap, TCaptionButton hot, bool down) const
{
    TCustomForm* f = form();
    TspSkinData* skinData = SkinData();
    // The bitmap always takes the form's size, since each part copies from it by its bounds in the
    // form.
    bitmap->SetSize(f ? f->Width() : 0, f ? f->Height() : 0);
    if (bitmap->Empty() || !skinData)
        return;
    const auto* entry = skinData->FindControl<TspDataSkinPanelControl>("form");
    const TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
    // Without a form entry or a drawable picture, the frame is filled with the skin's shadow
    // colour.
    if (!entry || !DrawEntryPicture(skinData, *entry, entry->SkinRect, bitmap, whole)) {
        bitmap->Canvas()->Brush()->SetColor(skinData->SkinColors().Get("cBtnShadow", ColorToRGB(clBtnShadow)));
        bitmap->Canvas()->FillRect(whole);
    }
    int textLeft = insets_.left + 4;
    for (TCaptionButton b : {cbSystemMenu, cbMinimize, cbMaximize, cbClose}) {
        const TRect r = CaptionButtonRect(b);
        if (r.IsEmpty())
            continue;
        if (b == cbSystemMenu)
            textLeft = r.right + 4;
        const auto* e = skinData->FindControl<TspDataSkinStdControl>(buttonEntryName(b));
        if (!e)
            continue;
        // Uses the pressed picture when held down on this button, the hover picture when hovered,
        // else the normal one; a missing picture falls back to the next.
        const TRect part = hot == b && down && !e->DownSkinRect.IsEmpty() ? e->DownSkinRect
                           : hot == b && !e->ActiveSkinRect.IsEmpty()     ? e->ActiveSkinRect
                                                                          : e->SkinRect;
        DrawEntryPicture(skinData, *e, part, bitmap, r);
    }
    // The caption text needs the entry's font and the form's caption.
    if (!entry || !f)
        return;
    TCanvas* c = bitmap->Canvas();
    c->Font()->SetName(entry->FontName);
    c->Font()->SetHeight(-std::abs(entry->FontHeight));
    c->Font()->SetStyle(entry->FontStyle);
    c->Font()->SetColor(entry->FontColor);
    // The charset follows the skin's resource strings when the skin has them.
    if (const TspResourceStrData* texts = skinData->ResourceStrData())
        c->Font()->SetCharset(texts->Charset);
    c->Brush()->SetStyle(bsClear);
    // The text runs from after the system-menu button (or the left inset) to 4 pixels before the
    // leftmost right-hand button.
    int textRight = whole.right - insets_.right - 4;
    for (TCaptionButton b : {cbMinimize, cbMaximize, cbClose})
        if (const TRect r = CaptionButtonRect(b); !r.IsEmpty())
            textRight = std::min(textRight, r.left - 4);
    TRect text{textLeft, 0, textRight, insets_.top};
    const unsigned align = entry->Alignment == "tacenter"         ? DT_CENTER
                           : entry->Alignment == "tarightjustify" ? DT_RIGHT
                                                                  : DT_LEFT;
    // Single line, vertically centred in the caption band, with an ellipsis when too long.
    c->DrawText(f->Caption(), text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

TspSkinHint::TspSkinHint(TComponent* owner) : TspSkinComponent(owner)
{
    // Each hint window the application creates takes this component's data name and skin data as
    // they are at creation.
    Application->SetHintWindowClass([this](TComponent* windowOwner) {
        auto* window = new TspSkinHintWindow(windowOwner);
        window->SetSkinDataName(SkinDataName);
        window->SetSkinData(SkinData());
        return window;
    });
}

TspSkinHint::~TspSkinHint()
{
    // The factory captures this, so it is removed before the component goes.
    Application->SetHintWindowClass({});
    SetSkinData(nullptr);
}

void TspSkinHint::ChangeSkinData()
{
    TspSkinData* skinData = SkinData();
    TColor back = ColorToRGB(clInfoBk), text = ColorToRGB(clInfoText);
    QFont font = QToolTip::font();
    // The tooltip palette and font are application-wide, so every QToolTip takes these values.
    if (skinData && !skinData->Empty()) {
        back = skinData->SkinColors().Get("cInfoBk", back);
        text = skinData->SkinColors().Get("cInfoText", text);
        // An entry's font colour replaces the skin's info text colour; the background stays
        // cInfoBk.
        if (const auto* entry = skinData->FindControl<TspDataSkinPanelControl>(SkinDataName)) {
            text = entry->FontColor;
            TFont entryFont;
            entryFont.SetName(entry->FontName);
            entryFont.SetHeight(-std::abs(entry->FontHeight));
            entryFont.SetStyle(entry->FontStyle);
            font = ToQFont(entryFont);
        }
    }
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, ToQColor(back));
    palette.setColor(QPalette::ToolTipText, ToQColor(text));
    QToolTip::setPalette(palette);
    QToolTip::setFont(font);
    // A hint window that already exists is given the new data too.
    if (auto* window = dynamic_cast<TspSkinHintWindow*>(Application->HintWindow()))
        window->SetSkinData(skinData);
}
