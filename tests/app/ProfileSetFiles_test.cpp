#include "app/ProfileSetFiles.h"
#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

const std::string kShipped = std::string(REELFORM_BUILD_DATA_DIR) + "/";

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
    ASSERT_TRUE(LoadProfileSet(list, kShipped, userFolder));
    const int shipped = list.GetCount();
    ASSERT_GT(shipped, 2);
    EXPECT_EQ(list.GetProfile(1)->Name, "Flash Video - small (320 x 240)");

    list.GetProfile(1)->SetName("Mine");
    list.Delete(2);
    ASSERT_TRUE(SaveProfileSet(list, userFolder));
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "profiles/swfprofiles.xml"));

    ZQ3::XMLProfileList again(new ZQ3::SWFProfile);
    ASSERT_TRUE(LoadProfileSet(again, kShipped, userFolder));
    EXPECT_EQ(names(again), names(list));
    EXPECT_EQ(again.GetCount(), shipped - 1);
}

TEST(ProfileSetFiles, AnUnreadableSavedSetFallsBackToTheShippedOne)
{
    testsupport::TempDir user;
    user.write("profiles/swfprofiles.xml", "<profileset ver=\"1\"><broken");
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(LoadProfileSet(list, kShipped, user.path() + "/"));
    EXPECT_EQ(list.GetProfile(1)->Name, "Flash Video - small (320 x 240)");
}

TEST(ProfileSetFiles, NoSetAtAllLoadsNothing)
{
    testsupport::TempDir user, install;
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
        return SaveProfileSet(list, locked) ? "a save into a read-only folder succeeded" : "";
    });
    EXPECT_EQ(failure, "");
}
