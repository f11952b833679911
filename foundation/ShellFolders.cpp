/*
 * Models shell folders over the Linux file system. Item lists map to paths through KZMUTILS
 * helpers. A ShellFolder stands for one directory path and answers attributes, display names,
 * enumeration, ordering and binding for items below it, while ShellEnumIDList walks a directory
 * iterator. The file also provides the folder dialog, selection rules by drive type and
 * attributes, and special folders mapped to Qt standard locations. Icons are tracked by index into
 * a process-wide list of theme icon names that only grows. The image list is built lazily from
 * those names and gains one image each time a new name is registered, so image positions match
 * name indexes.
 */
#include "foundation/ShellFolders.h"

#include "foundation/DriveUtils.h"
#include "foundation/MountTable.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QIcon>
#include <QPainter>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string joinPath(const std::string& base, LPCITEMIDLIST pidl) { return KZMUTILS::PIDLToPath(pidl, base); }

// A list of size 2 or less is taken as holding no items, so binding to it is refused.
bool hasItems(LPCITEMIDLIST pidl) { return pidl && KZMUTILS::PIDLSize(pidl) > 2; }

bool hasSubfolder(const std::string& path)
{
    // The scan stops at the first directory found, and it follows links, so a link to a directory
    // counts. An error ends the scan with false, while entries denied by permissions are skipped.
    std::error_code ec;
    for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_directory(ec))
            return true;
    return false;
}

// Whether the file system compresses the file or folder (its compression flag).
bool isCompressed(const std::string& path)
{
    // No blocking on a pipe or device, no following a link into another file system's node.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A path that cannot be opened counts as uncompressed.
    if (fd < 0)
        return false;
    int flags = 0;
    // When the file system keeps no such flags the ioctl fails, and that also answers false.
    bool compressed = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_COMPR_FL);
    close(fd);
    return compressed;
}

