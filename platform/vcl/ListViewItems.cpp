// Items and columns of the list view.
#include "platform/vcl/ListView.h"

#include <algorithm>

namespace {

// Owner-data items kept beyond the rows in view before the cache is trimmed.
constexpr std::size_t kCachedItemsLimit = 1024;
// The widest a column may be, so that sums of widths and positions stay in int.
constexpr int kMaxExtent = 1 << 20;

} // namespace

// ---- columns

void TListColumn::SetCaption(const std::string& caption)
{
    // Only a repaint follows a caption change; the layout is left alone because the metrics read
    // column widths, not captions.
    if (caption == caption_)
        return;
    caption_ = caption;
    view_->Invalidate();
}

void TListColumn::SetWidth(int width)
{
    // Clamped before the equality test, so SetWidth(-5) on a column that is already 0 wide does
    // nothing. The 2^20 cap keeps positions built from widths inside int.
    width = std::clamp(width, 0, kMaxExtent);
    if (width == width_)
        return;
    width_ = width;
    // Widths set the report cell width (through TotalWidth) and the end of the report label, so
    // the layout and scroll range are rebuilt, not only repainted.
    view_->LayoutChanged();
}

void TListColumn::SetAlignment(TAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    view_->Invalidate();
}

TListColumn* TListColumns::Items(int index) const
{
    return index >= 0 && index < Count() ? columns_[static_cast<std::size_t>(index)].get() : nullptr;
}

TListColumn* TListColumns::Add()
{
    // The new column's index is the count before the push, which is its position at the end of the
    // vector.
    columns_.push_back(std::make_unique<TListColumn>(view_, Count()));
    view_->LayoutChanged();
    return columns_.back().get();
}

void TListColumns::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    columns_.erase(columns_.begin() + index);
    // Columns after the erased one move down by one slot, so their stored index_ is rewritten to
    // match their new position.
    for (int k = index; k < Count(); ++k)
        columns_[static_cast<std::size_t>(k)]->index_ = k;
    view_->LayoutChanged();
}

void TListColumns::Clear()
{
    columns_.clear();
    view_->LayoutChanged();
}

int TListColumns::TotalWidth() const
{
    // Summed in long long because 2^11 columns of 2^20 pixels already reach 2^31. The 2^28 cap
    // leaves room when the result is added to int positions.
    long long total = 0;
    for (const auto& column : columns_)
        total += column->Width();
    return static_cast<int>(std::min<long long>(total, 1 << 28));
}

// ---- items

TListItem::TListItem(TListItems* owner) : owner_(owner) {}

TListItem::~TListItem() = default;

// A detached item (owner_ null) has no view, so the methods below do nothing, answer false or
// return an empty rectangle.
TCustomListView* TListItem::ListView() const { return owner_ ? owner_->Owner() : nullptr; }

void TListItem::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    if (ListView())
        ListView()->ItemEdited(this, ctText);
}

void TListItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    if (ListView())
        ListView()->ItemEdited(this, ctImage);
}

bool TListItem::Selected() const { return ListView() && ListView()->indexSelected(index_); }

void TListItem::SetSelected(bool selected)
{
    if (ListView())
        ListView()->setIndexSelected(index_, selected, true);
}

// The index_ >= 0 test keeps an unnumbered item (index -1) from matching focusedIndex_ == -1 and
// counting as focused.
bool TListItem::Focused() const { return ListView() && index_ >= 0 && ListView()->focusedIndex_ == index_; }

void TListItem::SetFocused(bool focused)
{
    TCustomListView* view = ListView();
    if (!view || index_ < 0)
        return;
    if (focused) {
        // The old and the new focus are both repainted, so the focus mark moves rather than
        // showing twice.
        const int old = view->focusedIndex_;
        view->focusedIndex_ = index_;
        view->ItemChanged(old);
        view->ItemChanged(index_);
    } else if (view->focusedIndex_ == index_) {
        view->focusedIndex_ = -1;
        view->ItemChanged(index_);
    }
}

TRect TListItem::DisplayRect(TDisplayCode code) const
{
    return ListView() && index_ >= 0 ? ListView()->ItemRect(index_, code) : TRect();
}

void TListItem::MakeVisible(bool partialOK)
{
    if (ListView() && index_ >= 0)
        ListView()->makeIndexVisible(index_, partialOK);
}

void TListItem::Update()
{
    if (ListView())
        ListView()->UpdateItems(index_, index_);
}

TListItems::~TListItems()
{
    // The view is being destroyed: items go without the Delete hook (its class is gone).
    cached_.clear();
    items_.clear();
}

// With OwnerData the count is the one given to SetCount; items_ is not consulted.
int TListItems::Count() const { return view_->OwnerData() ? count_ : static_cast<int>(items_.size()); }

void TListItems::SetCount(int count)
{
    // Negative counts become 0 before the comparison, so SetCount(-3) on an empty owner-data list
    // returns without effect.
    count = std::max(count, 0);
    if (!view_->OwnerData() || count == count_)
        return;
    // Every cached item goes through the Delete hook before the count changes, because its index
    // may no longer exist.
    releaseAllCached();
    count_ = count;
    // Drops the selected indexes at or past the new end. With count 10, lower_bound(10) finds the
    // first index >= 10, and everything from there on is erased.
    view_->selectedIndexes_.erase(view_->selectedIndexes_.lower_bound(count), view_->selectedIndexes_.end());
    if (view_->focusedIndex_ >= count)
        view_->focusedIndex_ = -1;
    view_->ItemsChanged();
}

