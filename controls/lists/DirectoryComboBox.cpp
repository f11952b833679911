/*
 * Runs a skinned folder combo whose list holds, from top to bottom, user folders, special shell
 * folders and an optional browse item. Each list string has a parallel entry in entries_ with its
 * text and a DIRINFO holding path, kind and system icon, and AddItem and removeEntry change both
 * at the same index. The special-folder and browse-dialog settings call Rebuild for the kinds they
 * affect. User folders and the last selected index are read from and written to a registry key
 * under HKEY_CURRENT_USER as numbered path and display-name pairs. Rebuilding waits until loading
 * ends or the window exists, and the destructor saves before it clears the entries.
 */
#include "controls/lists/DirectoryComboBox.h"

#include "foundation/ItemIdList.h"
#include "foundation/Registry.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Strings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

const std::string kItemPath = "ItemPath";
const std::string kItemDisplayName = "ItemDisplayName";
const std::string kLastIndex = "LastIndex";

bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The names of the key's values; empty when the key is missing.
std::vector<std::string> valueNames(KZMRegistry& registry)
{
    TStringList names;
    registry.ReadNames(names);
    std::vector<std::string> list;
    for (int i = 0; i < names.Count(); ++i)
        list.push_back(names[i]);
    return list;
}

// How many folder pairs the key claims: its values less "LastIndex", in pairs.
int pairsOf(const std::vector<std::string>& names) { return (static_cast<int>(names.size()) - 1) / 2; }

// Folds case for comparing registry value names, which the registry treats without regard to case.
std::string folded(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// ---------------------------------------------------------------- TBrowseDialog

void TBrowseDialog::SetEnabled(bool enabled)
{
    // Notifies only on a real change, so setting the same value again triggers no rebuild.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (OnChange)
        OnChange({etBrowseItem});
}

void TBrowseDialog::SetBrowseItem(const std::string& text)
{
    if (text == browseItem_)
        return;
    browseItem_ = text;
    if (OnChange)
        OnChange({etBrowseItem});
}

void TBrowseDialog::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TBrowseDialog*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Title and Options are copied without notice; only a change of Enabled makes the owner
    // rebuild its browse item.
    Title = other->Title;
    Options = other->Options;
    SetEnabled(other->enabled_);
}

// ---------------------------------------------------------------- TSpecialFolders

void TSpecialFolders::set(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    if (OnChange)
        OnChange({etSpecialFolder});
}

void TSpecialFolders::SetMyDocuments(bool value) { set(documents_, value); }
void TSpecialFolders::SetMyVideo(bool value) { set(video_, value); }
void TSpecialFolders::SetMyMusic(bool value) { set(music_, value); }
void TSpecialFolders::SetMyPictures(bool value) { set(pictures_, value); }

void TSpecialFolders::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TSpecialFolders*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Each setter notifies on its own, so copying can rebuild the special folders up to four
    // times.
    SetMyDocuments(other->documents_);
    SetMyVideo(other->video_);
    SetMyMusic(other->music_);
    SetMyPictures(other->pictures_);
}

// ---------------------------------------------------------------- TKZMDirectoryComboBox

TKZMDirectoryComboBox::TKZMDirectoryComboBox(TComponent* owner)
    : TspSkinCustomComboBox(owner), specialFolders_(std::make_unique<TSpecialFolders>()),
      browseDialog_(std::make_unique<TBrowseDialog>())
{
    SetParentShowHint(false);
    // These handlers are wired even at design time, but Rebuild itself returns there.
    specialFolders_->OnChange = [this](const TElementTypes& kinds) { Rebuild(kinds); };
    browseDialog_->OnChange = [this](const TElementTypes& kinds) { Rebuild(kinds); };
    if (designing())
        return;
    // The click and drawing handlers and the system image list are set up only at run time.
    OnClick = [this](TObject* sender) { ItemClick(sender); };
    OnDrawItem = [this](TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
        ComboDrawItem(canvas, index, rect, state);
    };
    Initialize();
}

TKZMDirectoryComboBox::~TKZMDirectoryComboBox()
{
    if (!designing()) {
        // Saving comes first because SaveUserFolders walks the entries that ClearObjects removes
        // next; only the entries are cleared, not the combo's strings.
        DoSave();
        ClearObjects({etUserFolder, etSpecialFolder, etBrowseItem}, false);
        Uninitialize();
    }
    // The items' events must not reach a half-destroyed combo.
    OnClick = nullptr;
    OnDrawItem = nullptr;
}

void TKZMDirectoryComboBox::Initialize() { images_ = KZMUTILS::SystemImageList(); }

void TKZMDirectoryComboBox::CreateWnd()
{
    TspSkinCustomComboBox::CreateWnd();
    if (designing())
        return;
    // Both window creation and the end of loading rebuild, since Rebuild does nothing while
    // csLoading is set.
    Rebuild({etUserFolder, etSpecialFolder, etBrowseItem});
    LoadItemIndex();
}

