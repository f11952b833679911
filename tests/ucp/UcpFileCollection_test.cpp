/*
 * Tests a file-listing collection against real temporary folders. It covers extension list
 * parsing, which children the filters admit, sorting with folders first, links, image items by
 * extension, relative and special folder names, moving up a level, selection kept across a sort,
 * and live updates from the folder watcher. Watcher updates arrive asynchronously, so those tests
 * poll with PumpUntil until the collection reflects the change on disk. Listed provides a shared
 * starting folder of three files and one sub-folder; the other tests build their own TempDir.
 */
#include "ucp/UcpFileCollection.h"

#include "foundation/ShellFolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "tests/ucp/UcpPumping.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpFileController.h"
#include "ucp/UcpFileFilters.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpSelectedItems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::TempDir;
using ucptest::PumpUntil;

namespace {

// Returns the bare file names, without path, in collection order. Every item is cast to
// UcpFileItem.
std::vector<std::string> Names(UcpFileCollection& collection)
{
    std::vector<std::string> names;
    for (int i = 0; i < collection.GetCount(); ++i)
        names.push_back(static_cast<UcpFileItem*>(collection.GetItem(i))->GetFileName(false));
    return names;
}

// IndexOf gives -1 for a name that is not listed.
bool Lists(UcpFileCollection& collection, const std::string& name) { return collection.IndexOf(name) >= 0; }

// A folder of a few files and a sub-folder, listed by a collection.
struct Listed {
    // The entries are written before SetDirectory, so the first listing already holds all four.
    Listed()
    {
        dir.write("b.png", "x");
        dir.write("a.txt", "x");
        dir.write("C.JPG", "x");
        fs::create_directory(dir.file("zfolder"));
        collection.SetDirectory(dir.path());
    }
    TempDir dir;
    // Declared after dir, so the collection is built after the folder exists and is destroyed
    // before TempDir goes away.
    UcpFileCollection collection{nullptr};
};

} // namespace

TEST(UcpExtensionList, ParsesAndJoins)
{
    struct Case {
        std::string text;
        std::vector<std::string> list;
        std::string joined;
    };
    // Only entries of the form *.ext are kept: "x", "png", ".jpg" and "*" are all dropped, and
    // "*.*" parses as "*". Case is kept and surrounding spaces go. In the second case "*" comes
    // ahead of "png". Joining writes each entry back as *.ext, separated by semicolons.
    const Case cases[] = {
        {"Pictures|*.png; *.JPG;x|more", {"png", "JPG"}, "*.png;*.JPG"},
        {"*.png;*.*", {"*", "png"}, "*.*;*.png"},
        {"*.bmp", {"bmp"}, "*.bmp"},
        {"", {}, ""},
        // A bare "*." is an empty entry, which no extension matches.
        {"png;.jpg;*;*.", {""}, "*."},
        {"|||", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UcpParseExtensionList(c.text), c.list) << c.text;
        EXPECT_EQ(UcpJoinExtensionList(UcpParseExtensionList(c.text)), c.joined) << c.text;
    }
}

TEST(UcpFileCollection, ListsEveryChildAndSortsFoldersFirstThenNames)
{
    Listed listed;
    // All four children are listed. After Sort the folder comes first, then files by name ignoring
    // case, so C.JPG follows b.png. IndexOf also ignores case.
    EXPECT_EQ(listed.collection.GetCount(), 4);
    listed.collection.Sort();
    EXPECT_EQ(Names(listed.collection), (std::vector<std::string>{"zfolder", "a.txt", "b.png", "C.JPG"}));
    EXPECT_EQ(listed.collection.IndexOf("c.jpg"), 3);
    EXPECT_EQ(listed.collection.IndexOf("missing"), -1);
}

