/*
 * Draws a main menu bar as a row of captions on a skinned background and opens a Qt popup menu
 * under a clicked or keyed caption. Items are kept as caption/menu pairs. ItemRect lays them out
 * left to right from text widths, and hit testing, drawing and popup placement all use it. hot_ is
 * the single shared state: the item under the pointer or whose menu is open. It is cleared when
 * the menu hides or the pointer leaves with no menu open. Keyboard shortcuts exist only once the
 * window exists, so they are added in CreateWnd for existing items and in AddItem for later ones.
 */
#include "platform/skin/SkinMenuBar.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <functional>

namespace {

constexpr int kItemPadding = 8;

// Hands Left and Right pressed in an open menu to the bar.
class NeighbourKeys : public QObject {
public:
    // The filter is a child of the menu, so it goes away with the menu if not sooner.
    NeighbourKeys(QMenu* menu, std::function<void(int)> open) : QObject(menu), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        open_(key == Qt::Key_Left ? -1 : 1);
        // Left and Right are consumed, so the menu itself never moves on them; every other event
        // passes through.
        return true;
    }

private:
    std::function<void(int)> open_;
};

} // namespace

TspSkinMainMenuBar::TspSkinMainMenuBar(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("mainmenubar");
    SetBounds(0, 0, 200, 22);
    SetAlign(alTop);
}

int TspSkinMainMenuBar::AddItem(const std::string& caption, QMenu* menu)
{
    items_.push_back({caption, menu});
    // Before the window exists there is no widget for a shortcut, and CreateWnd adds the keys for
    // all items then.
    if (HandleAllocated())
        addAccessKey(ItemCount() - 1);
    Invalidate();
    return ItemCount() - 1;
}

void TspSkinMainMenuBar::CreateWnd()
{
    TspSkinStateControl::CreateWnd();
    auto* first = new QShortcut(QKeySequence(Qt::Key_F10), Widget());
    first->setContext(Qt::WindowShortcut);
    QObject::connect(first, &QShortcut::activated, first,
                     [this] { CallFromEventLoop(this, [&] { OpenItem(0, true); }); });
    for (int i = 0; i < ItemCount(); ++i)
        addAccessKey(i);
}

void TspSkinMainMenuBar::addAccessKey(int index)
{
    // mnemonic gives Alt plus the letter after "&"; a caption without one gets no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(ToQString(items_[static_cast<std::size_t>(index)].caption));
    if (key.isEmpty())
        return;
    auto* shortcut = new QShortcut(key, Widget());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [this, index] { CallFromEventLoop(this, [&] { OpenItem(index, true); }); });
}

TRect TspSkinMainMenuBar::ItemRect(int index) const
{
    if (index < 0 || index >= ItemCount())
        return {};
    // Widths come from the font the items are drawn with.
    const auto width = [this](int i) {
        // Each item is its text width plus 8 pixels of padding on both sides.
        return TextExtentOf(items_[static_cast<std::size_t>(i)].caption).cx + 2 * kItemPadding;
    };
    // Items start 2 pixels in. With widths 30 and 40, item 1 begins at 2+46 = 48 and ends at 48+56
    // = 104, with a 1-pixel margin top and bottom.
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += width(i);
    return {x, 1, x + width(index), Height() - 1};
}

int TspSkinMainMenuBar::itemAt(int x, int y) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemRect(i).Contains({x, y}))
            return i;
    return -1;
}

void TspSkinMainMenuBar::OpenItem(int index, bool fromKeyboard)
{
    if (index < 0 || index >= ItemCount())
        return;
    // The item is highlighted even when it has no menu.
    hot_ = index;
    Invalidate();
    QMenu* menu = items_[static_cast<std::size_t>(index)].menu;
    if (!menu)
        return;
    // The menu wears the skin's menu colours as they are when it opens.
    menu->setStyleSheet(PopupStyleSheet(PopupColors("cMenu", clMenu, "cMenuText", clMenuText)));
    const TRect r = ItemRect(index);
    QObject::connect(
        menu, &QMenu::aboutToHide, menu,
        [this] {
            hot_ = -1;
            Invalidate();
        },
        Qt::SingleShotConnection);
    auto* keys = new NeighbourKeys(menu, [this](int step) { openNeighbour(step); });
    menu->installEventFilter(keys);
    // The key filter is removed after this opening, so openings do not stack filters on the same
    // menu.
    QObject::connect(menu, &QMenu::aboutToHide, keys, &QObject::deleteLater, Qt::SingleShotConnection);
    menu->popup(Widget()->mapToGlobal(QPoint(r.left, Height())));
    // Keyboard opens select the first enabled command that is not a separator, so arrow keys act
    // at once.
    if (fromKeyboard)
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled()) {
                menu->setActiveAction(action);
                break;
            }
}

