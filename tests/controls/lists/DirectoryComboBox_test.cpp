// The folder combo box: its history in a scratch settings store, the XDG user folders
// of a scratch home, the browse entry answered through the folder dialog.
#include "controls/lists/DirectoryComboBox.h"

#include "foundation/Registry.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Strings.h"
#include "tests/controls/lists/StoredSkinFixture.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The settings key where the history is kept; each test writes it to the scratch store held in
// settings.
const std::string kKey = "Software\\Brightmill\\Tests\\Folders";

// Sets an environment variable for the object's lifetime.
class ScopedEnv {
public:
    // Records whether the variable existed as well as its value, so the destructor can tell an
    // unset variable from one set to empty.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if it did not exist before.
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The name pointer is kept, not copied, so it must outlive the object; the fixture passes
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class DirectoryCombo : public ::testing::Test {
protected:
    DirectoryCombo()
    {
        // The paths use $HOME, which resolves against the HOME that homeEnv sets for as long as
        // the fixture lives.
        home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n"
                                             "XDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_PICTURES_DIR=\"$HOME/Photos\"\n");
        // Every folder is created, since the combo leaves out a named folder that is missing on
        // disk.
        for (const char* name : {"Papers", "Films", "Tunes", "Photos", "one", "two", "three", "new"})
            std::filesystem::create_directories(home.file(name));
    }

    // Returns the visible texts from top to bottom.
    std::vector<std::string> texts(TKZMDirectoryComboBox& combo) const
    {
        std::vector<std::string> list;
        for (int i = 0; i < combo.Items()->Count(); ++i)
            list.push_back((*combo.Items())[i]);
        return list;
    }

    // Writes ItemPathN and ItemDisplayNameN pairs numbered from 0, with full paths and display
    // names, followed by the index to select.
    void storeHistory(const std::vector<std::string>& folders, int lastIndex)
    {
        KZMRegistry registry(HKEY_CURRENT_USER, kKey);
        for (std::size_t n = 0; n < folders.size(); ++n) {
            registry.WriteString("ItemPath" + std::to_string(n), home.file(folders[n]));
            registry.WriteString("ItemDisplayName" + std::to_string(n), folders[n]);
        }
        registry.WriteInteger("LastIndex", lastIndex);
    }

    // Members are built in the order they are declared, so settings and home exist before the
    // variables that point at home are set. They are destroyed in reverse order, so the variables
    // are restored before the home folder is removed.
    settingstest::ScratchSettings settings;
    testsupport::TempDir home;
    ScopedEnv homeEnv{"HOME", home.path()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home.file(".config")};
};

using Texts = std::vector<std::string>;
// With no history, the desktop file's four folders appear in its order, followed by the browse
// entry.
const Texts kSpecial = {"Papers", "Films", "Tunes", "Photos", "<Browse...>"};