// The names of a list's items, first to last.
std::vector<std::string> itemNames(LPCITEMIDLIST pidl)
{
    std::vector<std::string> names;
    // Each item begins with a 2-byte size that counts itself, and its name bytes follow. For
    // example, an item of size 7 gives a 5-byte name, and the walk moves 7 bytes on. A size below
    // 2 ends the list.
    const auto* item = reinterpret_cast<const std::uint8_t*>(pidl);
    while (item) {
        const std::uint16_t cb = KZMUTILS::ItemIDSize(item);
        if (cb < 2)
            break;
        names.emplace_back(reinterpret_cast<const char*>(item) + 2, cb - 2);
        item += cb;
    }
    return names;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Two runs of text without regard to case. Plain ASCII, as most file names are, is folded in
// place, as Qt folds it; anything else goes through Qt's case folding.
int compareTextRuns(std::string_view a, std::string_view b)
{
    // If either run holds a non-ASCII byte, both runs go through QString's case-insensitive
    // comparison.
    if (!isAscii(a) || !isAscii(b)) {
        return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
            .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive);
    }
    // For example, "abc" against "ABD" folds to c against d and gives -1. When one run is a prefix
    // of the other, the shorter one sorts first.
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        const char x = asciiLower(a[k]), y = asciiLower(b[k]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Natural, case-insensitive order of two names: runs of digits compare by their value,
// the rest as text without regard to case. Names that still tie (case or leading zeros
// apart) are ordered by their bytes, so only equal names compare equal.
int compareNames(const std::string& a, const std::string& b)
{
    // Each name is cut into alternating runs of digits and non-digits. A run is compared
    // numerically only when both sides are digit runs; a digit run against a text run is compared
    // as text. For example, "file9" against "file10": the runs "file" tie, then "9" has fewer
    // significant digits than "10", giving -1.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = isDigit(a[i]) && isDigit(b[j]);
        std::size_t ei = i, ej = j;
        while (ei < a.size() && isDigit(a[ei]) == isDigit(a[i]))
            ++ei;
        while (ej < b.size() && isDigit(b[ej]) == isDigit(b[j]))
            ++ej;
        int order = 0;
        if (digits) {
            // Leading zeros are skipped, but at least one digit is kept. Equal significant lengths
            // then compare digit by digit, so "007" and "7" tie here.
            std::size_t zi = i, zj = j;
            while (zi + 1 < ei && a[zi] == '0')
                ++zi;
            while (zj + 1 < ej && b[zj] == '0')
                ++zj;
            if (ei - zi != ej - zj)
                order = ei - zi < ej - zj ? -1 : 1;
            else
                order = a.compare(zi, ei - zi, b, zj, ej - zj);
        } else {
            order = compareTextRuns(std::string_view(a).substr(i, ei - i), std::string_view(b).substr(j, ej - j));
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    // The name with runs left over sorts later; for example, "abc" comes before "abc1".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Only a full tie reaches this point. For example, "a007" against "a7" compares '0' with '7'
    // and gives -1.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

// --- Drives: on this system, the mounts that hold paths.

// The mount point of the mount that holds the path; empty when none does.
std::string mountPointOf(const std::string& path)
{
    // The mount table is read afresh on each call, so the answer follows the mounts as they are
    // now.
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<KZMUTILS::TMountEntry> table = KZMUTILS::ParseMountTable(text.str());
    const KZMUTILS::TMountEntry* mount = KZMUTILS::FindMount(table, path);
    return mount ? mount->mountPoint : std::string();
}

// --- The system image list: one entry per theme icon name.

std::vector<std::string>& systemIcons()
{
    // An icon's index is its position in this list, and names are never removed, so indexes
    // already handed out stay valid.
    static std::vector<std::string> names;
    return names;
}

// The shared list of small icons, which keeps the icons' alpha.
class SystemImages : public TImageList {
public:
    SystemImages() : TImageList(nullptr) { SetSize(16, 16); }
    void Append(int index)
    {
        // The image is drawn from the name already registered at this index, so the name must be
        // pushed before Append is called.
        std::unique_ptr<TBitmap> icon = KZMUTILS::SystemIcon(index, false);
        AddImages(*icon->Surface());
    }
};

std::unique_ptr<SystemImages>& systemImages()
{
    // This stays null until SystemImageList first asks for it. Until then only names are recorded.
    static std::unique_ptr<SystemImages> list;
    return list;
}

// A name is registered once. When the image list already exists, its image is appended at once so
// the image's position equals the new index.
int systemIconIndex(const std::string& name)
{
    auto& names = systemIcons();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return static_cast<int>(it - names.begin());
    names.push_back(name);
    const int index = static_cast<int>(names.size() - 1);
    if (systemImages())
        systemImages()->Append(index);
    return index;
}

std::string iconNameFor(const std::string& path, bool open)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // A directory that is the mount point of its own mount is shown as a drive, with the icon
        // chosen by drive type.
        if (path == mountPointOf(path)) {
            switch (KZMUTILS::GetDriveType(path)) {
            case KZMUTILS::DRIVE_REMOVABLE: return "drive-removable-media";
            case KZMUTILS::DRIVE_CDROM: return "drive-optical";
            case KZMUTILS::DRIVE_REMOTE: return "folder-remote";
            default: return "drive-harddisk";
            }
        }
        return open ? "folder-open" : "folder";
    }
    // A path that is not a directory gets the icon name of its MIME type.
    QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    return type.iconName().toStdString();
}

// --- The folder dialog.

class FolderDialog : public QFileDialog {
public:
    FolderDialog(QWidget* owner, const QString& caption, const KZMSelDirParams& options)
        : QFileDialog(owner, caption), options_(options)
    {
        // The non-native dialog is needed: it is what makes the grid layout and the button box
        // reachable from this code.
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        setOption(QFileDialog::DontUseNativeDialog);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        // The status line under the folder view shows the folder OK would choose.
        status_ = new QLabel(this);
        // The label goes in a new last row spanning every column. Under any other layout it stays
        // hidden.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(status_, grid->rowCount(), 0, 1, grid->columnCount());
        else
            status_->hide();
        // Both a change of highlight and entering a folder change what OK would choose, so both
        // re-check it.
        connect(this, &QFileDialog::currentChanged, this, [this](const QString&) { UpdateChoice(); });
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString&) { UpdateChoice(); });
    }

    // The folder OK would choose: the highlighted one, else the one shown.
    QString Candidate() const
    {
        QStringList chosen = selectedFiles();
        return chosen.isEmpty() ? directory().absolutePath() : chosen.first();
    }

    QPushButton* OkButton() const
    {
        auto* box = findChild<QDialogButtonBox*>();
        // In directory mode the dialog's accept button carries the Open role.
        return box ? box->button(QDialogButtonBox::Open) : nullptr;
    }

    void UpdateChoice()
    {
        QString candidate = Candidate();
        bool selectable = KZMUTILS::DirectorySelectable(candidate.toStdString(), options_);
        // A folder that may not be chosen shows an empty status line and disables OK.
        status_->setText(selectable ? candidate : QString());
        if (!selectable && OkButton())
            OkButton()->setEnabled(false);
    }

    void accept() override
    {
        // This check runs again here because OK can be reached while the candidate is one the
        // options exclude. The dialog then stays open and only refreshes the status.
        if (KZMUTILS::DirectorySelectable(Candidate().toStdString(), options_))
            QFileDialog::accept();
        else
            UpdateChoice();
    }

private:
    KZMSelDirParams options_;
    QLabel* status_ = nullptr;
};