TListItem* TListItems::Item(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    if (!view_->OwnerData())
        return items_[static_cast<std::size_t>(index)].get();
    // A cached index returns the same object each time until it is released.
    const auto found = cached_.find(index);
    if (found != cached_.end())
        return found->second.get();
    // The cache is trimmed only when it holds 1024 items and a new one is due. The visible range
    // and the focused index survive, so more than the limit can remain when many rows show.
    if (cached_.size() >= kCachedItemsLimit) {
        int first = 0, last = -1;
        view_->VisibleRange(first, last);
        releaseCached(first, last, view_->focusedIndex_);
    }
    std::unique_ptr<TListItem> item(view_->CreateListItem());
    item->owner_ = this;
    item->index_ = index;
    TListItem* raw = item.get();
    // The item is cached before the fetch, so a fetch hook that asks for the same index gets this
    // object and does not make a second one.
    cached_.emplace(index, std::move(item));
    // The fetch's answer is not checked; the item stays cached either way.
    view_->OwnerDataFetch(raw, TItemRequest() << irText << irImage << irParam << irState << irIndent);
    return raw;
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index)
{
    if (view_->OwnerData())
        return nullptr;
    // The index is clamped: Insert(-1) puts the item first, and Insert(100) on 3 items appends it.
    index = std::clamp(index, 0, Count());
    std::unique_ptr<TListItem> item(view_->CreateListItem());
    item->owner_ = this;
    TListItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    renumber(index);
    // The focus follows its item. With focus on 2, an insert at 1 moves the focus to 3. An insert
    // at the focused index also shifts it, so the new item does not take the focus.
    if (view_->focusedIndex_ >= index)
        ++view_->focusedIndex_;
    view_->ItemsChanged();
    return raw;
}

void TListItems::Delete(int index)
{
    if (view_->OwnerData() || index < 0 || index >= Count())
        return;
    TListItem* item = items_[static_cast<std::size_t>(index)].get();
    // The Delete hook runs while the item is still in items_ at its old index.
    view_->Delete(item);
    // Read before the erase, which destroys the item.
    const bool wasSelected = item->selected_;
    items_.erase(items_.begin() + index);
    renumber(index);
    // A deleted focused item leaves no focus. A focus after the deleted index moves down: focus 5,
    // delete 2, focus 4.
    if (view_->focusedIndex_ == index)
        view_->focusedIndex_ = -1;
    else if (view_->focusedIndex_ > index)
        --view_->focusedIndex_;
    if (view_->anchorIndex_ >= Count())
        view_->anchorIndex_ = -1;
    if (wasSelected)
        view_->SelectionChanged(nullptr, false);
    view_->ItemsChanged();
}

void TListItems::Clear()
{
    BeginUpdate();
    if (view_->OwnerData()) {
        releaseAllCached();
        count_ = 0;
    } else {
        // Removing from the back keeps the remaining items at their indexes while each hook runs,
        // and avoids shifting the vector.
        while (!items_.empty()) {
            view_->Delete(items_.back().get());
            items_.pop_back();
        }
    }
    // Selection, focus and anchor are reset for both stored and owner-data lists.
    view_->selectedIndexes_.clear();
    view_->focusedIndex_ = view_->anchorIndex_ = -1;
    EndUpdate();
    view_->ItemsChanged();
}

int TListItems::IndexOf(const TListItem* item) const
{
    // Ownership is judged by owner_, so an item of another list gives -1.
    if (!item || item->owner_ != this)
        return -1;
    return item->index_;
}

void TListItems::BeginUpdate() { ++updateCount_; }

void TListItems::EndUpdate()
{
    // An extra EndUpdate is ignored, so updateCount_ never goes below 0.
    if (updateCount_ == 0)
        return;
    // Only the outermost EndUpdate relays out: after two BeginUpdate calls it takes two EndUpdate
    // calls.
    if (--updateCount_ == 0)
        view_->ItemsChanged();
}

void TListItems::renumber(int from)
{
    for (int k = std::max(from, 0); k < static_cast<int>(items_.size()); ++k)
        items_[static_cast<std::size_t>(k)]->index_ = k;
}

void TListItems::releaseCached(int first, int last, int keep)
{
    for (auto it = cached_.begin(); it != cached_.end();) {
        const int index = it->first;
        // Kept: indexes in [first, last] and the keep index. When first > last (nothing shows),
        // only keep survives, and keep -1 matches no cached index.
        if ((index >= first && index <= last) || index == keep) {
            ++it;
            continue;
        }
        // Taken out of the cache first: the hook may ask for items again.
        std::unique_ptr<TListItem> item = std::move(it->second);
        // erase returns the next iterator, so the loop goes on without touching the removed entry.
        it = cached_.erase(it);
        view_->Delete(item.get());
    }
}

void TListItems::releaseAllCached()
{
    std::map<int, std::unique_ptr<TListItem>> gone;
    // The swap empties cached_ before any hook runs, so a hook that asks for items fills a fresh
    // cache instead of the map being walked. The old items are freed when gone leaves scope.
    gone.swap(cached_);
    for (auto& [index, item] : gone)
        view_->Delete(item.get());
}
