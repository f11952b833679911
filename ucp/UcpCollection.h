#pragma once
// The model of the item-view framework: an abstract collection that hands out items
// by index, tells its containers of batches and changes, and owns the collection-wide
// selection. Changes travel as small records that the raiser frees after every
// listener has returned.
#include "platform/vcl/Component.h"
#include "platform/vcl/LifeGuard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UcpCollection;
class UcpContainer;
class UcpSelectedItems;

// The base of all change records; listeners tell them apart by class.
class UcpEventDescription {
public:
    virtual ~UcpEventDescription() = default;
};

// old -1, new >= 0: inserted at new; old >= 0, new -1: removed from old; both: moved.
class UcpCollectionEventDesc : public UcpEventDescription {
public:
    UcpCollectionEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

// Where an index (of an item, a position or a group) goes when the list changes as the
// record (old, new) says; -1 when it is the one removed.
inline int UcpShiftedIndex(int value, int o, int n)
{
    if (o >= 0 && n < 0)
        return value == o ? -1 : value > o ? value - 1 : value;
    if (o >= 0 && n >= 0 && o != n) {
        if (value == o)
            return n;
        if (o < n && value > o && value <= n)
            return value - 1;
        if (o > n && value >= n && value < o)
            return value + 1;
        return value;
    }
    if (o < 0 && n >= 0)
        return value >= n ? value + 1 : value;
    return value;
}

// Moves the entries of a list kept by index as the record (old, new) says: a blank entry
// at an insertion, the removed one dropped; entries past the list's end count as blank.
template <class List, class Blank>
void UcpShiftList(List& list, int o, int n, const Blank& blank)
{
    const int size = static_cast<int>(list.size());
    if (o < 0 && n >= 0) {
        if (n < size)
            list.insert(list.begin() + n, blank);
    } else if (o >= 0 && n < 0) {
        if (o < size)
            list.erase(list.begin() + o);
    } else if (o >= 0 && n >= 0 && o != n && std::min(o, n) < size) {
        if (std::max(o, n) >= size)
            list.resize(static_cast<std::size_t>(std::max(o, n)) + 1, blank);
        if (o < n)
            std::rotate(list.begin() + o, list.begin() + o + 1, list.begin() + n + 1);
        else
            std::rotate(list.begin() + n, list.begin() + o, list.begin() + o + 1);
    }
}

// The same items in another order (a sort): NewIndexOf[old index] is the item's new index.
class UcpCollectionReorderDesc : public UcpEventDescription {
public:
    explicit UcpCollectionReorderDesc(std::vector<int> newIndexOf) : NewIndexOf(std::move(newIndexOf)) {}
    // The new index of the item at old, or old itself outside the list.
    int Moved(int old) const
    {
        return old >= 0 && old < static_cast<int>(NewIndexOf.size()) ? NewIndexOf[static_cast<std::size_t>(old)] : old;
    }
    std::vector<int> NewIndexOf;
};

using UcpChangeEvent = std::function<void(TObject* sender, UcpEventDescription* description)>;

class UcpCollectionEvents {
public:
    virtual ~UcpCollectionEvents() = default;
    virtual void OnCollectionBeginUpdate() = 0;
    virtual void OnCollectionEndUpdate() = 0;
    // The record may be null (a change without details).
    virtual void OnCollectionChange(UcpEventDescription* description) = 0;
};

class UcpItem : public TObject {
public:
    UcpItem() = default;
    ~UcpItem() override = default;
    UcpItem(const UcpItem&) = delete;
    UcpItem& operator=(const UcpItem&) = delete;

    // Passes the record (or none) to the collection's change notification.
    virtual void ItemChange(UcpEventDescription* description);
    virtual void SetCollection(UcpCollection* collection) { collection_ = collection; }
    UcpCollection* GetCollection() const { return collection_; }
    int GetIndex() const;

    std::int32_t Data = 0;

private:
    UcpCollection* collection_ = nullptr;
};

class UcpCollection : public TComponent {
public:
    explicit UcpCollection(TComponent* owner);
    ~UcpCollection() override;

    virtual UcpItem* GetFirstItem() const = 0;
    virtual UcpItem* GetNextItem(UcpItem* item) const = 0;
    virtual int IndexOf(const UcpItem* item) const = 0;
    virtual UcpItem* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    // The selection shared by the views whose own selection is global (created on first
    // use); a view that keeps its own selection neither shows nor changes this one.
    virtual UcpSelectedItems* GetSelectedItems();
    virtual void SetSelectedItems(UcpSelectedItems*) {}
    virtual void CollectionBeginUpdate();
    virtual void CollectionEndUpdate();
    virtual void CollectionChange(UcpEventDescription* description);
    virtual void OnSelectionChanged(UcpEventDescription* description);
    virtual void OnViewIdle(UcpContainer*) {}
    virtual void OnViewIdleReset(UcpContainer*) {}

    void AttachContainer(UcpContainer* container);
    void DetachContainer(UcpContainer* container);
    void DetachAllContainers();
    int IndexOfContainer(const UcpContainer* container) const;
    UcpContainer* GetContainer(int index) const;
    int GetContainerCount() const { return static_cast<int>(containers_.size()); }

    void BeginUpdate();
    // Ignored while no batch is open.
    void EndUpdate();
    bool IsCollectionUpdating() const { return updateCount_ != 0; }
    // False for no item or one of a collection already; else the item joins this one.
    bool SetItemCollection(UcpItem* item);
    void ClearItemCollection(UcpItem* item);

    bool DestroyItemsOnDelete = false;
    UcpChangeEvent OnSelectionChange;
    UcpChangeEvent OnCollectionChangeEvent;

protected:
    virtual UcpSelectedItems* CreateSelectedItems();
    // After the container left; work kept for it can go.
    virtual void OnContainerDetached(UcpContainer*) {}
    // Detaches the containers and frees the selection; concrete collections call it
    // first in their destructors, so nobody reaches a half-destroyed collection.
    void ReleaseLinks();
    TLifeGuard lifeGuard_;

private:
    template <class Fn>
    void forEachContainer(Fn&& fn);
    std::vector<UcpContainer*> containers_;
    std::unique_ptr<UcpSelectedItems> selectedItems_;
    int updateCount_ = 0;
};