void TKZMDirectoryComboBox::Loaded()
{
    TspSkinCustomComboBox::Loaded();
    if (designing())
        return;
    Rebuild({etUserFolder, etSpecialFolder, etBrowseItem});
    LoadItemIndex();
}

void TKZMDirectoryComboBox::SetBrowseDialog(const TBrowseDialog* dialog)
{
    if (!dialog || dialog == browseDialog_.get())
        return;
    browseDialog_->Assign(dialog);
}

void TKZMDirectoryComboBox::SetRegistryKey(const std::string& key)
{
    if (key == registryKey_)
        return;
    registryKey_ = key;
    // Only the user folders depend on the key, so the special folders and the browse item stay.
    Rebuild({etUserFolder});
    LoadItemIndex();
}

void TKZMDirectoryComboBox::SetMaxFoldersCount(int count)
{
    // A negative count is ignored and the old limit kept.
    if (count < 0)
        return;
    maxFoldersCount_ = count;
    DeleteUnnecessaryFolders();
}

const DIRINFO* TKZMDirectoryComboBox::Entry(int index) const
{
    // Out-of-range indices, including -1 for no selection, give nullptr.
    return index >= 0 && index < EntryCount() ? entries_[static_cast<std::size_t>(index)].info.get() : nullptr;
}

int TKZMDirectoryComboBox::FirstOf(TElementType kind) const
{
    for (int i = 0; i < EntryCount(); ++i)
        if (Entry(i) && Entry(i)->Kind == kind)
            return i;
    return -1;
}

int TKZMDirectoryComboBox::LastOf(TElementType kind) const
{
    for (int i = EntryCount() - 1; i >= 0; --i)
        if (Entry(i) && Entry(i)->Kind == kind)
            return i;
    return -1;
}

void TKZMDirectoryComboBox::AddItem(int index, const std::string& text, std::unique_ptr<DIRINFO> info)
{
    // Clamped so that a computed position of -1 or one past the end still inserts; the string and
    // its entry land at the same index.
    index = std::clamp(index, 0, EntryCount());
    Items()->Insert(index, text);
    entries_.insert(entries_.begin() + index, ListEntry{text, std::move(info)});
}

void TKZMDirectoryComboBox::removeEntry(int index)
{
    entries_.erase(entries_.begin() + index);
    Items()->Delete(index);
}

void TKZMDirectoryComboBox::Add(const std::string& displayName, const std::string& path)
{
    AddUserFolder(path, displayName);
    DeleteUnnecessaryFolders();
}

void TKZMDirectoryComboBox::Clear()
{
    entries_.clear();
    Items()->Clear();
}

void TKZMDirectoryComboBox::ClearObjects(const TElementTypes& kinds, bool alsoItems)
{
    // Walks backwards so that erasing does not shift the indices still to be visited.
    for (int i = EntryCount() - 1; i >= 0; --i) {
        const DIRINFO* info = Entry(i);
        if (!info || !kinds.Contains(info->Kind))
            continue;
        entries_.erase(entries_.begin() + i);
        if (alsoItems)
            Items()->Delete(i);
    }
}

void TKZMDirectoryComboBox::Rebuild(const TElementTypes& kinds)
{
    if (designing() || ComponentState().Contains(csLoading))
        return;
    // The selection is restored by position after the rebuild, so it may point at a different
    // entry if entries before it changed.
    const int remembered = ItemIndex();
    Items()->BeginUpdate();
    ClearObjects(kinds, true);
    // User folders come from the registry only when AutoSave is set.
    if (kinds.Contains(etUserFolder) && AutoSave)
        LoadUserFolders();
    if (kinds.Contains(etSpecialFolder))
        LoadSpecFolders();
    if (kinds.Contains(etBrowseItem))
        AddBrowseItem();
    SetItemIndex(remembered);
    Items()->EndUpdate();
}

bool TKZMDirectoryComboBox::AddUserFolder(const std::string& path, const std::string& displayName)
{
    // The folder must exist and the desktop must parse it; otherwise nothing is added and the call
    // returns false.
    if (!isDirectory(path))
        return false;
    LPITEMIDLIST pidl = ShellFolder::Desktop()->ParseDisplayName(path);
    if (!pidl)
        return false;
    auto info = std::make_unique<DIRINFO>();
    info->Path = path;
    info->DisplayName = displayName;
    info->Kind = etUserFolder;
    info->ImageIndex = KZMUTILS::ImageIndex(pidl, false, false);
    KZMUTILS::DisposePIDL(pidl);
    // Inserted at the top, so the newest user folder shows first.
    AddItem(0, displayName, std::move(info));
    return true;
}

