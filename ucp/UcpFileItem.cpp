/*
 * Implements file items named by an owned absolute list, and image items that also keep a picture
 * size and a skip flag. SetPidl swaps the list, tells the owning collection the old path and
 * refreshes the caption. Captions and attributes are read through the collection's desktop folder
 * when there is one. RefreshItemInfo marks the icon as unknown, and GetSystemIconIndex looks it up
 * on first use.
 */
#include "ucp/UcpFileItem.h"

#include "foundation/ShellFolders.h"
#include "ucp/UcpFileCollection.h"
#include "ucp/UcpFileFilters.h"

#include <atomic>
#include <memory>

namespace {

std::uint64_t nextSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    // Serials start at 1, and the atomic counter keeps them distinct across threads.
    return ++serial;
}

} // namespace

UcpFileItem::UcpFileItem(LPITEMIDLIST pidl) : serial_(nextSerial()) { SetPidl(pidl); }

UcpFileItem::~UcpFileItem() { KZMUTILS::DisposePIDL(pidl_); }

UcpFileCollection* UcpFileItem::FileCollection() const { return dynamic_cast<UcpFileCollection*>(GetCollection()); }

void UcpFileItem::SetPidl(LPITEMIDLIST pidl)
{
    // Passing the list already held does nothing, so a held list is never freed under the item.
    if (pidl == pidl_)
        return;
    // The old path is read before the list is freed, because it cannot be read afterwards.
    const std::string oldPath = pidl_ ? KZMUTILS::PIDLToPath(pidl_) : std::string();
    KZMUTILS::DisposePIDL(pidl_);
    pidl_ = pidl;
    if (UcpFileCollection* collection = FileCollection())
        collection->ItemPathChanged(this, oldPath);
    RefreshItemInfo();
}

std::string UcpFileItem::GetFileName(bool full) const
{
    if (!pidl_)
        return {};
    std::unique_ptr<ShellFolder> own;
    const ShellFolder* desktop = nullptr;
    if (UcpFileCollection* collection = FileCollection())
        desktop = collection->DesktopFolder();
    // An item outside a collection, or in one without a desktop folder, opens its own desktop
    // folder for this one call.
    if (!desktop) {
        own = ShellFolder::Desktop();
        desktop = own.get();
    }
    const std::string path = KZMUTILS::DisplayNameABS(desktop, pidl_, true);
    if (full)
        return path;
    const auto slash = path.rfind('/');
    // The name is the text after the last '/'; a one-character path is returned whole. Example:
    // "/home/a.png" gives "a.png".
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

int UcpFileItem::GetSystemIconIndex() const
{
    // kIconUnknown (-2) differs from -1, the value an item without a list keeps, so only a
    // refreshed item that has a list asks the system.
    if (iconIndex_ == kIconUnknown)
        iconIndex_ = KZMUTILS::ImageIndex(pidl_, false, false);
    return iconIndex_;
}

bool UcpFileItem::TestItemFlag(std::uint32_t mask) const
{
    const UcpFileCollection* collection = FileCollection();
    return pidl_ && collection && UcpTestShellAttributes(collection->DesktopFolder(), pidl_, mask);
}

bool UcpFileItem::IsFolder() const { return TestItemFlag(SFGAO_FOLDER); }
bool UcpFileItem::IsCompressed() const { return TestItemFlag(SFGAO_COMPRESSED); }
bool UcpFileItem::IsReadOnly() const { return TestItemFlag(SFGAO_READONLY); }
bool UcpFileItem::IsHidden() const { return TestItemFlag(SFGAO_HIDDEN); }
bool UcpFileItem::IsShortcut() const { return TestItemFlag(SFGAO_LINK); }

void UcpFileItem::RefreshItemInfo()
{
    if (!pidl_) {
        iconIndex_ = -1;
        return;
    }
    try {
        iconIndex_ = kIconUnknown;
        const UcpFileCollection* collection = FileCollection();
        if (!collection) {
            WriteCaption(GetFileName(false));
            return;
        }
        switch (collection->GetCaptionContent()) {
        case cckFullPath: WriteCaption(GetFileName(true)); break;
        case cckFullName: WriteCaption(GetFileName(false)); break;
        case cckNameAsInSystem:
            WriteCaption(KZMUTILS::DisplayNameABS(collection->DesktopFolder(), pidl_, false));
            break;
        }
    } catch (...) {
        // What was set before the failure stays.
    }
}

void UcpImageFileItem::LoadThumbnail(const TSize& size, UcpContainer* container)
{
    if (UcpFileCollection* collection = FileCollection())
        collection->LoadThumbnail(size, this, container);
}

void UcpImageFileItem::SetSkipLoadingThumbnail(bool value)
{
    if (value == skipLoadingThumbnail_)
        return;
    skipLoadingThumbnail_ = value;
    ItemChange(nullptr);
}

void UcpImageFileItem::SetImageSize(int width, int height)
{
    imageWidth_ = width;
    imageHeight_ = height;
}

void UcpImageFileItem::ForgetThumbnail()
{
    SetImageSize(0, 0);
    SetGraphicContainer(nullptr);
    // The skip flag is cleared last. Its setter raises ItemChange only when the flag was set.
    SetSkipLoadingThumbnail(false);
}
