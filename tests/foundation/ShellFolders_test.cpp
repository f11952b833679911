/*
 * Exercises the shell-folder layer against a real temporary directory: folder and child tests,
 * display names, which folders may be chosen, system icon indexes, enumeration, item ordering,
 * name parsing, attributes, special folders and the folder-choosing dialog. Items are passed as
 * item ID lists built by fromPath and held in Pidl objects. Most lists are relative to the
 * fixture's ShellFolder; those given to the desktop folder or to ImageIndex are absolute. The
 * dialog tests queue a timer before calling SelectDirectory, so their checks run inside the
 * dialog's modal loop. Tests that change permissions or environment variables set them back before
 * returning, so later tests see the original state.
 */
#include "foundation/ShellFolders.h"
#include "tests/foundation/PidlHarness.h"
#include "tests/support/TempDir.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

using namespace pidltest;

namespace {

// root/sub/inner/, root/empty/, root/file.txt, root/link -> sub
class ShellFolderTree : public testing::Test {
protected:
    // Each test gets a fresh tree, so items a test adds, such as extra files or a locked folder,
    // never reach the others.
    void SetUp() override
    {
        fs::create_directories(dir_.file("sub/inner"));
        fs::create_directories(dir_.file("empty"));
        dir_.write("file.txt", "text");
        // The link points at sub, so it must behave as a folder with children even though it is
        // not a real directory.
        fs::create_directory_symlink(dir_.file("sub"), dir_.file("link"));
        // The root folder is built after the tree exists, so every relative list below names a
        // real item.
        root_ = std::make_unique<ShellFolder>(dir_.path());
    }
    testsupport::TempDir dir_;
    std::unique_ptr<ShellFolder> root_;
};

TEST_F(ShellFolderTree, FolderTestsAskTheFolder)
{
    struct Case {
        std::string relative;
        bool folder;
        bool children;
    };
    // The expected values follow the tree: inner has no subfolders, empty has none, and a missing
    // item is neither a folder nor has children.
    const Case cases[] = {
        {"/sub", true, true},  {"/empty", true, false},     {"/file.txt", false, false},
        {"/link", true, true}, {"/sub/inner", true, false}, {"/missing", false, false},
    };
    for (const Case& c : cases) {
        Pidl pidl = fromPath(c.relative);
        EXPECT_EQ(KZMUTILS::IsFolder(root_.get(), pidl.get()), c.folder) << c.relative;
        EXPECT_EQ(KZMUTILS::HasChildrenFolders(root_.get(), pidl.get()), c.children) << c.relative;
    }
    // A null folder or a null list gives false rather than a crash.
    EXPECT_FALSE(KZMUTILS::IsFolder(nullptr, fromPath("/sub").get()));
    EXPECT_FALSE(KZMUTILS::IsFolder(root_.get(), nullptr));
}

TEST_F(ShellFolderTree, DisplayNamesInNormalAndParsingForm)
{
    struct Case {
        std::string relative;
        bool parsing;
        std::string name;
    };
    const std::string root = dir_.path();
    // An item that cannot be resolved is named "0" in both the normal and the parsing form.
    const Case cases[] = {
        {"/sub/inner", false, "inner"},   {"/sub/inner", true, root + "/sub/inner"},
        {"/file.txt", false, "file.txt"}, {"/missing", false, "0"},
        {"/missing", true, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KZMUTILS::DisplayName(root_.get(), fromPath(c.relative).get(), c.parsing), c.name) << c.relative;
    EXPECT_EQ(KZMUTILS::DisplayName(nullptr, fromPath("/sub").get(), false), "0");
}

TEST_F(ShellFolderTree, DisplayNameOfAbsoluteListAsksItsParentAndRestoresTheList)
{
    auto desktop = ShellFolder::Desktop();
    const std::string root = dir_.path();
    struct Case {
        std::string path;
        bool parsing;
        std::string name;
    };
    const Case cases[] = {
        {root + "/sub/inner", false, "inner"},
        {root + "/sub/inner", true, root + "/sub/inner"},
        {root + "/file.txt", false, "file.txt"},
        {root + "/gone/file", false, "0"},
        {"/", true, "/"},
    };
    for (const Case& c : cases) {
        Pidl pidl = fromPath(c.path);
        // The raw bytes are copied first because DisplayNameABS works on the caller's absolute
        // list; the check after the call shows it leaves the list byte for byte as it was.
        std::string before(reinterpret_cast<char*>(pidl.get()), KZMUTILS::PIDLSize(pidl.get()));
        EXPECT_EQ(KZMUTILS::DisplayNameABS(desktop.get(), pidl.get(), c.parsing), c.name) << c.path;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pidl.get()), KZMUTILS::PIDLSize(pidl.get())), before);
    }
    // A one-item list is named by the given folder itself.
    Pidl top = fromPath("/" + fs::path(root).relative_path().begin()->string());
    // The one-item list is the first component of the temporary root, for example "tmp" for a root
    // under "/tmp". The desktop folder names it directly, without looking up a parent.
    EXPECT_EQ(KZMUTILS::DisplayNameABS(desktop.get(), top.get(), false),
              fs::path(root).relative_path().begin()->string());
    EXPECT_EQ(KZMUTILS::DisplayNameABS(desktop.get(), nullptr, false), "0");
}

