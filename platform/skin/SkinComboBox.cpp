#include "platform/skin/SkinComboBox.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinPlainDrawing.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

namespace {

// A row of the open list that the box's drawing event paints; highlighted under the
// pointer, chosen by a click.
class OwnerDrawnRow : public QWidget {
public:
    // The current item's row opens highlighted; the highlight then follows the pointer.
    OwnerDrawnRow(QWidget* parent, int height, bool current, std::function<void(TBitmap*, bool)> paint,
                  std::function<void()> choose)
        : QWidget(parent), paint_(std::move(paint)), choose_(std::move(choose)), hot_(current)
    {
        setMinimumHeight(height);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (width() <= 0 || height() <= 0)
            return;
        TBitmap image(width(), height());
        paint_(&image, hot_);
        QPainter(this).drawImage(0, 0, *image.Surface());
    }
    void enterEvent(QEnterEvent*) override
    {
        for (QObject* sibling : parentWidget()->children())
            if (auto* row = dynamic_cast<OwnerDrawnRow*>(sibling))
                row->setHot(row == this);
    }
    void leaveEvent(QEvent*) override { setHot(false); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            choose_();
    }

private:
    void setHot(bool hot)
    {
        hot_ = hot;
        update();
    }
    std::function<void(TBitmap*, bool)> paint_;
    std::function<void()> choose_;
    bool hot_ = false;
};

// Where the closed box's text starts in the plain look, and the room it leaves before the
// drop button.
constexpr int kPlainTextLeft = 3, kTextButtonGap = 2;

// Where the open list lies against its box: below it when it fits there, else above it when
// it fits there, else beside the box (right of it, or left), as much of the screen's height as
// it needs. Never over the box, so a second click on the box's arrow lands on the box, and
// every item shows. A list too wide for either side lies against the screen's left edge, over
// the box's left part: on the screen, and clear of the arrow at the box's right end as far as
// the screen lets it.
QRect dropDownPlace(const QRect& box, const QSize& list, const QRect& screen)
{
    const int width = std::min(list.width(), screen.width());
    const int left = std::max(screen.left(), std::min(box.left(), screen.right() + 1 - width));
    if (list.height() <= screen.bottom() - box.bottom())
        return {left, box.bottom() + 1, width, list.height()};
    if (list.height() <= box.top() - screen.top())
        return {left, box.top() - list.height(), width, list.height()};
    const int height = std::min(list.height(), screen.height());
    const int top = std::max(screen.top(), std::min(box.top(), screen.bottom() + 1 - height));
    const int beside = width <= screen.right() - box.right() ? box.right() + 1
                       : width <= box.left() - screen.left() ? box.left() - width
                                                             : screen.left();
    return {beside, top, width, height};
}

} // namespace

struct TspSkinCustomComboBox::Popup {
    QPointer<QMenu> menu;
};

TspSkinCustomComboBox::TspSkinCustomComboBox(TComponent* owner)
    : TspSkinStateControl(owner), popup_(std::make_unique<Popup>())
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

TspSkinCustomComboBox::~TspSkinCustomComboBox()
{
    if (popup_->menu) {
        popup_->menu->disconnect();
        delete popup_->menu.data();
    }
}

void TspSkinCustomComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= items_.Count())
        return;
    itemIndex_ = index;
    Invalidate();
    if (!ComponentState().Contains(csLoading) && OnClick)
        OnClick(this);
}

int TspSkinCustomComboBox::ItemsFitWidth() const
{
    int widest = 0;
    for (int i = 0; i < items_.Count(); ++i)
        widest = std::max(widest, TextExtentOf(items_[i]).cx);
    // The closed box's text starts after the frame and ends 2 pixels before the drop
    // button (both looks, as drawn below); the larger of the two looks counts.
    const TspDataSkinStdControl* e = StateEntry();
    const int textLeft = e ? std::max(kPlainTextLeft, e->ClientRect.left + 1) : kPlainTextLeft;
    const int button = e ? std::max(Height(), e->ItemRect.Width()) : Height();
    return textLeft + widest + kTextButtonGap + button;
}

void TspSkinCustomComboBox::SetItemHeight(int height) { itemHeight_ = std::max(height, 1); }

QMenu* TspSkinCustomComboBox::DropDownMenu() const { return popup_->menu.data(); }

bool TspSkinCustomComboBox::DroppedDown() const { return popup_->menu && popup_->menu->isVisible(); }

void TspSkinCustomComboBox::SetDroppedDown(bool droppedDown)
{
    if (droppedDown)
        DropDown();
    else
        CloseUp();
}

void TspSkinCustomComboBox::pick(int index)
{
    if (index < 0 || index >= items_.Count())
        return;
    const bool changed = index != itemIndex_;
    SetItemIndex(index);
    if (changed && OnChange)
        OnChange(this);
}

