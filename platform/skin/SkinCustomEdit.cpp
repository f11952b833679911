/*
 * Provides a skinned single-line edit whose text lives in a QLineEdit child, made in CreateWnd and
 * held through a QPointer in LineHolder. The control's Text and the entry's text are kept equal
 * both ways: the entry's textChanged reaches editorTextChanged, which calls SetText, and
 * CM_TEXTCHANGED copies Text into the entry when they differ, then raises OnChange. Keys pressed
 * in the entry go first to the control's window; WndProc sets keyTaken_ when a key message ends
 * with a nonzero Result, and only keys nobody took edit the text. Cut and paste become WM_CUT and
 * WM_PASTE so Dispatch applies read-only in one place, and an optional button at the right end
 * raises OnButtonClick through WM_NCLBUTTONUP. Selection calls convert between UTF-8 byte offsets
 * and the entry's UTF-16 positions.
 */
#include "platform/skin/SkinCustomEdit.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinPlainDrawing.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <functional>
#include <typeinfo>

namespace {

// What the text entry holds without a limit of its own: the window system's edit limit,
// or more for a longer text set by code.
constexpr int kEntryLimit = 32767;

// The key messages whose nonzero Result marks a key as taken in WndProc; CN_SYSKEYUP is not among
// them.
bool isKeyMessage(UINT msg)
{
    switch (msg) {
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_KEYUP:
    case CN_SYSKEYDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP: return true;
    default: return false;
    }
}

// Byte offsets of the UTF-8 text and the text entry's positions (UTF-16 units).
int unitsToBytes(const QString& text, int units) { return static_cast<int>(text.left(units).toUtf8().size()); }

// An offset past the end is clamped to the end, and one inside a multi-byte character moves back
// to that character's first byte (continuation bytes have 10 as their top bits), so a character is
// never split. Example: in "é" (two bytes), offset 1 gives 0 units and offset 2 gives 1; a
// four-byte character counts as 2 units.
int bytesToUnits(const QString& text, int bytes)
{
    const QByteArray utf8 = text.toUtf8();
    qsizetype at = std::clamp<qsizetype>(bytes, 0, utf8.size());
    while (at > 0 && at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
        --at;
    return static_cast<int>(QString::fromUtf8(utf8.left(at)).size());
}

// Qt's new limit sets the text anew, which moves the caret to the end and forgets the
// undo steps: the caret and the selection are put back.
void setEntryLimit(QLineEdit* line, int limit)
{
    // Read before setMaxLength resets the text; a selection start of -1 means no selection, and
    // then only the caret is put back. The length counts UTF-16 units.
    const int start = line->selectionStart();
    const int length = static_cast<int>(line->selectedText().size());
    const int caret = line->cursorPosition();
    line->setMaxLength(limit);
    if (start >= 0)
        line->setSelection(start, length);
    else
        line->setCursorPosition(caret);
}

} // namespace

// The text entry: its keys go round the edit's messages first and reach the text only
// when no handler took them; its focus changes are the edit's; cutting and pasting are
// messages of the edit.
class TspSkinCustomEdit::EditorLine : public QLineEdit {
public:
    EditorLine(QWidget* parent, std::function<bool(QKeyEvent*)> forwardKey, std::function<void(UINT)> send)
        : QLineEdit(parent), forwardKey_(std::move(forwardKey)), send_(std::move(send))
    {
        // Tracking makes mouseMoveEvent fire with no button held, which the forwarding below
        // needs.
        setMouseTracking(true);
    }