// History entries come before the special ones, which is the order the combo lists them in.
Texts with(Texts first, const Texts& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Answers the folder dialog, once it shows, with a folder (empty: cancel).
void answerDialog(const std::string& folder)
{
    // SetItemIndex blocks inside the dialog, so the answer is queued to run once the dialog's loop
    // starts; it then finds the dialog as the active modal widget.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (folder.empty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(QString::fromStdString(folder));
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST_F(DirectoryCombo, WithoutAKeyOnlyTheUserFoldersOfTheDesktopAndTheBrowseEntryShow)
{
    {
        TKZMDirectoryComboBox combo(nullptr);
        combo.HandleNeeded();
        EXPECT_EQ(texts(combo), kSpecial);
        EXPECT_EQ(combo.ItemIndex(), 0);
        EXPECT_EQ(combo.DirectoryName(), home.file("Papers"));
        EXPECT_EQ(combo.Entry(4)->Kind, etBrowseItem);
        // FirstOf and LastOf return the index of the first and last entry of a kind, or -1 when
        // there is none.
        EXPECT_EQ(combo.FirstOf(etSpecialFolder), 0);
        EXPECT_EQ(combo.LastOf(etSpecialFolder), 3);
        EXPECT_EQ(combo.FirstOf(etUserFolder), -1);
        EXPECT_GE(combo.Entry(0)->ImageIndex, 0);
    }
    // Without a registry key, nothing is written to the user settings file.
    EXPECT_FALSE(std::filesystem::exists(settings.userFile()));
}

TEST_F(DirectoryCombo, AFolderTheDesktopNamesButLacksIsLeftOut)
{
    std::filesystem::remove(home.file("Films"));
    TKZMDirectoryComboBox combo(nullptr);
    // Films is missing on disk and music is switched off, so only Papers and Photos remain besides
    // the browse entry.
    combo.SpecialFolders()->SetMyMusic(false);
    combo.HandleNeeded();
    EXPECT_EQ(texts(combo), (Texts{"Papers", "Photos", "<Browse...>"}));
    combo.SpecialFolders()->SetMyMusic(true);
    combo.BrowseDialog()->SetBrowseItem("Other...");
    // The setters rebuild the list straight away, with no second HandleNeeded.
    EXPECT_EQ(texts(combo), (Texts{"Papers", "Tunes", "Photos", "Other..."}));
}

TEST_F(DirectoryCombo, TheHistoryLoadsNewestOnTopUpToTheMaximum)
{
    storeHistory({"one", "two", "three"}, 1);
    TKZMDirectoryComboBox combo(nullptr);
    // With a maximum of 2, only the first two stored folders load.
    combo.SetMaxFoldersCount(2);
    std::vector<std::string> clicked;
    combo.OnItemClick = [&](TObject*) { clicked.push_back(combo.DirectoryName()); };
    combo.SetRegistryKey(kKey);
    combo.HandleNeeded();
    EXPECT_EQ(texts(combo), with({"one", "two"}, kSpecial));
    // A stored LastIndex of 1 selects "two". Selecting it on load also reports a click and sets
    // the hint to the folder's path.
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.DirectoryName(), home.file("two"));
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.back(), home.file("two"));
    EXPECT_EQ(combo.Hint(), home.file("two"));
    EXPECT_TRUE(combo.ShowHint());
}

TEST_F(DirectoryCombo, TheHistoryIsSavedAndAFolderThatWentIsSkipped)
{
    storeHistory({"one", "two", "three"}, 0);
    {
        TKZMDirectoryComboBox combo(nullptr);
        combo.SetRegistryKey(kKey);
        combo.HandleNeeded();
        // Add puts the new folder on top, giving New one, one, two, three, so index 2 is "two"
        // when this combo is destroyed and saves.
        combo.Add("New one", home.file("new"));
        combo.SetItemIndex(2);
    }
    std::filesystem::remove(home.file("one"));
    TKZMDirectoryComboBox combo(nullptr);
    combo.SetRegistryKey(kKey);
    combo.HandleNeeded();
    // "one" no longer exists, so it is skipped on load. The stored index of 2 is reused as a
    // number and now selects "three".
    EXPECT_EQ(texts(combo), with({"New one", "two", "three"}, kSpecial));
    EXPECT_EQ(combo.ItemIndex(), 2);
    KZMRegistry registry(HKEY_CURRENT_USER, kKey);
    // The save wrote exactly the four folders at indices 0..3.
    EXPECT_EQ(registry.ReadString("ItemDisplayName3", ""), "three");
    EXPECT_FALSE(registry.ValueExists("ItemPath4"));
}

TEST_F(DirectoryCombo, WithoutAutoSaveOnlyTheLastIndexIsKept)
{
    storeHistory({"one"}, 0);
    {
        TKZMDirectoryComboBox combo(nullptr);
        combo.AutoSave = false;
        combo.SetRegistryKey(kKey);
        combo.HandleNeeded();
        // With AutoSave off, the stored history is not loaded.
        EXPECT_EQ(texts(combo), kSpecial);
        combo.Add("two", home.file("two"));
        combo.SetItemIndex(3);
    }
    KZMRegistry registry(HKEY_CURRENT_USER, kKey);
    // Only LastIndex changed: the stored entry 0 is untouched, and the added "two" was never
    // written.
    EXPECT_EQ(registry.ReadInteger("LastIndex", -1), 3);
    EXPECT_EQ(registry.ReadString("ItemDisplayName0", ""), "one");
    EXPECT_FALSE(registry.ValueExists("ItemPath1"));
}

