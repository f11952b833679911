#pragma once
// The shell's folder namespace on the file system: folders as objects that name
// and describe their items, special folders resolved to the XDG user folders,
// item icons from the desktop's icon theme gathered in one system image list,
// and the folder-browse dialog.
#include "foundation/ItemIdList.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Sets.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class TBitmap;
class TImageList;

// Attributes an item of a folder can report.
constexpr std::uint32_t SFGAO_LINK = 0x10000;
// Compressed by the file system (a file or folder with the compression flag set).
constexpr std::uint32_t SFGAO_COMPRESSED = 0x4000000;
constexpr std::uint32_t SFGAO_READONLY = 0x40000;
constexpr std::uint32_t SFGAO_HIDDEN = 0x80000;
constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;
constexpr std::uint32_t SFGAO_HASSUBFOLDER = 0x80000000;
// What EnumObjects lists: folders, other items, and hidden ones too (names starting with
// a dot). Listing always starts at the first Next.
constexpr std::uint32_t SHCONTF_FOLDERS = 0x20;
constexpr std::uint32_t SHCONTF_NONFOLDERS = 0x40;
constexpr std::uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;
constexpr std::uint32_t SHCONTF_INIT_ON_FIRST_NEXT = 0x100;
// Display-name forms.
constexpr std::uint32_t SHGDN_NORMAL = 0;
constexpr std::uint32_t SHGDN_FORPARSING = 0x8000;

// Special folders by their shell numbers. The control panel, printers, recent items,
// send-to, start menu and network folders have no folder on this system.
enum : int {
    CSIDL_DESKTOP = 0,
    CSIDL_PROGRAMS = 2,
    CSIDL_CONTROLS = 3,
    CSIDL_PRINTERS = 4,
    CSIDL_PERSONAL = 5,
    CSIDL_STARTUP = 7,
    CSIDL_RECENT = 8,
    CSIDL_SENDTO = 9,
    CSIDL_BITBUCKET = 10,
    CSIDL_STARTMENU = 11,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_DRIVES = 17,
    CSIDL_NETWORK = 18,
    CSIDL_NETHOOD = 19,
    CSIDL_FONTS = 20,
    CSIDL_TEMPLATES = 21,
    CSIDL_APPDATA = 26,
    CSIDL_MYPICTURES = 39,
};

// The items of a folder one at a time, in the order the file system keeps them.
class ShellEnumIDList {
public:
    ShellEnumIDList(std::uint32_t flags, std::filesystem::directory_iterator entries);
    // The next item as a relative list of one item (the caller owns it); null at the end,
    // also when the folder disappears or fails while it is listed.
    LPITEMIDLIST Next();

private:
    bool Wanted(const std::filesystem::directory_entry& entry) const;
    std::uint32_t flags_;
    std::filesystem::directory_iterator entries_;
};

// A folder of the namespace; the desktop is the root of the file system.
class ShellFolder {
public:
    explicit ShellFolder(std::string path);
    static std::unique_ptr<ShellFolder> Desktop();

    const std::string& Path() const { return path_; }
    // The attributes of the mask that the item (a relative list) has; false when
    // there is no such item.
    bool GetAttributesOf(LPCITEMIDLIST pidl, std::uint32_t& attributes) const;
    // The item's name: its full path with SHGDN_FORPARSING, else its own name.
    bool GetDisplayNameOf(LPCITEMIDLIST pidl, std::uint32_t flags, std::string& name) const;
    // The sub-folder a non-empty relative list names; null when it is no folder.
    std::unique_ptr<ShellFolder> BindToObject(LPCITEMIDLIST pidl) const;
    // The folder's items that the SHCONTF_ flags ask for; null when it cannot be read.
    std::unique_ptr<ShellEnumIDList> EnumObjects(std::uint32_t flags) const;
    // The order of two relative lists in a folder view: level by level, folders before
    // other items, then names compared naturally ("2" before "10") and without regard to
    // case; negative when the first comes first, 0 only for equal lists. A list comes
    // before the lists of its items.
    int CompareIDs(LPCITEMIDLIST first, LPCITEMIDLIST second) const;
    // The absolute list of an existing item named by a path, absolute or relative to this
    // folder ("." and ".." resolved, links kept); null when there is no such item.
    LPITEMIDLIST ParseDisplayName(const std::string& name) const;

private:
    std::string path_;
};

// Options of KZMUTILS::SelectDirectory: folders that cannot be chosen.
enum KZMSelDirParam {
    sdpExcludeRemovable,
    sdpExcludeCDROM,
    sdpExcludeRAMDisk,
    sdpExcludeRemote,
    sdpExcludeDrive,
    sdpExcludeLink,
    sdpExcludeReadOnly,
};
using KZMSelDirParams = TSet<KZMSelDirParam>;

namespace KZMUTILS {

// The folder dialog over the owner window (none for null), starting at the folder;
// true with the chosen folder written into it (no trailing slash except for the
// root), false when cancelled.
bool SelectDirectory(const std::string& caption, std::string& folder, const KZMSelDirParams& options, HWND owner);
// Whether the dialog lets the folder be chosen under the options.
bool DirectorySelectable(const std::string& path, const KZMSelDirParams& options);

// The index of the item's icon in the system image list; -1 when the item is unknown.
int ImageIndex(LPCITEMIDLIST pidl, bool large, bool open);
// The system image list: the small (16-pixel) icon of every index ImageIndex has handed
// out, growing as it hands out new ones. One list for the process, owned here; the
// user-interface thread's alone.
TImageList* SystemImageList();
// The theme icon name at an index of the system image list; empty outside it.
std::string SystemIconName(int index);
// The icon at an index of the system image list as a 32-bit picture with alpha,
// 16 pixels square or, when large, 32; null outside the list.
std::unique_ptr<TBitmap> SystemIcon(int index, bool large);

bool IsFolder(const ShellFolder* folder, LPCITEMIDLIST pidl);
// The order CompareIDs gives two names of one folder that are both folders or both not:
// natural ("2" before "10") and without regard to case; 0 only for equal names.
int CompareItemNames(const std::string& a, const std::string& b);
bool HasChildrenFolders(const ShellFolder* folder, LPCITEMIDLIST pidl);
// The item's display name; "0" when the folder gives none.
std::string DisplayName(const ShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing);
// The name of an absolute item, asked of its parent folder. The list is cut before
// its last item for the moment of the bind and restored before returning.
std::string DisplayNameABS(const ShellFolder* folder, LPITEMIDLIST pidl, bool forParsing);

// The file-system path of a special folder; empty when it has none.
std::string SpecialFolderPath(int csidl);
// The absolute item-id list of a special folder; null when it has none.
LPITEMIDLIST SpecialFolderLocation(int csidl);

} // namespace KZMUTILS
