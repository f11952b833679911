/*
 * Lists one folder's children as file items and keeps them current. The controller reports each
 * child through AddFile and each watcher change through ChangeFile, and byPath_ maps full paths to
 * items so those changes find their item without a search. Every add, insert, extract and delete
 * keeps that index, the thumbnail tasks and the thumbnail memory in step. Picture thumbnails are
 * requested by LoadThumbnail, wait one per container in thumbnailTasks_, go to the processor while
 * the view is idle, and come back through TaskComplete, which installs them under a memory limit.
 */
#include "ucp/UcpFileCollection.h"

#include "foundation/ShellFolders.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpFileController.h"
#include "ucp/UcpFileFilters.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpTaskProcessor.h"
#include "ucp/UcpView.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultThumbFiles = "*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.tiff;*.exif;*.wmf;*.emf";
// Minimum thumbnail sides below this are refused.
constexpr int kSmallestMinimum = 100;

// The names SetDirectory takes for the controller's special folders, in its order.
constexpr std::array<const char*, 15> kSpecialNames = {
    "MyComputer", "Network",  "Desktop", "Recycle", "ControlPanel", "Fonts",   "NetHood",   "MyDocuments",
    "Printers",   "Programs", "Recent",  "SendTo",  "StartMenu",    "Startup", "Templates",
};

TSize sizeOf(const TRect& r) { return {r.right - r.left, r.bottom - r.top}; }

// The parent is compared as text against the listed folder's path in ChangeFile.
std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Each child of the folder and whether it is a folder (a link by its target), from one
// reading of the folder: the kinds come with the names, so no child is asked about alone.
std::unordered_map<std::string, bool> childKinds(const std::string& folder)
{
    std::unordered_map<std::string, bool> kinds;
    std::error_code error;
    // The first error ends the reading, leaving whatever was read so far; a child whose kind
    // cannot be read counts as not a folder.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code unknown;
        kinds.emplace(it->path().filename().string(), it->is_directory(unknown));
    }
    return kinds;
}

} // namespace

UcpFileCollection::UcpFileCollection(TComponent* owner)
    : UcpStandardListCollection(owner), controller_(std::make_unique<UcpFileController>()),
      processor_(std::make_unique<UcpTaskProcessor>()), thumbnailTasks_(std::make_unique<UcpTaskList>()),
      thumbExtensions_(UcpParseExtensionList(kDefaultThumbFiles))
{
    AllowItemsDestroying = true;
    DestroyItemsOnDelete = true;
    // Both callbacks capture this, so the destructor stops the worker before the controller and
    // processor are freed.
    controller_->OnAddFile = [this](TObject* sender, LPITEMIDLIST pidl) { AddFile(sender, pidl); };
    controller_->OnFileChange = [this](TObject* sender, int action, const std::string& path) {
        ChangeFile(sender, action, path);
    };
    processor_->SetMode(3);
    processor_->OnTaskComplete = [this](UcpTaskProcessor* processor, UcpTask* task) { TaskComplete(processor, task); };
}

UcpFileCollection::~UcpFileCollection()
{
    // Stopped first, so no task completes and no callback runs while the members below are torn
    // down.
    StopWorkerAndTasks();
    processor_.reset();
    thumbnailTasks_.reset();
    controller_.reset();
    byPath_.clear();
    KZMUTILS::DisposePIDL(currentPidl_);
    currentPidl_ = nullptr;
}

// ---- the list

int UcpFileCollection::Add(UcpItem* item)
{
    // Only an item the base list accepted, at index 0 or above, enters the path index.
    const int index = UcpStandardListCollection::Add(item);
    if (index >= 0)
        IndexPath(item);
    return index;
}

void UcpFileCollection::Insert(int index, UcpItem* item)
{
    UcpStandardListCollection::Insert(index, item);
    // Insert reports no result, so the item's presence in the list decides whether it is indexed.
    if (item && IndexOf(item) >= 0)
        IndexPath(item);
}

