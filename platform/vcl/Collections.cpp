/*
 * Collections own their items through raw pointers, and each item points back to its collection.
 * Join links an item, gives it the next id and appends it; Extract sends cnExtracting, unlinks the
 * item and signals Changed. Add and Insert build items through Make and then send cnAdded. Changed
 * reaches Update only while no BeginUpdate is open; the EndUpdate that closes the last one issues
 * a single Changed.
 */
#include "platform/vcl/Collections.h"

#include <algorithm>

TCollectionItem::TCollectionItem(TCollection* collection)
{
    // Joining here sends no cnAdded; Add, Insert and SetCollection send it themselves.
    if (collection)
        collection->Join(this);
}

TCollectionItem::~TCollectionItem()
{
    // Leaving on destruction fires cnExtracting and a Changed on the collection.
    if (collection_)
        collection_->Extract(this);
}

void TCollectionItem::SetCollection(TCollection* collection)
{
    if (collection == collection_)
        return;
    if (collection_)
        collection_->Extract(this);
    if (collection) {
        collection->Join(this);
        collection->Notify(this, cnAdded);
        collection->Changed();
    }
}

int TCollectionItem::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TCollectionItem::SetIndex(int index)
{
    const int current = Index();
    if (current < 0)
        return;
    auto& items = collection_->items_;
    // Targets out of range pin to the ends: with 3 items, SetIndex(9) lands at 2 and SetIndex(-1)
    // at 0.
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    if (index == current)
        return;
    items.erase(items.begin() + current);
    items.insert(items.begin() + index, this);
    // Every other item's index may shift, so the whole collection is reported.
    Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string& name)
{
    displayName_ = name;
    Changed(false);
}

void TCollectionItem::Assign(const TPersistent* source)
{
    // Any item source is accepted but copies nothing at this level; other classes raise
    // EConvertError.
    if (!dynamic_cast<const TCollectionItem*>(source))
        TPersistent::Assign(source);
}

void TCollectionItem::Changed(bool allItems)
{
    // Suppressed while updates are deferred; the closing EndUpdate reports once.
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(ItemFactory factory) : factory_(std::move(factory)) {}

TCollection::~TCollection()
{
    // A raised count blocks Update during teardown, and clearing collection_ keeps each item's
    // destructor from extracting itself.
    updateCount_ = 1;
    while (!items_.empty()) {
        TCollectionItem* item = items_.back();
        items_.pop_back();
        item->collection_ = nullptr;
        delete item;
    }
}

TCollectionItem* TCollection::Make()
{
    TCollectionItem* item = factory_ ? factory_(this) : new TCollectionItem(this);
    // Covers a factory that built the item without this collection; either way it ends up last in
    // items_.
    if (item && item->collection_ != this)
        Join(item);
    return item;
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = Make();
    if (!item)
        return nullptr;
    Notify(item, cnAdded);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index)
{
    TCollectionItem* item = Make();
    if (!item)
        return nullptr;
    // Make already appended the item, so Count() includes it. With 2 items, Insert(5) gives
    // Count() 3 and at 2, which is the end; pop_back then removes that appended copy.
    const int at = std::clamp(index, 0, Count() - 1);
    items_.pop_back();
    items_.insert(items_.begin() + at, item);
    Notify(item, cnAdded);
    Changed();
    return item;
}

void TCollection::Delete(int index)
{
    TCollectionItem* item = Items(index);
    if (!item)
        return;
    Notify(item, cnDeleting);
    // A handler may have taken the item out already.
    if (item->collection_ == this)
        Extract(item);
    delete item;
}

void TCollection::Clear()
{
    if (items_.empty())
        return;
    // Each Extract's Changed is held back and merged into one at EndUpdate.
    BeginUpdate();
    while (!items_.empty()) {
        TCollectionItem* item = items_.back();
        Extract(item);
        delete item;
    }
    EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

TCollectionItem* TCollection::FindItemID(int id) const
{
    const auto it = std::find_if(items_.begin(), items_.end(), [id](const TCollectionItem* i) { return i->id_ == id; });
    return it == items_.end() ? nullptr : *it;
}

int TCollection::IndexOf(const TCollectionItem* item) const
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate()
{
    // An unmatched EndUpdate is ignored, so the count never drops below zero.
    if (updateCount_ == 0)
        return;
    if (--updateCount_ == 0)
        Changed();
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this)
        return;
    // The outer update keeps Clear's own EndUpdate from reporting early. The catch restores the
    // count before rethrowing, so a failed copy leaves no update open.
    BeginUpdate();
    try {
        Clear();
        for (const TCollectionItem* item : other->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Notify(TCollectionItem* item, TCollectionNotification action)
{
    if (action == cnAdded)
        Added(item);
    else if (action == cnDeleting)
        Deleting(item);
}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::Join(TCollectionItem* item)
{
    item->collection_ = this;
    // Ids only increase within a collection, so an item keeps its id when it is moved or others
    // are deleted.
    item->id_ = nextId_++;
    items_.push_back(item);
}

void TCollection::Extract(TCollectionItem* item)
{
    // Handlers receive cnExtracting while the item is still listed.
    Notify(item, cnExtracting);
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end())
        items_.erase(it);
    item->collection_ = nullptr;
    Changed();
}
