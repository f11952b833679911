#pragma once
// A collection of the children of one folder: listed through the file controller,
// filtered, kept up to date from the folder watcher, sorted in shell order on request,
// with thumbnails of pictures loaded in the background, one per view at a time while the
// view is idle.
#include "foundation/ItemIdList.h"
#include "platform/vcl/Types.h"
#include "ucp/UcpStandardList.h"
#include "ucp/UcpThumbnailMemory.h"
#include "ucp/UcpThumbnailTask.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ShellFolder;
class TImageList;
class UcpFileController;
class UcpFileFilters;
class UcpFileItem;
class UcpImageFileItem;
class UcpTaskList;
class UcpTaskProcessor;

enum UcpCaptionContentKind { cckFullPath, cckFullName, cckNameAsInSystem };

class UcpFileCollection : public UcpStandardListCollection {
public:
    using TGetHasThumbEvent = std::function<void(TObject* sender, const std::string& fileName, bool& hasThumb)>;
    using TCompareEvent = std::function<int(TObject* sender, const ShellFolder* desktop, UcpItem* a, UcpItem* b)>;

    explicit UcpFileCollection(TComponent* owner);
    // Stops the worker before anything it may still report on is freed.
    ~UcpFileCollection() override;

    using UcpStandardListCollection::IndexOf;
    // The first file item with the name (without path), compared without case; -1.
    virtual int IndexOf(const std::string& name) const;
    int Add(UcpItem* item) override;
    void Insert(int index, UcpItem* item) override;
    UcpItem* Extract(int index) override;
    void Delete(int index) override;

    // A path or one of the special names ("MyDocuments", "Desktop" ...); empty: none.
    void SetDirectory(const std::string& name);
    const std::string& GetDirectory() const { return directory_; }
    // Lists the folder again.
    virtual void Refresh();
    bool CanLevelUp() const;
    void LevelUp();
    // Shell order (folders first, then names), stable; OnCompare decides when set.
    void Sort();
    virtual int FileCompare(TObject* sender, const ShellFolder* folder, UcpItem* a, UcpItem* b);

    // Created on first use.
    UcpFileFilters* GetFilters();
    std::string GetHasThumbFiles() const;
    void SetHasThumbFiles(const std::string& text);
    int GetMinThumbnailWidth() const { return minThumbnailWidth_; }
    // Values below 100 are ignored.
    void SetMinThumbnailWidth(int value);
    int GetMinThumbnailHeight() const { return minThumbnailHeight_; }
    void SetMinThumbnailHeight(int value);
    UcpCaptionContentKind GetCaptionContent() const { return captionContent_; }
    void SetCaptionContent(UcpCaptionContentKind value);
    bool GetUseGdiplusGraphicContainer() const { return useGdiplusGraphicContainer_; }
    void SetUseGdiplusGraphicContainer(bool value);

    virtual bool IsImageFile(LPCITEMIDLIST pidl);
    // Takes the list.
    virtual UcpFileItem* CreateFileItem(LPITEMIDLIST pidl);
    // Asks for a thumbnail of the box for the item shown in the container.
    virtual void LoadThumbnail(TSize size, UcpImageFileItem* item, UcpContainer* container);
    void OnViewIdle(UcpContainer* container) override;
    void OnViewIdleReset(UcpContainer*) override {}

    const ShellFolder* DesktopFolder() const;
    LPCITEMIDLIST CurrentPidl() const { return currentPidl_; }
    UcpFileController* Controller() const { return controller_.get(); }
    UcpTaskProcessor* Processor() const { return processor_.get(); }
    // The thumbnail tasks not yet completed.
    UcpTaskList* ThumbnailTasks() const { return thumbnailTasks_.get(); }
    // The small icons of the items' system icon indexes.
    TImageList* SystemImageList() const;
    UcpThumbnailSettings ThumbnailSettings() const;
    // The bytes the items' thumbnails may take together (128 MB at first); past it the least
    // recently shown ones are let go and made again when shown.
    std::size_t GetThumbnailMemoryLimit() const { return thumbnailMemory_.Limit(); }
    void SetThumbnailMemoryLimit(std::size_t bytes) { thumbnailMemory_.SetLimit(bytes); }

    bool AllowDefaultThumbLoading = true;
    UcpThumbLoadCallbackMode ThumbLoadCallbackMode = tlcmAsync;
    TGetHasThumbEvent OnGetHasThumb;
    UcpLoadThumbEvent OnLoadThumb;
    UcpGenerateThumbEvent OnGenerateThumb;
    TCompareEvent OnCompare;

protected:
    virtual UcpFileFilters* CreateFileFilters();
    virtual void OnFilterChanged(TObject* sender);
    void OnContainerDetached(UcpContainer* container) override;

private:
    friend class UcpFileItem;
    // Keeps the index of items by path in step when an item names another file.
    void ItemPathChanged(UcpFileItem* item, const std::string& oldPath);
    void IndexPath(UcpItem* item);
    void UnindexPath(UcpItem* item);
    void LoadDirectory();
    void AddFile(TObject* sender, LPITEMIDLIST pidl);
    void AddFileToCollection(LPITEMIDLIST pidl);
    void ChangeFile(TObject* sender, int action, const std::string& path);
    void Rename(const std::string& oldPath, const std::string& newPath);
    void FileModified(const std::string& path);
    // The index of the file item with the full path; -1.
    int IndexOfPath(const std::string& path) const;
    void TaskComplete(UcpTaskProcessor* processor, UcpTask* task);
    void InstallThumbnail(UcpImageFileItem& item, const UcpTaskLoadThumbnail& task);
    // Drops the item's or the container's thumbnail tasks, queued or waiting.
    void DropTasks(const std::function<bool(const UcpTaskLoadThumbnail&)>& matches);
    UcpTaskLoadThumbnail* FindTask(UcpTaskList& list, UcpContainer* container) const;
    void StopWorkerAndTasks();
    void InvalidateContainers();

    std::unique_ptr<UcpFileController> controller_;
    std::unique_ptr<UcpFileFilters> filters_;
    std::unique_ptr<UcpTaskProcessor> processor_;
    std::unique_ptr<UcpTaskList> thumbnailTasks_;
    std::vector<std::string> thumbExtensions_;
    UcpThumbnailMemory thumbnailMemory_{std::size_t{128} << 20};
    // The listed items by full path: the watcher's changes name paths, and a burst of
    // thousands of them must not search the list each time.
    std::unordered_map<std::string, UcpFileItem*> byPath_;
    // While Sort runs: each item's folder, kind and name, read once instead of at every
    // comparison (a comparison asks the file system whether each is a folder).
    struct SortKey {
        std::string parent;
        std::string name;
        bool folder;
    };
    std::unordered_map<const UcpItem*, SortKey> sortKeys_;
    std::string directory_;
    std::string renamedFrom_;
    LPITEMIDLIST currentPidl_ = nullptr;
    int minThumbnailWidth_ = 100;
    int minThumbnailHeight_ = 100;
    UcpCaptionContentKind captionContent_ = cckNameAsInSystem;
    bool useGdiplusGraphicContainer_ = false;
};
