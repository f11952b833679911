/*
 * Tests PlayerTemplateChoice, which loads the template list with a stored index and stored
 * page-creation, loop and autostart flags, then answers what the window shows. While page creation
 * is off, the list gains a last extra entry and the controls are disabled. In that state, changes
 * to the template, loop or autostart are ignored, and switching back on restores the kept choices.
 */
#include "app/webpage/PlayerTemplateChoice.h"

#include <gtest/gtest.h>

namespace {

using webpage::PlayerTemplate;
using webpage::PlayerTemplateChoice;

std::vector<PlayerTemplate> threeTemplates()
{
    return {{"classic", "/s/player/classic/skin.ini", "/s/html/classic.swf"},
            {"midnight", "/s/player/midnight/skin.ini", "/s/html/midnight.swf"},
            {"sunrise", "/s/player/sunrise/skin.ini", "/s/html/sunrise.swf"}};
}

TEST(PlayerTemplateChoice, StoredIndexOutsideTheListSelectsTheFirstTemplate)
{
    // 3 is one past the last of three templates and -1 is below the first; both fall back to index
    // 0.
    for (const int stored : {3, 5, -1}) {
        PlayerTemplateChoice choice;
        choice.Load(threeTemplates(), stored, true, false, false);
        EXPECT_EQ(choice.EntryIndex(), 0) << stored;
        ASSERT_NE(choice.SelectedTemplate(), nullptr);
        EXPECT_EQ(choice.SelectedTemplate()->Name, "classic");
    }
    PlayerTemplateChoice kept;
    kept.Load(threeTemplates(), 2, true, false, false);
    EXPECT_EQ(kept.SelectedTemplate()->Name, "sunrise");
}

TEST(PlayerTemplateChoice, OffStateShowsTheExtraEntryAndDisablesTheOptions)
{
    PlayerTemplateChoice choice;
    choice.Load(threeTemplates(), 1, false, true, true);
    EXPECT_EQ(choice.Entries(" template", "(no page)"),
              std::vector<std::string>({"classic template", "midnight template", "sunrise template", "(no page)"}));
    // With creation off, the selection is the extra entry at index 3, after the three templates.
    EXPECT_EQ(choice.EntryIndex(), 3);
    EXPECT_FALSE(choice.ControlsEnabled());
    EXPECT_FALSE(choice.LoopChecked());
    EXPECT_FALSE(choice.AutostartChecked());
    EXPECT_EQ(choice.SelectedTemplate(), nullptr);
    // What the window stores at close are the kept choices.
    EXPECT_EQ(choice.StoredTemplateIndex(), 1);
    EXPECT_TRUE(choice.StoredLoop());
    EXPECT_TRUE(choice.StoredAutostart());
}

TEST(PlayerTemplateChoice, SwitchingOffAndOnRestoresTheChoices)
{
    PlayerTemplateChoice choice;
    choice.Load(threeTemplates(), 0, true, false, false);
    EXPECT_EQ(choice.Entries(" t", "none").size(), 3u);
    choice.SelectTemplate(2);
    choice.SetLoop(true);
    choice.SetCreateHtml(false);
    // While off, these three calls are ignored, so switching back on shows sunrise, loop on and
    // autostart off.
    choice.SelectTemplate(0); // the disabled controls change nothing
    choice.SetLoop(false);
    choice.SetAutostart(true);
    choice.SetCreateHtml(true);
    EXPECT_TRUE(choice.ControlsEnabled());
    EXPECT_EQ(choice.EntryIndex(), 2);
    EXPECT_EQ(choice.SelectedTemplate()->SkinFile, "/s/player/sunrise/skin.ini");
    EXPECT_TRUE(choice.LoopChecked());
    EXPECT_FALSE(choice.AutostartChecked());
    EXPECT_EQ(choice.Entries(" t", "none").size(), 3u);
}

TEST(PlayerTemplateChoice, WithoutTemplatesNothingIsSelected)
{
    PlayerTemplateChoice choice;
    // With no templates and creation on there is no entry at all, so the index is -1; switching
    // off leaves the extra entry alone at 0.
    choice.Load({}, 5, true, true, false);
    EXPECT_TRUE(choice.Entries(" t", "none").empty());
    EXPECT_EQ(choice.EntryIndex(), -1);
    EXPECT_EQ(choice.SelectedTemplate(), nullptr);
    EXPECT_TRUE(choice.LoopChecked());
    choice.SetCreateHtml(false);
    EXPECT_EQ(choice.Entries(" t", "none"), std::vector<std::string>({"none"}));
    EXPECT_EQ(choice.EntryIndex(), 0);
}

} // namespace