TEST_F(DirectoryCombo, TheMaximumRemovesOneFolderPerCall)
{
    TKZMDirectoryComboBox combo(nullptr);
    combo.HandleNeeded();
    for (int i = 0; i < 9; ++i)
        combo.Add("folder " + std::to_string(i), home.file("one"));
    // The ninth from the top went when the ninth was added.
    EXPECT_EQ(texts(combo)[0], "folder 8");
    EXPECT_EQ(texts(combo)[7], "folder 1");
    EXPECT_EQ(combo.LastOf(etUserFolder), 7);
    combo.SetMaxFoldersCount(2);
    // Lowering the maximum to 2 removes a single entry, folder 6 at index 2, so seven remain.
    EXPECT_EQ(combo.LastOf(etUserFolder), 6);
    EXPECT_EQ(texts(combo)[2], "folder 5"); // only the third went
    combo.SetMaxFoldersCount(-1);           // ignored
    // A negative maximum leaves the previous value in place.
    EXPECT_EQ(combo.MaxFoldersCount(), 2);
}

TEST_F(DirectoryCombo, BrowsingSelectsAKnownFolderOrAddsANewOneOnTop)
{
    TKZMDirectoryComboBox combo(nullptr);
    combo.HandleNeeded();
    int clicks = 0;
    combo.OnItemClick = [&](TObject*) { ++clicks; };
    // Entries added on top move the browse entry down, so this index is valid only until a new
    // folder is added; the last call looks it up again.
    const int browse = combo.FirstOf(etBrowseItem);

    answerDialog(home.file("Tunes"));
    combo.SetItemIndex(browse);
    // Tunes is already in the list, so it is selected at index 2 and nothing is added.
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.DirectoryName(), home.file("Tunes"));
    EXPECT_EQ(clicks, 2); // the folder chosen, then the browse entry's click
    EXPECT_EQ(texts(combo), kSpecial);

    answerDialog(home.file("new"));
    combo.SetItemIndex(browse);
    // A folder not in the list is added on top, with its full path as its text.
    EXPECT_EQ(texts(combo), with({home.file("new")}, kSpecial));
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(combo.DirectoryName(), home.file("new"));

    answerDialog("");
    combo.SetItemIndex(combo.FirstOf(etBrowseItem));
    EXPECT_EQ(combo.ItemIndex(), 0); // cancelled: the default entry
}

TEST_F(DirectoryCombo, WithTheBrowseEntryAloneNothingIsChosen)
{
    TKZMDirectoryComboBox combo(nullptr);
    // Turns off all four special folders through member-function pointers.
    for (auto set : {&TSpecialFolders::SetMyDocuments, &TSpecialFolders::SetMyVideo, &TSpecialFolders::SetMyMusic,
                     &TSpecialFolders::SetMyPictures})
        (combo.SpecialFolders()->*set)(false);
    combo.HandleNeeded();
    EXPECT_EQ(texts(combo), (Texts{"<Browse...>"}));
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.DirectoryName(), "");
    combo.BrowseDialog()->SetEnabled(false);
    // Disabling the browse dialog removes its entry, which leaves the combo empty.
    EXPECT_EQ(combo.EntryCount(), 0);
}

TEST_F(DirectoryCombo, ALastIndexOutOfRangeSelectsTheFirstEntry)
{
    // The largest and smallest int, and 5 when only indices 0..4 exist, are all out of range.
    for (int lastIndex : {2147483647, -2147483647 - 1, 5}) {
        storeHistory({}, lastIndex);
        TKZMDirectoryComboBox combo(nullptr);
        combo.SetRegistryKey(kKey);
        combo.HandleNeeded();
        EXPECT_EQ(combo.ItemIndex(), 0) << lastIndex;
    }
}

