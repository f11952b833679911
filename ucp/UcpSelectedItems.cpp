/*
 * Keeps a selection in two structures: indices_ in selection order, and member_, one bit per
 * collection index for membership tests. A local model (the collection's dispatcher, or a view's
 * model with Global off) works on its own lists; any other forwards each call to the dispatcher
 * reached through its view's container and collection. Every change goes out through DoOnChange,
 * and because handlers may destroy the model, methods take a lifeGuard_ token before reporting and
 * stop once it is no longer alive. OnCollectionChange keeps indices and focus on their items
 * through insertions, removals and moves.
 */
#include "ucp/UcpSelectedItems.h"

#include "ucp/UcpContainer.h"
#include "ucp/UcpView.h"

#include <algorithm>

UcpSelectedItems::UcpSelectedItems(UcpView* view) : global_(false), view_(view) {}

UcpSelectedItems::UcpSelectedItems(UcpCollection* collection) : global_(true), collection_(collection) {}

// After Die, tokens taken from lifeGuard_ report not alive, so methods still running on the stack
// stop touching this model.
UcpSelectedItems::~UcpSelectedItems() { lifeGuard_.Die(); }

UcpSelectedItems* UcpSelectedItems::Dispatcher() const
{
    if (!view_ || !view_->GetContainer() || !view_->GetContainer()->GetCollection())
        return nullptr;
    return view_->GetContainer()->GetCollection()->GetSelectedItems();
}

UcpCollection* UcpSelectedItems::OwnCollection() const
{
    if (collection_)
        return collection_;
    return view_ && view_->GetContainer() ? view_->GetContainer()->GetCollection() : nullptr;
}

void UcpSelectedItems::setMember(int index, bool selected)
{
    // Negative indices never get a bit. Past the end a bit is already false, so the vector grows
    // only to set one: setting 7 with 3 bits resizes to 8.
    if (index < 0)
        return;
    if (index >= static_cast<int>(member_.size())) {
        if (!selected)
            return;
        member_.resize(static_cast<std::size_t>(index) + 1);
    }
    member_[static_cast<std::size_t>(index)] = selected;
}

void UcpSelectedItems::rebuildMembers()
{
    member_.clear();
    for (int index : indices_)
        setMember(index, true);
}

void UcpSelectedItems::Assign(const std::vector<int>& indices)
{
    indices_.clear();
    member_.clear();
    // Negative and repeated indices are dropped and order kept: {3, -1, 3, 5} gives {3, 5}, with
    // nothing reported.
    for (int index : indices) {
        if (index >= 0 && !isMember(index)) {
            setMember(index, true);
            indices_.push_back(index);
        }
    }
}

void UcpSelectedItems::Report(int index, UcpSelectionChangeKind kind)
{
    UcpSelectionChangeEventDesc record(index, kind);
    DoOnChange(&record);
}

void UcpSelectedItems::Select(int index)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Select(index);
        return;
    }
    if (index < 0 || IsSelected(index))
        return;
    const auto token = lifeGuard_.MakeToken();
    // Single selection holds at most one index. Deselecting it reports, and a handler may destroy
    // the model or select index itself; either case returns here so nothing is added twice.
    if (!multiSelect_ && !indices_.empty()) {
        Deselect(indices_.front());
        if (!token.Alive() || IsSelected(index))
            return;
    }
    indices_.push_back(index);
    setMember(index, true);
    Report(index, sckSelect);
}

bool UcpSelectedItems::SelectRangeWithoutWalk(int first, int last)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->SelectRange(first, last);
        return true;
    }
    if (first < 0 || last < 0)
        return true;
    if (!GetMultiSelect() || first == last) {
        Select(last);
        return true;
    }
    return false;
}

void UcpSelectedItems::SelectRange(int first, int last)
{
    if (SelectRangeWithoutWalk(first, last))
        return;
    const int step = last >= first ? 1 : -1;
    bool added = false;
    // Both ends are included in either direction: first 5, last 3 visits 5, 4, 3. Selected indices
    // are skipped, and one record for first to last is sent only if something was added.
    for (int i = first;; i += step) {
        if (!isMember(i)) {
            indices_.push_back(i);
            setMember(i, true);
            added = true;
        }
        if (i == last)
            break;
    }
    if (added) {
        UcpSelectionChangeEventDesc record(first, last, sckSelect);
        DoOnChange(&record);
    }
}