UcpItem* UcpFileCollection::Extract(int index)
{
    UcpItem* item = GetItem(index);
    if (!item)
        return nullptr;
    // Done first, while the item is still at the index: its path entry, its waiting or queued task
    // and its share of thumbnail memory go with it.
    UnindexPath(item);
    DropTasks([item](const UcpTaskLoadThumbnail& task) { return task.Item() == item; });
    thumbnailMemory_.Forget(dynamic_cast<UcpImageFileItem*>(item));
    return UcpStandardListCollection::Extract(index);
}

void UcpFileCollection::Delete(int index)
{
    UcpItem* item = GetItem(index);
    if (!item)
        return;
    UnindexPath(item);
    DropTasks([item](const UcpTaskLoadThumbnail& task) { return task.Item() == item; });
    thumbnailMemory_.Forget(dynamic_cast<UcpImageFileItem*>(item));
    UcpStandardListCollection::Delete(index);
}

int UcpFileCollection::IndexOf(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = dynamic_cast<UcpFileItem*>(GetItem(i));
        // A linear search; the first match wins when two items share a name.
        if (item && UcpSameText(item->GetFileName(false), name))
            return i;
    }
    return -1;
}

void UcpFileCollection::IndexPath(UcpItem* item)
{
    auto* file = dynamic_cast<UcpFileItem*>(item);
    if (file && file->GetPidl())
        byPath_[KZMUTILS::PIDLToPath(file->GetPidl())] = file;
}

void UcpFileCollection::UnindexPath(UcpItem* item)
{
    auto* file = dynamic_cast<UcpFileItem*>(item);
    if (!file || !file->GetPidl())
        return;
    const auto it = byPath_.find(KZMUTILS::PIDLToPath(file->GetPidl()));
    // Erased only when the entry points at this item, so removing one of two items with one path
    // keeps the other's entry.
    if (it != byPath_.end() && it->second == file)
        byPath_.erase(it);
}

void UcpFileCollection::ItemPathChanged(UcpFileItem* item, const std::string& oldPath)
{
    const auto it = byPath_.find(oldPath);
    if (it != byPath_.end() && it->second == item)
        byPath_.erase(it);
    // Re-indexed under the path of the item's present list.
    IndexPath(item);
}

int UcpFileCollection::IndexOfPath(const std::string& path) const
{
    const auto it = byPath_.find(path);
    // The map gives the item; its position still comes from the list, as positions shift with
    // every insert and delete.
    return it == byPath_.end() ? -1 : UcpStandardListCollection::IndexOf(it->second);
}

// ---- the folder

const ShellFolder* UcpFileCollection::DesktopFolder() const
{
    return controller_ ? controller_->DesktopFolder() : nullptr;
}

TImageList* UcpFileCollection::SystemImageList() const { return KZMUTILS::SystemImageList(); }

void UcpFileCollection::SetDirectory(const std::string& name)
{
    // Setting the same name again keeps the list and any running thumbnail work.
    if (name == directory_)
        return;
    Clear();
    KZMUTILS::DisposePIDL(currentPidl_);
    currentPidl_ = nullptr;
    directory_ = name;
    if (name.empty()) {
        // Nothing listed, so nothing may arrive from the folder listed before.
        StopWorkerAndTasks();
        controller_->Watcher().SetPidl(nullptr);
        return;
    }
    // A special name's position picks the controller's folder: "Desktop" is at 2, so
    // SpecialFolder(2).
    const auto special = std::find(kSpecialNames.begin(), kSpecialNames.end(), name);
    if (special != kSpecialNames.end()) {
        LPCITEMIDLIST folder = controller_->SpecialFolder(static_cast<int>(special - kSpecialNames.begin()));
        // A copy is kept, so currentPidl_ is always owned here and freed on change or destruction.
        currentPidl_ = folder ? KZMUTILS::CopyPIDL(folder) : nullptr;
    } else {
        // A relative path names a folder below the working folder, as it does for every
        // other call that takes a path.
        std::error_code error;
        const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::absolute(name, error);
        currentPidl_ = error ? nullptr : controller_->GetPidlByName(path.string());
    }
    // No folder found: the watcher stops and LoadDirectory returns at once, leaving the list
    // empty.
    if (!currentPidl_)
        controller_->Watcher().SetPidl(nullptr);
    LoadDirectory();
}

void UcpFileCollection::Refresh() { LoadDirectory(); }