struct SpecialFolder {
    int csidl;
    QStandardPaths::StandardLocation location;
    const char* below; // appended to the location; nullptr for the location itself
};

} // namespace

ShellFolder::ShellFolder(std::string path) : path_(std::move(path))
{
    // An empty path stands for the root.
    if (path_.empty())
        path_ = "/";
}

std::unique_ptr<ShellFolder> ShellFolder::Desktop() { return std::make_unique<ShellFolder>("/"); }

// The attributes are both input and output. The caller sets the bits it asks about and gets back
// only those that apply. For example, asking SFGAO_FOLDER|SFGAO_LINK for a link to a directory
// keeps both. The subfolder scan and the compression ioctl run only when their bits are asked for.
bool ShellFolder::GetAttributesOf(LPCITEMIDLIST pidl, std::uint32_t& attributes) const
{
    if (!pidl)
        return false;
    const std::string path = joinPath(path_, pidl);
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0)
        return false;
    struct stat target = link;
    bool isLink = S_ISLNK(link.st_mode);
    // lstat sees the link itself, while stat describes the target. If the target is missing, the
    // link's own data stands in.
    if (isLink && stat(path.c_str(), &target) != 0)
        target = link; // a dangling link is still an item
    std::uint32_t found = SFGAO_FILESYSTEM;
    if (S_ISDIR(target.st_mode))
        found |= SFGAO_FOLDER;
    if (isLink)
        found |= SFGAO_LINK;
    // Read-only is judged by the owner's write bit alone.
    if (!(target.st_mode & S_IWUSR))
        found |= SFGAO_READONLY;
    std::string name = fs::path(path).filename().string();
    // A lone "." is not hidden, but any longer name starting with a dot is.
    if (name.size() > 1 && name[0] == '.')
        found |= SFGAO_HIDDEN;
    if ((attributes & SFGAO_HASSUBFOLDER) && S_ISDIR(target.st_mode) && hasSubfolder(path))
        found |= SFGAO_HASSUBFOLDER;
    if ((attributes & SFGAO_COMPRESSED) && (S_ISREG(target.st_mode) || S_ISDIR(target.st_mode)) && isCompressed(path))
        found |= SFGAO_COMPRESSED;
    attributes &= found;
    return true;
}

bool ShellFolder::GetDisplayNameOf(LPCITEMIDLIST pidl, std::uint32_t flags, std::string& name) const
{
    if (!pidl)
        return false;
    const std::string path = joinPath(path_, pidl);
    std::error_code ec;
    // symlink_status is used so a dangling link still has a name.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return false;
    if (flags & SHGDN_FORPARSING) {
        name = path;
    } else {
        std::string own = fs::path(path).filename().string();
        // The root has no last component, so its full path "/" is used as its name.
        name = own.empty() ? path : own;
    }
    return true;
}