TEST(UcpFileCollection, ALinkSortsAsWhatItLeadsTo)
{
    TempDir dir;
    dir.write("a.txt", "x");
    fs::create_directory(dir.file("zfolder"));
    fs::create_directory_symlink(dir.file("zfolder"), dir.file("ylink"));
    fs::create_symlink(dir.file("nowhere"), dir.file("xdangling"));
    UcpFileCollection collection(nullptr);
    collection.SetDirectory(dir.path());
    collection.Sort();
    // ylink leads to a folder and sorts among folders. xdangling leads nowhere and sorts among the
    // files, after a.txt.
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"ylink", "zfolder", "a.txt", "xdangling"}));
}

TEST(UcpFileCollection, PicturesBecomeImageItemsByExtension)
{
    Listed listed;
    auto& c = listed.collection;
    // Both png and upper-case JPG become image items; the text file and the folder do not.
    EXPECT_NE(dynamic_cast<UcpImageFileItem*>(c.GetItem(c.IndexOf("b.png"))), nullptr);
    EXPECT_NE(dynamic_cast<UcpImageFileItem*>(c.GetItem(c.IndexOf("C.JPG"))), nullptr);
    EXPECT_EQ(dynamic_cast<UcpImageFileItem*>(c.GetItem(c.IndexOf("a.txt"))), nullptr);
    EXPECT_EQ(dynamic_cast<UcpImageFileItem*>(c.GetItem(c.IndexOf("zfolder"))), nullptr);
}

TEST(UcpFileCollection, FiltersDecideWhatIsListed)
{
    TempDir dir;
    dir.write("a.png", "x");
    dir.write("b.txt", "x");
    dir.write(".hidden.png", "x");
    const std::string readOnly = dir.write(".ro.png", "x");
    // chmod 0444 makes .ro.png read-only. The mode is put back to 0644 at the end, before the
    // folder is cleaned up.
    chmod(readOnly.c_str(), 0444);
    fs::create_directory(dir.file("sub"));

    struct Case {
        std::string extensions;
        bool folders, files, hidden, readOnly;
        std::vector<std::string> listed;
    };
    // With files off only sub is left. With hidden off both dot-named files go. An extension list
    // holding "*.*" admits b.txt again.
    const Case cases[] = {
        {"", true, true, true, true, {"sub", ".hidden.png", ".ro.png", "a.png", "b.txt"}},
        {"*.png", true, true, true, true, {"sub", ".hidden.png", ".ro.png", "a.png"}},
        {"*.png;*.*", true, true, true, true, {"sub", ".hidden.png", ".ro.png", "a.png", "b.txt"}},
        {"", false, true, true, true, {".hidden.png", ".ro.png", "a.png", "b.txt"}},
        {"", true, false, true, true, {"sub"}},
        {"", true, true, false, true, {"sub", "a.png", "b.txt"}},
        // A hidden read-only file needs both switches on.
        {"", true, true, true, false, {"sub", ".hidden.png", "a.png", "b.txt"}},
    };
    for (const Case& c : cases) {
        UcpFileCollection collection(nullptr);
        UcpFileFilters* filters = collection.GetFilters();
        filters->SetExtensions(c.extensions);
        filters->SetShowFolders(c.folders);
        filters->SetShowFiles(c.files);
        filters->SetShowHidden(c.hidden);
        filters->SetShowReadOnly(c.readOnly);
        // The filters are set before SetDirectory so that the first listing applies them.
        collection.SetDirectory(dir.path());
        collection.Sort();
        EXPECT_EQ(Names(collection), c.listed) << c.extensions << c.folders << c.files << c.hidden << c.readOnly;
    }
    chmod(readOnly.c_str(), 0644);
}

TEST(UcpFileCollection, AFilterChangeListsAgain)
{
    Listed listed;
    listed.collection.GetFilters()->SetExtensions("*.png");
    // Changing the extensions relists with no new SetDirectory call. zfolder stays, so folders
    // pass an extension filter.
    EXPECT_EQ(listed.collection.GetCount(), 2);
    EXPECT_TRUE(Lists(listed.collection, "b.png"));
    EXPECT_TRUE(Lists(listed.collection, "zfolder"));
    EXPECT_FALSE(Lists(listed.collection, "a.txt"));
}

