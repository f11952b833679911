/*
 * Exercises TTextListView end to end: the fixture fills a 128 by 96 picture with one flat colour,
 * puts it in an image list, gives that list to a 600 by 400 icon-style view, and points the view
 * at a small preset file written into a temporary folder. Each test calls Load, then Fill with a
 * category index, then checks the captions, each item's rendered video frame and the canvas the
 * view paints. textPixels counts frame pixels that differ from the background, so 0 means only the
 * background was rendered and a large count means text was drawn.
 */
#include "controls/lists/TextListView.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "tests/controls/lists/StoredSkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two categories holding three presets: "Built in" with Red and Green, and type 1 "Mine" with
// Blue. Only Green has an animation element, which the draw-only test expects to be ignored.
constexpr const char* kPresets =
    R"(<textpresets><category type="0" name="Built in"><item name="Red"><brush type="0" color1="255"/></item>)"
    R"(<item name="Green"><brush type="0" color1="65280"/><animation startid="2" endid="3"/></item></category>)"
    R"(<category type="1" name="Mine"><item name="Blue"><brush type="0" color1="16711680"/></item></category>)"
    R"(</textpresets>)";

// All three bytes are equal, so the value reads the same in either byte order; textPixels compares
// frame pixels directly with the literal 0x404040.
constexpr TColor kListBackground = 0x404040;

// Members are destroyed in reverse order, so the view goes before the skin data, the image list
// and the temporary folder holding its preset file.
struct TextViewFixture : ::testing::Test {
    testsupport::TempDir dir;
    TImageList images{nullptr};
    TspSkinData skinData; // outlives the view that may use it
    TTextListView view{nullptr};

    void SetUp() override
    {
        // The image list size matches the picture, so entry 0 is the background for every item;
        // the tests expect 128 by 96 frames.
        images.SetSize(128, 96);
        TBitmap picture(128, 96);
        picture.Canvas()->Brush()->SetColor(kListBackground);
        picture.Canvas()->FillRect(TRect(0, 0, 128, 96));
        images.Add(&picture, nullptr);
        view.SetBounds(0, 0, 600, 400);
        view.SetLargeImages(&images);
        view.SetViewStyle(vsIcon);
        // Only the load path is set here; tests that save set SavePresetPath themselves.
        view.LoadPresetPath = dir.write("presets.xml", kPresets);
    }
    // dynamic_cast gives null when the entry is not a TTextListItem, so callers that dereference
    // the result rely on Fill having created text items.
    TTextListItem* item(int index) { return dynamic_cast<TTextListItem*>(view.Items()->Item(index)); }
    std::vector<std::string> captions()
    {
        std::vector<std::string> result;
        for (int i = 0; i < view.Items()->Count(); ++i)
            result.push_back(view.Items()->Item(i)->Caption());
        return result;
    }
    // Pixels of the item's rendered picture that are not the background.
    int textPixels(int index)
    {
        const KZMFrameView frame = KZMViewFrame(item(index)->VideoFrame());
        int count = 0;
        // The mask keeps the low 24 bits, so a pixel's alpha byte never makes it count as text.
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                count += (frame.row(y)[x] & 0xFFFFFF) != 0x404040 ? 1 : 0;
        return count;
    }
};

using Captions = std::vector<std::string>;

} // namespace

