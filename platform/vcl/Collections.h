#pragma once
// Collections of items that know their collection: each item has an ID that never repeats
// within its collection and an Index; the collection tells its class of every item added,
// extracted or deleted (Notify) and of every change (Update), once per update bracket.
#include "platform/vcl/Classes.h"

#include <functional>
#include <string>
#include <vector>

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
public:
    // An item made on a collection joins it at once, at the end, without a notification:
    // the collection's Add and Insert make items and notify once the item is whole.
    explicit TCollectionItem(TCollection* collection = nullptr);
    // Leaves its collection (cnExtracting).
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const { return collection_; }
    // Moves the item to another collection (null: none), with the notifications of both.
    void SetCollection(TCollection* collection);
    int ID() const { return id_; }
    // The position in the collection; -1 without one.
    int Index() const;
    // Moves the item within its collection (clamped to its range).
    void SetIndex(int index);
    // The name lists show for the item; empty unless a class names its items.
    virtual std::string DisplayName() const { return displayName_; }
    virtual void SetDisplayName(const std::string& name);
    // Another item: nothing to copy at this level (classes copy their own fields after
    // calling it); anything else raises EConvertError.
    void Assign(const TPersistent* source) override;

protected:
    // Tells the collection: Update(this), or Update(null) for a change of all items.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = -1;
    std::string displayName_;
};

class TCollection : public TPersistent {
public:
    // Makes one new item for the collection (new T(collection)).
    using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
    template <class Item>
    static ItemFactory ItemsOf()
    {
        return [](TCollection* collection) -> TCollectionItem* { return new Item(collection); };
    }

    explicit TCollection(ItemFactory factory);
    // Frees the items without notifications (a derived class is gone by then); a class
    // that must hear of them calls Clear in its own destructor.
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // A new item at the end: cnAdded, then Update(null).
    TCollectionItem* Add();
    // A new item at the index (clamped to 0..Count).
    TCollectionItem* Insert(int index);
    // cnDeleting, cnExtracting, Update(null), then the item is freed; nothing out of range.
    void Delete(int index);
    // Frees every item, the last first (cnExtracting each), in one update bracket.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // Null out of range.
    TCollectionItem* Items(int index) const;
    TCollectionItem* FindItemID(int id) const;
    int IndexOf(const TCollectionItem* item) const;

    // Changes inside the bracket are told once, as Update(null), when it closes; an
    // EndUpdate without a BeginUpdate is ignored.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Another collection: the same number of items, each assigned from its counterpart.
    void Assign(const TPersistent* source) override;
    // The object that owns the collection (null for a plain collection).
    virtual TPersistent* Owner() const { return nullptr; }

protected:
    // The default calls Added for cnAdded and Deleting for cnDeleting.
    virtual void Notify(TCollectionItem* item, TCollectionNotification action);
    virtual void Added(TCollectionItem*) {}
    virtual void Deleting(TCollectionItem*) {}
    // An item changed (null: the collection or all of its items).
    virtual void Update(TCollectionItem*) {}
    // Update(null) unless updating.
    void Changed();

private:
    friend class TCollectionItem;
    // Puts a whole item at the end (ID given), without notifications.
    void Join(TCollectionItem* item);
    // Takes the item out (cnExtracting, Update(null)); it stays alive.
    void Extract(TCollectionItem* item);
    TCollectionItem* Make();
    ItemFactory factory_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection that names its owner.
class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* owner, ItemFactory factory) : TCollection(std::move(factory)), owner_(owner) {}
    TPersistent* Owner() const override { return owner_; }

private:
    TPersistent* owner_;
};