void UcpFileCollection::OnFilterChanged(TObject*) { Refresh(); }

bool UcpFileCollection::CanLevelUp() const { return currentPidl_ && KZMUTILS::ItemIDSize(currentPidl_) != 0; }

void UcpFileCollection::LevelUp()
{
    if (!CanLevelUp())
        return;
    // The copy is shortened by its last id to give the parent; the old list is freed only after
    // that.
    LPITEMIDLIST parent = KZMUTILS::CopyPIDL(currentPidl_);
    KZMUTILS::SetItemIDSize(KZMUTILS::StripLastID(parent), 0);
    KZMUTILS::DisposePIDL(currentPidl_);
    currentPidl_ = parent;
    LoadDirectory();
}

void UcpFileCollection::LoadDirectory()
{
    if (!currentPidl_)
        return;
    // The worker stops before Clear so no task completes on an item being freed.
    StopWorkerAndTasks();
    BeginUpdate();
    Clear();
    for (int i = 0; i < GetContainerCount(); ++i) {
        // Views start over as not idle, so new thumbnail tasks wait for OnViewIdle.
        if (UcpView* view = GetContainer(i)->GetView())
            view->ResetIdle();
    }
    // The children arrive through OnAddFile; Begin/EndUpdate batch the list changes around the
    // reading.
    controller_->CheckDirectory(currentPidl_);
    EndUpdate();
    processor_->Start();
}

void UcpFileCollection::AddFile(TObject*, LPITEMIDLIST pidl) { AddFileToCollection(pidl); }

void UcpFileCollection::AddFileToCollection(LPITEMIDLIST pidl)
{
    if (!pidl)
        return;
    // The collection owns the list from here: a rejected one is freed, an accepted one passes to
    // the item.
    if (!GetFilters()->Check(pidl)) {
        KZMUTILS::DisposePIDL(pidl);
        return;
    }
    UcpFileItem* item = CreateFileItem(pidl);
    // An item the list refuses is deleted here, which frees the list it took.
    if (Add(item) < 0)
        delete item;
}

UcpFileItem* UcpFileCollection::CreateFileItem(LPITEMIDLIST pidl)
{
    // The kind is fixed at creation; SetHasThumbFiles or OnGetHasThumb changes affect only items
    // made later.
    if (IsImageFile(pidl))
        return new UcpImageFileItem(pidl);
    return new UcpFileItem(pidl);
}

UcpFileFilters* UcpFileCollection::CreateFileFilters() { return new UcpFileFilters(DesktopFolder()); }

UcpFileFilters* UcpFileCollection::GetFilters()
{
    if (!filters_) {
        // Created lazily so a subclass's CreateFileFilters is used; any filter change lists the
        // folder again.
        filters_.reset(CreateFileFilters());
        filters_->OnChange = [this](TObject* sender) { OnFilterChanged(sender); };
    }
    return filters_.get();
}

// ---- changes of the folder

void UcpFileCollection::ChangeFile(TObject*, int action, const std::string& path)
{
    if (action == ucpFileActionFolderRemoved || action == ucpFileActionOverflow) {
        // What is listed may be stale: the folder's present state decides.
        LoadDirectory();
        return;
    }
    // Only children of the listed folder are ours.
    if (!currentPidl_ || parentOf(path) != KZMUTILS::PIDLToPath(currentPidl_))
        return;
    // 1 adds a child not yet listed; 2 deletes; 3 refreshes it; 4 remembers the old path; 5
    // renames from that path and clears it. A 5 with no 4 before it gets an empty old path, which
    // Rename treats as an addition.
    switch (action) {
    case 1:
        if (IndexOfPath(path) < 0)
            AddFileToCollection(controller_->GetPidlByName(path));
        break;
    case 2: Delete(IndexOfPath(path)); break;
    case 3: FileModified(path); break;
    case 4: renamedFrom_ = path; break;
    case 5: Rename(std::exchange(renamedFrom_, std::string()), path); break;
    default: break;
    }
}

