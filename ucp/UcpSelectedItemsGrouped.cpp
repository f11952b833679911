/*
 * Adds selection of positions inside groups to the flat selection, where one collection item may
 * appear in several groups. infos_ lists selected (item, group) positions in selection order and
 * members_ holds one bit vector per group; the base class keeps the flat indices. Selecting a flat
 * index also selects every occurrence of it, selecting an occurrence also selects its flat index,
 * and deselecting an occurrence deselects the flat index only when no other occurrence stays
 * selected. Flat and grouped changes go out as separate records, and a lifeGuard_ token is checked
 * after each because handlers may destroy the model.
 */
#include "ucp/UcpSelectedItemsGrouped.h"

#include <algorithm>

UcpGroupedCollection* UcpSelectedItemsGrouped::GetGroupedCollection() const
{
    // Null when the collection is not grouped; the grouped methods then do nothing.
    return dynamic_cast<UcpGroupedCollection*>(OwnCollection());
}

UcpSelectedItemsGrouped* UcpSelectedItemsGrouped::groupedDispatcher() const
{
    return dynamic_cast<UcpSelectedItemsGrouped*>(Dispatcher());
}

std::vector<UcpGroupedItemInfo> UcpSelectedItemsGrouped::occurrences(int index) const
{
    std::vector<UcpGroupedItemInfo> found;
    UcpGroupedCollection* gc = GetGroupedCollection();
    if (!gc)
        return found;
    // Each search starts at item 0 of the group after the last hit, so an item in groups 1 and 3
    // yields two positions; the loop ends when no group is found.
    for (UcpGroupedItemInfo at = gc->TranslateIndexToGroup(index, {}); at.GroupIndex >= 0;
         at = gc->TranslateIndexToGroup(index, {0, at.GroupIndex + 1}))
        found.push_back(at);
    return found;
}

bool UcpSelectedItemsGrouped::isMember(UcpGroupedItemInfo info) const
{
    if (info.GroupIndex < 0 || info.ItemIndex < 0 || info.GroupIndex >= static_cast<int>(members_.size()))
        return false;
    const std::vector<bool>& group = members_[static_cast<std::size_t>(info.GroupIndex)];
    return info.ItemIndex < static_cast<int>(group.size()) && group[static_cast<std::size_t>(info.ItemIndex)];
}

void UcpSelectedItemsGrouped::setMember(UcpGroupedItemInfo info, bool selected)
{
    if (info.GroupIndex < 0 || info.ItemIndex < 0)
        return;
    // As in the flat list, storage grows only to set a bit; clearing past the end of the table or
    // of a group changes nothing.
    if (info.GroupIndex >= static_cast<int>(members_.size())) {
        if (!selected)
            return;
        members_.resize(static_cast<std::size_t>(info.GroupIndex) + 1);
    }
    std::vector<bool>& group = members_[static_cast<std::size_t>(info.GroupIndex)];
    if (info.ItemIndex >= static_cast<int>(group.size())) {
        if (!selected)
            return;
        group.resize(static_cast<std::size_t>(info.ItemIndex) + 1);
    }
    group[static_cast<std::size_t>(info.ItemIndex)] = selected;
}

void UcpSelectedItemsGrouped::append(UcpGroupedItemInfo info)
{
    infos_.push_back(info);
    setMember(info, true);
}

void UcpSelectedItemsGrouped::rebuildMembers()
{
    members_.clear();
    for (const UcpGroupedItemInfo& info : infos_)
        setMember(info, true);
}

void UcpSelectedItemsGrouped::reportGrouped(UcpGroupedItemInfo info, UcpSelectionChangeKind kind)
{
    UcpSelectionChangeEventDescGrouped record(info, kind);
    DoOnChange(&record);
}

bool UcpSelectedItemsGrouped::removeReported(int position)
{
    // The entry leaves both structures before its record goes out, so handlers see it gone; false
    // means a handler destroyed the model.
    const UcpGroupedItemInfo info = infos_[static_cast<std::size_t>(position)];
    infos_.erase(infos_.begin() + position);
    setMember(info, false);
    const auto token = lifeGuard_.MakeToken();
    reportGrouped(info, sckDeselect);
    return token.Alive();
}