bool TKZMDirectoryComboBox::AddSpecFolder(int csidl)
{
    LPITEMIDLIST pidl = KZMUTILS::SpecialFolderLocation(csidl);
    if (!pidl)
        return false;
    auto info = std::make_unique<DIRINFO>();
    info->Path = KZMUTILS::PIDLToPath(pidl);
    info->DisplayName = KZMUTILS::DisplayName(ShellFolder::Desktop().get(), pidl, false);
    info->ImageIndex = KZMUTILS::ImageIndex(pidl, false, false);
    info->Kind = etSpecialFolder;
    KZMUTILS::DisposePIDL(pidl);
    // A user folder the desktop names but that does not exist is no choice.
    if (!isDirectory(info->Path))
        return false;
    // Each goes right below the user folders, so the one added last shows first.
    const std::string text = info->DisplayName;
    AddItem(LastOf(etUserFolder) + 1, text, std::move(info));
    return true;
}

void TKZMDirectoryComboBox::AddBrowseItem()
{
    if (!browseDialog_->Enabled())
        return;
    auto info = std::make_unique<DIRINFO>();
    info->DisplayName = browseDialog_->BrowseItem();
    info->Kind = etBrowseItem;
    info->OnClick = [this](TObject* sender) { BrowseItemClick(sender); };
    const int lastSpecial = LastOf(etSpecialFolder);
    // Placed after the last special folder, or at the end when there is none.
    AddItem(lastSpecial >= 0 ? lastSpecial + 1 : EntryCount(), browseDialog_->BrowseItem(), std::move(info));
}

// The resulting order is My Documents, My Video, My Music, My Pictures.
void TKZMDirectoryComboBox::LoadSpecFolders()
{
    // Each goes to the same place, so the list shows them in the reverse order.
    if (specialFolders_->MyPictures())
        AddSpecFolder(CSIDL_MYPICTURES);
    if (specialFolders_->MyMusic())
        AddSpecFolder(CSIDL_MYMUSIC);
    if (specialFolders_->MyVideo())
        AddSpecFolder(CSIDL_MYVIDEO);
    if (specialFolders_->MyDocuments())
        AddSpecFolder(CSIDL_PERSONAL);
}

bool TKZMDirectoryComboBox::LoadUserFolders()
{
    if (registryKey_.empty())
        return false;
    KZMRegistry registry(HKEY_CURRENT_USER, registryKey_);
    // Never more pairs than MaxFoldersCount: with 5 values (two pairs and LastIndex) and a maximum
    // of 10, count is 2.
    const int count = std::min(maxFoldersCount_, pairsOf(valueNames(registry)));
    // Reads from the last pair down and inserts each at the top, so pair 0 ends up first, the
    // order in which SaveUserFolders writes them.
    for (int n = count - 1; n >= 0; --n) {
        const std::string displayName = registry.ReadString(kItemDisplayName + std::to_string(n), "");
        const std::string path = registry.ReadString(kItemPath + std::to_string(n), "");
        AddUserFolder(path, displayName);
    }
    DeleteUnnecessaryFolders();
    return true;
}

bool TKZMDirectoryComboBox::SaveUserFolders()
{
    if (registryKey_.empty())
        return false;
    // Without AutoSave the stored folders are left untouched, but the call still reports success.
    if (!AutoSave)
        return true;
    KZMRegistry registry(HKEY_CURRENT_USER, registryKey_);
    int kept = 0;
    for (int i = 0; i < EntryCount(); ++i)
        kept += Entry(i)->Kind == etUserFolder ? 1 : 0;
    // The old pairs go first; those the folders below write again are only overwritten.
    const std::vector<std::string> stored = valueNames(registry);
    std::set<std::string> present;
    for (const std::string& name : stored)
        present.insert(folded(name));
    std::vector<std::string> stale;
    // Example: with 3 pairs stored and 1 user folder kept, pairs 1 and 2 are deleted and pair 0 is
    // overwritten below; names are matched case-folded.
    for (int n = kept; n < pairsOf(stored); ++n)
        for (const std::string& prefix : {kItemPath, kItemDisplayName})
            if (present.count(folded(prefix + std::to_string(n))))
                stale.push_back(prefix + std::to_string(n));
    registry.DeleteValues(stale);
    int k = 0;
    // Written in list order, with the top folder as pair 0.
    for (int i = 0; i < EntryCount(); ++i) {
        const DIRINFO* info = Entry(i);
        if (info->Kind != etUserFolder)
            continue;
        registry.WriteString(kItemPath + std::to_string(k), info->Path);
        registry.WriteString(kItemDisplayName + std::to_string(k), info->DisplayName);
        ++k;
    }
    return true;
}