TEST_F(TextViewFixture, LoadsThePresetsAndFillsByCategory)
{
    // Swapping with an empty string leaves LoadPresetPath empty, so this Load must fail; the
    // second swap puts the real path back.
    std::string path;
    std::swap(path, view.LoadPresetPath);
    EXPECT_FALSE(view.Load());
    std::swap(path, view.LoadPresetPath);
    ASSERT_TRUE(view.Load());
    EXPECT_EQ(view.Items()->Count(), 0) << "the list stays empty until Fill";
    // Category -1 means all: its name is "All" and its count is 2 + 1 = 3, while index 2 is past
    // both categories and answers -1.
    EXPECT_EQ(view.GetCategoriesCount(), 2);
    EXPECT_EQ(view.GetCategoryName(-1), "All");
    EXPECT_EQ(view.GetEffectsCount(-1), 3);
    EXPECT_EQ(view.GetEffectsCount(2), -1);
    // Fill(-1) lists every preset in file order, and Blue at index 2 keeps category 1. An
    // out-of-range Fill(2) empties the list.
    view.Fill(-1);
    EXPECT_EQ(captions(), (Captions{"Red", "Green", "Blue"}));
    EXPECT_EQ(item(2)->CategoryIndex(), 1);
    view.Fill(1);
    EXPECT_EQ(captions(), (Captions{"Blue"}));
    view.Fill(2);
    EXPECT_EQ(view.Items()->Count(), 0);
}