ShellEnumIDList::ShellEnumIDList(std::uint32_t flags, fs::directory_iterator entries)
    : flags_(flags), entries_(std::move(entries))
{
}

bool ShellEnumIDList::Wanted(const fs::directory_entry& entry) const
{
    const std::string name = entry.path().filename().string();
    // Dot files are left out unless SHCONTF_INCLUDEHIDDEN is set. An entry whose type cannot be
    // read is treated as a non-folder.
    if (!(flags_ & SHCONTF_INCLUDEHIDDEN) && !name.empty() && name[0] == '.')
        return false;
    std::error_code ec;
    const bool folder = entry.is_directory(ec); // follows links, as the attributes do
    return (flags_ & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) != 0;
}

LPITEMIDLIST ShellEnumIDList::Next()
{
    std::error_code ec;
    // Skipped entries advance through the loop's own increment, and an error there ends the walk
    // with null.
    for (; entries_ != fs::directory_iterator(); entries_.increment(ec)) {
        if (ec)
            return nullptr;
        if (!Wanted(*entries_))
            continue;
        // The item is a one-level list, named relative to the enumerated folder.
        LPITEMIDLIST item = KZMUTILS::PathToPIDL("/" + entries_->path().filename().string());
        // The iterator moves on before returning, so the next call resumes after this entry. If
        // advancing fails, the iterator is reset to the end and enumeration stops.
        entries_.increment(ec);
        if (ec)
            entries_ = fs::directory_iterator();
        return item;
    }
    return nullptr;
}

std::unique_ptr<ShellEnumIDList> ShellFolder::EnumObjects(std::uint32_t flags) const
{
    std::error_code ec;
    fs::directory_iterator entries(path_, ec);
    // This answers null when the directory cannot be opened.
    if (ec)
        return nullptr;
    return std::make_unique<ShellEnumIDList>(flags, std::move(entries));
}

int ShellFolder::CompareIDs(LPCITEMIDLIST first, LPCITEMIDLIST second) const
{
    const std::vector<std::string> a = itemNames(first);
    const std::vector<std::string> b = itemNames(second);
    // For the root the prefix is empty, so joined paths read "/name" rather than "//name".
    std::string prefix = path_ == "/" ? std::string() : path_;
    // Levels with equal names extend the prefix. The first level that differs decides the order: a
    // folder on disk sorts before a non-folder, then names go in natural order. When one list is a
    // prefix of the other, the shorter one comes first.
    for (std::size_t level = 0; level < a.size() && level < b.size(); ++level) {
        if (a[level] == b[level]) {
            prefix += "/" + a[level];
            continue;
        }
        std::error_code ec;
        const bool folderA = fs::is_directory(prefix + "/" + a[level], ec);
        const bool folderB = fs::is_directory(prefix + "/" + b[level], ec);
        if (folderA != folderB)
            return folderA ? -1 : 1;
        return compareNames(a[level], b[level]);
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

LPITEMIDLIST ShellFolder::ParseDisplayName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Relative names are taken against this folder. lexically_normal removes "." and ".." without
    // touching the disk. Trailing slashes are then dropped, but "/" is kept.
    fs::path path = name[0] == '/' ? fs::path(name) : fs::path(path_) / name;
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(normal, ec)))
        return nullptr;
    return KZMUTILS::PathToPIDL(normal);
}

std::unique_ptr<ShellFolder> ShellFolder::BindToObject(LPCITEMIDLIST pidl) const
{
    if (!hasItems(pidl))
        return nullptr;
    const std::string path = joinPath(path_, pidl);
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return nullptr;
    return std::make_unique<ShellFolder>(path);
}

