/*
 * Tracks referenced files by write time and reports changes per folder. The component keeps folder
 * elements, each owning reference-counted file elements with a recorded time, and registers one
 * watch per folder with the worker thread under an id. The worker polls every watch handle,
 * appends the ids with events to signalled_ under lock_ and posts one registered message to a
 * hidden window, whose handler runs DoEvent and so OnChange, routed to DirectoryChanged. There
 * each file's present time is compared with the recorded one before the events fire.
 */
#include "controls/lists/ShellChangeNotify.h"

#include "platform/win/DirectoryWatcher.h"
#include "platform/win/PathNames.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <poll.h>
#include <sys/stat.h>

namespace {

UINT ShellChangeMessage()
{
    static const UINT message = RegisterWindowMessage("KZMShellChangeNotification");
    return message;
}

// The poll timeout bounds how long Terminate and newly added watches wait to be noticed; with no
// watches the worker sleeps kIdleSleep per round instead of spinning.
constexpr int kWaitSliceMs = 50;
constexpr auto kIdleSleep = std::chrono::milliseconds(100);

// The file's write time in nanoseconds; -1 when it cannot be asked.
std::int64_t lastWriteTime(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

// ---- file

TKZMFileElement::TKZMFileElement(const std::string& path) : fileName_(path) { AddRef(); }

// Only the first reference records the time; later ones keep it, so a write made between two
// AddFile calls still shows. The constructor calls this, so an element starts at one reference.
void TKZMFileElement::AddRef()
{
    if (++refCount_ == 1)
        UpdateFileInfo();
}

// Stops at zero; TKZMDirElement::ReleaseFile removes the element once its count reaches zero.
void TKZMFileElement::ReleaseRef()
{
    if (refCount_ > 0)
        --refCount_;
}

void TKZMFileElement::UpdateFileInfo()
{
    const std::int64_t time = lastWriteTime(fileName_);
    if (refCount_ > 0 && time >= 0)
        lastWriteTime_ = time;
}

bool TKZMFileElement::GetChanged() const
{
    if (refCount_ == 0)
        return false;
    const std::int64_t time = lastWriteTime(fileName_);
    // A file stat cannot reach reports no change; one whose recorded time is still -1 reports a
    // change as soon as stat succeeds.
    return time >= 0 && time != lastWriteTime_;
}

// ---- folder

TKZMDirElement::TKZMDirElement(const std::string& dirName) : dirName_(dirName) {}

bool TKZMDirElement::AddFile(const std::string& path)
{
    // The path's folder must equal this folder exactly. A repeated path adds a reference;
    // fileRefTotal_ counts them over all files, so a.txt twice and b.txt once give 3 with two
    // elements.
    if (FolderOf(path) != dirName_)
        return false;
    const int index = FindFileElement(path);
    if (index >= 0)
        files_[static_cast<std::size_t>(index)]->AddRef();
    else
        files_.push_back(std::make_unique<TKZMFileElement>(path));
    ++fileRefTotal_;
    return true;
}

bool TKZMDirElement::ReleaseFile(const std::string& path)
{
    // False, with nothing changed, for a path not held here; otherwise one reference goes and an
    // element left at zero is removed.
    const int index = FolderOf(path) == dirName_ ? FindFileElement(path) : -1;
    if (index < 0)
        return false;
    --fileRefTotal_;
    TKZMFileElement* file = files_[static_cast<std::size_t>(index)].get();
    file->ReleaseRef();
    if (file->RefCount() == 0)
        DeleteFileElement(index);
    return true;
}

int TKZMDirElement::FindFileElement(const std::string& path) const
{
    for (int i = GetFileElementsCount() - 1; i >= 0; --i) {
        if (files_[static_cast<std::size_t>(i)]->FileName() == path)
            return i;
    }
    return -1;
}

TKZMFileElement* TKZMDirElement::GetFileElement(int index) const
{
    // -1 and other out-of-range indexes give nullptr, so a failed FindFileElement can be passed
    // straight in.
    return index >= 0 && index < GetFileElementsCount() ? files_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TKZMDirElement::AddFileElement(std::unique_ptr<TKZMFileElement> element)
{
    if (element)
        files_.push_back(std::move(element));
}

void TKZMDirElement::DeleteFileElement(int index)
{
    if (index >= 0 && index < GetFileElementsCount())
        files_.erase(files_.begin() + index);
}

// ---- worker

TKZMShellChangeTread::TKZMShellChangeTread() : TThread(true)
{
    // The worker is created suspended and started only once window_ exists, since Execute posts to
    // it; the handler answers 0 to every message and acts only on the registered one.
    window_ = AllocateHWnd([this](TMessage& message) {
        if (message.Msg == ShellChangeMessage())
            DoEvent();
        message.Result = 0;
    });
    Start();
}

TKZMShellChangeTread::~TKZMShellChangeTread()
{
    // Terminate then WaitFor: Execute notices within one poll slice or idle sleep, so nothing is
    // posted to the window after it is freed.
    Terminate();
    WaitFor();
    DeallocateHWnd(window_);
}

std::uint64_t TKZMShellChangeTread::AddElement(const std::string& dirName)
{
    auto watcher = std::make_shared<files::DirectoryWatcher>(dirName);
    if (!watcher->IsWatching() || watcher->handle() < 0)
        return 0;
    std::lock_guard guard(lock_);
    // Ids start at 1 and only grow: 0 stays free to mean the folder could not be watched, and no
    // id is reused.
    const std::uint64_t id = ++nextId_;
    watches_.emplace(id, std::move(watcher));
    return id;
}

// A watcher erased here lives on until the running poll ends, as WaitForChanges holds its own
// shared_ptr copies.
bool TKZMShellChangeTread::DeleteElement(std::uint64_t id)
{
    std::lock_guard guard(lock_);
    // A delivery already queued for it finds no folder and is dropped.
    return watches_.erase(id) != 0;
}

int TKZMShellChangeTread::GetHandleCount()
{
    std::lock_guard guard(lock_);
    return static_cast<int>(watches_.size());
}

std::vector<std::uint64_t> TKZMShellChangeTread::WaitForChanges()
{
    std::vector<std::pair<std::uint64_t, std::shared_ptr<files::DirectoryWatcher>>> watches;
    {
        std::lock_guard guard(lock_);
        // Copied under the lock so the poll runs without it; fds[i] belongs to watches[i].
        watches.assign(watches_.begin(), watches_.end());
    }
    if (watches.empty()) {
        std::this_thread::sleep_for(kIdleSleep);
        return {};
    }
    std::vector<pollfd> fds;
    for (const auto& watch : watches)
        fds.push_back({watch.second->handle(), POLLIN, 0});
    // Timeout (0) and error (-1, such as an interrupted poll) both end the round empty, and
    // Execute loops.
    if (poll(fds.data(), fds.size(), kWaitSliceMs) <= 0)
        return {};
    std::vector<std::uint64_t> changed;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP)))
            continue;
        const auto& [id, watcher] = watches[i];
        // Readable, error or hang-up each lead to a Read, but only returned events mark the folder
        // changed.
        if (!watcher->Read().empty())
            changed.push_back(id);
        if (!watcher->IsWatching()) {
            // The folder went: its watch ends here, the others keep their ids.
            std::lock_guard guard(lock_);
            watches_.erase(id);
        }
    }
    return changed;
}