void UcpFileCollection::FileModified(const std::string& path)
{
    const int index = IndexOfPath(path);
    auto* item = dynamic_cast<UcpFileItem*>(GetItem(index));
    // A new list is fetched only for a listed item, so nothing is leaked for a path not shown.
    LPITEMIDLIST pidl = item ? controller_->GetPidlByName(path) : nullptr;
    if (!pidl)
        return;
    // SetPidl takes the new list; the item is friend-bound to ItemPathChanged, which keeps byPath_
    // in step.
    item->SetPidl(pidl);
    if (auto* image = dynamic_cast<UcpImageFileItem*>(item)) {
        // The picture changed: the next paint loads it again.
        DropTasks([image](const UcpTaskLoadThumbnail& task) { return task.Item() == image; });
        thumbnailMemory_.Forget(image);
        image->ForgetThumbnail();
    }
    // No single item is named, so every container repaints.
    CollectionChange(nullptr);
}

void UcpFileCollection::Rename(const std::string& oldPath, const std::string& newPath)
{
    // An empty old path skips the lookup: the change is handled as an addition.
    const int index = oldPath.empty() ? -1 : IndexOfPath(oldPath);
    LPITEMIDLIST pidl = controller_->GetPidlByName(newPath);
    if (index < 0) {
        // Moved in under a new name, or not listed before: an addition.
        if (pidl && IndexOfPath(newPath) < 0)
            AddFileToCollection(pidl);
        else
            KZMUTILS::DisposePIDL(pidl);
        return;
    }
    // A new name the filters reject, or one that no longer resolves, removes the item.
    if (!pidl || !GetFilters()->Check(pidl)) {
        KZMUTILS::DisposePIDL(pidl);
        Delete(index);
        return;
    }
    auto* item = dynamic_cast<UcpFileItem*>(GetItem(index));
    const bool image = IsImageFile(pidl);
    // Same kind on both sides means the item can take the new list in place; a picture renamed to
    // a non-picture name needs a different class.
    if (item && (dynamic_cast<UcpImageFileItem*>(item) != nullptr) == image) {
        // The same kind of item: it stays, with its place and selection.
        item->SetPidl(pidl);
        if (auto* picture = dynamic_cast<UcpImageFileItem*>(item)) {
            DropTasks([picture](const UcpTaskLoadThumbnail& task) { return task.Item() == picture; });
            thumbnailMemory_.Forget(picture);
            picture->ForgetThumbnail();
        }
        CollectionChange(nullptr);
        return;
    }
    // The replacement goes back at the old index within one update, so the view sees one change.
    BeginUpdate();
    Delete(index);
    UcpFileItem* replacement = CreateFileItem(pidl);
    Insert(index, replacement);
    // A replacement the list refused would be lost otherwise.
    if (IndexOf(replacement) < 0)
        delete replacement;
    EndUpdate();
}

// ---- order