    QRect caretRect() const { return cursorRect(); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // forwardKey_ runs handlers that may destroy this entry, so nothing of it is touched
        // afterwards unless the pointer is still set.
        QPointer<EditorLine> alive(this);
        // The edit has seen the key: it goes no further up.
        e->accept();
        // True means a handler took the key or the control's window is gone.
        if (forwardKey_(e) || !alive)
            return;
        // Cut and paste shortcuts become messages, so Dispatch applies read-only and a derived
        // control can handle them.
        if (e->matches(QKeySequence::Cut))
            send_(WM_CUT);
        else if (e->matches(QKeySequence::Paste))
            send_(WM_PASTE);
        else
            QLineEdit::keyPressEvent(e);
        // Accepted again because QLineEdit may ignore a key it does not use; the window already
        // got the key through forwardKey_ and must not receive it twice.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QPointer<EditorLine> alive(this);
        if (!forwardKey_(e) && alive)
            QLineEdit::keyReleaseEvent(e);
        e->accept();
    }
    // The pointer moving over the text is moving over the edit: its window hears of it
    // too, so the edit's hint and mouse handlers work over the whole edit.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseMoveEvent(e);
        // Only buttonless moves are passed on to the window; during a drag the entry keeps them to
        // extend the selection.
        if (e->buttons() == Qt::NoButton)
            e->ignore();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // Qt's focus handling runs first; send_ then hands WM_SETFOCUS to the control's window
        // through CallFromEventLoop.
        send_(WM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        send_(WM_KILLFOCUS);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* action : menu->actions()) {
            // Cut and Paste are found by matching the action texts against QLineEdit's translated
            // captions; every other action keeps Qt's own behaviour.
            const UINT msg = action->text().startsWith(QLineEdit::tr("Cu&t"))     ? WM_CUT
                             : action->text().startsWith(QLineEdit::tr("&Paste")) ? WM_PASTE
                                                                                  : 0;
            if (!msg)
                continue;
            action->setObjectName(msg == WM_CUT ? QStringLiteral("edit-cut") : QStringLiteral("edit-paste"));
            // Qt's connection to the entry is removed, so these actions cut or paste only through
            // the message path.
            QObject::disconnect(action, &QAction::triggered, this, nullptr);
            QPointer<EditorLine> line(this);
            // The menu is the connection's context, so the connection ends with the menu; the
            // QPointer drops the message if the entry was destroyed while the menu stayed open.
            QObject::connect(action, &QAction::triggered, menu, [line, msg, send = send_] {
                if (line)
                    send(msg);
            });
        }
        // popup does not block; WA_DeleteOnClose frees the menu once it closes.
        menu->popup(e->globalPos());
        e->accept();
    }

private:
    std::function<bool(QKeyEvent*)> forwardKey_;
    std::function<void(UINT)> send_;
};

struct TspSkinCustomEdit::LineHolder {
    QPointer<EditorLine> line;
};

// No text entry exists yet; CreateWnd makes it.
TspSkinCustomEdit::TspSkinCustomEdit(TComponent* owner) : TspSkinControl(owner), editor_(std::make_unique<LineHolder>())
{
    SetSkinDataName("edit");
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
}

TspSkinCustomEdit::~TspSkinCustomEdit() = default;

// Null before CreateWnd and after the entry was destroyed, since the holder is a QPointer.
QLineEdit* TspSkinCustomEdit::Editor() const { return editor_->line.data(); }

bool TspSkinCustomEdit::AcceptsEntry(const TspDataSkinControl* entry) const
{
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinEditControl));
}

void TspSkinCustomEdit::SetMaxLength(int maxLength)
{
    // Negative values become 0, which applyMaxLength reads as no limit of the edit's own.
    maxLength_ = std::max(maxLength, 0);
    applyMaxLength();
}

void TspSkinCustomEdit::applyMaxLength()
{
    // Qt cuts a longer text to the limit: a text set by code may pass it, and the limit
    // comes back once the text is short enough again.
    QLineEdit* line = Editor();
    if (!line)
        return;
    // Example: maxLength_ 10 with a 15-unit text set by code gives 15, so Qt keeps all of it; once
    // the text is down to 8 units the limit is 10 again.
    const int limit = maxLength_ > 0 ? maxLength_ : kEntryLimit;
    const int wanted = std::max(limit, static_cast<int>(line->text().size()));
    // Only changed when needed, since setEntryLimit resets the text and its undo steps.
    if (line->maxLength() != wanted)
        setEntryLimit(line, wanted);
}

void TspSkinCustomEdit::SetUseSkinSize(bool useSkinSize)
{
    useSkinSize_ = useSkinSize;
    fitHeight();
}

void TspSkinCustomEdit::fitHeight()
{
    // The static_cast holds because AcceptsEntry admits edit entries only; null when there is
    // none.
    const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry());
    const TSize size = useSkinSize_ && e ? FixedEntrySize(SkinData(), *e) : TSize{};
    // A fixed skin height wins over the font; only the height is adopted and the width stays.
    if (size.cy > 0) {
        SetBounds(Left(), Top(), Width(), size.cy);
        return;
    }
    // The text entry keeps a margin above and below the line.
    constexpr int kEntryMargins = 2;
    // Line height plus margins plus the frame outside innerRect. Example: height 21, plain frame
    // 2+2, font height 16: need is 16+2+4 = 22, so the control grows by 1 and Top moves up by 1/2
    // = 0. The control only grows, never shrinks.
    const int need = QFontMetrics(editorFont()).height() + kEntryMargins + Height() - innerRect().Height();
    if (Height() < need)
        SetBounds(Left(), Top() - (need - Height()) / 2, Width(), need);
}