void TKZMShellChangeTread::Execute()
{
    while (!Terminated()) {
        const std::vector<std::uint64_t> changed = WaitForChanges();
        if (changed.empty())
            continue;
        bool post = false;
        {
            std::lock_guard guard(lock_);
            signalled_.insert(signalled_.end(), changed.begin(), changed.end());
            // posted_ keeps at most one message waiting: ids 3 and 5 arriving in two slices before
            // the window runs leave signalled_ as {3, 5}, posted once. A folder reported twice is
            // handed on twice.
            post = !std::exchange(posted_, true);
        }
        if (post)
            PostMessage(window_, ShellChangeMessage());
    }
}

void TKZMShellChangeTread::DoEvent()
{
    std::deque<std::uint64_t> ids;
    {
        std::lock_guard guard(lock_);
        // The queue is taken and posted_ cleared under the lock, and OnChange runs after release,
        // so handlers may call AddElement or DeleteElement, and changes found meanwhile post a new
        // message.
        ids.swap(signalled_);
        posted_ = false;
    }
    for (std::uint64_t id : ids) {
        if (OnChange)
            OnChange(this, id);
    }
}

// ---- component

TKZMShellChangeNotify::TKZMShellChangeNotify(TComponent* owner)
    : TComponent(owner), worker_(std::make_unique<TKZMShellChangeTread>())
{
    worker_->OnChange = [this](TKZMShellChangeTread* sender, std::uint64_t id) { DirectoryChanged(sender, id); };
}