int UcpFileCollection::FileCompare(TObject*, const ShellFolder* folder, UcpItem* a, UcpItem* b)
{
    auto* first = dynamic_cast<UcpFileItem*>(a);
    auto* second = dynamic_cast<UcpFileItem*>(b);
    if (!folder || !first || !second)
        return 0;
    const auto keyA = sortKeys_.find(a);
    const auto keyB = sortKeys_.find(b);
    // The cached keys are used only for the desktop folder and siblings; otherwise the folder
    // compares the id lists.
    if (folder == DesktopFolder() && keyA != sortKeys_.end() && keyB != sortKeys_.end() &&
        keyA->second.parent == keyB->second.parent) {
        // Children of one folder: the last level decides, as the folder's own order says.
        if (keyA->second.folder != keyB->second.folder)
            return keyB->second.folder ? -1 : 1;
        // Arguments swapped: with a = y and b = x this compares x's name to y's, so a negative
        // result keeps x before y.
        const int names = KZMUTILS::CompareItemNames(keyB->second.name, keyA->second.name);
        return names < 0 ? -1 : names > 0 ? 1 : 0;
    }
    // Swapped the same way as the names, undoing Sort's swapped call; any result is brought to -1,
    // 0 or 1.
    const int order = folder->CompareIDs(second->GetPidl(), first->GetPidl());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void UcpFileCollection::Sort()
{
    const ShellFolder* desktop = DesktopFolder();
    // Keys are built only for the built-in comparison; a set OnCompare gets none.
    if (!OnCompare) {
        sortKeys_.reserve(static_cast<std::size_t>(GetCount()));
        const std::string listed = currentPidl_ ? KZMUTILS::PIDLToPath(currentPidl_) : std::string();
        // One reading of the listed folder answers "is it a folder" for all its children at once.
        const auto kinds = listed.empty() ? std::unordered_map<std::string, bool>() : childKinds(listed);
        for (int i = 0; i < GetCount(); ++i) {
            auto* item = dynamic_cast<UcpFileItem*>(GetItem(i));
            if (!item || !item->GetPidl())
                continue;
            // An item-id list's path is absolute and clean: its last slash parts folder and name.
            std::string path = KZMUTILS::PIDLToPath(item->GetPidl());
            const auto slash = path.rfind('/');
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            // "/home/pics/a.png" has its last slash at 10, giving parent "/home/pics" and name
            // "a.png"; "/a" keeps "/" as its parent.
            path.resize(slash == std::string::npos ? 0 : std::max<std::size_t>(slash, 1));
            // Only children of the listed folder are looked up in kinds; any other item asks the
            // shell for its attributes.
            const auto known = path == listed ? kinds.find(name) : kinds.end();
            const bool folder = known != kinds.end() ? known->second
                                                     : UcpTestShellAttributes(desktop, item->GetPidl(), SFGAO_FOLDER);
            sortKeys_[item] = {std::move(path), std::move(name), folder};
        }
    }
    BeginUpdate();
    // An item goes before every earlier one that compares below it against it.
    StableSortItems([&](UcpItem* x, UcpItem* y) {
        // Called with y and x, so the comparison's own swap makes this read "x before y when x
        // compares below y"; equal items keep their order.
        return (OnCompare ? OnCompare(this, desktop, y, x) : FileCompare(this, desktop, y, x)) < 0;
    });
    // Cleared after the sort so no key outlives its item.
    sortKeys_.clear();
    EndUpdate();
}

// ---- settings

std::string UcpFileCollection::GetHasThumbFiles() const { return UcpJoinExtensionList(thumbExtensions_); }

void UcpFileCollection::SetHasThumbFiles(const std::string& text) { thumbExtensions_ = UcpParseExtensionList(text); }

void UcpFileCollection::SetMinThumbnailWidth(int value)
{
    // Below 100 is refused, leaving the old value; an accepted value repaints every container.
    if (value < kSmallestMinimum)
        return;
    minThumbnailWidth_ = value;
    InvalidateContainers();
}

void UcpFileCollection::SetMinThumbnailHeight(int value)
{
    if (value < kSmallestMinimum)
        return;
    minThumbnailHeight_ = value;
    InvalidateContainers();
}

void UcpFileCollection::SetCaptionContent(UcpCaptionContentKind value)
{
    captionContent_ = value;
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* item = dynamic_cast<UcpFileItem*>(GetItem(i)))
            item->RefreshItemInfo();
    }
    InvalidateContainers();
}

void UcpFileCollection::SetUseGdiplusGraphicContainer(bool value)
{
    useGdiplusGraphicContainer_ = value;
    // Every thumbnail is dropped so the next paint makes one in the container kind now chosen.
    thumbnailMemory_.Clear();
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* item = dynamic_cast<UcpFileItem*>(GetItem(i)))
            item->SetGraphicContainer(nullptr);
    }
    InvalidateContainers();
}

void UcpFileCollection::InvalidateContainers()
{
    for (int i = 0; i < GetContainerCount(); ++i)
        GetContainer(i)->Invalidate();
}

UcpThumbnailSettings UcpFileCollection::ThumbnailSettings() const
{
    return {AllowDefaultThumbLoading, ThumbLoadCallbackMode, OnLoadThumb, OnGenerateThumb};
}

bool UcpFileCollection::IsImageFile(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return false;
    const std::string path = KZMUTILS::PIDLToPath(pidl);
    // When set, the event alone decides, given only the file name without its folder.
    if (OnGetHasThumb) {
        bool hasThumb = false;
        OnGetHasThumb(this, std::filesystem::path(path).filename().string(), hasThumb);
        return hasThumb;
    }
    // The name first: it rules out most files without asking the file system.
    return UcpExtensionListAccepts(thumbExtensions_, UcpFileExtension(path)) &&
           !UcpTestShellAttributes(DesktopFolder(), pidl, SFGAO_FOLDER);
}

