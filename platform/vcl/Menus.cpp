/*
 * Keeps a tree of menu items in which each item owns its sub-items and points back to its parent,
 * and shows that tree as a Qt pop-up menu. Freeing an item frees its sub-items first and then
 * takes it out of its parent's list, so the tree stays consistent whichever end is freed. Popup
 * builds a new QMenu from the root item each time, after OnPopup has had the chance to change the
 * items. A chosen entry finds its item again by its path of indexes and runs Click through
 * CallFromEventLoop, so an exception thrown from a click handler does not reach Qt.
 */
#include "platform/vcl/Menus.h"

#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    Destroying();
    // Clear has to run before Detach; otherwise the sub-items would still point at this item as
    // their parent while they are being freed.
    Clear();
    if (parent_)
        parent_->Detach(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void TMenuItem::Add(TMenuItem* item)
{
    // A null item, this item itself, or an item already in this list is ignored. An item that
    // belongs to another parent is moved here.
    if (!item || item == this || item->parent_ == this)
        return;
    if (item->parent_)
        item->parent_->Detach(item);
    item->parent_ = this;
    items_.push_back(item);
}

// Items gives null for an index outside the list, and deleting null does nothing.
void TMenuItem::Delete(int index) { delete Items(index); }

void TMenuItem::Clear()
{
    // Each delete shortens items_, because the child's destructor calls Detach on this item; that
    // is what lets the loop end.
    while (!items_.empty())
        delete items_.back();
}

void TMenuItem::Detach(TMenuItem* item)
{
    // Add keeps each item in the list at most once, so this removes a single entry.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parent_ = nullptr;
}

void TMenuItem::Click()
{
    if (Enabled && OnClick)
        OnClick(this);
}

// ---------------------------------------------------------------- TPopupMenu

namespace {

// The item at the path of indexes from the root, or null once it is gone.
TMenuItem* ItemAt(TMenuItem* root, const std::vector<int>& path)
{
    // For example, path {1, 0} is the first sub-item of the root's second item; an index that no
    // longer exists gives null.
    TMenuItem* item = root;
    for (int i : path)
        if (!(item = item ? item->Items(i) : nullptr))
            return nullptr;
    return item;
}

// The Qt menu of the item's sub-items; a choice clicks its item, found again by its
// path so that an item freed meanwhile is not reached.
void Fill(QMenu* menu, TMenuItem* parent, std::vector<int> path, TMenuItem* root)
{
    // The last slot of the path is overwritten for each index, so every entry records its own full
    // path.
    path.push_back(0);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        path.back() = i;
        // A hidden item is skipped, but i still counts it, so paths stay indexes into the full
        // list of items.
        if (!item->Visible)
            continue;
        if (item->Caption() == "-") {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQString(item->Caption()));
            sub->setEnabled(item->Enabled);
            Fill(sub, item, path, root);
            continue;
        }
        QAction* action = menu->addAction(ToQString(item->Caption()));
        action->setEnabled(item->Enabled);
        action->setCheckable(item->Checked);
        action->setChecked(item->Checked);
        // The lambda copies the path and holds only the root pointer. The menu is the connection's
        // context, so the connection ends when the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, [root, path] {
            if (TMenuItem* chosen = ItemAt(root, path))
                CallFromEventLoop(chosen, [chosen] { chosen->Click(); });
        });
    }
}

} // namespace

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu()
{
    Destroying();
    CloseMenu();
}

void TPopupMenu::Popup(int x, int y)
{
    // The point is stored before OnPopup runs, so the handler can read it through PopupPoint.
    popupPoint_ = {x, y};
    CloseMenu();
    CancelCaptureMode();
    if (OnPopup)
        OnPopup(this);
    menu_ = new QMenu();
    // The root item serves both as the tree to fill and as the start of every path lookup.
    Fill(menu_, &items_, {}, &items_);
    menu_->popup(QPoint(x, y));
}

bool TPopupMenu::Showing() const { return menu_ && menu_->isVisible(); }

void TPopupMenu::CloseMenu()
{
    // Later: the menu may be closing from one of its own signals.
    if (QMenu* shown = std::exchange(menu_, nullptr)) {
        // menu_ has already been cleared, so a signal that the close emits finds no menu to close
        // again.
        shown->close();
        shown->deleteLater();
    }
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Clearing the pointer here keeps it from naming a component that has been freed.
    if (operation == opRemove && component == PopupComponent)
        PopupComponent = nullptr;
}