void TspSkinMainMenuBar::openNeighbour(int step)
{
    const int open = hot_;
    if (open < 0 || ItemCount() < 2)
        return;
    if (QMenu* menu = items_[static_cast<std::size_t>(open)].menu)
        menu->hide();
    // Wraps around both ends. With 3 items, Left from item 0 gives (0−1+3)%3 = 2.
    OpenItem((open + step + ItemCount()) % ItemCount(), true);
}

void TspSkinMainMenuBar::MouseMove(TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseMove(shift, x, y);
    const int item = itemAt(x, y);
    if (item != hot_) {
        hot_ = item;
        Invalidate();
    }
}

void TspSkinMainMenuBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseDown(button, shift, x, y);
    if (button == mbLeft)
        OpenItem(itemAt(x, y));
}

void TspSkinMainMenuBar::Dispatch(TMessage& message)
{
    TspSkinStateControl::Dispatch(message);
    // The highlight stays while the item's menu is showing, even after the pointer leaves the bar.
    if (message.Msg == CM_MOUSELEAVE && hot_ >= 0) {
        const QMenu* open = items_[static_cast<std::size_t>(hot_)].menu;
        if (!open || !open->isVisible()) {
            hot_ = -1;
            Invalidate();
        }
    }
}

void TspSkinMainMenuBar::drawItems(TBitmap* bitmap)
{
    for (int i = 0; i < ItemCount(); ++i) {
        const TRect r = ItemRect(i);
        const bool hot = i == hot_;
        const TspDataSkinStdControl* e = StateEntry();
        if (hot && e && !e->ActiveItemRect.IsEmpty()) {
            // A temporary entry holds the item corner points as its nine-part geometry, so
            // activeitemrect stretches to each item's width with unscaled corners.
            TspDataSkinStdControl part("", "mainmenubar");
            part.PictureIndex = e->PictureIndex;
            part.LeftTopPoint = e->ItemLeftTopPoint;
            part.RightTopPoint = {e->ItemRightBottomPoint.x, e->ItemLeftTopPoint.y};
            part.LeftBottomPoint = {e->ItemLeftTopPoint.x, e->ItemRightBottomPoint.y};
            part.RightBottomPoint = e->ItemRightBottomPoint;
            part.ClientRect = {e->ItemLeftTopPoint, e->ItemRightBottomPoint};
            DrawEntryPicture(SkinData(), part, e->ActiveItemRect, bitmap, r);
        } else if (hot) {
            bitmap->Canvas()->Brush()->SetColor(SkinColor("cHighLight", clHighlight));
            bitmap->Canvas()->FillRect(r);
        }
        const TColor plain = SkinColor(hot ? "cHighLightText" : "cMenuText", hot ? clHighlightText : clMenuText);
        DrawItemText(bitmap, items_[static_cast<std::size_t>(i)].caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     plain, hot);
    }
}

void TspSkinMainMenuBar::CreateControlDefaultImage(TBitmap* bitmap)
{
    bitmap->Canvas()->Brush()->SetColor(SkinColor("cMenu", clMenu));
    bitmap->Canvas()->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
    drawItems(bitmap);
}

void TspSkinMainMenuBar::CreateControlSkinImage(TBitmap* bitmap)
{
    // If the skin picture cannot be drawn, the whole default image is built instead.
    if (!DrawEntryPicture(SkinData(), *StateEntry(), StateEntry()->SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()})) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    drawItems(bitmap);
}