TEST(UcpFileCollection, AnEmptyNameLeavesNoDirectory)
{
    Listed listed;
    listed.collection.SetDirectory("");
    EXPECT_EQ(listed.collection.GetCount(), 0);
    EXPECT_EQ(listed.collection.CurrentPidl(), nullptr);
    // Refresh after an empty name still lists nothing.
    listed.collection.Refresh();
    EXPECT_EQ(listed.collection.GetCount(), 0);
    // Nothing arrives from the folder listed before: the marker's absence is checked
    // after a file the test watches itself has been seen by a second collection.
    listed.dir.write("late.txt", "x");
    UcpFileCollection witness(nullptr);
    witness.SetDirectory(listed.dir.path());
    listed.dir.write("later.txt", "x");
    ASSERT_TRUE(PumpUntil([&] { return Lists(witness, "later.txt"); }));
    EXPECT_EQ(listed.collection.GetCount(), 0);
}

TEST(UcpFileCollection, SpecialNamesAreExactAndCaseSensitive)
{
    UcpFileCollection collection(nullptr);
    collection.SetDirectory("Desktop");
    ASSERT_NE(collection.CurrentPidl(), nullptr);
    // SpecialFolderLocation returns a PIDL that is freed with DisposePIDL once the paths are
    // compared.
    LPITEMIDLIST desktop = KZMUTILS::SpecialFolderLocation(CSIDL_DESKTOP);
    EXPECT_EQ(KZMUTILS::PIDLToPath(collection.CurrentPidl()), KZMUTILS::PIDLToPath(desktop));
    KZMUTILS::DisposePIDL(desktop);
    // Any other spelling is an ordinary (here relative, missing) name.
    collection.SetDirectory("desktop-no-such-folder-name");
    EXPECT_EQ(collection.CurrentPidl(), nullptr);
    EXPECT_EQ(collection.GetCount(), 0);
}

TEST(UcpFileCollection, ARelativePathIsTakenFromTheWorkingFolder)
{
    TempDir dir;
    fs::create_directory(dir.file("inner"));
    dir.write("inner/x.txt", "x");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    UcpFileCollection collection(nullptr);
    collection.SetDirectory("inner");
    // The working folder is restored right after SetDirectory and the listing still holds x.txt.
    // GetDirectory returns "inner" as given, not an absolute path.
    fs::current_path(before);
    EXPECT_EQ(Names(collection), std::vector<std::string>{"x.txt"});
    EXPECT_EQ(collection.GetDirectory(), "inner");
}

TEST(UcpFileCollection, LevelUpListsTheParent)
{
    TempDir dir;
    fs::create_directory(dir.file("inner"));
    dir.write("inner/x.txt", "x");
    UcpFileCollection collection(nullptr);
    collection.SetDirectory(dir.file("inner"));
    EXPECT_EQ(Names(collection), std::vector<std::string>{"x.txt"});
    ASSERT_TRUE(collection.CanLevelUp());
    collection.LevelUp();
    // After LevelUp the parent lists its one child folder, and the current PIDL is the parent's
    // path.
    EXPECT_EQ(Names(collection), std::vector<std::string>{"inner"});
    EXPECT_EQ(KZMUTILS::PIDLToPath(collection.CurrentPidl()), dir.path());
}

