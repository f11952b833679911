/*
 * Tests which file a profile set loads from and where it saves. A copy saved under the user
 * folder's profiles/swfprofiles.xml is read when it parses; otherwise the shipped AppLocalized.dll
 * in the install folder is read. Profile 0 holds the session's custom settings: saving leaves the
 * given list unchanged, but profile 0 loads back as the shipped "Custom". A load with no readable
 * set returns false and leaves the list empty, and a save into a read-only folder returns false.
 */
#include "app/ProfileSetFiles.h"
#include "profiles/AVProfile.h"
#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// The trailing slash matters because folders and file names are joined by plain concatenation, as
// in kShipped + "AppLocalized.dll".
const std::string kShipped = std::string(REELFORM_BUILD_DATA_DIR) + "/";

// Lists compare by the order and names of their profiles, so a rename, a deletion or a reordering
// all show up as a difference.
std::vector<std::string> names(ZQ3::XMLProfileList& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.GetCount(); ++i)
        result.push_back(list.GetProfile(i)->Name);
    return result;
}

} // namespace

TEST(ProfileSetFiles, ASavedSetIsReadBackInsteadOfTheShippedOne)
{
    testsupport::TempDir user;
    const std::string userFolder = user.path() + "/";
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    // The fresh user folder holds nothing yet, so this first load can only come from the shipped
    // set.
    ASSERT_TRUE(LoadProfileSet(list, kShipped, userFolder));
    const int shipped = list.GetCount();
    ASSERT_GT(shipped, 2);
    EXPECT_EQ(list.GetProfile(1)->Name, "Flash Video - small (320 x 240)");

    // A rename plus a deletion make the saved set unlike the shipped one. Reading back "Mine" and
    // one profile fewer therefore proves the user file was read.
    list.GetProfile(1)->SetName("Mine");
    list.Delete(2);
    ASSERT_TRUE(SaveProfileSet(list, kShipped, userFolder));
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "profiles/swfprofiles.xml"));

    ZQ3::XMLProfileList again(new ZQ3::SWFProfile);
    ASSERT_TRUE(LoadProfileSet(again, kShipped, userFolder));
    EXPECT_EQ(names(again), names(list));
    EXPECT_EQ(again.GetCount(), shipped - 1);
}

TEST(ProfileSetFiles, TheCustomProfilesSettingsAreNotSaved)
{
    testsupport::TempDir user;
    const std::string userFolder = user.path() + "/";
    for (int round = 0; round < 2; ++round) { // from the shipped set, then from a saved one
        ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
        ASSERT_TRUE(LoadProfileSet(list, kShipped, userFolder));
        ZQ3::XMLProfile* added = list.Add();
        ASSERT_NE(added, nullptr);
        // Each round adds one copied profile and saves. The second round loads the first round's
        // save, so round r reads back the shipped count plus r + 1, with the newest profile last.
        added->CopyFrom(list.GetProfile(4));
        added->SetName("Saved " + std::to_string(round));
        // The session's custom settings: another profile's, with its description.
        list.GetProfile(0)->CopyFrom(list.GetProfile(5));
        const std::string session = list.GetProfile(0)->Description;
        ASSERT_TRUE(SaveProfileSet(list, kShipped, userFolder));
        // The list saved is left as it was given.
        EXPECT_EQ(list.GetProfile(0)->Description, session);
        EXPECT_EQ(dynamic_cast<ZQ3::AVProfile&>(*list.GetProfile(0)).GetWidth(),
                  dynamic_cast<ZQ3::AVProfile&>(*list.GetProfile(5)).GetWidth());

        // The shipped file read directly gives profile 0's description to compare against.
        ZQ3::XMLProfileList shipped(new ZQ3::SWFProfile);
        ASSERT_TRUE(shipped.LoadFromFile(kShipped + "AppLocalized.dll"));
        ZQ3::XMLProfileList again(new ZQ3::SWFProfile);
        ASSERT_TRUE(LoadProfileSet(again, kShipped, userFolder));
        EXPECT_EQ(again.GetProfile(0)->Name, "Custom");
        EXPECT_EQ(again.GetProfile(0)->Description, shipped.GetProfile(0)->Description);
        // Profile 0 reloads with width 320 rather than profile 5's width, so the custom settings
        // came from the shipped set.
        EXPECT_EQ(dynamic_cast<ZQ3::AVProfile&>(*again.GetProfile(0)).GetWidth(), 320);
        EXPECT_EQ(again.GetCount(), shipped.GetCount() + round + 1);
        EXPECT_EQ(again.GetProfile(again.GetCount() - 1)->Name, "Saved " + std::to_string(round));
    }
}

TEST(ProfileSetFiles, AnUnreadableSavedSetFallsBackToTheShippedOne)
{
    testsupport::TempDir user;
    // Truncated XML that cannot parse, so loading falls back to the shipped file.
    user.write("profiles/swfprofiles.xml", "<profileset ver=\"1\"><broken");
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(LoadProfileSet(list, kShipped, user.path() + "/"));
    EXPECT_EQ(list.GetProfile(1)->Name, "Flash Video - small (320 x 240)");
}

TEST(ProfileSetFiles, NoSetAtAllLoadsNothing)
{
    testsupport::TempDir user, install;
    // The install folder's file is not XML and the user folder has none, so neither source loads.
    install.write("AppLocalized.dll", "not xml");
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    EXPECT_FALSE(LoadProfileSet(list, install.path() + "/", user.path() + "/"));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ProfileSetFiles, ASaveThatCannotBeWrittenFails)
{
    testsupport::TempDir user;
    const std::string locked = user.file("locked") + "/";
    std::filesystem::create_directories(locked);
    const std::string failure = settingstest::runAsOrdinaryUser(user.path(), [&]() -> std::string {
        ::chmod(locked.c_str(), 0500);
        ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
        if (!LoadProfileSet(list, kShipped, locked))
            return "the shipped set did not load";
        // An empty string means both steps behaved, and any other text names the step that went
        // wrong for the check below.
        return SaveProfileSet(list, kShipped, locked) ? "a save into a read-only folder succeeded" : "";
    });
    EXPECT_EQ(failure, "");
}