void UcpSelectedItems::Deselect(int index)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Deselect(index);
        return;
    }
    const int position = Find(index);
    if (index < 0 || position < 0)
        return;
    RemoveAt(position);
    Report(index, sckDeselect);
}

bool UcpSelectedItems::IsSelected(int index) const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d && d->IsSelected(index);
    }
    return isMember(index);
}

void UcpSelectedItems::SelectAll()
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->SelectAll();
        return;
    }
    UcpCollection* collection = OwnCollection();
    // The list becomes 0 to count-1 in order, a negative count gives an empty list, and the record
    // is sent even when everything was already selected.
    if (!multiSelect_ || !collection)
        return;
    const int count = collection->GetCount();
    indices_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        indices_[static_cast<std::size_t>(i)] = i;
    member_.assign(static_cast<std::size_t>(std::max(count, 0)), true);
    Report(-1, sckSelectAll);
}

void UcpSelectedItems::Clear()
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Clear();
        return;
    }
    if (indices_.empty())
        return;
    indices_.clear();
    member_.clear();
    Report(-1, sckClear);
}

void UcpSelectedItems::DoOnChange(UcpEventDescription* description)
{
    const auto token = lifeGuard_.MakeToken();
    if (collection_) {
        // Every view of every container of the collection that shares this selection.
        std::vector<UcpContainer*> containers;
        // The containers are copied first because handlers may add or remove containers; one
        // removed meanwhile, or without a view, is skipped. Only global, non-dispatcher view
        // models are told; they have no collection_, so their DoOnChange takes the view branch
        // below.
        for (int i = 0; i < collection_->GetContainerCount(); ++i)
            containers.push_back(collection_->GetContainer(i));
        for (UcpContainer* container : containers) {
            if (!token.Alive())
                return;
            if (collection_->IndexOfContainer(container) < 0 || !container->GetView())
                continue;
            UcpSelectedItems* model = container->GetView()->GetSelectedItems();
            if (model->GetGlobal() && !model->IsDispatcher())
                model->DoOnChange(description);
        }
        if (token.Alive())
            collection_->OnSelectionChanged(description);
        return;
    }
    if (OnChange)
        OnChange(view_, description);
    if (token.Alive() && view_)
        view_->OnSelectionChanged(description);
}

void UcpSelectedItems::OnCollectionConnected()
{
    if (IsLocal())
        Clear();
}

void UcpSelectedItems::OnCollectionChange(UcpEventDescription* description)
{
    if (!IsLocal())
        return;
    if (const auto* reorder = dynamic_cast<const UcpCollectionReorderDesc*>(description)) {
        // The selection and the focus stay on their items.
        for (int& e : indices_)
            e = reorder->Moved(e);
        // Arbitrary moves cannot be followed by shifting, so the bits are rebuilt from the mapped
        // list.
        rebuildMembers();
        focusedIndex_ = reorder->Moved(focusedIndex_);
        return;
    }
    const auto* change = dynamic_cast<const UcpCollectionEventDesc*>(description);
    if (!change)
        return;
    const int o = change->OldIndex, n = change->NewIndex;
    const auto token = lifeGuard_.MakeToken();
    if (o < 0 && n >= 0) {
        // Indices and focus at or past n move up one: focus 4 with an insert at 2 becomes 5.
        shiftForCollectionChange(o, n);
        if (focusedIndex_ >= n)
            ++focusedIndex_;
    } else if (o >= 0 && n < 0) {
        // The qualified call bypasses any override, so only the flat entry is removed, and it
        // leaves the list before the remaining indices shift down.
        UcpSelectedItems::Deselect(o);
        if (!token.Alive())
            return;
        shiftForCollectionChange(o, n);
        // The focus follows its item; it goes with it.
        if (focusedIndex_ == o) {
            focusedIndex_ = -1;
            Report(-1, sckFocusChanged);
        } else if (focusedIndex_ > o) {
            --focusedIndex_;
        }
    } else if (o >= 0 && n >= 0 && o != n) {
        shiftForCollectionChange(o, n);
        if (focusedIndex_ >= 0)
            focusedIndex_ = UcpShiftedIndex(focusedIndex_, o, n);
    }
}