namespace KZMUTILS {

bool DirectorySelectable(const std::string& path, const KZMSelDirParams& options)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // canonical resolves links. When it fails, as for a missing path, only sdpExcludeRemote
    // decides the answer.
    fs::path resolved = fs::canonical(path, ec);
    if (ec)
        return !options.Contains(sdpExcludeRemote);
    const int drive = GetDriveType(resolved.string());
    if ((drive == DRIVE_REMOVABLE && options.Contains(sdpExcludeRemovable)) ||
        (drive == DRIVE_CDROM && options.Contains(sdpExcludeCDROM)) ||
        (drive == DRIVE_RAMDISK && options.Contains(sdpExcludeRAMDisk)) ||
        ((drive == DRIVE_REMOTE || drive == DRIVE_NO_ROOT_DIR) && options.Contains(sdpExcludeRemote)))
        return false;
    if (options.Contains(sdpExcludeDrive) && resolved.string() == mountPointOf(resolved.string()))
        return false;
    if (options.Contains(sdpExcludeLink) || options.Contains(sdpExcludeReadOnly)) {
        // The trailing slash is trimmed so lstat looks at a link itself rather than resolving
        // through it to the directory.
        std::string trimmed = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
        LPITEMIDLIST pidl = PathToPIDL(trimmed);
        std::uint32_t attributes = SFGAO_LINK | SFGAO_READONLY;
        bool answered = pidl && ShellFolder::Desktop()->GetAttributesOf(pidl, attributes);
        DisposePIDL(pidl);
        // If the attributes cannot be read, the path is not excluded on their account.
        if (answered && (((attributes & SFGAO_LINK) && options.Contains(sdpExcludeLink)) ||
                         ((attributes & SFGAO_READONLY) && options.Contains(sdpExcludeReadOnly))))
            return false;
    }
    return true;
}