QFont TspSkinCustomEdit::editorFont() const
{
    const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry());
    if (!e)
        return ToQFont(*Font());
    TFont entryFont;
    entryFont.SetName(e->FontName);
    // The height is made negative whatever sign the skin stores.
    entryFont.SetHeight(-std::abs(e->FontHeight));
    entryFont.SetStyle(e->FontStyle);
    return ToQFont(entryFont);
}

void TspSkinCustomEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The flag is kept so CreateWnd applies it to an entry made later.
    if (Editor())
        Editor()->setReadOnly(readOnly);
}

void TspSkinCustomEdit::SetButtonMode(bool buttonMode)
{
    if (buttonMode == buttonMode_)
        return;
    buttonMode_ = buttonMode;
    // Changing the mode releases a pressed button so it cannot stay drawn down.
    buttonDown_ = false;
    placeEditor();
    Invalidate();
}

TRect TspSkinCustomEdit::innerRect() const
{
    // The skin's client rectangle keeps its distances from the skin picture's right and bottom
    // edges. Example: SkinRect width 100, ClientRect.right 96, control width 150: the inner right
    // edge is 146.
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry()); e && !e->ClientRect.IsEmpty())
        return {e->ClientRect.left, e->ClientRect.top, Width() - (e->SkinRect.Width() - e->ClientRect.right),
                Height() - (e->SkinRect.Height() - e->ClientRect.bottom)};
    return {2, 2, Width() - 2, Height() - 2};
}

TRect TspSkinCustomEdit::ButtonRect() const
{
    if (!buttonMode_)
        return {};
    const TRect inner = innerRect();
    // A square button by default; a skin button picture sets its width, and the clamp keeps it
    // within the inner width, never negative.
    int width = inner.Height();
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry()); e && !e->ButtonRect.IsEmpty())
        width = e->ButtonRect.Width();
    width = std::clamp(width, 0, std::max(inner.Width(), 0));
    return {inner.right - width, inner.top, inner.right, inner.bottom};
}

TRect TspSkinCustomEdit::EditorRect() const
{
    TRect r = innerRect();
    // The entry ends where the button starts.
    if (buttonMode_)
        r.right = ButtonRect().left;
    return r;
}

TRect TspSkinCustomEdit::FocusRect() const
{
    TRect r = EditorRect();
    // The mark lies one pixel around the entry's area.
    InflateRect(&r, 1, 1);
    return r;
}

void TspSkinCustomEdit::placeEditor()
{
    QLineEdit* line = Editor();
    if (!line)
        return;
    // Geometry, font and colours are applied together, each time the skin, size, font, enabled
    // state or button mode changes.
    line->setGeometry(ToQRect(EditorRect()));
    TColor text = SkinColor("cWindowText", clWindowText), back = SkinColor("cWindow", clWindow);
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry()))
        text = Enabled() ? e->FontColor : e->DisabledFontColor;
    line->setFont(editorFont());
    line->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: %1; color: %2; }")
                            .arg(SkinColorName(back), SkinColorName(text)));
}

void TspSkinCustomEdit::CreateWnd()
{
    TspSkinControl::CreateWnd();
    // A recreated window keeps the existing entry, so a second one is never made.
    if (Editor())
        return;
    auto* line = new EditorLine(
        Widget(),
        [this](QKeyEvent* key) {
            // The edit's window turns the key into messages as for any control.
            keyTaken_ = false;
            QPointer<QWidget> window(Widget());
            QApplication::sendEvent(window, key);
            // A handler that freed the edit took the key with it.
            return !window || keyTaken_;
        },
        [this](UINT msg) { CallFromEventLoop(this, [&] { SendToWindow(msg); }); });
    // The first text is set before textChanged is connected, so setting it starts no change round.
    line->setText(ToQString(Text()));
    line->setReadOnly(readOnly_);
    // Fires for the user's edits and for setText alike; editorTextChanged ignores a text equal to
    // Text, which ends the round trip with CM_TEXTCHANGED.
    QObject::connect(line, &QLineEdit::textChanged, line,
                     [this](const QString&) { CallFromEventLoop(this, [&] { editorTextChanged(); }); });
    editor_->line = line;
    // Focusing the edit focuses its text entry.
    Widget()->setFocusProxy(line);
    // Applied after the text is set, so a long Text is not cut to the limit.
    applyMaxLength();
    placeEditor();
    line->show();
}