TEST_F(DirectoryCombo, AssigningAnotherDialogCopiesItAndKeepsBothOwners)
{
    auto mine = std::make_unique<TBrowseDialog>();
    mine->Title = "Where?";
    mine->Options = {sdpExcludeCDROM};
    mine->SetEnabled(false);
    mine->SetBrowseItem("not copied");
    {
        TKZMDirectoryComboBox combo(nullptr);
        combo.HandleNeeded();
        combo.SetBrowseDialog(mine.get());
        // The combo keeps its own dialog and copies Title, Options and Enabled from the one given,
        // but not BrowseItem.
        EXPECT_NE(combo.BrowseDialog(), mine.get());
        EXPECT_EQ(combo.BrowseDialog()->Title, "Where?");
        EXPECT_TRUE(combo.BrowseDialog()->Options.Contains(sdpExcludeCDROM));
        EXPECT_FALSE(combo.BrowseDialog()->Enabled());
        EXPECT_EQ(combo.BrowseDialog()->BrowseItem(), "<Browse...>");
        EXPECT_EQ(combo.FirstOf(etBrowseItem), -1); // disabled: the entry went
        combo.SetBrowseDialog(nullptr);
        TSpecialFolders other;
        // After a null assignment the combo still has a dialog. Assigning from a TSpecialFolders
        // throws EConvertError.
        EXPECT_THROW(combo.BrowseDialog()->Assign(&other), EConvertError);
    }
    // The caller's dialog is neither taken over nor changed.
    EXPECT_EQ(mine->Title, "Where?"); // still the caller's, whole
}

TEST_F(DirectoryCombo, AHistoryOfThousandsOfValuesLoadsItsNewestAndSavesBack)
{
    // Writes the store's text format directly: a LastIndex of the largest int, plus 1500 path and
    // name pairs that alternate between two folders.
    std::string values = "[" + kKey + "]\n\"LastIndex\"=dword:2147483647\n";
    // Odd numbers point to "one" and even numbers to "two", so every stored path exists.
    for (int n = 0; n < 1500; ++n)
        values += "\"ItemPath" + std::to_string(n) + "\"=sz:\"" + home.file(n % 2 ? "one" : "two") +
                  "\"\n\"ItemDisplayName" + std::to_string(n) + "\"=sz:\"" + std::to_string(n) + "\"\n";
    settings.write("current-user.settings", values);
    {
        TKZMDirectoryComboBox combo(nullptr);
        combo.SetRegistryKey(kKey);
        combo.HandleNeeded();
        // Loading stops at eight folders, with entry "0" on top, and the out-of-range LastIndex
        // selects entry 0.
        EXPECT_EQ(combo.LastOf(etUserFolder), 7);
        EXPECT_EQ(texts(combo)[0], "0");
        EXPECT_EQ(combo.ItemIndex(), 0);
    }
    KZMRegistry registry(HKEY_CURRENT_USER, kKey);
    TStringList names;
    registry.ReadNames(names);
    // The save writes back only what was loaded: 8 pairs plus LastIndex gives 8 * 2 + 1 = 17
    // values.
    EXPECT_EQ(names.Count(), 17);
}

TEST_F(DirectoryCombo, EntriesShowTheirIconAndText)
{
    TspSkinData skinData;
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    // Runs once without a skin and once with the stored skin.
    for (TspSkinData* skin : {static_cast<TspSkinData*>(nullptr), &skinData}) {
        TKZMDirectoryComboBox combo(nullptr);
        combo.SetSkinData(skin);
        combo.SetBounds(0, 0, 200, 24);
        combo.HandleNeeded();
        TBitmap image;
        combo.PaintToBitmap(&image);
        // The background where neither icon nor text is drawn, then the icon and the text.
        const TColor back = image.Canvas()->Pixel(image.Width() - 40, image.Height() / 2);
        // Reports whether any pixel in columns from..to-1 and rows 4..19 differs from the
        // background.
        const auto drawnIn = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 4; y < 20; ++y)
                    if (image.Canvas()->Pixel(x, y) != back)
                        return true;
            return false;
        };
        // The icon is checked in x 4..19 and the text in x 24..59.
        EXPECT_TRUE(drawnIn(4, 20)) << (skin ? "skinned" : "plain");
        EXPECT_TRUE(drawnIn(24, 60)) << (skin ? "skinned" : "plain");
    }
}

} // namespace
