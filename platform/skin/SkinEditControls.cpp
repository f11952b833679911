/*
 * Implements a skinned single-line edit: a skinned control whose window hosts a QLineEdit child
 * placed inside the skin entry's client area. Text is held by the control and kept in step both
 * ways: user edits arrive through textEdited and SetText, and code changes arrive as
 * CM_TEXTCHANGED and go to setText. Each key is first sent to the control's widget to become
 * messages; Dispatch sets keyTaken_ when a key message returns a non-zero Result, and only an
 * untaken key reaches the line. The line's focus changes are sent on as WM_SETFOCUS and
 * WM_KILLFOCUS. Settings made before CreateWnd are stored and applied when the line is built.
 */
#include "platform/skin/SkinEditControls.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <typeinfo>

namespace {

QString colorName(TColor color) { return ToQColor(color).name(); }

// Dark on the left and top, light on the right and bottom, giving a sunken one-pixel border just
// inside r.
void sunkenFrame(TCanvas* c, const TRect& r, TColor light, TColor dark)
{
    c->Pen()->SetColor(dark);
    c->MoveTo(r.left, r.bottom - 1);
    c->LineTo(r.left, r.top);
    c->LineTo(r.right - 1, r.top);
    c->Pen()->SetColor(light);
    c->LineTo(r.right - 1, r.bottom - 1);
    c->LineTo(r.left - 1, r.bottom - 1);
}

} // namespace

// The QPointer goes null when Qt deletes the line with its parent widget; Editor() then returns
// null, and CreateWnd builds a new line.
struct TspSkinEdit::LineHolder {
    QPointer<QLineEdit> line;
};

// The text entry: its keys go round the edit's messages first and reach the text only
// when no handler took them; its focus changes are the edit's.
class EditorLine : public QLineEdit {
public:
    EditorLine(QWidget* parent, std::function<bool(QKeyEvent*)> forwardKey, std::function<void(UINT)> focus)
        : QLineEdit(parent), forwardKey_(std::move(forwardKey)), focus_(std::move(focus))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // A forwarded handler may destroy this line; the guard keeps the base handler from running
        // on a deleted object.
        QPointer<EditorLine> alive(this);
        if (!forwardKey_(e) && alive)
            QLineEdit::keyPressEvent(e);
        // The edit has seen the key: it goes no further up.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QPointer<EditorLine> alive(this);
        if (!forwardKey_(e) && alive)
            QLineEdit::keyReleaseEvent(e);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        focus_(WM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        focus_(WM_KILLFOCUS);
    }

private:
    std::function<bool(QKeyEvent*)> forwardKey_;
    std::function<void(UINT)> focus_;
};

TspSkinEdit::TspSkinEdit(TComponent* owner) : TspSkinControl(owner), editor_(std::make_unique<LineHolder>())
{
    // The entry name asked for by default; AcceptsEntry still requires the edit entry class.
    SetSkinDataName("edit");
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
}

TspSkinEdit::~TspSkinEdit() = default;

QLineEdit* TspSkinEdit::Editor() const { return editor_->line.data(); }

bool TspSkinEdit::AcceptsEntry(const TspDataSkinControl* entry) const
{
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinEditControl));
}

void TspSkinEdit::SetMaxLength(int maxLength)
{
    // Negative lengths become 0, which means no limit.
    maxLength_ = std::max(maxLength, 0);
    applyMaxLength();
}

// Zero maps to Qt's 32767. Example: a limit of 5 with a code-set text of 7 characters gives 7, so
// the text stays whole; once the user edits it down to 5, textEdited runs this again and the limit
// becomes 5.
void TspSkinEdit::applyMaxLength()
{
    // Qt cuts a longer text to the limit: a text set by code may pass it.
    if (QLineEdit* line = Editor())
        line->setMaxLength(maxLength_ > 0 ? std::max<int>(maxLength_, static_cast<int>(line->text().size())) : 32767);
}

void TspSkinEdit::SetUseSkinSize(bool useSkinSize)
{
    useSkinSize_ = useSkinSize;
    applySkinSize();
}

// Only the height follows the skin; a non-positive height from FixedEntrySize leaves the bounds
// alone.
void TspSkinEdit::applySkinSize()
{
    const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry());
    if (!useSkinSize_ || !e)
        return;
    const TSize size = FixedEntrySize(SkinData(), *e);
    if (size.cy > 0)
        SetBounds(Left(), Top(), Width(), size.cy);
}

void TspSkinEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (Editor())
        Editor()->setReadOnly(readOnly);
}

