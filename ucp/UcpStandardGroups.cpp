/*
 * Keeps two kinds of ordered list of pointers the lists do not own: a group's items and the
 * collection's groups. Every add, insert, delete and move is reported with a record of an old and
 * a new position, where -1 means "none"; a group's record also carries the group's own index.
 * Groups are attached with SetOwner when added or inserted, and detached only when their last slot
 * goes. A group leaves the list through GroupFreed without being touched, and an item removed from
 * the collection leaves every group through OnCollectionRemoveItem.
 */
#include "ucp/UcpStandardGroups.h"

#include <algorithm>

namespace {

template <class T>
bool inRange(const std::vector<T>& list, int index)
{
    // Valid only for 0 <= index < size, so negatives and the size itself both fail.
    return index >= 0 && index < static_cast<int>(list.size());
}

} // namespace

// ---- UcpStandardGroup

int UcpStandardGroup::IndexOf(const UcpItem* item) const
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    // Compares pointers and returns the first match only; Add does not reject duplicates, so later
    // copies are not found here.
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

UcpItem* UcpStandardGroup::GetItem(int index) const
{
    return inRange(items_, index) ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Takes the new position first, the reverse of the group list's changed(oldIndex, newIndex).
void UcpStandardGroup::changed(int newPosition, int oldPosition)
{
    UcpGroupEventDesc record(GetIndex(), newPosition, oldPosition);
    GroupChanged(&record);
}

int UcpStandardGroup::Add(UcpItem* item)
{
    // Neither null nor an item already listed is rejected, so the same item can appear more than
    // once.
    items_.push_back(item);
    const int index = GetItemsCount() - 1;
    changed(index, -1);
    return index;
}

void UcpStandardGroup::Insert(int index, UcpItem* item)
{
    // An index equal to the count appends; any other index outside the list is ignored with no
    // record.
    if (index < 0 || index > GetItemsCount())
        return;
    items_.insert(items_.begin() + index, item);
    changed(index, -1);
}

void UcpStandardGroup::Delete(int index)
{
    if (!inRange(items_, index))
        return;
    items_.erase(items_.begin() + index);
    // -1 as the new position marks a removal; the old position is the index the item had.
    changed(-1, index);
}

void UcpStandardGroup::Clear()
{
    // Deletes from the front, one item at a time, so each item gets its own record: three items
    // give three records, each with old position 0.
    while (!items_.empty())
        Delete(0);
}

void UcpStandardGroup::Move(int current, int target)
{
    // The target is read in the list after the item is taken out. With A B C, Move(0, 2) gives B C
    // A and reports new 2, old 0.
    if (!inRange(items_, current) || !inRange(items_, target))
        return;
    UcpItem* item = items_[static_cast<std::size_t>(current)];
    items_.erase(items_.begin() + current);
    items_.insert(items_.begin() + target, item);
    changed(target, current);
}

void UcpStandardGroup::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // A caption change sends a null record, since no position moved.
    GroupChanged(nullptr);
}

void UcpStandardGroup::OnCollectionRemoveItem(UcpItem* item)
{
    // The search runs again after each delete because the item may be listed more than once and
    // the later indexes shift down.
    for (int index = IndexOf(item); index >= 0; index = IndexOf(item))
        Delete(index);
}

// ---- UcpStandardGroups

UcpStandardGroups::~UcpStandardGroups()
{
    // Only groups that still name this list as owner are detached; null slots are skipped.
    for (UcpGroup* group : groups_)
        if (group && group->GetOwner() == this)
            group->SetOwner(nullptr);
}

int UcpStandardGroups::IndexOf(const UcpGroup* group) const
{
    const auto it = std::find(groups_.begin(), groups_.end(), group);
    return it == groups_.end() ? -1 : static_cast<int>(it - groups_.begin());
}

UcpGroup* UcpStandardGroups::GetItem(int index) const
{
    return inRange(groups_, index) ? groups_[static_cast<std::size_t>(index)] : nullptr;
}

void UcpStandardGroups::changed(int oldIndex, int newIndex)
{
    UcpGroupsEventDesc record(oldIndex, newIndex);
    GroupsChanged(&record);
}

int UcpStandardGroups::Add(UcpGroup* group)
{
    // A null group is still listed, but there is no owner to set.
    if (group)
        group->SetOwner(this);
    groups_.push_back(group);
    const int index = GetCount() - 1;
    changed(-1, index);
    return index;
}

void UcpStandardGroups::Insert(int index, UcpGroup* group)
{
    if (index < 0 || index > GetCount())
        return;
    if (group)
        group->SetOwner(this);
    groups_.insert(groups_.begin() + index, group);
    changed(-1, index);
}

void UcpStandardGroups::Delete(int index)
{
    if (!inRange(groups_, index))
        return;
    UcpGroup* group = groups_[static_cast<std::size_t>(index)];
    groups_.erase(groups_.begin() + index);
    // A group listed twice keeps its owner until its last slot is deleted.
    if (group && IndexOf(group) < 0)
        group->SetOwner(nullptr);
    changed(index, -1);
}

void UcpStandardGroups::GroupFreed(UcpGroup* group)
{
    // Unlike Delete, this never calls SetOwner, because the group is being freed. Every slot
    // holding it goes, each with its own record.
    for (int index = IndexOf(group); index >= 0; index = IndexOf(group)) {
        groups_.erase(groups_.begin() + index);
        changed(index, -1);
    }
}

void UcpStandardGroups::Clear()
{
    while (!groups_.empty())
        Delete(0);
}

void UcpStandardGroups::Move(int current, int target)
{
    if (!inRange(groups_, current) || !inRange(groups_, target))
        return;
    UcpGroup* group = groups_[static_cast<std::size_t>(current)];
    groups_.erase(groups_.begin() + current);
    groups_.insert(groups_.begin() + target, group);
    // The order here is old then new, the reverse of the group's record.
    changed(current, target);
}
