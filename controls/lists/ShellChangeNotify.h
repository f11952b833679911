#pragma once
// Watches files for changes of their last-write time. Files are added and released by
// full path with reference counts; each distinct folder is watched once (not its
// sub-folders) by a worker thread, and when a folder changes the component tells
// OnDirChange, then OnFileChange for each of its files whose write time moved, on the
// user-interface thread. Paths keep their case: two names that differ in case are two
// files.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Threads.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace files {
class DirectoryWatcher;
}

using TKZMDirChangeEvent = std::function<void(TObject* Sender, const std::string& DirName)>;
using TKZMFileChangeEvent =
    std::function<void(TObject* Sender, const std::string& DirName, const std::string& FileName, long RefCount)>;

class TKZMFileElement : public TObject {
public:
    // One reference, the write time recorded.
    explicit TKZMFileElement(const std::string& path);

    void AddRef();
    void ReleaseRef();
    // Records the file's present write time (while referenced and present).
    void UpdateFileInfo();
    // Whether a referenced, present file was written since its time was recorded.
    bool GetChanged() const;

    int RefCount() const { return refCount_; }
    const std::string& FileName() const { return fileName_; }

private:
    int refCount_ = 0;
    std::string fileName_;
    // Nanoseconds since the epoch; -1 when the file could not be asked.
    std::int64_t lastWriteTime_ = -1;
};

class TKZMDirElement : public TObject {
public:
    // The folder's path with its trailing '/'.
    explicit TKZMDirElement(const std::string& dirName);

    bool AddFile(const std::string& path);
    bool ReleaseFile(const std::string& path);
    int FindFileElement(const std::string& path) const;
    int GetFileElementsCount() const { return static_cast<int>(files_.size()); }
    TKZMFileElement* GetFileElement(int index) const;
    void AddFileElement(std::unique_ptr<TKZMFileElement> element);
    void DeleteFileElement(int index);
    void ClearFileElements() { files_.clear(); }

    int FileRefTotal() const { return fileRefTotal_; }
    const std::string& DirName() const { return dirName_; }
    // The worker's name for this folder's watch; 0 before it is watched.
    std::uint64_t WatchId = 0;

private:
    int fileRefTotal_ = 0;
    std::string dirName_;
    std::vector<std::unique_ptr<TKZMFileElement>> files_;
};

// Waits for changes of the watched folders in 50 ms slices and queues the changed
// folders' ids for the user-interface thread. Watches come and go under a lock while the
// worker runs; it never has to be paused.
class TKZMShellChangeTread : public TThread {
public:
    using TChangeCallback = std::function<void(TKZMShellChangeTread* sender, std::uint64_t id)>;

    TKZMShellChangeTread();
    // Ends the worker and waits for it.
    ~TKZMShellChangeTread() override;

    // Watches the folder: its id (never 0), or 0 when it cannot be watched.
    std::uint64_t AddElement(const std::string& dirName);
    // False for an id not watched.
    bool DeleteElement(std::uint64_t id);
    int GetHandleCount();

    // Called on the user-interface thread for each folder that changed.
    TChangeCallback OnChange;

protected:
    void Execute() override;
    // Hands the queued ids to OnChange (user-interface thread).
    virtual void DoEvent();

private:
    // One wait over every watch; the ids of the folders that changed.
    std::vector<std::uint64_t> WaitForChanges();

    HWND window_ = nullptr;
    std::mutex lock_;
    std::map<std::uint64_t, std::shared_ptr<files::DirectoryWatcher>> watches_;
    std::uint64_t nextId_ = 0;
    std::deque<std::uint64_t> signalled_;
    bool posted_ = false;
};

class TKZMShellChangeNotify : public TComponent {
public:
    explicit TKZMShellChangeNotify(TComponent* owner);
    ~TKZMShellChangeNotify() override;

    // False when the file's folder cannot be watched.
    bool AddFile(const std::string& path);
    // False when the file is not watched.
    bool ReleaseFile(const std::string& path);
    bool AddDirElement(std::unique_ptr<TKZMDirElement>& element);
    void DeleteDirElement(int index);
    // The folder of a path (a trailing '/' is added); -1 when not watched.
    int FindDirElement(const std::string& path) const;
    int GetDirElementsCount() const { return static_cast<int>(dirs_.size()); }
    TKZMDirElement* GetDirElement(int index) const;
    void ClearDirElements();
    // A watched folder changed: its events (user-interface thread).
    void DirectoryChanged(TObject* sender, std::uint64_t id);

    TKZMShellChangeTread* Worker() const { return worker_.get(); }

    TKZMDirChangeEvent OnDirChange;
    TKZMFileChangeEvent OnFileChange;

private:
    int IndexOfWatch(std::uint64_t id) const;
    std::vector<std::unique_ptr<TKZMDirElement>> dirs_;
    std::unique_ptr<TKZMShellChangeTread> worker_;
};
