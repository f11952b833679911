/*
 * Tests the group row on its own. The Group fixture lays an 800 x 20 group and its lines into a
 * Block's rows and paints it into a bitmap. The tests check the hit codes of the expander and
 * strip, that a press on the expander goes to OnExpandRequest when a handler is set, line lookup
 * and the enabled state, and the expander's plain and skinned pictures. The lines are owned by the
 * fixture's vector, and only their pointers go into the rows.
 */
#include "controls/timeline/LineGroup.h"

#include "ItemTestSupport.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/vcl/GdiPlus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using timeline_test::Block;

namespace {

// A group 800 x 20 followed by its lines in the block's rows.
struct Group {
    // The group is row 0 and its lines follow it; SetLineCount tells the group how many of the
    // following rows belong to it.
    explicit Group(int lines)
    {
        group.SetParam(&block.Param);
        group.GlobalIndex = 0;
        group.SetDrawRect(TRect(0, 0, 800, 20), false);
        block.Rows.push_back(&group);
        for (int i = 0; i < lines; ++i) {
            auto line = std::make_unique<TKZMLine3>();
            line->SetParam(&block.Param);
            block.Rows.push_back(line.get());
            lines_.push_back(std::move(line));
        }
        group.SetLineCount(lines);
    }
    // NeedRebuild is set on every call because the tests paint the same group again after changing
    // its state.
    std::unique_ptr<TBitmap> painted()
    {
        auto bitmap = std::make_unique<TBitmap>(800, 20);
        group.NeedRebuild = true;
        Gdiplus::Graphics graphics(bitmap->Canvas());
        group.Draw(bitmap.get(), &graphics);
        return bitmap;
    }
    Block block;
    TKZMLineGroup3 group;
    std::vector<std::unique_ptr<TKZMLine3>> lines_;
};

} // namespace

TEST(LineGroup, HitCodes)
{
    Group g(2);
    g.painted();
    struct Case {
        int x, y, code;
    };
    // The expander lies inside the left strip: x 7 at mid-height hits it, while x 2, or x 24 near
    // the top, hit only the strip, and from x 25 on the rest of the row.
    const Case cases[] = {{7, 10, kGroupHitExpander},
                          {2, 10, kGroupHitStrip},
                          {24, 3, kGroupHitStrip},
                          {25, 10, kGroupHitRest},
                          {400, 10, kGroupHitRest}};
    for (const Case& c : cases)
        EXPECT_EQ(g.group.HitTest(TPoint(c.x, c.y), nullptr), c.code) << c.x << "," << c.y;
}

TEST(LineGroup, APressOnTheExpanderGoesThroughTheContainer)
{
    Group g(2);
    std::vector<std::pair<int, bool>> requests;
    g.group.OnExpandRequest = [&](int index, bool expand) { requests.emplace_back(index, expand); };
    // The press returns the expander code and asks to collapse group 0, since the group starts
    // expanded.
    EXPECT_EQ(g.group.MouseDown(mbLeft, {}, 8, 10), kGroupHitExpander);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(0, false));
    EXPECT_TRUE(g.group.Expanded()) << "the container changes the state";
    g.group.MouseDown(mbLeft, {}, 300, 10);
    EXPECT_EQ(requests.size(), 1u) << "outside the expander zone";

    Group alone(1);
    alone.group.MouseDown(mbLeft, {}, 8, 10);
    EXPECT_FALSE(alone.group.Expanded()) << "without a container the group toggles itself";
}

TEST(LineGroup, LinesAndEnabledState)
{
    Group g(2);
    EXPECT_EQ(g.group.GetLine(0), g.lines_[0].get());
    EXPECT_EQ(g.group.GetLine(2), nullptr);
    EXPECT_EQ(g.group.GetLine(-1), nullptr);
    g.group.SetLineCount(5);
    // GetLine reads through the block's rows, so a count past the two lines there gives nullptr.
    EXPECT_EQ(g.group.GetLine(3), nullptr) << "past the container's rows";
    g.group.SetEnabled(false);
    EXPECT_FALSE(g.lines_[1]->Enabled());
}

TEST(LineGroupPainting, TheExpanderShowsOnlyWithLines)
{
    Group empty(0);
    const auto none = empty.painted();
    EXPECT_EQ(none->Canvas()->Pixel(9, 10), ColorToRGB(clBtnFace)) << "no expander without lines";
    Group g(1);
    g.group.SelectHeader(true);
    const auto open = g.painted();
    const TRect box = g.group.ExpanderRect();
    // The point 2 pixels below the box's top lies on the plain box and the one 4 below lies on the
    // minus bar. After collapsing, the plus's vertical bar covers the first point, so it takes the
    // bar's colour.
    const TColor minus = open->Canvas()->Pixel(box.left + 4, box.top + 4),
                 fill = open->Canvas()->Pixel(box.left + 4, box.top + 2);
    EXPECT_NE(fill, ColorChannelsChange(clBtnFace, 30)) << "the box on the selected row";
    EXPECT_NE(minus, fill) << "the minus on the box";
    g.group.ExpandCollapse(false);
    EXPECT_EQ(g.painted()->Canvas()->Pixel(box.left + 4, box.top + 2), minus) << "the plus";
}

TEST(LineGroupPainting, TheExpanderPictureOfAStoredSkin)
{
    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    Group g(1);
    g.block.Container->SetSkinData(&skin);
    g.group.GetSkinData();
    const auto* entry = dynamic_cast<const TKZMGroupLineSkinData*>(skin.Control(g.group.SkinIndex()));
    ASSERT_NE(entry, nullptr);
    const auto open = g.painted();
    const TRect box = g.group.ExpanderRect();
    EXPECT_EQ(box.Width(), entry->OpenHeaderRect.Width()) << "copied unscaled";
    // ExpanderRect is relative to the row, so the paint rect's top is added before comparing with
    // the skin picture's pixel at the same offset.
    const int top = g.group.GetRectForPaint().top;
    EXPECT_EQ(open->Canvas()->Pixel(box.left + 1, top + box.top + 1),
              skin.Picture(entry->PictureIndex)
                  ->Canvas()
                  ->Pixel(entry->OpenHeaderRect.left + 1, entry->OpenHeaderRect.top + 1));
}