void TspSkinCustomComboBox::paintRow(TBitmap* bitmap, int index, bool selected)
{
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    const TspPopupColors colors = listColors();
    c->Brush()->SetColor(selected ? colors.highlight : colors.ground);
    c->FillRect(r);
    c->SetFont(Font());
    c->Font()->SetColor(selected ? colors.highlightText : colors.text);
    c->Brush()->SetStyle(bsClear);
    TOwnerDrawState state;
    if (selected)
        state << odSelected << odFocused;
    if (index == itemIndex_)
        state << odChecked;
    OnDrawItem(c, index, r, state);
}

TspPopupColors TspSkinCustomComboBox::listColors() const
{
    return PopupColors("cWindow", clWindow, "cWindowText", clWindowText);
}

void TspSkinCustomComboBox::addRow(QMenu* menu, int index)
{
    const auto choose = [this, index] { CallFromEventLoop(this, [&] { pick(index); }); };
    if (!OnDrawItem) {
        QAction* action = menu->addAction(ToQString(items_[index]));
        QObject::connect(action, &QAction::triggered, menu, choose);
        return;
    }
    auto* action = new QWidgetAction(menu);
    auto* row = new OwnerDrawnRow(
        menu, itemHeight_, index == itemIndex_,
        [this, index](TBitmap* image, bool hot) {
            CallFromEventLoop(this, [&] {
                if (index < items_.Count() && OnDrawItem)
                    paintRow(image, index, hot);
            });
        },
        [action, menu] {
            // A menu closes by itself after a click on a plain entry only.
            QPointer<QMenu> alive(menu);
            action->trigger();
            if (alive)
                alive->close();
        });
    action->setDefaultWidget(row);
    QObject::connect(action, &QAction::triggered, menu, choose);
    menu->addAction(action);
}

void TspSkinCustomComboBox::DropDown()
{
    if (DroppedDown() || !Enabled())
        return;
    if (OnDropDown)
        OnDropDown(this);
    if (popup_->menu)
        delete popup_->menu.data();
    auto* menu = new QMenu(Widget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(Width());
    menu->setStyleSheet(PopupStyleSheet(listColors()));
    for (int i = 0; i < items_.Count(); ++i)
        addRow(menu, i);
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this] { CallFromEventLoop(this, [&] { closedUp(); }); });
    popup_->menu = menu;
    menu->ensurePolished();
    QWidget* box = Widget();
    const QRect place = dropDownPlace(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()), menu->sizeHint(),
                                      box->screen()->availableGeometry());
    menu->popup(place.topLeft());
    // The menu's own placement pulls a list that does not fit back over the box.
    menu->setGeometry(place);
    // The current item is marked.
    const QList<QAction*> rows = menu->actions();
    if (itemIndex_ >= 0 && itemIndex_ < rows.size())
        menu->setActiveAction(rows.at(itemIndex_));
    Invalidate();
}

void TspSkinCustomComboBox::CloseUp()
{
    if (DroppedDown())
        popup_->menu->close();
}

void TspSkinCustomComboBox::closedUp()
{
    Invalidate();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TspSkinCustomComboBox::Click()
{
    // A click on the box opens the list; OnClick tells of a chosen item.
    DropDown();
}

void TspSkinCustomComboBox::KeyDown(WORD& key, TShiftState shift)
{
    if ((key == VK_UP || key == VK_DOWN) && items_.Count() > 0) {
        pick(std::clamp(itemIndex_ + (key == VK_UP ? -1 : 1), 0, items_.Count() - 1));
        key = 0;
        return;
    }
    TspSkinStateControl::KeyDown(key, shift);
}

void TspSkinCustomComboBox::drawText(TBitmap* bitmap, const TRect& r)
{
    if (itemIndex_ < 0)
        return;
    if (!OnDrawItem) {
        DrawItemText(bitmap, items_[itemIndex_], r, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                     SkinColor("cWindowText", clWindowText), false);
        return;
    }
    TCanvas* c = bitmap->Canvas();
    SetTextFont(c, SkinColor("cWindowText", clWindowText), false);
    c->Brush()->SetStyle(bsClear);
    TOwnerDrawState state{odComboBoxEdit};
    if (Focused())
        state << odFocused;
    if (!Enabled())
        state << odDisabled;
    OnDrawItem(c, itemIndex_, r, state);
}

void TspSkinCustomComboBox::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    c->Brush()->SetColor(SkinColor("cWindow", clWindow));
    c->FillRect(r);
    DrawSunkenFrame(c, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow));
    const TRect button{r.right - r.Height(), 1, r.right - 1, r.bottom - 1};
    c->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    c->FillRect(button);
    c->Brush()->SetColor(SkinColor("cBtnText", clBtnText));
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    c->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
    drawText(bitmap, {kPlainTextLeft, 0, button.left - kTextButtonGap, r.bottom});
}

void TspSkinCustomComboBox::CreateControlSkinImage(TBitmap* bitmap)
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
    drawText(bitmap, {e.ClientRect.left + 1, 0, button.left - kTextButtonGap, r.bottom});
}