TKZMShellChangeNotify::~TKZMShellChangeNotify()
{
    // The worker goes first, so no DirectoryChanged arrives while folders are cleared;
    // ClearDirElements then sees worker_ null and skips DeleteElement.
    worker_.reset();
    ClearDirElements();
}

bool TKZMShellChangeNotify::AddFile(const std::string& path)
{
    const int index = FindDirElement(FolderOf(path));
    if (index >= 0)
        return dirs_[static_cast<std::size_t>(index)]->AddFile(path);
    const std::string folder = FolderOf(path);
    if (folder.empty())
        return false;
    // An unknown folder gets a new element holding one reference to the file; if its watch fails,
    // the element is dropped here and false returned.
    auto element = std::make_unique<TKZMDirElement>(folder);
    return element->AddFile(path) && AddDirElement(element);
}

bool TKZMShellChangeNotify::ReleaseFile(const std::string& path)
{
    const int index = FindDirElement(FolderOf(path));
    if (index < 0 || !dirs_[static_cast<std::size_t>(index)]->ReleaseFile(path))
        return false;
    if (dirs_[static_cast<std::size_t>(index)]->FileRefTotal() < 1)
        DeleteDirElement(index);
    return true;
}

// Moves the element into dirs_ only once its watch exists; on failure the caller still owns it.
bool TKZMShellChangeNotify::AddDirElement(std::unique_ptr<TKZMDirElement>& element)
{
    if (!element)
        return false;
    element->WatchId = worker_->AddElement(element->DirName());
    if (element->WatchId == 0)
        return false;
    dirs_.push_back(std::move(element));
    return true;
}

void TKZMShellChangeNotify::DeleteDirElement(int index)
{
    if (index < 0 || index >= GetDirElementsCount())
        return;
    // The watch ends first; a delivery already queued for its id then finds no folder.
    worker_->DeleteElement(dirs_[static_cast<std::size_t>(index)]->WatchId);
    dirs_.erase(dirs_.begin() + index);
}

int TKZMShellChangeNotify::FindDirElement(const std::string& path) const
{
    if (path.empty())
        return -1;
    // "/tmp/a" and "/tmp/a/" both look for "/tmp/a/".
    const std::string folder = path.back() == '/' ? path : path + '/';
    for (int i = GetDirElementsCount() - 1; i >= 0; --i) {
        if (dirs_[static_cast<std::size_t>(i)]->DirName() == folder)
            return i;
    }
    return -1;
}

TKZMDirElement* TKZMShellChangeNotify::GetDirElement(int index) const
{
    return index >= 0 && index < GetDirElementsCount() ? dirs_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TKZMShellChangeNotify::ClearDirElements()
{
    for (const auto& dir : dirs_) {
        if (worker_)
            worker_->DeleteElement(dir->WatchId);
    }
    dirs_.clear();
}

int TKZMShellChangeNotify::IndexOfWatch(std::uint64_t id) const
{
    for (int i = 0; i < GetDirElementsCount(); ++i) {
        if (dirs_[static_cast<std::size_t>(i)]->WatchId == id)
            return i;
    }
    return -1;
}

void TKZMShellChangeNotify::DirectoryChanged(TObject*, std::uint64_t id)
{
    TKZMDirElement* dir = GetDirElement(IndexOfWatch(id));
    if (!dir)
        return;
    const std::string dirName = dir->DirName();
    if (OnDirChange)
        OnDirChange(this, dirName);
    // The handlers may release files or the folder itself: each step finds them again.
    dir = GetDirElement(IndexOfWatch(id));
    if (!dir)
        return;
    std::vector<std::string> names;
    // Names are copied so the loop runs over a fixed list while handlers release files.
    for (int i = 0; i < dir->GetFileElementsCount(); ++i)
        names.push_back(dir->GetFileElement(i)->FileName());
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        dir = GetDirElement(IndexOfWatch(id));
        // Folder and file are looked up afresh for each name; a released one is skipped.
        TKZMFileElement* file = dir ? dir->GetFileElement(dir->FindFileElement(*name)) : nullptr;
        if (!file || !file->GetChanged())
            continue;
        // Recorded before OnFileChange, so one write is reported once.
        file->UpdateFileInfo();
        if (OnFileChange)
            OnFileChange(this, dirName, *name, file->RefCount());
    }
}
