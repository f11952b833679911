/*
 * Adds two stacked step buttons at the right of a skinned edit and keeps its text an integer
 * within min..max. The text is the only stored value: Value parses it on each call and SetValue
 * writes it back clamped, so range changes, arrow keys, buttons and leaving the entry all pass
 * through these two. A validator limits typing to an optional minus and up to ten digits, and an
 * event filter reports loss of focus so the text is normalised and OnEditExit raised. Both are
 * installed in CreateWnd, once the editor exists.
 */
#include "platform/skin/SkinSpinEdit.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <charconv>

namespace {

// Width of the button column taken from the right of the edit's inner rectangle.
constexpr int kButtonWidth = 15;

} // namespace

// Tells the spin edit when its text entry loses the focus to another control; the
// focus going to another window or to a popup is no exit.
class TspSkinSpinEdit::ExitWatch : public QObject {
public:
    explicit ExitWatch(TspSkinSpinEdit* spin) : spin_(spin) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Focus loss while the control is being destroyed queues nothing.
        if (event->type() == QEvent::FocusOut && !spin_->ComponentState().Contains(csDestroying)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus moving to another window or to a popup is not an exit; a real exit is handled
            // later from the event loop, not inside the focus change.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                CallFromEventLoop(spin_, [this] { spin_->editorLeft(); });
        }
        // The base result is returned, so the focus event still reaches the line edit.
        return QObject::eventFilter(watched, event);
    }

private:
    TspSkinSpinEdit* spin_;
};

TspSkinSpinEdit::TspSkinSpinEdit(TComponent* owner) : TspSkinEdit(owner), exitWatch_(std::make_unique<ExitWatch>(this))
{
    SetText("0");
}

TspSkinSpinEdit::~TspSkinSpinEdit()
{
    // Detaches the filter before exitWatch_ is destroyed with the other members.
    if (Editor())
        Editor()->removeEventFilter(exitWatch_.get());
}

void TspSkinSpinEdit::SetRange(int minValue, int maxValue)
{
    if (minValue > maxValue)
        return;
    min_ = minValue;
    max_ = maxValue;
    // The text is rewritten only when clamping or parsing changes it: range 0..10 turns 25 into
    // 10, and 007 into 7.
    if (Text() != std::to_string(Value()))
        SetValue(Value());
}

int TspSkinSpinEdit::Value() const
{
    const std::string& text = Text();
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // An overlong number saturates by its sign: a leading minus gives min, else max.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? min_ : max_;
    // Empty text, a lone minus or trailing characters read as the minimum.
    if (error != std::errc() || end != text.data() + text.size())
        return min_;
    return static_cast<int>(std::clamp<long long>(number, min_, max_));
}

void TspSkinSpinEdit::SetValue(int value) { SetText(std::to_string(std::clamp(value, min_, max_))); }

TRect TspSkinSpinEdit::buttonsRect() const
{
    const TRect inner = TspSkinEdit::EditorRect();
    // The column never starts left of the inner rectangle, so in a very narrow edit the buttons
    // are no wider than it.
    return {std::max(inner.right - kButtonWidth, inner.left), inner.top, inner.right, inner.bottom};
}

TRect TspSkinSpinEdit::UpButtonRect() const
{
    const TRect r = buttonsRect();
    // The upper half; with an odd height the extra pixel goes to the down button, so 21 high gives
    // 10 and 11.
    return {r.left, r.top, r.right, r.top + r.Height() / 2};
}

TRect TspSkinSpinEdit::DownButtonRect() const
{
    const TRect r = buttonsRect();
    return {r.left, r.top + r.Height() / 2, r.right, r.bottom};
}

TRect TspSkinSpinEdit::EditorRect() const
{
    TRect r = TspSkinEdit::EditorRect();
    // Text stops one pixel before the buttons but never goes past its own left edge.
    r.right = std::max(buttonsRect().left - 1, r.left);
    return r;
}

void TspSkinSpinEdit::CreateWnd()
{
    TspSkinEdit::CreateWnd();
    QLineEdit* line = Editor();
    // A validator already present skips both steps, so a recreated window does not add them twice.
    if (!line || line->validator())
        return;
    // An optional minus and at most ten digits; values beyond int are left to Value's saturation.
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,10}")), line));
    line->installEventFilter(exitWatch_.get());
}

