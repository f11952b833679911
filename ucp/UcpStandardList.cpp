/*
 * Items keep a caption, a hint, an owned sub-item string list and one counted reference to a
 * picture. Caption, sub-item and picture changes all end in ItemChange. The collection keeps item
 * pointers in order. It attaches items with SetItemCollection, detaches them with
 * ClearItemCollection, reports each add, insert, move and removal through CollectionChange, and
 * creates its groups on first use. A removal takes the item out of the list, then out of the
 * groups, then detaches and reports it. A life token stops that sequence if a handler destroys the
 * collection part-way.
 */
#include "ucp/UcpStandardList.h"

#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpStandardGroups.h"

#include <algorithm>
#include <utility>

// ---- UcpStandardListItem

UcpStandardListItem::UcpStandardListItem() : UcpStandardListItem(std::string()) {}

UcpStandardListItem::UcpStandardListItem(const std::string& caption)
    : caption_(caption), subItems_(std::make_unique<TStringList>())
{
    // The lambda captures this; the destructor clears OnChange so that the string list, destroyed
    // after the destructor body, cannot call back into this item.
    subItems_->OnChange = [this](TStrings*) { SubItemsChange(nullptr); };
}

UcpStandardListItem::~UcpStandardListItem()
{
    // Drops the picture's reference and its change listener.
    SetGraphicContainer(nullptr);
    subItems_->OnChange = nullptr;
}

void UcpStandardListItem::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    ItemChange(nullptr);
}

void UcpStandardListItem::SetSubItems(const TStringList* subItems)
{
    // Copies the given list, or clears on null; ItemChange follows even when nothing differs.
    if (subItems)
        subItems_->Assign(*subItems);
    else
        subItems_->Clear();
    ItemChange(nullptr);
}

void UcpStandardListItem::SetGraphicContainer(UcpGraphicContainer* container)
{
    if (container == graphicContainer_)
        return;
    if (UcpGraphicContainer* old = graphicContainer_) {
        // Cleared before the listener is removed and the reference released, so code running
        // inside those calls already sees no picture.
        graphicContainer_ = nullptr;
        old->RemoveChangeListener(this);
        old->Release();
    }
    graphicContainer_ = container;
    if (container) {
        // The reference is taken before listening starts, and both stay in place until the picture
        // is replaced or cleared.
        container->AddRef();
        container->AddChangeListener(this, [this] { GraphicChange(nullptr); });
    }
    // Also reached when the picture is cleared to null.
    ItemChange(nullptr);
}

void UcpStandardListItem::SubItemsChange(TObject*) { ItemChange(nullptr); }

void UcpStandardListItem::GraphicChange(TObject*) { ItemChange(nullptr); }

// ---- UcpStandardListCollection

UcpStandardListCollection::UcpStandardListCollection(TComponent* owner) : UcpGroupedCollection(owner) {}

UcpStandardListCollection::~UcpStandardListCollection()
{
    Destroying();
    ReleaseLinks();
    // Nobody listens any more: the items go without records.
    for (UcpItem* item : std::exchange(items_, {})) {
        // Each item is detached before any delete, whether it is deleted or not.
        ClearItemCollection(item);
        if (AllowItemsDestroying)
            delete item;
    }
    // The groups are told to forget this collection before they are freed.
    if (groups_)
        groups_->ForgetCollection();
    groups_.reset();
}

UcpItem* UcpStandardListCollection::GetFirstItem() const { return items_.empty() ? nullptr : items_.front(); }

UcpItem* UcpStandardListCollection::GetNextItem(UcpItem* item) const
{
    // A null item, an item of another collection and the last item all give null; the last one
    // through GetItem(count).
    const int index = item ? IndexOf(item) : -1;
    return index >= 0 ? GetItem(index + 1) : nullptr;
}

int UcpStandardListCollection::IndexOf(const UcpItem* item) const
{
    // An item attached elsewhere is -1 without searching the list.
    if (!item || item->GetCollection() != this)
        return -1;
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

UcpItem* UcpStandardListCollection::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

UcpStandardGroups* UcpStandardListCollection::CreateGroups() { return new UcpStandardGroups(this); }

UcpStandardGroups* UcpStandardListCollection::GetStandardGroups()
{
    // Created on the first call; until then removals skip the group step.
    if (!groups_)
        groups_.reset(CreateGroups());
    return groups_.get();
}

UcpGroups* UcpStandardListCollection::GetGroups() { return GetStandardGroups(); }

void UcpStandardListCollection::announce(int oldIndex, int newIndex)
{
    UcpCollectionEventDesc record(oldIndex, newIndex);
    CollectionChange(&record);
}

int UcpStandardListCollection::Add(UcpItem* item)
{
    // A failed attach returns -1 and sends no record.
    if (!SetItemCollection(item))
        return -1;
    items_.push_back(item);
    const int index = GetCount() - 1;
    announce(-1, index);
    return index;
}

void UcpStandardListCollection::Insert(int index, UcpItem* item)
{
    // A bad index or a failed attach makes Insert a silent no-op.
    if (index < 0 || index > GetCount() || !SetItemCollection(item))
        return;
    items_.insert(items_.begin() + index, item);
    announce(-1, index);
}

void UcpStandardListCollection::Move(int current, int target)
{
    if (current < 0 || current >= GetCount() || target < 0 || target >= GetCount())
        return;
    UcpItem* item = items_[static_cast<std::size_t>(current)];
    items_.erase(items_.begin() + current);
    items_.insert(items_.begin() + target, item);
    // With A B C, Move(2, 0) gives C A B and reports old 2, new 0.
    announce(current, target);
}

void UcpStandardListCollection::removeAt(int index, UcpItem* item)
{
    // Erased first, so handlers reached through the groups already see the list without the item.
    items_.erase(items_.begin() + index);
    // The groups' handlers can destroy this collection; the token tells whether it still exists
    // afterwards.
    const auto token = lifeGuard_.MakeToken();
    if (groups_)
        CollectionRemoveItem(item);
    // If the collection is gone, the item is neither detached nor reported.
    if (!token.Alive())
        return;
    ClearItemCollection(item);
    announce(index, -1);
}

UcpItem* UcpStandardListCollection::Extract(int index)
{
    UcpItem* item = GetItem(index);
    if (!item)
        return nullptr;
    // The caller owns the item now and may free it: no group may keep it.
    removeAt(index, item);
    return item;
}

void UcpStandardListCollection::Delete(int index)
{
    UcpItem* item = GetItem(index);
    if (!item)
        return;
    // Read before removeAt, because the collection may no longer exist once it returns; the item
    // is then still deleted.
    const bool destroy = AllowItemsDestroying;
    removeAt(index, item);
    if (destroy)
        delete item;
}

void UcpStandardListCollection::Clear()
{
    if (items_.empty())
        return;
    // If a handler destroys the collection, the loop stops and EndUpdate is skipped, since both
    // would touch freed memory.
    const auto token = lifeGuard_.MakeToken();
    BeginUpdate();
    while (token.Alive() && !items_.empty())
        Delete(0);
    if (token.Alive())
        EndUpdate();
}
