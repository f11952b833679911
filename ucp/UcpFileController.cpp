/*
 * Gives a file collection its shell side. The constructor opens the desktop folder, reads the list
 * of each special folder, and routes the watcher's change event to OnFileChange. CheckDirectory
 * opens the folder of an absolute list and lets Enumerate hand each child's absolute list to
 * OnAddFile. It then points the watcher at that folder. The destructor detaches and frees the
 * watcher before it frees the special lists.
 */
#include "ucp/UcpFileController.h"

UcpFileController::UcpFileController()
    : desktop_(ShellFolder::Desktop()), watcher_(std::make_unique<UcpThreadFilesUpdating>())
{
    for (std::size_t i = 0; i < kSpecialFolders.size(); ++i)
        special_[i] = KZMUTILS::SpecialFolderLocation(kSpecialFolders[i]);
    watcher_->OnFileChange = [this](TObject* sender, int action, const std::string& path) {
        FileChanged(sender, action, path);
    };
}

UcpFileController::~UcpFileController()
{
    watcher_->SetPidl(nullptr);
    watcher_.reset();
    for (LPITEMIDLIST pidl : special_)
        KZMUTILS::DisposePIDL(pidl);
}

LPCITEMIDLIST UcpFileController::SpecialFolder(int index) const
{
    return index >= 0 && index < static_cast<int>(special_.size()) ? special_[index] : nullptr;
}

LPITEMIDLIST UcpFileController::GetPidlByName(const std::string& name) const
{
    return desktop_->ParseDisplayName(name);
}

void UcpFileController::CheckDirectory(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return;
    current_.reset();
    // A list of two bytes or less is treated as the desktop itself, so the desktop is opened
    // directly rather than bound from itself.
    if (KZMUTILS::PIDLSize(pidl) <= 2)
        current_ = ShellFolder::Desktop();
    else
        current_ = desktop_->BindToObject(pidl);
    if (!current_) {
        // The old folder's changes must not reach the new (empty) listing.
        watcher_->SetPidl(nullptr);
        return;
    }
    Enumerate(*current_, pidl);
    watcher_->SetPidl(pidl);
}

void UcpFileController::Enumerate(ShellFolder& folder, LPCITEMIDLIST pidl)
{
    std::unique_ptr<ShellEnumIDList> children =
        folder.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN | SHCONTF_INIT_ON_FIRST_NEXT);
    if (!children)
        return;
    while (LPITEMIDLIST child = children->Next()) {
        LPITEMIDLIST absolute = KZMUTILS::ConcatPIDLs(pidl, child);
        // The relative child is freed at once. Only the joined absolute list leaves the loop: the
        // handler owns it, or it is freed here when there is no handler.
        KZMUTILS::DisposePIDL(child);
        if (OnAddFile)
            OnAddFile(this, absolute);
        else
            KZMUTILS::DisposePIDL(absolute);
    }
}

void UcpFileController::FileChanged(TObject* sender, int action, const std::string& path)
{
    if (OnFileChange)
        OnFileChange(sender, action, path);
}