// ---- thumbnails

void UcpFileCollection::LoadThumbnail(TSize size, UcpImageFileItem* item, UcpContainer* container)
{
    // An item already refused after a failed load, or no longer listed, gets no task.
    if (!item || !container || item->GetSkipLoadingThumbnail() || UcpStandardListCollection::IndexOf(item) < 0)
        return;
    if (size.cx <= 0 || size.cy <= 0)
        size = {minThumbnailWidth_, minThumbnailHeight_};
    if (size.cx < minThumbnailWidth_ || size.cy < minThumbnailHeight_)
        size = sizeOf(UcpStratchRect(TRect{0, 0, minThumbnailWidth_, minThumbnailHeight_}, size, ustFill));
    // A box the thumbnail rule would not fill would ask again at every paint.
    size = {std::clamp(size.cx, 1, kMaxThumbnailSide), std::clamp(size.cy, 1, kMaxThumbnailSide)};
    if (item->ImageWidth() > 0 && item->ImageHeight() > 0) {
        // With the picture's size known, the box shrinks to the picture's proportions, each side
        // at least 1.
        size = sizeOf(
            UcpStratchRect(TRect{0, 0, size.cx, size.cy}, TSize{item->ImageWidth(), item->ImageHeight()}, ustFit));
        size = {std::max(1, size.cx), std::max(1, size.cy)};
    }
    if (UcpGraphicContainer* shown = item->GetGraphicContainer()) {
        const TGraphic* graphic = shown->GetGraphic();
        const int width = graphic ? graphic->Width() : 0;
        const int height = graphic ? graphic->Height() : 0;
        // A thumbnail as large as the source in either side, or covering the box, is kept and only
        // marked recently used.
        if (width >= item->ImageWidth() || height >= item->ImageHeight() || (width >= size.cx && height >= size.cy)) {
            thumbnailMemory_.Touch(item);
            return;
        }
    }
    // One waiting task per container: later requests are dropped until it completes and its
    // repaint asks again.
    if (FindTask(*thumbnailTasks_, container))
        return;
    auto* task = new UcpTaskLoadThumbnail(this, size, item, container);
    thumbnailTasks_->Add(task);
    task->Release(); // the list's reference is the one that counts
    UcpView* view = container->GetView();
    // Queued now only when the view is idle and the processor holds nothing for this container;
    // otherwise OnViewIdle queues it.
    if (view && view->IsIdle() && !FindTask(processor_->PendingTasks(), container)) {
        processor_->PendingTasks().Add(task);
        processor_->Start();
    }
}

void UcpFileCollection::OnViewIdle(UcpContainer* container)
{
    UcpTaskLoadThumbnail* task = FindTask(*thumbnailTasks_, container);
    // Nothing waits, or one is already queued for this container: a second would run the same load
    // twice.
    if (!task || FindTask(processor_->PendingTasks(), container))
        return;
    processor_->PendingTasks().Add(task);
    processor_->Start();
}

void UcpFileCollection::OnContainerDetached(UcpContainer* container)
{
    // A detached container's tasks go, queued or waiting, so no result is installed for it.
    DropTasks([container](const UcpTaskLoadThumbnail& task) { return task.Container() == container; });
}

UcpTaskLoadThumbnail* UcpFileCollection::FindTask(UcpTaskList& list, UcpContainer* container) const
{
    // Locked because the processor's worker may change the list during the search.
    list.Lock();
    UcpTaskLoadThumbnail* found = nullptr;
    for (int i = 0; i < list.GetCount() && !found; ++i) {
        auto* task = dynamic_cast<UcpTaskLoadThumbnail*>(list.GetItem(i));
        if (task && task->Collection() == this && task->Container() == container)
            found = task;
    }
    list.Unlock();
    return found;
}

