#pragma once
// List-backed groups: the group list and groups that keep item references in order.
// Neither destroys what it references.
#include "ucp/UcpGroups.h"

#include <string>
#include <vector>

class UcpStandardGroup : public UcpGroup {
public:
    UcpStandardGroup() = default;
    explicit UcpStandardGroup(std::string caption) : caption_(std::move(caption)) {}

    int IndexOf(const UcpItem* item) const override;
    int GetItemsCount() const override { return static_cast<int>(items_.size()); }
    UcpItem* GetItem(int index) const override;
    // Every reference to the item goes, each with its own record.
    void OnCollectionRemoveItem(UcpItem* item) override;
    virtual void SetCaption(const std::string& caption);

    int Add(UcpItem* item);
    void Insert(int index, UcpItem* item);
    void Delete(int index);
    void Clear();
    void Move(int current, int target);
    const std::string& GetCaption() const { return caption_; }

private:
    void changed(int newPosition, int oldPosition);
    std::string caption_;
    std::vector<UcpItem*> items_;
};

class UcpStandardGroups : public UcpGroups {
public:
    using UcpGroups::UcpGroups;
    // The groups it still lists reach it no longer.
    ~UcpStandardGroups() override;

    int IndexOf(const UcpGroup* group) const override;
    UcpGroup* GetItem(int index) const override;
    int GetCount() const override { return static_cast<int>(groups_.size()); }

    int Add(UcpGroup* group);
    void Insert(int index, UcpGroup* group);
    void Delete(int index);
    void Clear();
    void Move(int current, int target);
    void GroupFreed(UcpGroup* group) override;

private:
    void changed(int oldIndex, int newIndex);
    std::vector<UcpGroup*> groups_;
};
