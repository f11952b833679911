#pragma once
// Which items of a collection are selected and which one has the focus. A collection
// owns one collection-wide model (the dispatcher); each view owns one that keeps a
// private selection or, with Global on, forwards to the dispatcher of the collection
// its container shows. Indices follow the collection's insertions, removals and moves.
#include "ucp/UcpCollection.h"

#include <vector>

class UcpItem;
class UcpView;

enum UcpSelectionChangeKind { sckSelect = 0, sckDeselect = 1, sckClear = 2, sckSelectAll = 3, sckFocusChanged = 4 };

// Last differs from Index only for a range selected at once (Index to Last, either way).
class UcpSelectionChangeEventDesc : public UcpEventDescription {
public:
    UcpSelectionChangeEventDesc(int index, UcpSelectionChangeKind kind) : Index(index), Last(index), Kind(kind) {}
    UcpSelectionChangeEventDesc(int first, int last, UcpSelectionChangeKind kind) : Index(first), Last(last), Kind(kind)
    {
    }
    int Index;
    int Last;
    UcpSelectionChangeKind Kind;
};

class UcpSelectedItems : public TPersistent, public UcpCollectionEvents {
public:
    // A view's model (Global off).
    explicit UcpSelectedItems(UcpView* view);
    // A collection's dispatcher (Global on).
    explicit UcpSelectedItems(UcpCollection* collection);
    // Frees the lists without reporting: nobody hears of a model that is going.
    ~UcpSelectedItems() override;

    virtual void Select(int index);
    // Selects first to last (either way round) and reports them in one record; with
    // multi-select off only last is selected.
    virtual void SelectRange(int first, int last);
    virtual void Deselect(int index);
    virtual bool IsSelected(int index) const;
    virtual void SelectAll();
    virtual void Clear();
    virtual void DoOnChange(UcpEventDescription* description);
    virtual void SelectionBeginChange() {}
    virtual void SelectionEndChange() {}
    virtual void OnCollectionConnected();
    void OnCollectionBeginUpdate() override {}
    void OnCollectionEndUpdate() override {}
    void OnCollectionChange(UcpEventDescription* description) override;
    virtual int GetItemIndex(int position) const;
    virtual UcpItem* GetItem(int position) const;
    virtual UcpItem* GetFirstSelectedItem() const;
    virtual int GetCount() const;
    virtual int Find(int index) const;
    virtual void RemoveAt(int position);
    virtual bool IsDispatcher() const { return collection_ != nullptr; }
    virtual bool GetMultiSelect() const;
    virtual void SetMultiSelect(bool multiSelect);
    virtual void SetGlobal(bool global);
    virtual void SetFocusedItemIndex(int index);

    bool GetGlobal() const { return global_; }
    int GetFocusedItemIndex() const { return focusedIndex_; }
    void BeginChange();
    void EndChange();
    bool IsChanging() const { return changeCount_ != 0; }

    UcpChangeEvent OnChange;

protected:
    // Works on its own lists: the dispatcher, or a view's model with Global off.
    bool IsLocal() const { return IsDispatcher() || !global_; }
    // The dispatcher a forwarding model passes its calls to, or null.
    UcpSelectedItems* Dispatcher() const;
    // The cases of SelectRange that need no walk over the range (forwarded to the
    // dispatcher, a negative end, one item or single selection): handled, and true.
    bool SelectRangeWithoutWalk(int first, int last);
    // The collection the indices refer to.
    UcpCollection* OwnCollection() const;
    UcpView* GetView() const { return view_; }
    void Report(int index, UcpSelectionChangeKind kind);
    // The list without reporting (for copies between models).
    void Assign(const std::vector<int>& indices);
    void SetFocusedSilently(int index) { focusedIndex_ = index; }
    void SetMultiSelectSilently(bool multiSelect) { multiSelect_ = multiSelect; }
    TLifeGuard lifeGuard_;

private:
    bool isMember(int index) const
    {
        return index >= 0 && index < static_cast<int>(member_.size()) && member_[static_cast<std::size_t>(index)];
    }
    void setMember(int index, bool selected);
    void rebuildMembers();
    void shiftForCollectionChange(int oldIndex, int newIndex);
    bool global_;
    bool multiSelect_ = false;
    int focusedIndex_ = -1;
    std::vector<int> indices_;
    // Whether each collection index is selected: answers and updates without searching the
    // list, and follows insertions and removals by shifting bits, not by rebuilding.
    std::vector<bool> member_;
    int changeCount_ = 0;
    UcpView* view_ = nullptr;
    UcpCollection* collection_ = nullptr;
};