void UcpSelectedItemsGrouped::Select(int index)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Select(index);
        return;
    }
    if (index < 0)
        return;
    const auto token = lifeGuard_.MakeToken();
    // The flat selection comes first; in single mode the base call deselects the previous index
    // through this class's Deselect, which drops its occurrences too.
    if (!IsSelected(index))
        UcpSelectedItems::Select(index);
    if (!token.Alive() || !GetGroupedCollection())
        return;
    // In single selection, grouped entries naming another item are removed from the back with one
    // record each; entries for index itself stay.
    if (!GetMultiSelect() && !infos_.empty() && GetGroupedCollection()->TranslateIndexToGlobal(infos_.front()) != index)
        while (!infos_.empty())
            if (!removeReported(static_cast<int>(infos_.size()) - 1))
                return;
    selectOccurrences(index);
}

bool UcpSelectedItemsGrouped::selectOccurrences(int index)
{
    const auto token = lifeGuard_.MakeToken();
    for (const UcpGroupedItemInfo& at : occurrences(index)) {
        if (isMember(at))
            continue;
        append(at);
        reportGrouped(at, sckSelect);
        // False once a handler destroys the model, so callers end their loops as well.
        if (!token.Alive())
            return false;
    }
    return true;
}

void UcpSelectedItemsGrouped::SelectRange(int first, int last)
{
    if (SelectRangeWithoutWalk(first, last))
        return;
    // The flat range is selected and reported as one record; occurrences follow index by index in
    // the same direction, and are skipped when the collection has no grouped items.
    const auto token = lifeGuard_.MakeToken();
    UcpSelectedItems::SelectRange(first, last);
    UcpGroupedCollection* gc = token.Alive() ? GetGroupedCollection() : nullptr;
    if (!gc || gc->ComputeGroupedItemsCount() == 0)
        return;
    const int step = last >= first ? 1 : -1;
    for (int i = first;; i += step) {
        if (!selectOccurrences(i))
            return;
        if (i == last)
            break;
    }
}

void UcpSelectedItemsGrouped::Deselect(int index)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Deselect(index);
        return;
    }
    if (index < 0)
        return;
    const auto token = lifeGuard_.MakeToken();
    // The flat deselection comes first, then each selected occurrence is removed with its own
    // record.
    if (IsSelected(index))
        UcpSelectedItems::Deselect(index);
    if (!token.Alive())
        return;
    for (const UcpGroupedItemInfo& at : occurrences(index)) {
        const int position = Find(at);
        if (position >= 0 && !removeReported(position))
            return;
    }
}

void UcpSelectedItemsGrouped::Select(UcpGroupedItemInfo info)
{
    // Without a grouped collection nothing is forwarded either.
    UcpGroupedCollection* gc = GetGroupedCollection();
    if (!gc)
        return;
    if (!IsLocal()) {
        if (UcpSelectedItemsGrouped* d = groupedDispatcher())
            d->Select(info);
        return;
    }
    // A position that names no item is refused: it would select index -1.
    const int index = gc->TranslateIndexToGlobal(info);
    if (info.ItemIndex < 0 || index < 0 || Find(info) >= 0)
        return;
    const auto token = lifeGuard_.MakeToken();
    // Single selection keeps entries of the same item in other groups and removes those of any
    // other item. The grouped record goes out before the flat one, and the flat index is selected
    // only if the model survived.
    if (!GetMultiSelect() && !infos_.empty() && gc->TranslateIndexToGlobal(infos_.front()) != index)
        while (!infos_.empty())
            if (!removeReported(static_cast<int>(infos_.size()) - 1))
                return;
    append(info);
    reportGrouped(info, sckSelect);
    if (token.Alive() && !IsSelected(index))
        UcpSelectedItems::Select(index);
}