TEST_F(TextViewFixture, RendersEachPreviewWithItsPresetOverTheBackground)
{
    ASSERT_TRUE(view.Load());
    view.Fill(-1);
    const KZMFrameView frame = KZMViewFrame(item(0)->VideoFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame.width, 128);
    EXPECT_EQ(frame.height, 96);
    // A freshly filled item starts at progress 0.41, the same start the hover test counts from.
    EXPECT_DOUBLE_EQ(item(0)->Progress(), 0.41);
    // Counts frame pixels whose low 24 bits are exactly 0xFF0000, the Red preset's brush as the
    // frame stores it.
    int red = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            red += (frame.row(y)[x] & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
    EXPECT_GT(red, 100) << "the preset's solid red brush";
    // The preview must also reach the screen: the view paints into a bitmap, and clRed pixels are
    // counted only inside item 0's icon rectangle.
    TBitmap shown(600, 400);
    view.PaintTo(shown.Canvas(), 0, 0);
    const TRect icon = item(0)->DisplayRect(drIcon);
    int painted = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            painted += shown.Canvas()->Pixel(x, y) == clRed ? 1 : 0;
    EXPECT_GT(painted, 50) << "the preview is drawn in the icon cell";
}

// The hover animation runs from 0.41 to the first value above 1.2, then from -0.2: before
// the timeline's begin the engine renders the begin, where the fading text is not there yet.
TEST_F(TextViewFixture, HoverProgressWrapsAndBeforeTheBeginShowsTheBackground)
{
    ASSERT_TRUE(view.Load());
    view.Fill(0);
    TTextListItem* red = item(0);
    // steps starts at 1, and the 200 cap ends the loop if progress never falls to 0 or below.
    int steps = 1;
    while (red->Progress() > 0.0 && steps < 200) {
        red->UpdateProgress();
        ++steps;
    }
    EXPECT_NEAR(steps, 80, 1);
    EXPECT_DOUBLE_EQ(red->Progress(), -0.2);
    // The frame still exists at -0.2, yet textPixels must be 0 because only the background is
    // rendered.
    ASSERT_TRUE(red->VideoFrame());
    EXPECT_EQ(textPixels(0), 0);
}

TEST_F(TextViewFixture, DrawOnlyShowsTheSameStillWhateverTheProgress)
{
    // The style is set before Load, so the file is read the draw-only way and Green's animation
    // startid of 2 comes back as 0.
    view.TextViewStyle = TextListView::viewDrawOnly;
    ASSERT_TRUE(view.Load());
    view.Fill(-1);
    EXPECT_EQ(view.GetEffectInfo(0, 1).animation.startid, 0) << "animation ids are not read";
    // Green, item 1, at its starting progress. After 30 updates its progress has moved, but the
    // pixel count must match exactly because a draw-only view renders one still.
    const int still = textPixels(1);
    EXPECT_GT(still, 100);
    for (int i = 0; i < 30; ++i)
        item(1)->UpdateProgress();
    EXPECT_DOUBLE_EQ(item(1)->Progress(), 0.4);
    EXPECT_EQ(textPixels(1), still);
}

TEST_F(TextViewFixture, WithoutBackgroundItemsHaveNoPicture)
{
    // Removing the image list before Fill leaves no background, so each item's video frame is
    // null.
    view.SetLargeImages(nullptr);
    ASSERT_TRUE(view.Load());
    view.Fill(-1);
    EXPECT_EQ(item(0)->VideoFrame(), nullptr);
}

TEST_F(TextViewFixture, ListFollowsAddedDeletedAndRenamedPresets)
{
    ASSERT_TRUE(view.Load());
    view.Fill(-1);
    // Category -1 lets the view choose where the preset goes; the new item must be appended last,
    // selected and already rendered.
    TextListView::TextPreset added;
    added.name = "Added";
    ASSERT_TRUE(view.AddPreset(-1, added));
    EXPECT_EQ(captions(), (Captions{"Red", "Green", "Blue", "Added"}));
    EXPECT_TRUE(item(3)->Selected());
    EXPECT_TRUE(item(3)->VideoFrame());
    // Category 7 does not exist, so the add fails.
    EXPECT_FALSE(view.AddPreset(7, added));
    // Removes Red (category 0, effect 0) from the list shown; category 5 or effect 9 fails.
    EXPECT_TRUE(view.DeletePreset(0, 0));
    EXPECT_EQ(captions(), (Captions{"Green", "Blue", "Added"}));
    EXPECT_FALSE(view.DeletePreset(5, 0));
    EXPECT_FALSE(view.DeletePreset(0, 9));
    EXPECT_FALSE(view.RenamePreset(1, 9, "x"));
    // Under -1, effects are numbered across all categories. The model name changes at once, but
    // the built item keeps its caption until the next Fill.
    EXPECT_TRUE(view.RenamePreset(-1, 0, "Renamed"));
    EXPECT_EQ(view.GetEffectName(0, 0), "Renamed");
    EXPECT_EQ(item(0)->Caption(), "Green") << "captions are not changed";
    view.Fill(0);
    // With category 0 shown, adding into category 1 succeeds while the list keeps showing only
    // category 0.
    ASSERT_TRUE(view.AddPreset(1, added));
    EXPECT_EQ(captions(), (Captions{"Renamed"})) << "another category is shown";
}

TEST_F(TextViewFixture, SavesThePresetsItShows)
{
    ASSERT_TRUE(view.Load());
    // A path with no folder part is refused. The second path is under a folder that does not exist
    // yet, so Save must create it before reloading gives the same three presets and Green's
    // colour.
    view.SavePresetPath = "bare.xml";
    EXPECT_FALSE(view.Save());
    view.SavePresetPath = dir.file("saved/presets.xml");
    ASSERT_TRUE(view.Save());
    view.LoadPresetPath = view.SavePresetPath;
    ASSERT_TRUE(view.Load());
    EXPECT_EQ(view.GetEffectsCount(-1), 3);
    EXPECT_EQ(view.GetEffectInfo(0, 1).brush.color1, 65280);
}

// A caption with quotes and markup used to break every preview; in a stored skin the
// previews are drawn all the same.
TEST_F(TextViewFixture, QuotesInTheCaptionStillRenderInAStoredSkin)
{
    // Needs at least one stored skin in the build tree; with none, LoadFirstStoredSkin answers
    // false and the test stops here.
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    view.SetSkinData(&skinData);
    // The caption is set before Load and Fill, so every preview Fill builds carries the quotes,
    // angle brackets and ampersand.
    view.ShowText = "Say \"<hi>\" & 'bye'";
    ASSERT_TRUE(view.Load());
    view.Fill(0);
    EXPECT_GT(textPixels(0), 100);
    TBitmap shown(600, 400);
    view.PaintTo(shown.Canvas(), 0, 0);
    const TRect icon = item(0)->DisplayRect(drIcon);
    int painted = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            painted += shown.Canvas()->Pixel(x, y) == clRed ? 1 : 0;
    EXPECT_GT(painted, 50);
}