void TspSkinSpinEdit::editorLeft()
{
    // Normalises the text to the clamped value before reporting the exit.
    SetValue(Value());
    if (OnEditExit)
        OnEditExit(this);
}

void TspSkinSpinEdit::step(int direction)
{
    if (!Enabled())
        return;
    // Computed in long long so a large Increment near the ends of int cannot overflow before
    // clamping.
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(direction) * Increment;
    SetValue(static_cast<int>(std::clamp<long long>(next, min_, max_)));
}

void TspSkinSpinEdit::KeyDown(WORD& key, TShiftState shift)
{
    // The handler sees the key first and may change it; an up or down arrow then steps and is
    // cleared to 0, so the base edit gets no arrow key.
    if (OnEditKeyDown)
        OnEditKeyDown(this, key, shift);
    if (key == VK_UP || key == VK_DOWN) {
        step(key == VK_UP ? 1 : -1);
        key = 0;
    }
    TspSkinEdit::KeyDown(key, shift);
}

void TspSkinSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinEdit::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    // Only a press inside a button marks it, repaints and steps once; other presses go to the edit
    // alone.
    if (UpButtonRect().Contains({x, y}))
        pressed_ = Pressed::Up;
    else if (DownButtonRect().Contains({x, y}))
        pressed_ = Pressed::Down;
    else
        return;
    Invalidate();
    step(pressed_ == Pressed::Up ? 1 : -1);
}

void TspSkinSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Any mouse button's release clears the pressed button.
    if (pressed_ != Pressed::None) {
        pressed_ = Pressed::None;
        Invalidate();
    }
    TspSkinEdit::MouseUp(button, shift, x, y);
}

void TspSkinSpinEdit::drawButton(TBitmap* bitmap, const TRect& r, bool up, bool down)
{
    TCanvas* c = bitmap->Canvas();
    const TspSkinData* skin = SkinData();
    const auto* entry = skin && !skin->Empty() ? skin->FindControl<TspDataSkinStdControl>("vupdown") : nullptr;
    // The pressed picture while pressed when the entry has one, else its normal picture; with no
    // entry the plain drawing below is used.
    const TRect picture = entry && down && !entry->DownSkinRect.IsEmpty() ? entry->DownSkinRect
                          : entry                                         ? entry->SkinRect
                                                                          : TRect();
    if (!entry || !DrawEntryPicture(skin, *entry, picture, bitmap, r)) {
        // Plain: a face outlined in the shadow colour, darkened while pressed.
        c->Brush()->SetColor(down ? SkinColor("cBtnShadow", clBtnShadow) : SkinColor("cBtnFace", clBtnFace));
        c->Pen()->SetColor(SkinColor("cBtnShadow", clBtnShadow));
        c->Rectangle(r);
    }
    const TColor arrow = Enabled() ? SkinColor("cBtnText", clBtnText) : SkinColor("cGrayText", clGrayText);
    c->Brush()->SetColor(arrow);
    c->Pen()->SetColor(arrow);
    // The arrow is centred on the button's middle pixel, 7 pixels wide and 4 high.
    const int cx = (r.left + r.right - 1) / 2, cy = (r.top + r.bottom - 1) / 2;
    if (up)
        c->Polygon({{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}});
    else
        c->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}

void TspSkinSpinEdit::drawButtons(TBitmap* bitmap)
{
    drawButton(bitmap, UpButtonRect(), true, pressed_ == Pressed::Up);
    drawButton(bitmap, DownButtonRect(), false, pressed_ == Pressed::Down);
}

void TspSkinSpinEdit::CreateControlDefaultImage(TBitmap* bitmap)
{
    // The edit's own look first, then the buttons over its right side.
    TspSkinEdit::CreateControlDefaultImage(bitmap);
    drawButtons(bitmap);
}

void TspSkinSpinEdit::CreateControlSkinImage(TBitmap* bitmap)
{
    TspSkinEdit::CreateControlSkinImage(bitmap);
    drawButtons(bitmap);
}
