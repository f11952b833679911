#pragma once
// The general-purpose collection, an ordered list of items filled by code with optional
// groups, and its item: a caption, a hint, sub-item texts and a shared picture.
#include "platform/vcl/Strings.h"
#include "ucp/UcpGroups.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UcpGraphicContainer;
class UcpStandardGroups;

class UcpStandardListItem : public UcpItem {
public:
    UcpStandardListItem();
    explicit UcpStandardListItem(const std::string& caption);
    ~UcpStandardListItem() override;

    virtual std::string GetHint() const { return hint_; }
    // No change notification.
    virtual void SetHint(const std::string& hint) { hint_ = hint; }
    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return caption_; }
    // Copies the list.
    void SetSubItems(const TStringList* subItems);
    TStringList* GetSubItems() const { return subItems_.get(); }
    // Holds one reference and hears the picture's changes while it does.
    void SetGraphicContainer(UcpGraphicContainer* container);
    UcpGraphicContainer* GetGraphicContainer() const { return graphicContainer_; }
    void SubItemsChange(TObject* sender);
    void GraphicChange(TObject* sender);

protected:
    // For captions that follow something else (a file's name): no change notification.
    void WriteCaption(const std::string& caption) { caption_ = caption; }

private:
    std::string caption_;
    std::string hint_;
    std::unique_ptr<TStringList> subItems_;
    UcpGraphicContainer* graphicContainer_ = nullptr;
};

class UcpStandardListCollection : public UcpGroupedCollection {
public:
    explicit UcpStandardListCollection(TComponent* owner);
    // Clears the list (destroying items only with AllowItemsDestroying), then the groups.
    ~UcpStandardListCollection() override;

    UcpItem* GetFirstItem() const override;
    UcpItem* GetNextItem(UcpItem* item) const override;
    int IndexOf(const UcpItem* item) const override;
    UcpItem* GetItem(int index) const override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    // Created on first call and freed with the collection.
    UcpGroups* GetGroups() override;
    UcpStandardGroups* GetStandardGroups();

    // -1 for no item or one of a collection already.
    virtual int Add(UcpItem* item);
    virtual void Insert(int index, UcpItem* item);
    // Hands the item back to the caller; the groups drop it first.
    virtual UcpItem* Extract(int index);
    virtual void Delete(int index);
    virtual void Move(int current, int target);
    virtual void Clear();

    bool AllowItemsDestroying = false;

protected:
    virtual UcpStandardGroups* CreateGroups();
    // Reorders the list in place (the same items) and reports where each item went, so
    // selections and focus follow their items.
    template <class Less>
    void StableSortItems(Less less)
    {
        std::vector<std::pair<UcpItem*, int>> order(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            order[i] = {items_[i], static_cast<int>(i)};
        std::stable_sort(order.begin(), order.end(), [&less](const auto& a, const auto& b) {
            return less(a.first, b.first);
        });
        std::vector<int> newIndexOf(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            items_[i] = order[i].first;
            newIndexOf[static_cast<std::size_t>(order[i].second)] = static_cast<int>(i);
        }
        UcpCollectionReorderDesc record(std::move(newIndexOf));
        CollectionChange(&record);
    }

private:
    void announce(int oldIndex, int newIndex);
    // Out of the list, out of every group, detached; the index it had.
    void removeAt(int index, UcpItem* item);
    std::vector<UcpItem*> items_;
    std::unique_ptr<UcpStandardGroups> groups_;
};
