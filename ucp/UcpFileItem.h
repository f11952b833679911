#pragma once
// The items of a file collection: a file or folder named by its absolute item-id list,
// with its icon and a caption from the shell; an image file also remembers the size of
// its picture and whether loading a thumbnail failed.
#include "foundation/ItemIdList.h"
#include "ucp/UcpStandardList.h"

#include <cstdint>
#include <string>

class UcpContainer;
class UcpFileCollection;

class UcpFileItem : public UcpStandardListItem {
public:
    // Takes the list (null: an item naming nothing yet).
    explicit UcpFileItem(LPITEMIDLIST pidl = nullptr);
    ~UcpFileItem() override;

    // Takes the list, frees the old one and refreshes icon and caption.
    void SetPidl(LPITEMIDLIST pidl);
    LPITEMIDLIST GetPidl() const { return pidl_; }
    // The full path, or the name alone; empty without a list.
    std::string GetFileName(bool full) const;
    // Looked up when first asked after a refresh: a folder of thousands of files lists
    // without asking the system for icons only the shown ones need.
    int GetSystemIconIndex() const;
    bool IsFolder() const;
    bool IsCompressed() const;
    bool IsReadOnly() const;
    bool IsHidden() const;
    bool IsShortcut() const;
    bool TestItemFlag(std::uint32_t mask) const;
    // Icon index and caption again, the caption by the collection's caption content.
    void RefreshItemInfo();
    // Tells this item apart from a later one made at the same address.
    std::uint64_t Serial() const { return serial_; }

protected:
    UcpFileCollection* FileCollection() const;

private:
    LPITEMIDLIST pidl_ = nullptr;
    static constexpr int kIconUnknown = -2;
    mutable int iconIndex_ = -1;
    std::uint64_t serial_;
};

class UcpImageFileItem : public UcpFileItem {
public:
    using UcpFileItem::UcpFileItem;

    // Asks the collection for a thumbnail of the box for the container (item views
    // call it while painting).
    void LoadThumbnail(const TSize& size, UcpContainer* container);
    virtual void SetSkipLoadingThumbnail(bool value);
    bool GetSkipLoadingThumbnail() const { return skipLoadingThumbnail_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    void SetImageSize(int width, int height);
    // Drops the picture and the memory of a failure, so the next paint loads it again.
    void ForgetThumbnail();

private:
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    bool skipLoadingThumbnail_ = false;
};