void TspSkinCustomEdit::editorTextChanged()
{
    const std::string text = FromQString(Editor()->text());
    // An equal text stops the echo of a text just copied in from CM_TEXTCHANGED.
    if (text == Text())
        return;
    SetText(text);
    // Brings the limit back when a text above it has shrunk.
    applyMaxLength();
}

void TspSkinCustomEdit::ChangeSkinData()
{
    TspSkinControl::ChangeSkinData();
    // The height is fitted before placing the entry, which depends on the final height.
    fitHeight();
    placeEditor();
}

void TspSkinCustomEdit::WndProc(TMessage& message)
{
    TspSkinControl::WndProc(message);
    // The base handling runs first; its nonzero Result on a key message is what forwardKey_
    // reports back to the entry as taken.
    if (isKeyMessage(message.Msg) && message.Result != 0)
        keyTaken_ = true;
}

void TspSkinCustomEdit::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_CUT:
        // Read-only is checked here, so neither the shortcut nor the context menu can cut or paste
        // into a read-only edit.
        if (Editor() && !readOnly_)
            Editor()->cut();
        return;
    case WM_PASTE:
        if (Editor() && !readOnly_)
            Editor()->paste();
        return;
    case WM_NCLBUTTONUP:
        // The message is consumed here and never reaches the base class, even without button mode.
        if (buttonMode_)
            ButtonClick();
        return;
    default: break;
    }
    TspSkinControl::Dispatch(message);
    switch (message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: // the frame shows the focus
        Invalidate();
        break;
    case CM_TEXTCHANGED:
        // Only a differing text is copied; a text longer than the entry's limit first raises it so
        // setText keeps every character. OnChange is raised on every CM_TEXTCHANGED, also when the
        // user typed.
        if (Editor() && FromQString(Editor()->text()) != Text()) {
            const QString text = ToQString(Text());
            if (text.size() > Editor()->maxLength())
                Editor()->setMaxLength(static_cast<int>(text.size()));
            Editor()->setText(text);
            applyMaxLength();
        }
        Change();
        break;
    // A new font may need a taller control before the entry is placed again.
    case CM_FONTCHANGED: fitHeight(); [[fallthrough]];
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
        placeEditor();
        // The entry's enabled state follows the control's.
        if (Editor())
            Editor()->setEnabled(Enabled());
        break;
    default: break;
    }
}

void TspSkinCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TspSkinCustomEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

void TspSkinCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A left press inside the button of an enabled edit shows the button down.
    if (button == mbLeft && buttonMode_ && Enabled() && ButtonRect().Contains({x, y})) {
        buttonDown_ = true;
        Invalidate();
    }
    TspSkinControl::MouseDown(button, shift, x, y);
}

void TspSkinCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A click needs the release inside the button that was pressed; releasing elsewhere only lifts
    // it.
    const bool clicked = button == mbLeft && buttonDown_ && ButtonRect().Contains({x, y});
    if (button == mbLeft && buttonDown_) {
        buttonDown_ = false;
        Invalidate();
    }
    // The base MouseUp runs first, so mouse-up handlers see the release before the button click.
    TspSkinControl::MouseUp(button, shift, x, y);
    if (clicked) {
        const TPoint screen = ClientToScreen({x, y});
        // The click travels as WM_NCLBUTTONUP with HTBORDER and screen coordinates, which Dispatch
        // turns into ButtonClick.
        SendToWindow(WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(screen.x, screen.y));
    }
}

int TspSkinCustomEdit::SelStart()
{
    // Creating the window makes the entry (CreateWnd), which the next lines dereference.
    HandleNeeded();
    const QLineEdit* line = Editor();
    // The selection's start when there is one, else the caret, as a byte offset of the UTF-8 text.
    const int units = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return unitsToBytes(line->text(), units);
}

void TspSkinCustomEdit::SetSelStart(int start)
{
    HandleNeeded();
    Editor()->setCursorPosition(bytesToUnits(Editor()->text(), start));
}

int TspSkinCustomEdit::SelLength()
{
    HandleNeeded();
    // The selection's length in UTF-8 bytes, matching SelStart.
    return static_cast<int>(Editor()->selectedText().toUtf8().size());
}

void TspSkinCustomEdit::SetSelLength(int length)
{
    const int start = SelStart();
    const QString text = Editor()->text();
    const int from = bytesToUnits(text, start);
    // A negative length counts as 0 and the sum is capped at INT_MAX. Example: start 3, length -5
    // gives end 3, an empty selection at 3.
    const long long end = std::clamp<long long>(static_cast<long long>(start) + std::max(length, 0), 0, INT_MAX);
    Editor()->setSelection(from, bytesToUnits(text, static_cast<int>(end)) - from);
}

