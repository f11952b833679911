/*
 * Items and sub-items share one change handler and call it only when a shown value really changes.
 * The collection owns its items, counts them, keeps the view's selected index on the same item
 * when items are inserted, deleted or cleared, and, unless updating, has the view redo its scroll
 * range and repaint. In virtual (owner-data) mode it stores no item and keeps only the row count.
 */
#include "controls/lists/PanelListItems.h"

#include "controls/lists/PanelListView.h"

#include <algorithm>

void TKZMPanelListSubItem::changed() const
{
    if (onChange_)
        onChange_();
}

void TKZMPanelListSubItem::SetText(const std::string& text)
{
    // Setting the same text again tells no one.
    if (text == text_)
        return;
    text_ = text;
    changed();
}

void TKZMPanelListSubItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    changed();
}

void TKZMPanelListItem::changed() const
{
    if (onChange_)
        onChange_();
}

void TKZMPanelListItem::SetText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    changed();
}

void TKZMPanelListItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    changed();
}

void TKZMPanelListItem::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    changed();
}

TKZMPanelListSubItem* TKZMPanelListItem::GetSubItem(int index) const
{
    return index >= 0 && index < SubItemsCount() ? subItems_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TKZMPanelListItem::GetSubItemIndex(const TKZMPanelListSubItem* subItem) const
{
    for (int i = 0; i < SubItemsCount(); ++i)
        if (subItems_[static_cast<std::size_t>(i)].get() == subItem)
            return i;
    return -1;
}

TKZMPanelListSubItem* TKZMPanelListItem::AddSubItem(const std::string& text)
{
    return InsertSubItem(SubItemsCount(), text);
}

TKZMPanelListSubItem* TKZMPanelListItem::InsertSubItem(int index, const std::string& text)
{
    // The index is clamped: with 3 sub-items, inserting at 7 appends at 3.
    index = std::clamp(index, 0, SubItemsCount());
    auto made = std::make_unique<TKZMPanelListSubItem>();
    TKZMPanelListSubItem* subItem = made.get();
    subItems_.insert(subItems_.begin() + index, std::move(made));
    // The handler is set before the text, so a non-empty text is reported; an empty one matches
    // the blank sub-item and is not.
    subItem->SetOnChange(onChange_);
    subItem->SetText(text);
    return subItem;
}

bool TKZMPanelListItem::DeleteSubItem(int index)
{
    if (index < 0 || index >= SubItemsCount())
        return false;
    subItems_.erase(subItems_.begin() + index);
    return true;
}

void TKZMPanelListItem::ClearSubItems() { subItems_.clear(); }

// Sub-items already present get the new handler too, so they report to the same place as the item.
void TKZMPanelListItem::SetOnChange(TKZMPanelListChange onChange)
{
    onChange_ = std::move(onChange);
    for (const auto& subItem : subItems_)
        subItem->SetOnChange(onChange_);
}

void TKZMPanelListItem::Reset()
{
    text_.clear();
    imageIndex_ = -1;
    checked_ = false;
    subItems_.clear();
}

TKZMPanelListItems::TKZMPanelListItems(TKZMPanelListView* owner) : owner_(owner) {}

TKZMPanelListItems::~TKZMPanelListItems() = default;

void TKZMPanelListItems::changed() const
{
    // While updating nothing is told; EndUpdate then reports once, whether or not anything
    // changed.
    if (!updating_)
        owner_->ItemsChanged();
}

void TKZMPanelListItems::EndUpdate()
{
    updating_ = false;
    owner_->ItemsChanged();
}

void TKZMPanelListItems::SetCount(int count)
{
    // Only virtual mode takes a count; a selection at or past it goes: selected 5 with a new count
    // of 5 is cleared.
    if (!owner_->OwnerData() || count < 0)
        return;
    count_ = count;
    if (owner_->SelectedIndex() >= count_)
        owner_->SelectionCleared();
    changed();
}

TKZMPanelListItem* TKZMPanelListItems::GetItem(int index) const
{
    if (owner_->OwnerData() || index < 0 || index >= count_)
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

TKZMPanelListItem* TKZMPanelListItems::place(int index, const std::string& text)
{
    auto made = std::make_unique<TKZMPanelListItem>();
    TKZMPanelListItem* item = made.get();
    item->SetText(text);
    // Each item's changes only repaint the view, since they leave row heights alone.
    item->SetOnChange([owner = owner_] { owner->ItemChanged(); });
    items_.insert(items_.begin() + index, std::move(made));
    count_ = static_cast<int>(items_.size());
    return item;
}

TKZMPanelListItem* TKZMPanelListItems::Add(const std::string& text)
{
    if (owner_->OwnerData())
        return nullptr;
    TKZMPanelListItem* item = place(count_, text);
    changed();
    return item;
}

TKZMPanelListItem* TKZMPanelListItems::Insert(int index, const std::string& text)
{
    if (owner_->OwnerData())
        return nullptr;
    // A selection at or after the insertion point moves down one: selected 2, insert at 2,
    // selection 3, still on the same item.
    index = std::clamp(index, 0, count_);
    TKZMPanelListItem* item = place(index, text);
    if (owner_->SelectedIndex() >= index)
        owner_->SelectionShifted(1);
    changed();
    return item;
}

bool TKZMPanelListItems::Delete(int index)
{
    if (owner_->OwnerData() || index < 0 || index >= count_)
        return false;
    // Taken out of the list before it is freed, so nothing reaches it half gone.
    std::unique_ptr<TKZMPanelListItem> gone = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    count_ = static_cast<int>(items_.size());
    // Deleting the selected row clears the selection; a selection below it moves up one.
    if (owner_->SelectedIndex() == index)
        owner_->SelectionCleared();
    else if (owner_->SelectedIndex() > index)
        owner_->SelectionShifted(-1);
    // Freed only after the selection no longer points past the list, and before the view is told.
    gone.reset();
    changed();
    return true;
}

void TKZMPanelListItems::Clear()
{
    // In virtual mode this also resets the row count, as items_ is already empty there.
    if (count_ == 0)
        return;
    std::vector<std::unique_ptr<TKZMPanelListItem>> gone;
    gone.swap(items_);
    count_ = 0;
    owner_->SelectionCleared();
    gone.clear();
    changed();
}

int TKZMPanelListItems::IndexOf(const TKZMPanelListItem* item) const
{
    if (owner_->OwnerData() || !item)
        return -1;
    for (int i = 0; i < count_; ++i)
        if (items_[static_cast<std::size_t>(i)].get() == item)
            return i;
    return -1;
}