TEST(UcpFileCollection, SelectionAndFocusStayOnTheirFilesThroughASort)
{
    TempDir dir;
    for (const char* name : {"m.txt", "a.txt", "z.txt", "q.txt"})
        dir.write(name, "x");
    UcpFileCollection collection(nullptr);
    UcpContainer container(nullptr);
    UcpFixedRowsView view(nullptr);
    UcpExampleItemView itemView(nullptr);
    container.SetCollection(&collection);
    container.SetItemView(&itemView);
    container.SetView(&view);
    collection.SetDirectory(dir.path());
    // These moves put z.txt at 0 and m.txt at 1, so the list is out of name order before Sort.
    collection.Move(collection.IndexOf("z.txt"), 0);
    collection.Move(collection.IndexOf("m.txt"), 1);
    // own is the view's selection model and shared is the collection's; both must follow their
    // files through the sort.
    UcpSelectedItems* own = view.GetSelectedItems();
    UcpSelectedItems* shared = collection.GetSelectedItems();
    own->SetMultiSelect(true);
    shared->SetMultiSelect(true);
    for (UcpSelectedItems* model : {own, shared}) {
        model->Select(collection.IndexOf("z.txt"));
        model->Select(collection.IndexOf("a.txt"));
    }
    own->SetFocusedItemIndex(collection.IndexOf("z.txt"));

    collection.Sort();
    ASSERT_EQ(Names(collection), (std::vector<std::string>{"a.txt", "m.txt", "q.txt", "z.txt"}));
    for (UcpSelectedItems* model : {own, shared}) {
        ASSERT_EQ(model->GetCount(), 2);
        // Selection order is kept: z.txt, selected first, is now index 3, and a.txt is now index
        // 0. The focus moves with z.txt to 3.
        EXPECT_EQ(model->GetItemIndex(0), 3) << "z.txt";
        EXPECT_EQ(model->GetItemIndex(1), 0) << "a.txt";
        EXPECT_TRUE(model->IsSelected(3));
        EXPECT_FALSE(model->IsSelected(1));
    }
    EXPECT_EQ(own->GetFocusedItemIndex(), 3);
    // The view and collection are detached because view and itemView are declared after container
    // and are destroyed before it.
    container.SetView(nullptr);
    container.SetCollection(nullptr);
}

TEST(UcpFileCollection, FollowsAdditionsRemovalsAndRenamesByFullPath)
{
    Listed listed;
    auto& c = listed.collection;
    c.Sort();
    const int before = c.GetCount();

    listed.dir.write("new.txt", "x");
    ASSERT_TRUE(PumpUntil([&] { return Lists(c, "new.txt"); }));
    EXPECT_EQ(c.IndexOf("new.txt"), before); // appended until Sort

    UcpItem* renamed = c.GetItem(c.IndexOf("a.txt"));
    const int position = c.IndexOf("a.txt");
    fs::rename(listed.dir.file("a.txt"), listed.dir.file("renamed.txt"));
    ASSERT_TRUE(PumpUntil([&] { return Lists(c, "renamed.txt"); }));
    EXPECT_FALSE(Lists(c, "a.txt"));
    // The rename keeps the same item object at the same index and changes its caption.
    EXPECT_EQ(c.GetItem(position), renamed);
    EXPECT_EQ(static_cast<UcpFileItem*>(renamed)->GetCaption(), "renamed.txt");

    // Renamed to a kind the filters refuse: gone.
    c.GetFilters()->SetExtensions("*.txt;*.png");
    ASSERT_TRUE(Lists(c, "b.png"));
    fs::rename(listed.dir.file("b.png"), listed.dir.file("b.doc"));
    // A rename to b.doc, which the filters refuse, removes the entry.
    ASSERT_TRUE(PumpUntil([&] { return !Lists(c, "b.png"); }));
    EXPECT_FALSE(Lists(c, "b.doc"));

    fs::remove(listed.dir.file("new.txt"));
    ASSERT_TRUE(PumpUntil([&] { return !Lists(c, "new.txt"); }));
}

TEST(UcpFileCollection, ARenameThatChangesTheKindReplacesTheItemInPlace)
{
    Listed listed;
    auto& c = listed.collection;
    const int position = c.IndexOf("a.txt");
    fs::rename(listed.dir.file("a.txt"), listed.dir.file("a.png"));
    ASSERT_TRUE(PumpUntil([&] { return Lists(c, "a.png"); }));
    // Renaming a.txt to a.png puts an image item at the old index.
    EXPECT_EQ(c.IndexOf("a.png"), position);
    EXPECT_NE(dynamic_cast<UcpImageFileItem*>(c.GetItem(position)), nullptr);
}