bool SelectDirectory(const std::string& caption, std::string& folder, const KZMSelDirParams& options, HWND owner)
{
    TWinControl* ownerControl = owner ? FindControl(owner) : nullptr;
    FolderDialog dialog(ownerControl ? WidgetOf(ownerControl) : nullptr, QString::fromStdString(caption), options);
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
    // This first call sets the status line and OK for the starting folder before the dialog is
    // shown.
    dialog.UpdateChoice();
    {
        const TNestedWait wait;
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    std::string chosen = dialog.Candidate().toStdString();
    if (chosen.empty())
        return false;
    // Trailing slashes are trimmed, keeping "/". The folder is changed only when the dialog
    // returns a choice.
    while (chosen.size() > 1 && chosen.back() == '/')
        chosen.pop_back();
    folder = chosen;
    return true;
}

int ImageIndex(LPCITEMIDLIST pidl, bool /*large*/, bool open)
{
    // One list serves both sizes: an index names an icon, its size is chosen when drawn.
    if (!pidl)
        return -1;
    std::string path = PIDLToPath(pidl);
    std::error_code ec;
    // A missing path has no icon and answers -1.
    if (!fs::exists(path, ec))
        return -1;
    return systemIconIndex(iconNameFor(path, open));
}

TImageList* SystemImageList()
{
    auto& list = systemImages();
    if (!list) {
        // The list is built once, holding every name registered so far. Later names are appended
        // by systemIconIndex.
        list = std::make_unique<SystemImages>();
        for (int index = 0; index < static_cast<int>(systemIcons().size()); ++index)
            list->Append(index);
    }
    return list.get();
}

std::string SystemIconName(int index)
{
    const auto& names = systemIcons();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

std::unique_ptr<TBitmap> SystemIcon(int index, bool large)
{
    const std::string name = SystemIconName(index);
    if (name.empty())
        return nullptr;
    // The desktop's theme draws the icon; without a theme the style's own folder,
    // drive or file picture stands in.
    QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull()) {
        QFileIconProvider provider;
        // rfind with position 0 is a prefix test, so any name starting with "drive" or "folder"
        // takes that fallback picture.
        bool drive = name.rfind("drive", 0) == 0;
        bool folder = name.rfind("folder", 0) == 0;
        icon = provider.icon(drive    ? QFileIconProvider::Drive
                             : folder ? QFileIconProvider::Folder
                                      : QFileIconProvider::File);
    }
    const int size = large ? 32 : 16;
    auto bitmap = std::make_unique<TBitmap>(size, size);
    // The bitmap is filled transparent before painting, so the icon keeps its alpha.
    bitmap->SetPixelFormat(pf32bit);
    QImage* surface = bitmap->Surface();
    surface->fill(Qt::transparent);
    QPainter painter(surface);
    icon.paint(&painter, QRect(0, 0, size, size));
    return bitmap;
}

int CompareItemNames(const std::string& a, const std::string& b) { return compareNames(a, b); }

bool IsFolder(const ShellFolder* folder, LPCITEMIDLIST pidl)
{
    // Only the folder bit is asked for, so neither the subfolder scan nor the compression check
    // runs.
    std::uint32_t attributes = SFGAO_FOLDER;
    return folder && folder->GetAttributesOf(pidl, attributes) && (attributes & SFGAO_FOLDER);
}

bool HasChildrenFolders(const ShellFolder* folder, LPCITEMIDLIST pidl)
{
    std::uint32_t attributes = SFGAO_HASSUBFOLDER;
    return folder && folder->GetAttributesOf(pidl, attributes) && (attributes & SFGAO_HASSUBFOLDER);
}

std::string DisplayName(const ShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing)
{
    std::string name;
    if (folder && folder->GetDisplayNameOf(pidl, forParsing ? SHGDN_FORPARSING : SHGDN_NORMAL, name))
        return name;
    // The text "0" is answered when there is no folder or the name cannot be read.
    return "0";
}

std::string DisplayNameABS(const ShellFolder* folder, LPITEMIDLIST pidl, bool forParsing)
{
    // The absolute list is split into a parent and its last item: ending the list early lets the
    // parent be bound, and the size is put back straight after.
    LPITEMIDLIST last = StripLastID(pidl);
    std::unique_ptr<ShellFolder> parent;
    if (folder && last && ItemIDSize(last) != 0) {
        const std::uint16_t cb = ItemIDSize(last);
        SetItemIDSize(last, 0); // the list ends before its last item for a moment
        parent = folder->BindToObject(pidl);
        SetItemIDSize(last, cb);
    }
    // When no parent is bound, as for a one-item list or a non-directory parent, the whole list is
    // asked of the folder itself.
    if (parent)
        return DisplayName(parent.get(), last, forParsing);
    return DisplayName(folder, pidl, forParsing);
}

std::string SpecialFolderPath(int csidl)
{
    static const SpecialFolder table[] = {
        {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation, nullptr},
        {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation, nullptr},
        {CSIDL_MYMUSIC, QStandardPaths::MusicLocation, nullptr},
        {CSIDL_MYVIDEO, QStandardPaths::MoviesLocation, nullptr},
        {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation, nullptr},
        {CSIDL_FONTS, QStandardPaths::FontsLocation, nullptr},
        {CSIDL_APPDATA, QStandardPaths::GenericDataLocation, nullptr},
        {CSIDL_PROGRAMS, QStandardPaths::ApplicationsLocation, nullptr},
        {CSIDL_BITBUCKET, QStandardPaths::GenericDataLocation, "Trash"},
        {CSIDL_STARTUP, QStandardPaths::GenericConfigLocation, "autostart"},
        {CSIDL_TEMPLATES, QStandardPaths::TemplatesLocation, nullptr},
    };
    // Both the desktop and the drives map to the root.
    if (csidl == CSIDL_DESKTOP || csidl == CSIDL_DRIVES)
        return "/";
    for (const SpecialFolder& f : table) {
        if (f.csidl != csidl)
            continue;
        std::string path = QStandardPaths::writableLocation(f.location).toStdString();
        // An empty location gives an empty path, with nothing appended. An unlisted csidl also
        // gives an empty path.
        if (path.empty())
            return {};
        return f.below ? path + "/" + f.below : path;
    }
    return {};
}

LPITEMIDLIST SpecialFolderLocation(int csidl)
{
    std::string path = SpecialFolderPath(csidl);
    // Null is answered when the folder has no path.
    return path.empty() ? nullptr : PathToPIDL(path);
}

} // namespace KZMUTILS
