#pragma once
// A skinned drop-down list for choosing a folder: the user's recent folders (a history
// kept in the settings store under HKEY_CURRENT_USER and RegistryKey), the desktop's
// user folders for documents, videos, music and pictures, and a browse entry that opens
// the folder dialog. Each entry shows the folder's small system icon. User-interface
// thread only.
#include "foundation/ShellFolders.h"
#include "platform/skin/SkinComboBox.h"

#include <memory>
#include <string>
#include <vector>

class TCustomImageList;

enum TElementType { etUserFolder, etSpecialFolder, etBrowseItem };
using TElementTypes = TSet<TElementType>;
using TElementTypesEvent = std::function<void(const TElementTypes& Value)>;

// One entry of the list.
struct DIRINFO {
    int ImageIndex = -1; // in the system image list; -1: no icon
    std::string Path;
    std::string DisplayName;
    TElementType Kind = etUserFolder;
    // Set on the browse entry only.
    TNotifyEvent OnClick;
};

// The folder dialog the browse entry opens.
class TBrowseDialog : public TPersistent {
public:
    bool Enabled() const { return enabled_; }
    // A change fires OnChange with {etBrowseItem}.
    void SetEnabled(bool enabled);
    std::string Title = "Select Directory";
    // Folders the dialog does not let the user choose.
    KZMSelDirParams Options;
    // The text of the browse entry.
    const std::string& BrowseItem() const { return browseItem_; }
    // A change fires OnChange with {etBrowseItem}.
    void SetBrowseItem(const std::string& text);
    // Where the dialog starts when it exists (else at the newest folder).
    std::string InitDirectory;
    TElementTypesEvent OnChange;

    // Copies Enabled, Title and Options from another TBrowseDialog; any other source
    // raises the class library's EConvertError.
    void Assign(const TPersistent* source) override;

private:
    bool enabled_ = true;
    std::string browseItem_ = "<Browse...>";
};

// Which of the desktop's user folders the list offers.
class TSpecialFolders : public TPersistent {
public:
    bool MyDocuments() const { return documents_; }
    bool MyVideo() const { return video_; }
    bool MyMusic() const { return music_; }
    bool MyPictures() const { return pictures_; }
    // A change fires OnChange with {etSpecialFolder}.
    void SetMyDocuments(bool value);
    void SetMyVideo(bool value);
    void SetMyMusic(bool value);
    void SetMyPictures(bool value);
    TElementTypesEvent OnChange;

    // Copies the four flags from another TSpecialFolders; any other source raises the
    // class library's EConvertError.
    void Assign(const TPersistent* source) override;

private:
    void set(bool& flag, bool value);
    bool documents_ = true, video_ = true, music_ = true, pictures_ = true;
};

// The list holds, from the top: the user folders (newest first), the special folders
// (documents, videos, music, pictures) and the browse entry. Setting ItemIndex from code
// clicks like a choice of the user (OnItemClick).
class TKZMDirectoryComboBox : public TspSkinCustomComboBox {
public:
    explicit TKZMDirectoryComboBox(TComponent* owner);
    ~TKZMDirectoryComboBox() override;

    TSpecialFolders* SpecialFolders() const { return specialFolders_.get(); }
    TBrowseDialog* BrowseDialog() const { return browseDialog_.get(); }
    // Copies the given dialog's settings into the combo's own dialog (the caller keeps
    // its object); null or the combo's own dialog is ignored.
    void SetBrowseDialog(const TBrowseDialog* dialog);
    // The path of the chosen entry ("" when none or the browse entry is chosen).
    const std::string& DirectoryName() const { return directoryName_; }
    // The settings key of the history under HKEY_CURRENT_USER; empty: no history.
    const std::string& RegistryKey() const { return registryKey_; }
    void SetRegistryKey(const std::string& key);
    // Whether the history is loaded and saved ("LastIndex" is saved all the same).
    bool AutoSave = true;
    int MaxFoldersCount() const { return maxFoldersCount_; }
    // Negative values are ignored; a lower count removes one folder beyond it per call.
    void SetMaxFoldersCount(int count);
    // The system's small icons (shared, never freed here).
    TCustomImageList* Images() const { return images_; }

    // An entry was chosen, by the user or by code.
    TNotifyEvent OnItemClick;

    // Adds a user folder on top, then drops one folder beyond MaxFoldersCount.
    void Add(const std::string& displayName, const std::string& path);
    // Removes every entry.
    void Clear();
    // Index below 0 or past the entries becomes 0; 0 selects the default entry.
    void SetItemIndex(int index);
    // Entry 0 when it is no browse entry, else none.
    void SetDefaultItemIndex();
    // The first / last entry of a kind, -1 when there is none.
    int FirstOf(TElementType kind) const;
    int LastOf(TElementType kind) const;
    // The entry at an index of the list, or null.
    const DIRINFO* Entry(int index) const;
    int EntryCount() const { return static_cast<int>(entries_.size()); }

    virtual void AddItem(int index, const std::string& text, std::unique_ptr<DIRINFO> info);
    virtual void DoSave();
    virtual void Initialize();
    virtual void Uninitialize() {}
    // Fills the kinds' entries anew (not while loading or in design mode).
    virtual void Rebuild(const TElementTypes& kinds);

    bool AddUserFolder(const std::string& path, const std::string& displayName);
    bool AddSpecFolder(int csidl);
    void AddBrowseItem();
    void LoadSpecFolders();
    bool LoadUserFolders();
    bool SaveUserFolders();
    void LoadItemIndex();
    void SaveItemIndex();
    void DeleteUnnecessaryFolders();
    // Removes the entries of the kinds from the entry list and, with alsoItems, from
    // the combo's items.
    void ClearObjects(const TElementTypes& kinds, bool alsoItems);

    void Loaded() override;

protected:
    void CreateWnd() override;

private:
    struct ListEntry {
        std::string text;
        std::unique_ptr<DIRINFO> info;
    };
    void ItemClick(TObject* sender);
    void BrowseItemClick(TObject* sender);
    void ComboDrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state);
    void removeEntry(int index);
    bool designing() const { return ComponentState().Contains(csDesigning); }

    std::unique_ptr<TSpecialFolders> specialFolders_;
    std::unique_ptr<TBrowseDialog> browseDialog_;
    std::string directoryName_;
    std::string registryKey_;
    int maxFoldersCount_ = 8;
    TCustomImageList* images_ = nullptr;
    std::vector<ListEntry> entries_;
    int lastIndex_ = -1;
};