std::string TspSkinCustomEdit::SelText()
{
    HandleNeeded();
    return FromQString(Editor()->selectedText());
}

void TspSkinCustomEdit::SetSelText(const std::string& text)
{
    HandleNeeded();
    QLineEdit* line = Editor();
    const QString inserted = ToQString(text);
    // The limit never cuts what code puts in.
    const qsizetype length = line->text().size() - line->selectedText().size() + inserted.size();
    if (length > line->maxLength())
        setEntryLimit(line, static_cast<int>(std::min<qsizetype>(length, INT_MAX)));
    line->insert(inserted);
    applyMaxLength();
}

void TspSkinCustomEdit::SelectAll()
{
    HandleNeeded();
    Editor()->selectAll();
}

bool TspSkinCustomEdit::CanUndo()
{
    HandleNeeded();
    return Editor()->isUndoAvailable();
}

void TspSkinCustomEdit::Undo()
{
    HandleNeeded();
    Editor()->undo();
}

TPoint TspSkinCustomEdit::CaretPos()
{
    HandleNeeded();
    const QRect caret = editor_->line->caretRect();
    const QPoint at = editor_->line->geometry().topLeft();
    // The caret's middle horizontally and its top, shifted by the entry's position into the
    // control's coordinates.
    return {at.x() + caret.center().x(), at.y() + caret.top()};
}

void TspSkinCustomEdit::drawButton(TBitmap* bitmap)
{
    const TRect r = ButtonRect();
    if (r.IsEmpty())
        return;
    TCanvas* c = bitmap->Canvas();
    const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry());
    bool drawn = false;
    if (e && !e->ButtonRect.IsEmpty()) {
        // A missing down or disabled picture falls back to the normal button picture.
        const TRect& down = e->DownButtonRect.IsEmpty() ? e->ButtonRect : e->DownButtonRect;
        const TRect& disabled = e->UnEnabledButtonRect.IsEmpty() ? e->ButtonRect : e->UnEnabledButtonRect;
        TspDataSkinCustomControl whole("");
        whole.PictureIndex = e->PictureIndex;
        drawn = DrawEntryPicture(SkinData(), whole,
                                 !Enabled()    ? disabled
                                 : buttonDown_ ? down
                                               : e->ButtonRect,
                                 bitmap, r);
    } else if (e && SkinData()) {
        // Without a button picture in the edit's entry, the skin control named by ButtonSkin is
        // used, with its down picture while pressed.
        if (const auto* button = SkinData()->FindControl<TspDataSkinStdControl>(e->ButtonSkin)) {
            const TRect& picture =
                buttonDown_ && !button->DownSkinRect.IsEmpty() ? button->DownSkinRect : button->SkinRect;
            drawn = DrawEntryPicture(SkinData(), *button, picture, bitmap, r);
        }
    }
    // The plain button: face colour and a 1-pixel frame, sunken while pressed.
    if (!drawn) {
        c->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
        c->FillRect(r);
        DrawPlainFrame(bitmap, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow),
                       buttonDown_);
    }
    // Three dots: the button opens something.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(SkinColor("cBtnText", clBtnText));
    // While pressed the dots shift one pixel right and down; each dot is 2 by 2 pixels, 4 pixels
    // apart.
    const int cx = (r.left + r.right) / 2 + (buttonDown_ ? 1 : 0), cy = (r.top + r.bottom) / 2 + (buttonDown_ ? 1 : 0);
    for (int dx : {-4, 0, 4})
        c->FillRect({cx + dx - 1, cy, cx + dx + 1, cy + 2});
}

void TspSkinCustomEdit::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    c->Brush()->SetColor(SkinColor("cWindow", clWindow));
    c->FillRect(r);
    DrawSunkenFrame(c, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow));
    drawButton(bitmap);
}

void TspSkinCustomEdit::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto& e = static_cast<const TspDataSkinEditControl&>(*SkinEntry());
    // The active picture is used while focused, when the skin has one.
    const bool active = Focused() && !e.ActiveSkinRect.IsEmpty();
    if (!DrawEntryPicture(SkinData(), e, active ? e.ActiveSkinRect : e.SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()})) {
        // A picture that cannot serve leaves the plain look, button included.
        CreateControlDefaultImage(bitmap);
        return;
    }
    drawButton(bitmap);
}