void UcpFileCollection::DropTasks(const std::function<bool(const UcpTaskLoadThumbnail&)>& matches)
{
    if (!thumbnailTasks_ || !processor_)
        return;
    // Matches are collected first, so the list is not changed while it is read.
    std::vector<UcpTask*> dropped;
    for (int i = 0; i < thumbnailTasks_->GetCount(); ++i) {
        auto* task = dynamic_cast<UcpTaskLoadThumbnail*>(thumbnailTasks_->GetItem(i));
        if (task && matches(*task))
            dropped.push_back(task);
    }
    for (UcpTask* task : dropped) {
        processor_->PendingTasks().Remove(task);
        thumbnailTasks_->Remove(task);
    }
}

void UcpFileCollection::StopWorkerAndTasks()
{
    if (!processor_)
        return;
    if (processor_->Running())
        processor_->Stop();
    processor_->PendingTasks().Clear();
    // Both lists are emptied so a later start begins with no stale task.
    thumbnailTasks_->Clear();
}

void UcpFileCollection::TaskComplete(UcpTaskProcessor*, UcpTask* completed)
{
    auto* task = dynamic_cast<UcpTaskLoadThumbnail*>(completed);
    // A task dropped with its item or view, or completed before, is not ours any more.
    if (!task || task->Collection() != this || !thumbnailTasks_)
        return;
    thumbnailTasks_->Lock();
    bool ours = false;
    // Only a task still in thumbnailTasks_ counts; DropTasks and StopWorkerAndTasks remove theirs
    // from it.
    for (int i = 0; i < thumbnailTasks_->GetCount() && !ours; ++i)
        ours = thumbnailTasks_->GetItem(i) == task;
    thumbnailTasks_->Unlock();
    if (!ours)
        return;
    // The list holds the counted reference, so one is added before Remove and released at the end.
    task->AddRef();
    thumbnailTasks_->Remove(task);
    UcpImageFileItem* item = task->Item();
    // A serial that differs means the item changed after the task was made, and the result is
    // thrown away.
    if (item && item->Serial() == task->ItemSerial() && UcpStandardListCollection::IndexOf(item) >= 0) {
        if (task->Done() && task->Thumbnail()) {
            InstallThumbnail(*item, *task);
        } else {
            // Decoding failed or made nothing: no further attempts at every repaint.
            item->SetImageSize(0, 0);
            item->SetSkipLoadingThumbnail(true);
        }
    }
    task->Release();
}

void UcpFileCollection::InstallThumbnail(UcpImageFileItem& item, const UcpTaskLoadThumbnail& task)
{
    Gdiplus::Bitmap* thumbnail = task.Thumbnail();
    // Image size in the Gdiplus bitmap, used for the copy and for the memory count.
    const int width = static_cast<int>(thumbnail->GetWidth());
    const int height = static_cast<int>(thumbnail->GetHeight());
    UcpGraphicContainer* shown = nullptr;
    if (useGdiplusGraphicContainer_) {
        auto* container = new UcpGdiplusGraphicContainer();
        container->GetGdiplusGraphic()->SetGdiplusBitmap(
            thumbnail->Clone(0, 0, width, height, Gdiplus::PixelFormat32bppARGB));
        shown = container;
    } else {
        auto* container = new UcpBitmapContainer();
        HBITMAP opaque = nullptr;
        // Transparent pixels are laid over opaque black for the plain bitmap.
        if (thumbnail->GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &opaque) == Gdiplus::Ok && opaque) {
            container->GetBitmap()->Assign(opaque);
            delete opaque;
        }
        shown = container;
    }
    // The source size, not the thumbnail's, is stored; LoadThumbnail fits boxes to it.
    item.SetImageSize(task.SourceSize().cx, task.SourceSize().cy);
    item.SetGraphicContainer(shown);
    shown->Release(); // the item holds it now
    // Four bytes a pixel: a 160 by 120 thumbnail counts 76,800 bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Going over the limit returns the least recently shown items, which drop their thumbnails and
    // load again when shown.
    for (UcpImageFileItem* released : thumbnailMemory_.Hold(&item, bytes))
        released->ForgetThumbnail();
    // Repainted only if the container is still attached to this collection.
    if (IndexOfContainer(task.Container()) >= 0)
        task.Container()->Invalidate();
}