TRect TspSkinEdit::EditorRect() const
{
    // Example: SkinRect 100x21, ClientRect {4,3,96,18} and a 200x25 control give {4,3,196,22}; the
    // picture's margins stay fixed while the middle stretches. Without an entry or client
    // rectangle, the line sits 2 pixels in.
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry()); e && !e->ClientRect.IsEmpty())
        return {e->ClientRect.left, e->ClientRect.top, Width() - (e->SkinRect.Width() - e->ClientRect.right),
                Height() - (e->SkinRect.Height() - e->ClientRect.bottom)};
    return {2, 2, Width() - 2, Height() - 2};
}

void TspSkinEdit::placeEditor()
{
    QLineEdit* line = Editor();
    if (!line)
        return;
    line->setGeometry(ToQRect(EditorRect()));
    // The background always comes from the skin colour table; only the text colour and font come
    // from the entry.
    TColor text = SkinColor("cWindowText", clWindowText), back = SkinColor("cWindow", clWindow);
    QFont font = ToQFont(*Font());
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry())) {
        text = Enabled() ? e->FontColor : e->DisabledFontColor;
        TFont entryFont;
        entryFont.SetName(e->FontName);
        // As in the VCL, a negative height gives the character height in pixels; abs lets the
        // entry store it with either sign.
        entryFont.SetHeight(-std::abs(e->FontHeight));
        entryFont.SetStyle(e->FontStyle);
        font = ToQFont(entryFont);
    }
    line->setFont(font);
    // With no border, the control's own skin picture is the frame around the line.
    line->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: %1; color: %2; }").arg(colorName(back), colorName(text)));
}

void TspSkinEdit::CreateWnd()
{
    TspSkinControl::CreateWnd();
    // After the window is recreated, a line that still exists is kept; only a missing line is
    // rebuilt.
    if (Editor())
        return;
    // The key callback resets keyTaken_ and lets the control's widget turn the key into messages.
    // It reports the key taken if Dispatch saw a non-zero Result, or if the widget was destroyed
    // meanwhile.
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
    line->setText(ToQString(Text()));
    line->setReadOnly(readOnly_);
    // textEdited fires only for user edits, not for setText, so this does not loop with the
    // CM_TEXTCHANGED branch of Dispatch.
    QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& text) {
        CallFromEventLoop(this, [&] {
            SetText(FromQString(text));
            applyMaxLength();
        });
    });
    editor_->line = line;
    // Focusing the edit focuses its text entry.
    Widget()->setFocusProxy(line);
    // The line must be stored in editor_ before these calls, since both reach it through Editor().
    applyMaxLength();
    placeEditor();
    line->show();
}

void TspSkinEdit::ChangeSkinData()
{
    TspSkinControl::ChangeSkinData();
    applySkinSize();
    placeEditor();
}

void TspSkinEdit::Dispatch(TMessage& message)
{
    // The base runs first, so handlers have set Result before the key check reads it.
    TspSkinControl::Dispatch(message);
    switch (message.Msg) {
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_KEYUP:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        if (message.Result != 0)
            keyTaken_ = true;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: // the frame shows the focus
        Invalidate();
        break;
    case CM_TEXTCHANGED:
        // The comparison skips text the line itself just passed through SetText, which leaves its
        // cursor alone. The limit is lifted before setText so that a longer text set by code is
        // not cut, and applyMaxLength sets it again afterwards.
        if (Editor() && FromQString(Editor()->text()) != Text()) {
            Editor()->setMaxLength(32767);
            Editor()->setText(ToQString(Text()));
            applyMaxLength();
        }
        // OnChange fires for both user edits and code changes.
        if (OnChange)
            OnChange(this);
        break;
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        placeEditor();
        if (Editor())
            Editor()->setEnabled(Enabled());
        break;
    default: break;
    }
}

void TspSkinEdit::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    c->Brush()->SetColor(SkinColor("cWindow", clWindow));
    c->FillRect(r);
    sunkenFrame(c, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow));
}

void TspSkinEdit::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto& e = static_cast<const TspDataSkinEditControl&>(*SkinEntry());
    // The focused picture is used only if the entry has one.
    const bool active = Focused() && !e.ActiveSkinRect.IsEmpty();
    // If the picture cannot be drawn, the unskinned sunken frame is drawn instead.
    if (!DrawEntryPicture(SkinData(), e, active ? e.ActiveSkinRect : e.SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()}))
        CreateControlDefaultImage(bitmap);
}