void UcpSelectedItemsGrouped::Deselect(UcpGroupedItemInfo info)
{
    UcpGroupedCollection* gc = GetGroupedCollection();
    if (!gc)
        return;
    if (!IsLocal()) {
        if (UcpSelectedItemsGrouped* d = groupedDispatcher())
            d->Deselect(info);
        return;
    }
    const int position = Find(info);
    if (info.ItemIndex < 0 || position < 0)
        return;
    if (!removeReported(position))
        return;
    const int index = gc->TranslateIndexToGlobal(info);
    // Another selected occurrence keeps the flat index: item 5 shown in groups 0 and 2, both
    // selected, stays selected when the group 0 entry goes.
    const std::vector<UcpGroupedItemInfo> others = occurrences(index);
    const bool stillShown =
        std::any_of(others.begin(), others.end(), [this](UcpGroupedItemInfo other) { return isMember(other); });
    if (!stillShown && IsSelected(index))
        UcpSelectedItems::Deselect(index);
}

bool UcpSelectedItemsGrouped::IsSelected(UcpGroupedItemInfo info) const
{
    if (!GetGroupedCollection())
        return false;
    if (!IsLocal()) {
        const UcpSelectedItemsGrouped* d = groupedDispatcher();
        return d && d->IsSelected(info);
    }
    return Find(info) >= 0;
}

void UcpSelectedItemsGrouped::Clear()
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->Clear();
        return;
    }
    if (GetCount() == 0 && infos_.empty())
        return;
    const auto token = lifeGuard_.MakeToken();
    // The flat list is cleared without per-item records and reported once; the grouped list is
    // cleared only afterwards, so handlers of the flat record still see it, and a second clear
    // record with an empty position follows.
    Assign({});
    Report(-1, sckClear);
    if (!token.Alive())
        return;
    infos_.clear();
    members_.clear();
    reportGrouped({}, sckClear);
}

void UcpSelectedItemsGrouped::SelectAll(bool onlyExpanded)
{
    UcpGroupedCollection* gc = GetGroupedCollection();
    if (!gc)
        return;
    if (!IsLocal()) {
        if (UcpSelectedItemsGrouped* d = groupedDispatcher())
            d->SelectAll(onlyExpanded);
        return;
    }
    if (!GetMultiSelect())
        return;
    // Every flat index is selected, but grouped entries are added only for visible groups, and
    // with onlyExpanded only for expanded ones; skipped groups below g get empty bit vectors from
    // the resize.
    std::vector<int> all(static_cast<std::size_t>(std::max(gc->GetCount(), 0)));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    Assign(all);
    const auto token = lifeGuard_.MakeToken();
    Report(-1, sckSelectAll);
    if (!token.Alive())
        return;
    infos_.clear();
    members_.clear();
    UcpGroups* groups = gc->GetGroups();
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        const UcpGroup* group = groups->GetItem(g);
        if (!group || !group->GetVisible() || (onlyExpanded && !group->GetExpanded()))
            continue;
        for (int i = 0; i < group->GetItemsCount(); ++i)
            infos_.push_back({i, g});
        members_.resize(static_cast<std::size_t>(g) + 1);
        members_[static_cast<std::size_t>(g)].assign(static_cast<std::size_t>(group->GetItemsCount()), true);
    }
    reportGrouped({}, sckSelectAll);
}

void UcpSelectedItemsGrouped::SetMultiSelect(bool multiSelect)
{
    if (!IsLocal()) {
        if (UcpSelectedItems* d = Dispatcher())
            d->SetMultiSelect(multiSelect);
        return;
    }
    // Set silently so the base loop, which deselects flat indices only, does not run; the grouped
    // entries are reduced first.
    SetMultiSelectSilently(multiSelect);
    if (multiSelect)
        return;
    const auto token = lifeGuard_.MakeToken();
    // Deselecting a grouped entry also deselects its item unless another occurrence of it stays
    // selected.
    while (infos_.size() > 1 && token.Alive())
        Deselect(infos_.back());
    if (!token.Alive())
        return;
    // Items in no group have flat entries only: one item stays selected in all.
    UcpGroupedCollection* gc = GetGroupedCollection();
    // The kept item is that of the remaining grouped entry, or the earliest flat one if none
    // remains. Walking from the end keeps lower positions valid: flat 4, 9, 2 with a grouped entry
    // for 9 deselects 2, then 4.
    const int keep = !infos_.empty() && gc ? gc->TranslateIndexToGlobal(infos_.front()) : GetItemIndex(0);
    for (int position = GetCount() - 1; position >= 0 && token.Alive(); --position) {
        const int index = GetItemIndex(position);
        if (index != keep)
            UcpSelectedItems::Deselect(index);
    }
}

