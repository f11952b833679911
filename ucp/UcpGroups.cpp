/*
 * Implements group state changes and the index arithmetic of a grouped collection. An expanded or
 * visible change travels as a record from a group to its group list and on to the collection,
 * skipping any hop whose link is null. Collection indices follow the collection's own order. The
 * grouped order is all groups laid end to end, where an item may appear several times or not at
 * all. The translation methods convert between these orders and group positions.
 */
#include "ucp/UcpGroups.h"

#include "ucp/UcpSelectedItemsGrouped.h"

UcpGroup::~UcpGroup()
{
    // Lets the owning list drop every reference before the group's memory goes.
    if (owner_)
        owner_->GroupFreed(this);
}

int UcpGroup::GetIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

void UcpGroup::SetExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    // A group with no owner reports index -1 in its record.
    UcpGroupStateEventDesc record(GetIndex(), sckExpanded);
    GroupChanged(&record);
}

void UcpGroup::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    UcpGroupStateEventDesc record(GetIndex(), sckVisible);
    GroupChanged(&record);
}

void UcpGroup::GroupChanged(UcpEventDescription* description)
{
    if (owner_)
        owner_->GroupChanged(description);
}

void UcpGroups::GroupChanged(UcpEventDescription* description)
{
    if (collection_)
        collection_->OnGroupChanged(description);
}

void UcpGroups::GroupsChanged(UcpEventDescription* description)
{
    if (collection_)
        collection_->OnGroupsChanged(description);
}

std::unique_ptr<UcpInvalidateInfoItemGrouped> UcpInvalidateInfoItemGrouped::Create(const UcpGroupedItemInfo& info,
                                                                                   const TRect& rect)
{
    if (info.ItemIndex < 0 || info.GroupIndex < 0 || rect.Width() < 1 || rect.Height() < 1)
        return nullptr;
    return std::make_unique<UcpInvalidateInfoItemGrouped>(info, rect);
}

std::unique_ptr<UcpInvalidateInfo> UcpInvalidateInfoItemGrouped::Clone() const
{
    return std::make_unique<UcpInvalidateInfoItemGrouped>(Region(), Area(), Info);
}

UcpSelectedItems* UcpGroupedCollection::CreateSelectedItems() { return new UcpSelectedItemsGrouped(this); }

int UcpGroupedCollection::ComputeGroupedItemsCount()
{
    UcpGroups* groups = GetGroups();
    long long count = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g)
        if (const UcpGroup* group = groups->GetItem(g))
            count += group->GetItemsCount();
    // Summed in 64 bits and clamped, so many large groups cannot wrap to a negative count.
    return static_cast<int>(std::min<long long>(count, INT32_MAX));
}

UcpItem* UcpGroupedCollection::FindGroupedItem(int n)
{
    UcpGroups* groups = GetGroups();
    if (n < 0 || !groups)
        return nullptr;
    for (int g = 0; g < groups->GetCount(); ++g) {
        const UcpGroup* group = groups->GetItem(g);
        if (!group)
            continue;
        // Walks the groups subtracting sizes. For example, with sizes 3 and 2 and n = 4, the first
        // group leaves n = 1 and the second group's item 1 is returned.
        if (n < group->GetItemsCount())
            return group->GetItem(n);
        n -= group->GetItemsCount();
    }
    return nullptr;
}

int UcpGroupedCollection::IndexOfGroupedItem(const UcpItem* item, int start)
{
    UcpGroups* groups = GetGroups();
    if (!item || !groups)
        return -1;
    long long before = 0;
    for (int g = 0; g < groups->GetCount(); ++g) {
        const UcpGroup* group = groups->GetItem(g);
        if (!group)
            continue;
        const int count = group->GetItemsCount();
        // Groups whose span ends at or before start are skipped. For example, with sizes 3 and 2,
        // start 2 and the item at first-group position 0 and second-group position 1: 0 < 2 fails,
        // and the second group gives 3 + 1 = 4.
        if (before + count > start) {
            const int p = group->IndexOf(item);
            if (p >= 0 && before + p >= start)
                return static_cast<int>(before + p);
        }
        before += count;
    }
    return -1;
}

UcpGroupedItemInfo UcpGroupedCollection::TranslateIndexToGroup(int globalIndex, UcpGroupedItemInfo start)
{
    UcpGroups* groups = GetGroups();
    if (!groups || globalIndex < 0 || globalIndex >= GetCount() || start.GroupIndex >= groups->GetCount())
        return {};
    const UcpItem* item = GetItem(globalIndex);
    bool first = true;
    for (int g = 0; g < groups->GetCount(); ++g) {
        const UcpGroup* group = groups->GetItem(g);
        if (!group || g < start.GroupIndex)
            continue;
        // Only the first group searched honours start.ItemIndex; later groups are searched from
        // position 0. The default start {-1,-1} searches everything. For example, with the item at
        // {1,0} and {0,2}, start {2,0} skips group 0 and returns {0,2}.
        const int minimum = first ? start.ItemIndex : 0;
        first = false;
        const int p = group->IndexOf(item);
        if (p != -1 && p >= minimum)
            return {p, g};
    }
    return {};
}

int UcpGroupedCollection::TranslateIndexToGlobal(UcpGroupedItemInfo info)
{
    UcpGroups* groups = GetGroups();
    if (!groups || info.GroupIndex < 0 || info.GroupIndex >= groups->GetCount())
        return -1;
    const UcpGroup* group = groups->GetItem(info.GroupIndex);
    // Out-of-range positions give -1 instead of reaching the group's item accessor.
    if (!group || info.ItemIndex < 0 || info.ItemIndex >= group->GetItemsCount())
        return -1;
    return IndexOf(group->GetItem(info.ItemIndex));
}

void UcpGroupedCollection::CollectionRemoveItem(UcpItem* item)
{
    const auto token = lifeGuard_.MakeToken();
    UcpGroups* groups = GetGroups();
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        if (UcpGroup* group = groups->GetItem(g))
            group->OnCollectionRemoveItem(item);
        // A group's handler may end the collection, so the loop stops as soon as the token is no
        // longer alive.
        if (!token.Alive())
            return;
    }
}
