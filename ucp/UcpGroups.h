#pragma once
// Items shown in groups: a group is an ordered list of references to items of the
// collection (one item may sit in several groups, or in none). A grouped collection
// exposes its groups and translates between collection indices and group positions.
#include "ucp/UcpCollection.h"
#include "ucp/UcpDrawDescriptor.h"

class UcpGroups;
class UcpGroupedCollection;

// ItemIndex: position inside the group; GroupIndex: the group's index. -1: none.
struct UcpGroupedItemInfo {
    int ItemIndex = -1;
    int GroupIndex = -1;
    friend bool operator==(const UcpGroupedItemInfo&, const UcpGroupedItemInfo&) = default;
};

// old -1: inserted at new; new -1: removed from old; both: moved.
class UcpGroupEventDesc : public UcpEventDescription {
public:
    UcpGroupEventDesc(int groupIndex, int newPosition, int oldPosition)
        : GroupIndex(groupIndex), OldPosition(oldPosition), NewPosition(newPosition)
    {
    }
    int GroupIndex;
    int OldPosition;
    int NewPosition;
};

class UcpGroupsEventDesc : public UcpEventDescription {
public:
    UcpGroupsEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

enum UcpStateChangeKind { sckExpanded = 0, sckVisible = 1 };

class UcpGroupStateEventDesc : public UcpEventDescription {
public:
    UcpGroupStateEventDesc(int groupIndex, UcpStateChangeKind kind) : GroupIndex(groupIndex), Kind(kind) {}
    int GroupIndex;
    UcpStateChangeKind Kind;
};

class UcpGroup {
public:
    UcpGroup() = default;
    // Leaves its group list, so nothing reaches a freed group whatever the order of freeing.
    virtual ~UcpGroup();
    UcpGroup(const UcpGroup&) = delete;
    UcpGroup& operator=(const UcpGroup&) = delete;

    virtual int IndexOf(const UcpItem* item) const = 0;
    virtual int GetItemsCount() const = 0;
    virtual UcpItem* GetItem(int index) const = 0;
    virtual int GetIndex() const;
    virtual void SetExpanded(bool expanded);
    virtual void SetVisible(bool visible);
    // Passes the record (or none) to the owner.
    virtual void GroupChanged(UcpEventDescription* description);
    // The collection deletes the item.
    virtual void OnCollectionRemoveItem(UcpItem*) {}

    bool GetExpanded() const { return expanded_; }
    bool GetVisible() const { return visible_; }
    UcpGroups* GetOwner() const { return owner_; }
    void SetOwner(UcpGroups* owner) { owner_ = owner; }

private:
    UcpGroups* owner_ = nullptr;
    bool expanded_ = true;
    bool visible_ = true;
};

class UcpGroups {
public:
    explicit UcpGroups(UcpGroupedCollection* collection) : collection_(collection) {}
    virtual ~UcpGroups() = default;
    UcpGroups(const UcpGroups&) = delete;
    UcpGroups& operator=(const UcpGroups&) = delete;

    virtual int IndexOf(const UcpGroup* group) const = 0;
    virtual UcpGroup* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual void GroupChanged(UcpEventDescription* description);
    virtual void GroupsChanged(UcpEventDescription* description);
    // The group is being freed: every reference to it goes, without asking the group anything.
    virtual void GroupFreed(UcpGroup*) {}

    UcpGroupedCollection* GetCollection() const { return collection_; }
    // The collection is going: the groups reach it no longer.
    void ForgetCollection() { collection_ = nullptr; }

private:
    UcpGroupedCollection* collection_;
};

class UcpInvalidateInfoItemGrouped : public UcpInvalidateInfo {
public:
    UcpInvalidateInfoItemGrouped(const UcpGroupedItemInfo& info, const TRect& area)
        : UcpInvalidateInfo(area), Info(info)
    {
    }
    UcpInvalidateInfoItemGrouped(HRGN region, const TRect& bounds, const UcpGroupedItemInfo& info)
        : UcpInvalidateInfo(region, bounds), Info(info)
    {
    }
    // None for a negative field or a rectangle less than 1 wide or high.
    static std::unique_ptr<UcpInvalidateInfoItemGrouped> Create(const UcpGroupedItemInfo& info, const TRect& rect);
    std::unique_ptr<UcpInvalidateInfo> Clone() const override;
    UcpGroupedItemInfo Info;
};

class UcpGroupedCollection : public UcpCollection {
public:
    explicit UcpGroupedCollection(TComponent* owner) : UcpCollection(owner) {}

    // The n-th reference of the groups' concatenation, or none.
    virtual UcpItem* FindGroupedItem(int n);
    // References over all groups (an item in two groups counts twice).
    virtual int ComputeGroupedItemsCount();
    virtual int IndexOfGroupedItem(const UcpItem* item, int start);
    virtual UcpGroupedItemInfo TranslateIndexToGroup(int globalIndex, UcpGroupedItemInfo start);
    virtual int TranslateIndexToGlobal(UcpGroupedItemInfo info);
    virtual UcpGroups* GetGroups() = 0;
    virtual void OnGroupsChanged(UcpEventDescription* description) { CollectionChange(description); }
    virtual void OnGroupChanged(UcpEventDescription* description) { CollectionChange(description); }
    // Every group drops the item (called before it is deleted).
    virtual void CollectionRemoveItem(UcpItem* item);

protected:
    UcpSelectedItems* CreateSelectedItems() override;
};