void UcpSelectedItemsGrouped::SetGlobal(bool global)
{
    if (IsDispatcher() || global == GetGlobal())
        return;
    // Turning Global on clears through the virtual Clear, which empties the grouped lists as well;
    // turning it off copies the flat selection in the base call and the grouped one below.
    UcpSelectedItems::SetGlobal(global);
    if (global)
        return;
    if (const UcpSelectedItemsGrouped* d = groupedDispatcher()) {
        infos_.clear();
        for (int i = 0; i < d->GetCountGrouped(); ++i)
            infos_.push_back(d->GetItemIndexGrouped(i));
        rebuildMembers();
    }
}

void UcpSelectedItemsGrouped::SetFocusedItemIndex(int index)
{
    if (IsDispatcher() || index == GetFocusedItemIndex())
        return;
    const auto token = lifeGuard_.MakeToken();
    UcpSelectedItems::SetFocusedItemIndex(index);
    if (!token.Alive() || !GetGroupedCollection())
        return;
    // The grouped focus goes to the item's first occurrence, searched from the start; no grouped
    // record is sent when that position is already focused.
    const UcpGroupedItemInfo first = GetGroupedCollection()->TranslateIndexToGroup(index, {});
    if (first != focusedInfo_) {
        focusedInfo_ = first;
        reportGrouped(first, sckFocusChanged);
    }
}

void UcpSelectedItemsGrouped::SetFocusedItemIndexGrouped(UcpGroupedItemInfo info)
{
    if (IsDispatcher() || info == focusedInfo_)
        return;
    focusedInfo_ = info;
    const auto token = lifeGuard_.MakeToken();
    reportGrouped(info, sckFocusChanged);
    UcpGroupedCollection* gc = token.Alive() ? GetGroupedCollection() : nullptr;
    if (!gc)
        return;
    const int index = gc->TranslateIndexToGlobal(info);
    // The qualified call sets only the flat focus; this class's override would move the grouped
    // focus to the first occurrence and lose the group chosen here.
    if (index != GetFocusedItemIndex())
        UcpSelectedItems::SetFocusedItemIndex(index);
}

int UcpSelectedItemsGrouped::Find(UcpGroupedItemInfo info) const
{
    // The bit test spares a search of infos_ when the position is not selected.
    if (!IsLocal() || !isMember(info))
        return -1;
    const auto it = std::find(infos_.begin(), infos_.end(), info);
    return it == infos_.end() ? -1 : static_cast<int>(it - infos_.begin());
}

void UcpSelectedItemsGrouped::RemoveGroupedAt(int position)
{
    // Removes without a record.
    if (IsLocal() && position >= 0 && position < static_cast<int>(infos_.size())) {
        setMember(infos_[static_cast<std::size_t>(position)], false);
        infos_.erase(infos_.begin() + position);
    }
}

int UcpSelectedItemsGrouped::GetCountGrouped() const
{
    if (!IsLocal()) {
        const UcpSelectedItemsGrouped* d = groupedDispatcher();
        return d ? d->GetCountGrouped() : 0;
    }
    return static_cast<int>(infos_.size());
}

UcpGroupedItemInfo UcpSelectedItemsGrouped::GetItemIndexGrouped(int position) const
{
    if (!IsLocal()) {
        const UcpSelectedItemsGrouped* d = groupedDispatcher();
        return d ? d->GetItemIndexGrouped(position) : UcpGroupedItemInfo{};
    }
    return position >= 0 && position < static_cast<int>(infos_.size()) ? infos_[static_cast<std::size_t>(position)]
                                                                       : UcpGroupedItemInfo{};
}

UcpItem* UcpSelectedItemsGrouped::GetItemGrouped(int position) const
{
    UcpGroupedCollection* gc = GetGroupedCollection();
    if (!gc)
        return nullptr;
    const int index = gc->TranslateIndexToGlobal(GetItemIndexGrouped(position));
    return index >= 0 ? gc->GetItem(index) : nullptr;
}