void TKZMDirectoryComboBox::LoadItemIndex()
{
    if (registryKey_.empty())
        return;
    KZMRegistry registry(HKEY_CURRENT_USER, registryKey_);
    // With no stored value the current selection is kept; SetItemIndex maps a stored index that is
    // out of range to the default.
    SetItemIndex(registry.ReadInteger(kLastIndex, ItemIndex()));
}

void TKZMDirectoryComboBox::SaveItemIndex()
{
    if (registryKey_.empty())
        return;
    // Writes lastIndex_, which SetItemIndex and ItemClick keep up to date.
    KZMRegistry(HKEY_CURRENT_USER, registryKey_).WriteInteger(kLastIndex, lastIndex_);
}

void TKZMDirectoryComboBox::DoSave()
{
    SaveItemIndex();
    SaveUserFolders();
}

void TKZMDirectoryComboBox::DeleteUnnecessaryFolders()
{
    int count = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        if (Entry(i)->Kind != etUserFolder)
            continue;
        // Removes at most one entry per call: the first user folder past the limit, which is the
        // one just below the newest MaxFoldersCount folders.
        if (++count > maxFoldersCount_) {
            removeEntry(i);
            return;
        }
    }
}

void TKZMDirectoryComboBox::SetItemIndex(int index)
{
    // Any index out of range falls back to the default selection.
    if (index < 0 || index >= Items()->Count())
        index = 0;
    if (index == 0)
        SetDefaultItemIndex();
    else
        TspSkinCustomComboBox::SetItemIndex(index);
    lastIndex_ = ItemIndex();
}

void TKZMDirectoryComboBox::SetDefaultItemIndex()
{
    const DIRINFO* first = Entry(0);
    // Selects the first entry unless it is missing or is the browse item; in that case nothing is
    // selected.
    TspSkinCustomComboBox::SetItemIndex(first && first->Kind != etBrowseItem ? 0 : -1);
}

void TKZMDirectoryComboBox::ItemClick(TObject* sender)
{
    const int index = ItemIndex();
    // With no selection the chosen directory is cleared.
    if (index < 0) {
        directoryName_.clear();
        return;
    }
    const DIRINFO* info = Entry(index);
    if (info && info->Kind == etBrowseItem && info->OnClick) {
        // A copy: the click may change the list.
        const TNotifyEvent click = info->OnClick;
        click(sender);
    } else if (info) {
        directoryName_ = info->Path;
        // The path is shown as a hint only while the list is closed.
        if (!DroppedDown()) {
            SetHint(info->Path);
            SetShowHint(true);
        }
    }
    lastIndex_ = ItemIndex();
    if (OnItemClick)
        OnItemClick(sender);
}

void TKZMDirectoryComboBox::BrowseItemClick(TObject*)
{
    if (!browseDialog_->Enabled())
        return;
    std::string folder;
    // The dialog starts in InitDirectory if that exists, otherwise in the top entry's path; with
    // one entry or none it starts with an empty folder.
    if (EntryCount() > 1)
        folder = isDirectory(browseDialog_->InitDirectory) ? browseDialog_->InitDirectory : Entry(0)->Path;
    if (!KZMUTILS::SelectDirectory(browseDialog_->Title, folder, browseDialog_->Options,
                                   HandleAllocated() ? Handle() : nullptr)) {
        // On cancel the selection returns to the default rather than staying on the browse item.
        SetDefaultItemIndex();
        return;
    }
    Invalidate();
    for (int i = 0; i < EntryCount(); ++i) {
        // A folder already listed, matched by path or by caption, is simply selected.
        if (Entry(i)->Path == folder || entries_[static_cast<std::size_t>(i)].text == folder) {
            TspSkinCustomComboBox::SetItemIndex(i);
            return;
        }
    }
    // Otherwise the folder becomes the new top user folder, SetDefaultItemIndex selects index 0,
    // and a folder past the limit is dropped.
    AddUserFolder(folder, folder);
    SetDefaultItemIndex();
    Invalidate();
    DeleteUnnecessaryFolders();
}

void TKZMDirectoryComboBox::ComboDrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState)
{
    const DIRINFO* info = Entry(index);
    if (!info)
        return;
    int left = rect.left + 2;
    if (info->ImageIndex >= 0 && images_ && info->ImageIndex < images_->Count()) {
        // The icon is centred vertically: a rect 20 high and an image 16 high put it 2 pixels
        // below the top.
        images_->Draw(canvas, left, rect.top + (rect.Height() - images_->Height()) / 2, info->ImageIndex);
        left += images_->Width() + 3;
    }
    // The text is centred on the row's middle using the height of "Wg": a row from 10 to 30 with
    // text height 14 gives top 13.
    const int top = (rect.top + rect.bottom) / 2 - canvas->TextHeight("Wg") / 2;
    canvas->TextOut(left, top, entries_[static_cast<std::size_t>(index)].text);
}
