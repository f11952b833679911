/*
 * Keeps the collection's attached containers, its nested update batches and the membership of
 * items, and passes notifications on. Each begin, end or change goes first to the collection-wide
 * selection, then to every attached container, and for changes finally to OnCollectionChangeEvent.
 * A lifeguard token is checked between these steps, so a listener that destroys the collection
 * ends the chain. Containers learn that they joined or left through their SetCollection. Only the
 * outermost BeginUpdate/EndUpdate pair notifies.
 */
#include "ucp/UcpCollection.h"

#include "ucp/UcpContainer.h"
#include "ucp/UcpSelectedItems.h"

#include <algorithm>

void UcpItem::ItemChange(UcpEventDescription* description)
{
    if (collection_)
        collection_->CollectionChange(description);
}

int UcpItem::GetIndex() const { return collection_ ? collection_->IndexOf(this) : -1; }

UcpCollection::UcpCollection(TComponent* owner) : TComponent(owner) {}

UcpCollection::~UcpCollection() { ReleaseLinks(); }

void UcpCollection::ReleaseLinks()
{
    // The guard dies first, so any notification loop higher up the stack finds its token dead and
    // stops touching this collection.
    lifeGuard_.Die();
    DetachAllContainers();
    selectedItems_.reset();
}

UcpSelectedItems* UcpCollection::CreateSelectedItems() { return new UcpSelectedItems(this); }

// Built on first request through the virtual CreateSelectedItems, so a derived collection can
// supply its own kind.
UcpSelectedItems* UcpCollection::GetSelectedItems()
{
    if (!selectedItems_)
        selectedItems_.reset(CreateSelectedItems());
    return selectedItems_.get();
}

void UcpCollection::AttachContainer(UcpContainer* container)
{
    // A null or already attached container is ignored, so each container is listed at most once.
    if (!container || IndexOfContainer(container) >= 0)
        return;
    containers_.push_back(container);
    container->SetCollection(this);
}

void UcpCollection::DetachContainer(UcpContainer* container)
{
    const auto it = std::find(containers_.begin(), containers_.end(), container);
    if (!container || it == containers_.end())
        return;
    // The container is out of the list before it is told, so its callbacks no longer find itself
    // attached.
    containers_.erase(it);
    container->SetCollection(nullptr);
    OnContainerDetached(container);
}

void UcpCollection::DetachAllContainers()
{
    // Always detaches the front entry, because each DetachContainer call erases the entry it
    // handles.
    while (!containers_.empty())
        DetachContainer(containers_.front());
}

int UcpCollection::IndexOfContainer(const UcpContainer* container) const
{
    const auto it = std::find(containers_.begin(), containers_.end(), container);
    return container && it != containers_.end() ? static_cast<int>(it - containers_.begin()) : -1;
}

UcpContainer* UcpCollection::GetContainer(int index) const
{
    return index >= 0 && index < GetContainerCount() ? containers_[static_cast<std::size_t>(index)] : nullptr;
}

void UcpCollection::BeginUpdate()
{
    // Counts nesting: Begin, Begin, End, End notifies begin on the first call and end on the last.
    if (++updateCount_ == 1)
        CollectionBeginUpdate();
}

void UcpCollection::EndUpdate()
{
    if (updateCount_ == 0)
        return;
    if (updateCount_ == 1) {
        // The count is cleared before notifying, so handlers already see IsCollectionUpdating
        // false.
        updateCount_ = 0;
        CollectionEndUpdate();
    } else {
        --updateCount_;
    }
}

bool UcpCollection::SetItemCollection(UcpItem* item)
{
    // An item that already belongs to any collection, this one included, is refused.
    if (!item || item->GetCollection())
        return false;
    item->SetCollection(this);
    return true;
}

void UcpCollection::ClearItemCollection(UcpItem* item)
{
    if (item && item->GetCollection() == this)
        item->SetCollection(nullptr);
}

// Each container attached when the call starts and still attached when its turn
// comes; stops when a listener destroyed the collection.
template <class Fn>
void UcpCollection::forEachContainer(Fn&& fn)
{
    const auto token = lifeGuard_.MakeToken();
    const std::vector<UcpContainer*> snapshot = containers_;
    for (UcpContainer* container : snapshot) {
        if (!token.Alive())
            return;
        // A container detached by an earlier listener during this pass is skipped.
        if (IndexOfContainer(container) >= 0)
            fn(container);
    }
}

void UcpCollection::CollectionBeginUpdate()
{
    const auto token = lifeGuard_.MakeToken();
    // The selection hears first; if its handler destroys the collection, the containers are not
    // told.
    GetSelectedItems()->OnCollectionBeginUpdate();
    if (token.Alive())
        forEachContainer([](UcpContainer* c) { c->OnCollectionBeginUpdate(); });
}

void UcpCollection::CollectionEndUpdate()
{
    const auto token = lifeGuard_.MakeToken();
    GetSelectedItems()->OnCollectionEndUpdate();
    if (token.Alive())
        forEachContainer([](UcpContainer* c) { c->OnCollectionEndUpdate(); });
}

void UcpCollection::CollectionChange(UcpEventDescription* description)
{
    const auto token = lifeGuard_.MakeToken();
    GetSelectedItems()->OnCollectionChange(description);
    if (!token.Alive())
        return;
    forEachContainer([description](UcpContainer* c) { c->OnCollectionChange(description); });
    // The event handler runs last, and only if no listener destroyed the collection.
    if (token.Alive() && OnCollectionChangeEvent)
        OnCollectionChangeEvent(this, description);
}

void UcpCollection::OnSelectionChanged(UcpEventDescription* description)
{
    if (OnSelectionChange)
        OnSelectionChange(this, description);
}