// Only entries at or past the change move; their bits shift with them.
void UcpSelectedItems::shiftForCollectionChange(int o, int n)
{
    // The lowest index the change touches: n for an insert, o for a removal, the smaller for a
    // move. Every selected index has a bit below member_.size(), so a change at or past the end
    // moves nothing: with 5 bits, an insert at 7 returns here.
    const int from = o < 0 ? n : n < 0 ? o : std::min(o, n);
    if (from >= static_cast<int>(member_.size()))
        return;
    for (int& e : indices_)
        e = UcpShiftedIndex(e, o, n);
    UcpShiftList(member_, o, n, false);
}

int UcpSelectedItems::GetItemIndex(int position) const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d ? d->GetItemIndex(position) : -1;
    }
    return position >= 0 && position < static_cast<int>(indices_.size()) ? indices_[static_cast<std::size_t>(position)]
                                                                         : -1;
}

UcpItem* UcpSelectedItems::GetItem(int position) const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d ? d->GetItem(position) : nullptr;
    }
    const int index = GetItemIndex(position);
    UcpCollection* collection = OwnCollection();
    return index >= 0 && collection ? collection->GetItem(index) : nullptr;
}

UcpItem* UcpSelectedItems::GetFirstSelectedItem() const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d ? d->GetFirstSelectedItem() : nullptr;
    }
    UcpCollection* collection = OwnCollection();
    // The lowest selected index, not the earliest selected: after selecting 7 and then 2, the item
    // at 2.
    const auto first = std::find(member_.begin(), member_.end(), true);
    return first == member_.end() || !collection ? nullptr
                                                 : collection->GetItem(static_cast<int>(first - member_.begin()));
}

int UcpSelectedItems::GetCount() const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d ? d->GetCount() : 0;
    }
    return static_cast<int>(indices_.size());
}

int UcpSelectedItems::Find(int index) const
{
    if (!IsLocal() || !isMember(index))
        return -1;
    return static_cast<int>(std::find(indices_.begin(), indices_.end(), index) - indices_.begin());
}

void UcpSelectedItems::RemoveAt(int position)
{
    if (!IsLocal() || position < 0 || position >= static_cast<int>(indices_.size()))
        return;
    setMember(indices_[static_cast<std::size_t>(position)], false);
    indices_.erase(indices_.begin() + position);
}

bool UcpSelectedItems::GetMultiSelect() const
{
    if (!IsLocal()) {
        const UcpSelectedItems* d = Dispatcher();
        return d && d->GetMultiSelect();
    }
    return multiSelect_;
}

void UcpSelectedItems::SetMultiSelect(bool multiSelect)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->SetMultiSelect(multiSelect);
        return;
    }
    multiSelect_ = multiSelect;
    const auto token = lifeGuard_.MakeToken();
    // Turning multi-select off deselects from the back, reporting each, until the earliest
    // selected index alone remains or a handler destroys the model.
    while (!multiSelect_ && indices_.size() >= 2 && token.Alive())
        Deselect(indices_.back());
}

void UcpSelectedItems::SetFocusedItemIndex(int index)
{
    if (IsDispatcher() || index == focusedIndex_)
        return;
    focusedIndex_ = index;
    Report(index, sckFocusChanged);
}

void UcpSelectedItems::SetGlobal(bool global)
{
    if (IsDispatcher() || global == global_)
        return;
    // Clear runs while global_ is still false, so it empties this model's own lists with a report,
    // not the shared selection.
    if (global) {
        Clear();
        global_ = true;
        return;
    }
    global_ = false;
    if (const UcpSelectedItems* d = Dispatcher()) {
        std::vector<int> copy;
        for (int i = 0; i < d->GetCount(); ++i)
            copy.push_back(d->GetItemIndex(i));
        Assign(copy);
        multiSelect_ = d->GetMultiSelect();
    }
}

void UcpSelectedItems::BeginChange()
{
    // Nested calls are counted; only the outermost pair calls the hooks, and an EndChange without
    // a BeginChange is ignored.
    if (changeCount_++ == 0)
        SelectionBeginChange();
}

void UcpSelectedItems::EndChange()
{
    if (changeCount_ == 0)
        return;
    if (--changeCount_ == 0)
        SelectionEndChange();
}
