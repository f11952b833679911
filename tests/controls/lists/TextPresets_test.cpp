/*
 * Tests PresetModel, the in-memory list of preset categories, with no file or drawing involved.
 * Category -1 means all categories: effects are then numbered across categories in order, so with
 * a and b in category 0 and c in category 1, index 2 is c. Out-of-range indexes answer an empty
 * name, a count of -1, new-record settings or false. Add and delete answer the category and index
 * they acted on, and ShownIndex turns such a place into a list position.
 */
#include "controls/lists/TextPresets.h"

#include <gtest/gtest.h>

namespace {

using TextListView::Category;
using TextListView::PresetModel;
using TextListView::TextPreset;

TextPreset preset(const std::string& name)
{
    TextPreset p;
    p.name = name;
    return p;
}

// Two categories: "Built in" (a, b) and custom "Mine" (c).
PresetModel twoCategories()
{
    PresetModel model;
    Category builtIn;
    builtIn.name = "Built in";
    builtIn.presets = {preset("a"), preset("b")};
    Category mine;
    mine.name = "Mine";
    mine.type = 1;
    mine.presets = {preset("c")};
    // Categories() is writable, so the test fills the model directly.
    model.Categories() = {builtIn, mine};
    return model;
}

TEST(TextPresetModel, AnswersCountsNamesAndSettingsByIndex)
{
    const PresetModel model = twoCategories();
    EXPECT_EQ(model.GetCategoriesCount(), 2);
    EXPECT_EQ(model.GetCategoryName(-1), "All");
    EXPECT_EQ(model.GetCategoryName(1), "Mine");
    EXPECT_EQ(model.GetCategoryName(2), "");
    // Category -1 counts as custom, and so does category 1 ("Mine", type 1); category 0 ("Built
    // in") and out-of-range index 2 do not.
    EXPECT_TRUE(model.IsCustomCategory(-1));
    EXPECT_FALSE(model.IsCustomCategory(0));
    EXPECT_TRUE(model.IsCustomCategory(1));
    EXPECT_FALSE(model.IsCustomCategory(2));
    EXPECT_EQ(model.GetEffectsCount(-1), 3);
    EXPECT_EQ(model.GetEffectsCount(0), 2);
    EXPECT_EQ(model.GetEffectsCount(2), -1);
    struct Case {
        int category, effect;
        const char* name;
    };
    // The cases cover direct, across-all and out-of-range lookups; every miss gives an empty name.
    for (const Case& c : {Case{0, 1, "b"}, Case{1, 0, "c"}, Case{-1, 2, "c"}, Case{-1, 0, "a"}, Case{-1, 3, ""},
                          Case{0, 2, ""}, Case{0, -1, ""}, Case{5, 0, ""}}) {
        SCOPED_TRACE(std::to_string(c.category) + "," + std::to_string(c.effect));
        EXPECT_EQ(model.GetEffectName(c.category, c.effect), c.name);
    }
    // Out-of-range info gives new-record settings, whose font is Arial.
    EXPECT_EQ(model.GetEffectInfo(9, 9).font.name, "Arial") << "new-record settings";
}

TEST(TextPresetModel, AddsToTheFirstCustomCategoryOrMakesOne)
{
    PresetModel model = twoCategories();
    // With -1 the preset goes to the first custom category, Mine, at index 1. It is shown at 3
    // when all are listed (a, b, c, d) and at 1 when only Mine is.
    const auto place = model.AddPreset(-1, preset("d"));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->category, 1);
    EXPECT_EQ(place->index, 1);
    EXPECT_EQ(model.ShownIndex(*place, -1), 3);
    EXPECT_EQ(model.ShownIndex(*place, 1), 1);
    // A real category index past the end, 2, is refused.
    EXPECT_FALSE(model.AddPreset(2, preset("e")));

    // With only a non-custom category, adding under -1 creates a custom category named "Untitled"
    // at index 1.
    PresetModel plain;
    plain.Categories().push_back(Category());
    const auto made = plain.AddPreset(-1, preset("x"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->category, 1);
    EXPECT_EQ(plain.GetCategoryName(1), "Untitled");
    EXPECT_TRUE(plain.IsCustomCategory(1));
}

// Deleting or renaming a preset that does not exist answers false and changes nothing
// (it used to index past the arrays).
TEST(TextPresetModel, DeleteAndRenameRefuseWhatDoesNotExist)
{
    PresetModel model = twoCategories();
    // Categories 2 and 1000000 do not exist, effects 2 and -1 lie outside category 0, and effect 3
    // is past the three counted under -1.
    for (const auto& [category, effect] :
         {std::pair{2, 0}, std::pair{0, 2}, std::pair{0, -1}, std::pair{-1, 3}, std::pair{1000000, 0}}) {
        EXPECT_FALSE(model.DeletePreset(category, effect));
        EXPECT_FALSE(model.RenamePreset(category, effect, "z"));
    }
    EXPECT_EQ(model.GetEffectsCount(-1), 3);
    // An empty new name is refused and the old name kept.
    EXPECT_FALSE(model.RenamePreset(0, 0, ""));
    EXPECT_EQ(model.GetEffectName(0, 0), "a");
    // Under -1, index 2 is c, so the rename lands in category 1 at index 0. Deleting index 1 under
    // -1 removes b from category 0 at index 1.
    EXPECT_TRUE(model.RenamePreset(-1, 2, "renamed"));
    EXPECT_EQ(model.GetEffectName(1, 0), "renamed");
    const auto removed = model.DeletePreset(-1, 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->category, 0);
    EXPECT_EQ(removed->index, 1);
    EXPECT_EQ(model.GetEffectsCount(0), 1);
}

} // namespace
