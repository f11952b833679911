#include "platform/skin/SkinEditControls.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <typeinfo>

namespace {

QString colorName(TColor color) { return ToQColor(color).name(); }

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
    maxLength_ = std::max(maxLength, 0);
    applyMaxLength();
}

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
    TColor text = SkinColor("cWindowText", clWindowText), back = SkinColor("cWindow", clWindow);
    QFont font = ToQFont(*Font());
    if (const auto* e = static_cast<const TspDataSkinEditControl*>(SkinEntry())) {
        text = Enabled() ? e->FontColor : e->DisabledFontColor;
        TFont entryFont;
        entryFont.SetName(e->FontName);
        entryFont.SetHeight(-std::abs(e->FontHeight));
        entryFont.SetStyle(e->FontStyle);
        font = ToQFont(entryFont);
    }
    line->setFont(font);
    line->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: %1; color: %2; }").arg(colorName(back), colorName(text)));
}

void TspSkinEdit::CreateWnd()
{
    TspSkinControl::CreateWnd();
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
    line->setText(ToQString(Text()));
    line->setReadOnly(readOnly_);
    QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& text) {
        CallFromEventLoop(this, [&] {
            SetText(FromQString(text));
            applyMaxLength();
        });
    });
    editor_->line = line;
    // Focusing the edit focuses its text entry.
    Widget()->setFocusProxy(line);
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
        if (Editor() && FromQString(Editor()->text()) != Text()) {
            Editor()->setMaxLength(32767);
            Editor()->setText(ToQString(Text()));
            applyMaxLength();
        }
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
    const bool active = Focused() && !e.ActiveSkinRect.IsEmpty();
    if (!DrawEntryPicture(SkinData(), e, active ? e.ActiveSkinRect : e.SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()}))
        CreateControlDefaultImage(bitmap);
}

struct TspSkinComboBox::Popup {
    QPointer<QMenu> menu;
};

TspSkinComboBox::TspSkinComboBox(TComponent* owner) : TspSkinStateControl(owner), popup_(std::make_unique<Popup>())
{
    SetSkinDataName("combobox");
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    items_.OnChange = [this](TStrings*) {
        if (itemIndex_ >= items_.Count())
            itemIndex_ = -1;
        Invalidate();
    };
}

TspSkinComboBox::~TspSkinComboBox()
{
    if (popup_->menu)
        delete popup_->menu.data();
}

void TspSkinComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= items_.Count() || index == itemIndex_)
        return;
    itemIndex_ = index;
    Invalidate();
}

QMenu* TspSkinComboBox::DropDownMenu() const { return popup_->menu.data(); }

void TspSkinComboBox::pick(int index)
{
    if (index == itemIndex_ || index < 0 || index >= items_.Count())
        return;
    itemIndex_ = index;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TspSkinComboBox::DropDown()
{
    if (DroppedDown() || !Enabled())
        return;
    auto* menu = new QMenu(Widget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(Width());
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; } QMenu::item:selected { background: %3; "
                                       "color: %4; }")
                            .arg(colorName(SkinColor("cWindow", clWindow)),
                                 colorName(SkinColor("cWindowText", clWindowText)),
                                 colorName(SkinColor("cHighLight", clHighlight)),
                                 colorName(SkinColor("cHighLightText", clHighlightText))));
    for (int i = 0; i < items_.Count(); ++i) {
        QAction* action = menu->addAction(ToQString(items_[i]));
        QObject::connect(action, &QAction::triggered, menu, [this, i] { CallFromEventLoop(this, [&] { pick(i); }); });
    }
    popup_->menu = menu;
    menu->popup(Widget()->mapToGlobal(QPoint(0, Height())));
}

void TspSkinComboBox::Click()
{
    TspSkinStateControl::Click();
    DropDown();
}

void TspSkinComboBox::KeyDown(WORD& key, TShiftState shift)
{
    if (key == VK_UP || key == VK_DOWN) {
        pick(std::clamp(itemIndex_ + (key == VK_UP ? -1 : 1), 0, items_.Count() - 1));
        key = 0;
        return;
    }
    TspSkinStateControl::KeyDown(key, shift);
}

void TspSkinComboBox::drawText(TBitmap* bitmap, const TRect& r)
{
    if (itemIndex_ >= 0)
        DrawItemText(bitmap, items_[itemIndex_], r, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                     SkinColor("cWindowText", clWindowText), false);
}

void TspSkinComboBox::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    c->Brush()->SetColor(SkinColor("cWindow", clWindow));
    c->FillRect(r);
    sunkenFrame(c, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow));
    const TRect button{r.right - r.Height(), 1, r.right - 1, r.bottom - 1};
    c->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    c->FillRect(button);
    c->Brush()->SetColor(SkinColor("cBtnText", clBtnText));
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    c->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    drawText(bitmap, {3, 0, button.left - 2, r.bottom});
}

void TspSkinComboBox::CreateControlSkinImage(TBitmap* bitmap)
{
    const TspDataSkinStdControl& e = *StateEntry();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    if (!DrawEntryPicture(SkinData(), e, StateRect(), bitmap, r)) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    const int buttonWidth = std::min(e.ItemRect.Width(), r.Width());
    const TRect button{r.right - buttonWidth, 0, r.right, r.bottom};
    TspDataSkinStdControl part("", "combobox");
    part.PictureIndex = e.PictureIndex;
    part.LeftTopPoint = e.ItemLeftTopPoint;
    part.RightTopPoint = {e.ItemRightBottomPoint.x, e.ItemLeftTopPoint.y};
    part.LeftBottomPoint = {e.ItemLeftTopPoint.x, e.ItemRightBottomPoint.y};
    part.RightBottomPoint = e.ItemRightBottomPoint;
    part.ClientRect = {e.ItemLeftTopPoint, e.ItemRightBottomPoint};
    const TRect picture = DroppedDown() && !e.DownItemRect.IsEmpty() ? e.DownItemRect
                          : MouseIn() && !e.ActiveItemRect.IsEmpty() ? e.ActiveItemRect
                                                                     : e.ItemRect;
    if (!button.IsEmpty())
        DrawEntryPicture(SkinData(), part, picture, bitmap, button);
    drawText(bitmap, {e.ClientRect.left + 1, 0, button.left - 2, r.bottom});
}
