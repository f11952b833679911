#pragma once
// The rows of the panel list view: items with a text, an image, a check mark and
// sub-items for the further columns, kept in the view's item collection. In virtual
// mode the collection stores no item and only counts the rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKZMPanelListView;

// Told whenever a shown value of an item or one of its sub-items changes.
using TKZMPanelListChange = std::function<void()>;

class TKZMPanelListSubItem {
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    void SetOnChange(TKZMPanelListChange onChange) { onChange_ = std::move(onChange); }

private:
    void changed() const;
    std::string text_;
    int imageIndex_ = -1;
    TKZMPanelListChange onChange_;
};

class TKZMPanelListItem {
public:
    TKZMPanelListItem() = default;
    TKZMPanelListItem(const TKZMPanelListItem&) = delete;
    TKZMPanelListItem& operator=(const TKZMPanelListItem&) = delete;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    int SubItemsCount() const { return static_cast<int>(subItems_.size()); }
    // Null outside the sub-items.
    TKZMPanelListSubItem* GetSubItem(int index) const;
    int GetSubItemIndex(const TKZMPanelListSubItem* subItem) const;
    // A new sub-item tells the item's change handler about its text.
    TKZMPanelListSubItem* AddSubItem(const std::string& text);
    // The index is held inside 0..count.
    TKZMPanelListSubItem* InsertSubItem(int index, const std::string& text);
    bool DeleteSubItem(int index);
    void ClearSubItems();

    // The handler the collection gives every item; sub-items share it.
    void SetOnChange(TKZMPanelListChange onChange);
    // Back to a blank row (the temporary row of virtual mode), without telling anyone.
    void Reset();

private:
    void changed() const;
    std::string text_;
    int imageIndex_ = -1;
    bool checked_ = false;
    std::vector<std::unique_ptr<TKZMPanelListSubItem>> subItems_;
    TKZMPanelListChange onChange_;
};

// The view's Items. Every change is followed, unless updating, by a new scroll range and
// a repaint of the view.
class TKZMPanelListItems {
public:
    explicit TKZMPanelListItems(TKZMPanelListView* owner);
    TKZMPanelListItems(const TKZMPanelListItems&) = delete;
    TKZMPanelListItems& operator=(const TKZMPanelListItems&) = delete;
    ~TKZMPanelListItems();

    // Stored items, or the virtual row count.
    int Count() const { return count_; }
    // Virtual mode only, for n >= 0; clears a selection at or beyond n (without an event).
    void SetCount(int count);
    // Null out of range and in virtual mode.
    TKZMPanelListItem* GetItem(int index) const;
    // Null in virtual mode.
    TKZMPanelListItem* Add(const std::string& text);
    // The index is held inside 0..Count; the selection moves with its item.
    TKZMPanelListItem* Insert(int index, const std::string& text);
    bool Delete(int index);
    void Clear();
    // -1 in virtual mode and for an item of another list.
    int IndexOf(const TKZMPanelListItem* item) const;
    void BeginUpdate() { updating_ = true; }
    void EndUpdate();
    bool Updating() const { return updating_; }

private:
    void changed() const;
    TKZMPanelListItem* place(int index, const std::string& text);
    TKZMPanelListView* owner_;
    int count_ = 0;
    std::vector<std::unique_ptr<TKZMPanelListItem>> items_;
    bool updating_ = false;
};