UcpItem* UcpSelectedItemsGrouped::GetFirstSelectedItemGrouped() const
{
    const int count = GetCountGrouped();
    if (!GetGroupedCollection() || count == 0)
        return nullptr;
    // The lowest position by group, then item, whatever the selection order: (item 0, group 2),
    // (5, 1), (3, 1) give (3, 1); ties keep the earlier entry.
    int best = 0;
    for (int i = 1; i < count; ++i) {
        const UcpGroupedItemInfo a = GetItemIndexGrouped(i), b = GetItemIndexGrouped(best);
        if (a.GroupIndex < b.GroupIndex || (a.GroupIndex == b.GroupIndex && a.ItemIndex < b.ItemIndex))
            best = i;
    }
    return GetItemGrouped(best);
}

void UcpSelectedItemsGrouped::OnCollectionChange(UcpEventDescription* description)
{
    if (!IsLocal())
        return;
    const auto token = lifeGuard_.MakeToken();
    // Flat indices and focus are adjusted first; a removed item leaves the flat list only, through
    // the base Deselect. Group-level events then shift the grouped entries.
    UcpSelectedItems::OnCollectionChange(description);
    if (!token.Alive())
        return;
    if (const auto* group = dynamic_cast<const UcpGroupEventDesc*>(description))
        adjustForGroup(*group);
    else if (const auto* groups = dynamic_cast<const UcpGroupsEventDesc*>(description))
        adjustForGroups(*groups);
}

void UcpSelectedItemsGrouped::adjustForGroup(const UcpGroupEventDesc& change)
{
    // An append moves nothing: the common case of filling a group stays cheap.
    UcpGroupedCollection* gc = GetGroupedCollection();
    const UcpGroup* group = gc && gc->GetGroups() ? gc->GetGroups()->GetItem(change.GroupIndex) : nullptr;
    if (change.OldPosition < 0 && group && change.NewPosition == group->GetItemsCount() - 1)
        return;
    bool removed = false;
    // Only entries of the changed group shift; one whose item was removed gets a negative index
    // and is dropped below without a record.
    for (UcpGroupedItemInfo& info : infos_) {
        if (info.GroupIndex != change.GroupIndex)
            continue;
        info.ItemIndex = UcpShiftedIndex(info.ItemIndex, change.OldPosition, change.NewPosition);
        removed = removed || info.ItemIndex < 0;
    }
    if (removed)
        std::erase_if(infos_, [](const UcpGroupedItemInfo& info) { return info.ItemIndex < 0; });
    if (change.GroupIndex >= 0 && change.GroupIndex < static_cast<int>(members_.size()))
        UcpShiftList(members_[static_cast<std::size_t>(change.GroupIndex)], change.OldPosition, change.NewPosition,
                     false);
    bool focusGone = false;
    if (focusedInfo_.GroupIndex == change.GroupIndex && focusedInfo_.ItemIndex >= 0) {
        focusedInfo_.ItemIndex = UcpShiftedIndex(focusedInfo_.ItemIndex, change.OldPosition, change.NewPosition);
        focusGone = focusedInfo_.ItemIndex < 0;
    }
    adjustFocusAfterChange(focusGone);
}

void UcpSelectedItemsGrouped::adjustForGroups(const UcpGroupsEventDesc& change)
{
    // Entries of a removed group are dropped, and the table of bit vectors shifts with the groups,
    // filling with empty vectors.
    for (UcpGroupedItemInfo& info : infos_)
        info.GroupIndex = UcpShiftedIndex(info.GroupIndex, change.OldIndex, change.NewIndex);
    std::erase_if(infos_, [](const UcpGroupedItemInfo& info) { return info.GroupIndex < 0; });
    UcpShiftList(members_, change.OldIndex, change.NewIndex, std::vector<bool>());
    bool focusGone = false;
    if (focusedInfo_.GroupIndex >= 0) {
        focusedInfo_.GroupIndex = UcpShiftedIndex(focusedInfo_.GroupIndex, change.OldIndex, change.NewIndex);
        focusGone = focusedInfo_.GroupIndex < 0;
    }
    adjustFocusAfterChange(focusGone);
}

// The focused position follows its item; when it went, the focus is gone.
void UcpSelectedItemsGrouped::adjustFocusAfterChange(bool focusGone)
{
    if (!focusGone || IsDispatcher())
        return;
    focusedInfo_ = {};
    reportGrouped({}, sckFocusChanged);
}
