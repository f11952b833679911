#pragma once
// The selection of grouped views and collections: besides the selected collection
// indices, the selected group positions and a focused group position. Selecting an item
// selects every position that refers to it; an item stays selected while one of its
// positions is. Every change is reported twice: flat and grouped.
#include "ucp/UcpGroups.h"
#include "ucp/UcpSelectedItems.h"

#include <vector>

class UcpSelectionChangeEventDescGrouped : public UcpEventDescription {
public:
    UcpSelectionChangeEventDescGrouped(UcpGroupedItemInfo info, UcpSelectionChangeKind kind) : Info(info), Kind(kind) {}
    UcpGroupedItemInfo Info;
    UcpSelectionChangeKind Kind;
};

class UcpSelectedItemsGrouped : public UcpSelectedItems {
public:
    explicit UcpSelectedItemsGrouped(UcpView* view) : UcpSelectedItems(view) {}
    explicit UcpSelectedItemsGrouped(UcpCollection* collection) : UcpSelectedItems(collection) {}

    void Select(int index) override;
    void SelectRange(int first, int last) override;
    void Deselect(int index) override;
    void SelectAll() override { SelectAll(false); }
    void Clear() override;
    void OnCollectionChange(UcpEventDescription* description) override;
    void SetMultiSelect(bool multiSelect) override;
    void SetGlobal(bool global) override;
    void SetFocusedItemIndex(int index) override;

    virtual void Select(UcpGroupedItemInfo info);
    virtual void Deselect(UcpGroupedItemInfo info);
    virtual bool IsSelected(UcpGroupedItemInfo info) const;
    // Positions of visible groups only; of expanded ones only when asked.
    virtual void SelectAll(bool onlyExpanded);
    virtual int Find(UcpGroupedItemInfo info) const;
    virtual void RemoveGroupedAt(int position);
    virtual int GetCountGrouped() const;
    virtual void SetFocusedItemIndexGrouped(UcpGroupedItemInfo info);
    virtual UcpGroupedItemInfo GetItemIndexGrouped(int position) const;
    virtual UcpItem* GetItemGrouped(int position) const;
    virtual UcpItem* GetFirstSelectedItemGrouped() const;
    using UcpSelectedItems::Find;
    using UcpSelectedItems::IsSelected;

    UcpGroupedCollection* GetGroupedCollection() const;
    UcpGroupedItemInfo GetFocusedItemIndexGrouped() const { return focusedInfo_; }

private:
    UcpSelectedItemsGrouped* groupedDispatcher() const;
    // Every position that refers to the collection index, in group order.
    std::vector<UcpGroupedItemInfo> occurrences(int index) const;
    void reportGrouped(UcpGroupedItemInfo info, UcpSelectionChangeKind kind);
    // Selects every position of the collection index not yet selected, reporting each;
    // false when the model went meanwhile.
    bool selectOccurrences(int index);
    // Removes the entry and reports it; false when the model went meanwhile.
    bool removeReported(int position);
    void adjustForGroup(const UcpGroupEventDesc& change);
    void adjustForGroups(const UcpGroupsEventDesc& change);
    void adjustFocusAfterChange(bool focusGone);

    bool isMember(UcpGroupedItemInfo info) const;
    void setMember(UcpGroupedItemInfo info, bool selected);
    void append(UcpGroupedItemInfo info);
    void rebuildMembers();

    UcpGroupedItemInfo focusedInfo_;
    std::vector<UcpGroupedItemInfo> infos_;
    // Whether each position of each group is selected, by group index and position.
    std::vector<std::vector<bool>> members_;
};