TEST_F(ShellFolderTree, OptionsDecideWhichFoldersCanBeChosen)
{
    fs::create_directories(dir_.file("locked"));
    fs::permissions(dir_.file("locked"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    struct Case {
        std::string path;
        KZMSelDirParams options;
        bool selectable;
    };
    // Each option excludes only its own kind: "/" counts as a drive, the link is refused only when
    // links are excluded, the locked folder only when read-only ones are, and a missing or empty
    // path is never selectable.
    const Case cases[] = {
        {"/", {}, true},
        {"/", {sdpExcludeDrive}, false},
        {dir_.file("sub"), {sdpExcludeDrive}, true},
        {dir_.file("link"), {sdpExcludeLink}, false},
        {dir_.file("link"), {sdpExcludeReadOnly}, true},
        {dir_.file("locked"), {sdpExcludeReadOnly}, false},
        {dir_.file("locked"), {sdpExcludeLink}, true},
        {dir_.file("missing"), {sdpExcludeRemote}, false},
        {"", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KZMUTILS::DirectorySelectable(c.path, c.options), c.selectable) << c.path;
    // This runs only where /dev/shm exists and is treated as a RAM disk; it must then not be taken
    // for a removable or CD-ROM drive.
    if (fs::is_directory("/dev/shm") && !KZMUTILS::DirectorySelectable("/dev/shm", {sdpExcludeRAMDisk})) {
        EXPECT_TRUE(KZMUTILS::DirectorySelectable("/dev/shm", {sdpExcludeRemovable, sdpExcludeCDROM}));
    }
    fs::permissions(dir_.file("locked"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ShellFolderTree, IconIndexesComeFromOneSystemImageList)
{
    const std::string root = dir_.path();
    int folder = KZMUTILS::ImageIndex(fromPath(root + "/sub").get(), false, false);
    int open = KZMUTILS::ImageIndex(fromPath(root + "/sub").get(), true, true);
    int text = KZMUTILS::ImageIndex(fromPath(root + "/file.txt").get(), false, false);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(KZMUTILS::SystemIconName(folder), "folder");
    EXPECT_EQ(KZMUTILS::SystemIconName(open), "folder-open");
    EXPECT_EQ(KZMUTILS::SystemIconName(text), "text-plain");
    EXPECT_EQ(KZMUTILS::ImageIndex(fromPath(root + "/empty").get(), true, false), folder);
    // Missing items and a null list give -1, and SystemIconName gives an empty name for any index
    // outside the list.
    EXPECT_EQ(KZMUTILS::ImageIndex(fromPath(root + "/missing").get(), false, false), -1);
    EXPECT_EQ(KZMUTILS::ImageIndex(nullptr, false, false), -1);
    EXPECT_EQ(KZMUTILS::SystemIconName(-1), "");
    EXPECT_EQ(KZMUTILS::SystemIconName(100000), "");

    for (bool large : {false, true}) {
        auto icon = KZMUTILS::SystemIcon(folder, large);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Width(), large ? 32 : 16);
        EXPECT_EQ(icon->Height(), large ? 32 : 16);
        int opaque = 0;
        for (int y = 0; y < icon->Height(); ++y)
            for (int x = 0; x < icon->Width(); ++x)
                opaque += icon->ScanLine(y)[x * 4 + 3] != 0;
        EXPECT_GT(opaque, 0);
        EXPECT_LT(opaque, icon->Width() * icon->Height() + 1);
    }
    EXPECT_FALSE(KZMUTILS::SystemIcon(-1, false));
}

// The names an enumeration gives, sorted.
std::vector<std::string> listed(ShellEnumIDList* items)
{
    // Each item handed out by Next is turned into its path relative to the enumerated folder, then
    // disposed here, so the caller owns every item.
    std::vector<std::string> names;
    while (LPITEMIDLIST item = items->Next()) {
        names.push_back(KZMUTILS::PIDLToPath(item, ""));
        KZMUTILS::DisposePIDL(item);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ShellFolderTree, EnumObjectsListsWhatTheFlagsAskFor)
{
    dir_.write(".hidden", "");
    fs::create_directory(dir_.file(".config"));
    // The dangling link points at nothing and must still be listed, as a non-folder.
    fs::create_symlink(dir_.file("nowhere"), dir_.file("dangling"));
    using Names = std::vector<std::string>;
    struct Case {
        std::uint32_t flags;
        Names names;
    };
    // Hidden entries, those starting with a dot, appear only with SHCONTF_INCLUDEHIDDEN. The link
    // to sub counts as a folder, and flags of 0 give an empty but valid enumeration.
    const Case cases[] = {
        {SHCONTF_FOLDERS, {"/empty", "/link", "/sub"}},
        {SHCONTF_NONFOLDERS, {"/dangling", "/file.txt"}},
        {SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, {"/.config", "/empty", "/link", "/sub"}},
        {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN | SHCONTF_INIT_ON_FIRST_NEXT,
         {"/.config", "/.hidden", "/dangling", "/empty", "/file.txt", "/link", "/sub"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        auto items = root_->EnumObjects(c.flags);
        ASSERT_TRUE(items);
        EXPECT_EQ(listed(items.get()), c.names) << c.flags;
    }
}

// A folder that is missing, is a plain file or cannot be read gives no enumerator at all, rather
// than an empty one.
TEST_F(ShellFolderTree, EnumObjectsOfAFolderThatCannotBeReadGivesNothing)
{
    EXPECT_FALSE(ShellFolder(dir_.file("missing")).EnumObjects(SHCONTF_FOLDERS));
    EXPECT_FALSE(ShellFolder(dir_.file("file.txt")).EnumObjects(SHCONTF_FOLDERS));
    fs::permissions(dir_.file("empty"), fs::perms::none);
    // The check runs only when the permissions really block reading, which is not the case for a
    // user such as root who ignores them.
    if (access(dir_.file("empty").c_str(), R_OK) != 0) {
        EXPECT_FALSE(ShellFolder(dir_.file("empty")).EnumObjects(SHCONTF_FOLDERS));
    }
    fs::permissions(dir_.file("empty"), fs::perms::owner_all);
}

TEST_F(ShellFolderTree, CompareIDsPutsFoldersFirstThenNamesNaturally)
{
    // These names cover the natural-order cases: digit runs compared by value (file2 before
    // file10), case-insensitive letters (a before B), and ties broken by the bytes (File10 before
    // file10, clip 007 before clip 7).
    for (const char* name : {"file2.txt", "File10.txt", "file10.txt", "a", "B", "clip 007", "clip 7"})
        dir_.write(name, "");
    fs::create_directory(dir_.file("zeta"));
    struct Case {
        std::string first;
        std::string second;
    };
    // Each first comes before its second.
    const Case cases[] = {
        {"/zeta", "/a"},
        {"/sub", "/zeta"},
        {"/file2.txt", "/file10.txt"},
        {"/a", "/B"},
        {"/File10.txt", "/file10.txt"},
        {"/clip 007", "/clip 7"},
        {"/sub", "/sub/inner"},
        {"/sub/inner", "/zeta"},
        {"/empty", "/sub/inner"},
    };
    for (const Case& c : cases) {
        Pidl first = fromPath(c.first);
        Pidl second = fromPath(c.second);
        EXPECT_LT(root_->CompareIDs(first.get(), second.get()), 0) << c.first << " " << c.second;
        EXPECT_GT(root_->CompareIDs(second.get(), first.get()), 0) << c.first << " " << c.second;
        EXPECT_EQ(root_->CompareIDs(first.get(), first.get()), 0) << c.first;
    }
}

TEST(CompareItemNames, PlainAndAccentedTextFoldCaseAsQtDoes)
{
    // Without digits the order is Qt's case-insensitive one, ties broken by the bytes.
    const std::pair<std::string, std::string> pairs[] = {
        {"_x", "a"}, {"_x", "A"}, {"[", "a"}, {"Zeta", "alpha"}, {"ab", "ABC"},
        {"abc", "ABC"}, {"\xc3\x84rger", "arger"}, {"\xc3\xa9t\xc3\xa9", "Ete"}, {"\xc3\xa9", "\xc3\x89"},
    };
    // Only the sign of a comparison is checked, because Qt's compare gives any negative or
    // positive value.
    const auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const auto& [a, b] : pairs) {
        const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
        // For example, "abc" and "ABC" fold to equal, so the byte order decides: 'a' (0x61) is
        // above 'A' (0x41) and the expected result is 1.
        const int expected = folded != 0 ? sign(folded) : sign(a.compare(b));
        EXPECT_EQ(KZMUTILS::CompareItemNames(a, b), expected) << a << " " << b;
        EXPECT_EQ(KZMUTILS::CompareItemNames(b, a), -expected) << a << " " << b;
    }
}

TEST_F(ShellFolderTree, ParseDisplayNameGivesTheAbsoluteListOfAnExistingItem)
{
    fs::create_symlink(dir_.file("nowhere"), dir_.file("dangling"));
    const std::string root = dir_.path();
    struct Case {
        std::string name;
        std::string path; // empty: no list
    };
    // A trailing slash is dropped and relative names are resolved against the fixture's folder.
    // ".." is collapsed, but a path through the link keeps the link's name. A dangling link still
    // parses, while a missing item or an empty name gives no list.
    const Case cases[] = {
        {root + "/sub/inner", root + "/sub/inner"},
        {root + "/sub/inner/", root + "/sub/inner"},
        {"sub/../file.txt", root + "/file.txt"},
        {"link/inner", root + "/link/inner"},
        {"dangling", root + "/dangling"},
        {"/", "/"},
        {"missing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        Pidl pidl(root_->ParseDisplayName(c.name));
        if (c.path.empty()) {
            EXPECT_FALSE(pidl) << c.name;
        } else {
            ASSERT_TRUE(pidl) << c.name;
            EXPECT_EQ(KZMUTILS::PIDLToPath(pidl.get()), c.path) << c.name;
        }
    }
}

TEST_F(ShellFolderTree, CompressedIsTheFileSystemsFlag)
{
    // Temporary folders live on file systems without compression: the flag is never set.
    for (const char* name : {"/file.txt", "/sub"}) {
        // The flags are passed in as the attributes asked for, and GetAttributesOf clears each one
        // that does not hold.
        std::uint32_t attributes = SFGAO_COMPRESSED | SFGAO_FOLDER;
        ASSERT_TRUE(root_->GetAttributesOf(fromPath(name).get(), attributes)) << name;
        EXPECT_FALSE(attributes & SFGAO_COMPRESSED) << name;
    }
}

TEST_F(ShellFolderTree, SystemImageListHoldsASmallIconForEveryIndex)
{
    TImageList* list = KZMUTILS::SystemImageList();
    ASSERT_TRUE(list);
    // A second call returns the same list, so every icon index shares one image list.
    EXPECT_EQ(KZMUTILS::SystemImageList(), list);
    EXPECT_EQ(list->Width(), 16);
    dir_.write("movie.mp4", "");
    dir_.write("picture.png", "");
    int highest = -1;
    for (const char* name : {"/sub", "/file.txt", "/movie.mp4", "/picture.png"})
        highest = std::max(highest, KZMUTILS::ImageIndex(fromPath(dir_.path() + name).get(), false, false));
    EXPECT_EQ(list->Count(), KZMUTILS::SystemImageList()->Count());
    EXPECT_GT(list->Count(), highest);
    TBitmap image;
    EXPECT_TRUE(list->GetBitmap(highest, &image));
    EXPECT_FALSE(list->GetBitmap(list->Count(), &image));
}

TEST(SpecialFolders, FoldersThisSystemLacksHaveNone)
{
    // These folder ids have no counterpart on this system, so each gives an empty path and a null
    // list.
    for (int csidl :
         {CSIDL_CONTROLS, CSIDL_PRINTERS, CSIDL_RECENT, CSIDL_SENDTO, CSIDL_STARTMENU, CSIDL_NETWORK, CSIDL_NETHOOD}) {
        EXPECT_EQ(KZMUTILS::SpecialFolderPath(csidl), "") << csidl;
        EXPECT_EQ(KZMUTILS::SpecialFolderLocation(csidl), nullptr) << csidl;
    }
}

TEST(SpecialFolders, ResolveToTheXdgUserFolders)
{
    testsupport::TempDir home;
    // The user-dirs file uses $HOME, which must be expanded from the HOME set below.
    home.write(".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // HOME and XDG_CONFIG_HOME are process-wide, so they are saved here and restored at the end
    // for the tests that follow.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file(".config").c_str(), 1);

    EXPECT_EQ(KZMUTILS::SpecialFolderPath(CSIDL_MYMUSIC), home.file("Tunes"));
    EXPECT_EQ(KZMUTILS::SpecialFolderPath(CSIDL_PERSONAL), home.file("Papers"));
    // The desktop maps to the file-system root, and an unknown id such as 12345 gives an empty
    // path and a null list.
    EXPECT_EQ(KZMUTILS::SpecialFolderPath(CSIDL_DESKTOP), "/");
    EXPECT_EQ(KZMUTILS::SpecialFolderPath(12345), "");
    Pidl music(KZMUTILS::SpecialFolderLocation(CSIDL_MYMUSIC));
    EXPECT_EQ(KZMUTILS::PIDLToPath(music.get()), home.file("Tunes"));
    EXPECT_EQ(KZMUTILS::SpecialFolderLocation(12345), nullptr);

    setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Runs the check on the folder dialog once it is shown.
void onDialog(std::function<void(QFileDialog*)> check)
{
    // SelectDirectory blocks in a modal loop, so the check is queued on a timer that fires inside
    // that loop and finds the dialog as the active modal widget. A failed ASSERT_NE only leaves
    // the lambda.
    QTimer::singleShot(50, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(dialog);
    });
}

TEST_F(ShellFolderTree, DialogRefusesExcludedFolderAndCancelKeepsTheText)
{
    std::string folder = "/";
    bool stillOpenAfterOk = false;
    bool okEnabled = true;
    // With "/" excluded as a drive, the Open button starts disabled and accepting leaves the
    // dialog open; reject then closes it, so SelectDirectory returns false and the folder text
    // stays "/".
    onDialog([&](QFileDialog* dialog) {
        okEnabled = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->isEnabled();
        static_cast<QDialog*>(dialog)->accept();
        stillOpenAfterOk = dialog->isVisible();
        dialog->reject();
    });
    EXPECT_FALSE(KZMUTILS::SelectDirectory("Choose", folder, {sdpExcludeDrive}, nullptr));
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(stillOpenAfterOk);
    EXPECT_EQ(folder, "/");
}

TEST_F(ShellFolderTree, DialogOpensOverItsOwnerWindow)
{
    // The owner form's handle is passed to SelectDirectory, and the dialog's parent must be the
    // widget behind that form.
    TForm owner(nullptr);
    std::string folder = dir_.path();
    QWidget* parent = nullptr;
    onDialog([&](QFileDialog* dialog) {
        parent = dialog->parentWidget();
        dialog->reject();
    });
    EXPECT_FALSE(KZMUTILS::SelectDirectory("Choose", folder, {}, owner.Handle()));
    EXPECT_EQ(parent, WidgetOf(&owner));
    EXPECT_NE(parent, nullptr);
    EXPECT_EQ(folder, dir_.path());
}

TEST_F(ShellFolderTree, DialogGivesTheChosenFolder)
{
    // The starting text has a trailing slash; the result comes back as the canonical path without
    // it.
    std::string folder = dir_.file("sub") + "/";
    std::string title;
    bool statusShown = false;
    onDialog([&](QFileDialog* dialog) {
        title = dialog->windowTitle().toStdString();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            statusShown |= label->text().toStdString() == fs::canonical(dir_.file("sub")).string();
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(KZMUTILS::SelectDirectory("Choose a folder", folder, {sdpExcludeDrive}, nullptr));
    EXPECT_EQ(folder, fs::canonical(dir_.file("sub")).string());
    EXPECT_EQ(title, "Choose a folder");
    EXPECT_TRUE(statusShown);
}

} // namespace