TEST(UcpFileCollection, RemovalTouchesOnlyTheFileOfThatPath)
{
    TempDir dir;
    dir.write("same.txt", "x");
    fs::create_directory(dir.file("sub"));
    dir.write("sub/same.txt", "x");
    UcpFileCollection outer(nullptr);
    outer.SetDirectory(dir.path());
    UcpFileCollection inner(nullptr);
    inner.SetDirectory(dir.file("sub"));
    fs::remove(dir.file("sub/same.txt"));
    // Removing sub/same.txt drops it only from inner. Outer's same.txt has the same name but a
    // different full path.
    ASSERT_TRUE(PumpUntil([&] { return !Lists(inner, "same.txt"); }));
    EXPECT_TRUE(Lists(outer, "same.txt"));
}

TEST(UcpFileCollection, AnOverflowListsTheFolderAgain)
{
    Listed listed;
    auto& c = listed.collection;
    const std::uint64_t serial = static_cast<UcpFileItem*>(c.GetItem(0))->Serial();
    c.Controller()->Watcher().InjectOverflowForTesting();
    // After the overflow the folder is listed again: the count returns to 4 and item 0 has a new
    // Serial, so the items were rebuilt.
    ASSERT_TRUE(
        PumpUntil([&] { return c.GetCount() == 4 && static_cast<UcpFileItem*>(c.GetItem(0))->Serial() != serial; }));
}

TEST(UcpFileCollection, ARemovedFolderEmptiesTheList)
{
    TempDir dir;
    fs::create_directory(dir.file("gone"));
    dir.write("gone/x.txt", "x");
    UcpFileCollection c(nullptr);
    c.SetDirectory(dir.file("gone"));
    ASSERT_EQ(c.GetCount(), 1);
    fs::remove_all(dir.file("gone"));
    // Removing the watched folder itself empties the list.
    EXPECT_TRUE(PumpUntil([&] { return c.GetCount() == 0; }));
}

TEST(UcpFileCollection, CaptionContentSetsEveryCaption)
{
    Listed listed;
    auto& c = listed.collection;
    auto* item = static_cast<UcpFileItem*>(c.GetItem(c.IndexOf("a.txt")));
    // cckFullPath makes the caption the full path, and cckFullName makes it just the file name.
    c.SetCaptionContent(cckFullPath);
    EXPECT_EQ(item->GetCaption(), listed.dir.file("a.txt"));
    c.SetCaptionContent(cckFullName);
    EXPECT_EQ(item->GetCaption(), "a.txt");
}

TEST(UcpFileCollection, SettingsKeepTheirLimits)
{
    UcpFileCollection c(nullptr);
    EXPECT_EQ(c.GetHasThumbFiles(), "*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.tiff;*.exif;*.wmf;*.emf");
    c.SetMinThumbnailWidth(99);
    c.SetMinThumbnailHeight(-5);
    // Thumbnail minimums are raised to at least 100: 99 and -5 both read 100, while 160 is kept.
    EXPECT_EQ(c.GetMinThumbnailWidth(), 100);
    EXPECT_EQ(c.GetMinThumbnailHeight(), 100);
    c.SetMinThumbnailWidth(160);
    EXPECT_EQ(c.GetMinThumbnailWidth(), 160);
}

TEST(UcpFileItem, NamesItselfOutsideAnyCollection)
{
    TempDir dir;
    const std::string path = dir.write("alone.txt", "x");
    UcpFileItem item(KZMUTILS::PathToPIDL(path));
    EXPECT_EQ(item.GetFileName(false), "alone.txt");
    // GetFileName(true) gives the full path, and GetFileName(false) gives only the name.
    EXPECT_EQ(item.GetFileName(true), path);
    EXPECT_EQ(item.GetCaption(), "alone.txt");
    EXPECT_FALSE(item.IsFolder()); // attributes are asked of a collection's folder
    UcpFileItem none;
    // A default-built item has an empty name and a system icon index of -1.
    EXPECT_EQ(none.GetFileName(true), "");
    EXPECT_EQ(none.GetSystemIconIndex(), -1);
}
