/*
 * Tests TKZMLine3 on its own inside a Block. The LineWith fixture adds selections in the given
 * order and records the type of each reported selection change, and its drag helper hovers,
 * presses, moves and releases. The tests cover hit codes at selection edges, edge and fade drags
 * with their limits, placement and push-aside checks, and the selection list. They also cover head
 * controls and their clipping, plain and skinned painting, envelopes that follow a drag, and
 * handlers that delete the dragged selection in mid-gesture.
 */
#include "controls/timeline/Line.h"

#include "ItemTestSupport.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/vcl/GdiPlus.h"
#include "tests/controls/timeline/HeadControlHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <memory>
#include <vector>

using timeline_test::Block;

namespace {

// A line 800 x 60 at the container's top; the head is 81 pixels, so a selection's
// position p lies at container x = 81 + p.
struct LineWith {
    explicit LineWith(std::vector<std::pair<double, double>> ranges)
    {
        line.SetParam(&block.Param);
        line.SetDrawRect(TRect(0, 0, 800, 60), false);
        for (const auto& [start, end] : ranges)
            line.AddSelection()->SetPos(start, end);
        // Every OnSelectionChange is stored as its type, so a test can check which changes a
        // gesture reported.
        line.OnSelectionChange = [this](TObject*, TKZMTLSelChanging type, TKZMLine3*, TKZMSelection3*, double, double,
                                        double, double) { changes.push_back(int(type)); };
    }
    TKZMSelection3* at(int i) { return line.GetSelection(i); }
    // Positions are truncated to int and each range ends with a space, which the expected strings
    // repeat.
    std::string ranges()
    {
        std::string t;
        for (int i = 0; i < line.GetSelectionCount(); ++i)
            t += std::to_string(int(at(i)->StartPos())) + ".." + std::to_string(int(at(i)->EndPos())) + " ";
        return t;
    }
    // Press at x (container coordinates), move through the xs, release at the last.
    void drag(int from, std::vector<int> through)
    {
        // The move without buttons comes first because a press only starts an edge gesture over an
        // edge that the hover move accepted, as the refused-cursor test shows.
        bool accept = true;
        line.MouseMove({}, from, 30, nullptr, accept);
        line.MouseDown(mbLeft, {}, from, 30);
        for (int x : through)
            line.MouseMove({ssLeft}, x, 30, nullptr, accept);
        // With no moves, the release falls where the press did.
        line.MouseUp(mbLeft, {}, through.empty() ? from : through.back(), 30);
    }
    Block block;
    TKZMLine3 line;
    std::vector<int> changes;
};

} // namespace

TEST(Line, HitCodesAtASelectionsEdges)
{
    struct Case {
        int x;
        int code;
    };
    // Selections 100..200 and 300..400 (container x 181..281 and 381..481).
    const Case cases[] = {
        {40, kLineHitHead},   {181, kLineHitStart}, {183, kLineHitStart}, {230, kLineHitBody},
        {279, kLineHitEnd},   {280, kLineHitEnd},   {284, kLineHitEnd},   {378, kLineHitStart},
        {376, kLineHitStart}, {375, kLineHitNone},  {481, kLineHitNone},  {600, kLineHitNone},
    };
    // With the first selection at x 181..281, x 181 and 183 take the start, and 279 to 284 take
    // the end, reaching 3 pixels past the edge. The second selection starts at 381 and its start
    // zone reaches left to 376, so 375 hits nothing.
    LineWith f({{100, 200}, {300, 400}});
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(f.line.FullHitTest(TPoint(c.x, 30), index), c.code) << "x " << c.x;
    }
    // The outer zone left of a start edge belongs to it only when no other selection ends at or right of it.
    LineWith lone({{100, 200}});
    int index = -1;
    EXPECT_EQ(lone.line.FullHitTest(TPoint(177, 30), index), kLineHitStart);
    EXPECT_EQ(index, 0);
}

TEST(Line, EdgeDrags)
{
    struct Case {
        std::string what;
        double fadeIn, fadeOut;
        int from;
        std::vector<int> through;
        std::string ranges;
    };
    // Selections 100..200 and 300..400; MinPos 50.
    const Case cases[] = {
        {"an end onto the next selection stops at its start", 0, 0, 280, {350, 420}, "100..300 300..400 "},
        {"a start below MinPos stops there", 0, 0, 181, {100, 20}, "50..200 300..400 "},
        {"fades 30 and 20 keep 50 units", 30, 20, 280, {200, 150}, "100..150 300..400 "},
        {"without fades one unit", 0, 0, 280, {200, 150}, "100..101 300..400 "},
        {"the start back over the end", 0, 0, 181, {300, 330}, "199..200 300..400 "},
    };
    // In the cases, x 420 is position 339, stopped at the next start, 300. x 20 is -61, stopped at
    // MinPos 50. x 150 is 69, below the start, so the end stops at 100 + 30 + 20 = 150 with fades,
    // or at 100 + 1 without. x 330 is 249, past the end, so the start stops at 199.
    for (const Case& c : cases) {
        LineWith f({{100, 200}, {300, 400}});
        f.block.View.MinPos = 50;
        f.at(0)->SetFadeIn(c.fadeIn);
        f.at(0)->SetFadeOut(c.fadeOut);
        f.drag(c.from, c.through);
        EXPECT_EQ(f.ranges(), c.ranges) << c.what;
        EXPECT_EQ(f.line.MouseState, kLineIdle);
        EXPECT_EQ(f.line.PressedIndex, -1);
        EXPECT_EQ(f.at(0)->MouseState, 0) << c.what;
    }
}

TEST(Line, AnEdgeLandsOnAWholePosition)
{
    LineWith f({{100, 200}});
    // At 2 pixels per unit, the end 200 lies at x 81 + 400 = 481 once Zoom has run, so the press
    // at 480 takes the end edge. 9 pixels left is 4.5 units, giving 195.5, and the end lands on
    // 195, reported once as an end change.
    f.block.View.PixelsPerUnit = 2;
    f.at(0)->Zoom();
    f.drag(480, {471});
    EXPECT_EQ(f.at(0)->EndPos(), 195);
    EXPECT_EQ(f.changes, std::vector<int>{tlscEnd});
}

TEST(Line, WithTheMoveRectangleTheRangeChangesAtRelease)
{
    LineWith f({{100, 200}});
    f.block.Param.DrawMoveRectIfSelectChange = true;
    std::vector<double> reported;
    f.line.OnSelectionChanging = [&](TObject*, TKZMTLSelChanging type, TKZMLine3*, TKZMSelection3*, double& start,
                                     double& end, double&, double&) {
        if (type == tlscEnd)
            reported.push_back(end);
        (void)start;
    };
    f.line.SetEvents();
    bool accept = true;
    f.line.MouseMove({}, 280, 30, nullptr, accept);
    f.line.MouseDown(mbLeft, {}, 280, 30);
    // While the move rectangle is drawn, the selection keeps 200 and the dragged end, 330 - 81 =
    // 249, only goes to Param.DragEnd; the release applies it.
    f.line.MouseMove({ssLeft}, 330, 30, nullptr, accept);
    EXPECT_EQ(f.at(0)->EndPos(), 200);
    EXPECT_EQ(f.block.Param.DragEnd, 249);
    f.line.MouseUp(mbLeft, {}, 330, 30);
    EXPECT_EQ(f.at(0)->EndPos(), 249);
    EXPECT_FALSE(reported.empty());
}

TEST(Line, AHandlerDeletingTheDraggedSelectionEndsTheGesture)
{
    LineWith f({{100, 200}, {300, 400}});
    f.block.Param.DrawMoveRectIfSelectChange = true;
    // The handler deletes the selection being changed at its first report. The line must end the
    // gesture, leaving only 300..400.
    f.line.OnSelectionChanging = [&](TObject*, TKZMTLSelChanging, TKZMLine3* line, TKZMSelection3* s, double&, double&,
                                     double&, double&) { line->DeleteSelection(s->Index); };
    f.drag(280, {290, 300});
    EXPECT_EQ(f.line.GetSelectionCount(), 1);
    EXPECT_EQ(f.line.PressedIndex, -1);
    EXPECT_EQ(f.ranges(), "300..400 ");
}

TEST(Line, SelectionsMayOverlapOnlyWhenLaidIn)
{
    LineWith f({{100, 200}, {300, 400}});
    f.line.SetSuperposition(spInsertIn);
    // With spInsertIn the end passes the next start: x 420 gives 339, inside 300..400.
    f.drag(280, {420});
    EXPECT_EQ(f.ranges(), "100..339 300..400 ");
}

TEST(Line, PlacementChecksOfAWholeRange)
{
    struct Case {
        double a, b;
        bool ok;
        double expectA, expectB;
    };
    // Selections 100..200, 300..400 and 420..500, range 0..1000; the first is moved.
    const Case cases[] = {{150, 250, true, 150, 250},   {220, 280, true, 220, 280}, {-30, 70, true, 0, 100},
                          {950, 1050, true, 900, 1000}, {350, 460, false, 0, 0},    {250, 350, true, 200, 300}};
    // The first selection is moved whole. A range over free space or over its own old place is
    // kept. One past 0 or 1000 is shifted in, keeping its length of 100. One overlapping 300..400
    // by 50 is shifted back to 200..300, and 350..460 overlaps both others and is refused.
    for (const Case& c : cases) {
        LineWith f({{100, 200}, {300, 400}, {420, 500}});
        f.block.View.MaxPos = 1000;
        double a = c.a, b = c.b;
        EXPECT_EQ(f.line.CorrectSuperPos(a, b, f.at(0), kMoveWhole, 0, false), c.ok) << c.a << ".." << c.b;
        if (c.ok) {
            EXPECT_EQ(a, c.expectA) << c.a;
            EXPECT_EQ(b, c.expectB) << c.a;
        }
    }
}

TEST(Line, PushingAsideMovesAllOrNothing)
{
    // Selections 100..200, 210..260 and 270..300 (line x 181.., the head included).
    LineWith f({{100, 200}, {210, 260}, {270, 300}});
    // x 231..331 is in line coordinates with the head included, so it means positions 150..250.
    // With the third argument true, the call only answers whether the move fits.
    EXPECT_TRUE(f.line.MoveSelection(231, 331, true, true, f.at(0), 81, 800));
    EXPECT_EQ(f.ranges(), "100..200 210..260 270..300 ") << "a dry run changes nothing";
    // With 400 as the last argument the call is refused, and no selection moves, not even the
    // first.
    EXPECT_FALSE(f.line.MoveSelection(231, 331, false, true, f.at(0), 81, 400));
    EXPECT_EQ(f.ranges(), "100..200 210..260 270..300 ") << "refused: nothing moved";
    // Pushing keeps lengths: 210..260 is pushed to start at 250 and keeps 50 units, and 270..300
    // starts at 300 and keeps 30.
    EXPECT_TRUE(f.line.MoveSelection(231, 331, false, true, f.at(0), 81, 800));
    EXPECT_EQ(f.ranges(), "150..250 250..300 300..330 ");
    // Without a selection to move, the call fails.
    EXPECT_FALSE(f.line.MoveSelection(0, 10, false, true, nullptr, 0, 800));
}

TEST(Line, SelectionBookkeeping)
{
    LineWith f({{300, 400}, {100, 200}, {500, 600}});
    EXPECT_EQ(f.ranges(), "300..400 100..200 500..600 ") << "insertion order without ReindexSelection";
    EXPECT_EQ(f.line.CurrentSelection(), f.at(0));
    f.line.DeleteSelection(0);
    // Deleting the current selection makes the first remaining one current, and the later
    // selections' indices shift down by one.
    EXPECT_EQ(f.line.CurrentSelection(), f.at(0)) << "the first remaining one";
    EXPECT_EQ(f.at(1)->Index, 1);
    f.line.ReindexSelection = true;
    f.line.AddSelection()->SetPos(0, 50);
    // With ReindexSelection set, IndexSelectionList orders the list by start, so 0..50 comes
    // first.
    f.line.IndexSelectionList();
    EXPECT_EQ(f.ranges(), "0..50 100..200 500..600 ");
    f.line.DeleteSelection(7);
    f.line.InsertSelection(0, nullptr);
    // Bad indices are ignored or clamped. This call moves index 0 (from -5) to the last place
    // (from 99), so 0..50 ends up behind the others.
    f.line.MoveSelection(-5, 99);
    EXPECT_EQ(f.ranges(), "100..200 500..600 0..50 ");
    // Passing false detaches the selection without freeing it; it has no parent and can be
    // inserted again.
    TKZMSelection3* detached = f.line.DeleteSelection(0, false);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->Parent(), nullptr);
    f.line.InsertSelection(99, detached);
    EXPECT_EQ(detached->Index, 1) << "sorted in by its start";
    EXPECT_EQ(f.line.GetSelection(-1), nullptr);
}

TEST(Line, AHundredThousandSelections)
{
    LineWith f({});
    // Selection i spans 10i..10i+5, so x 81 + 2000 is position 2000, the start of selection 200,
    // which the hit test must find among 100000.
    f.block.View.EndView = 1e7;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i)
        f.line.AddSelection()->SetPos(10.0 * i, 10.0 * i + 5);
    EXPECT_EQ(f.at(kCount - 1)->Index, kCount - 1);
    int index = -1;
    EXPECT_EQ(f.line.FullHitTest(TPoint(81 + 2000, 30), index), kLineHitStart);
    EXPECT_EQ(index, 200);
    // Clearing also drops the current selection.
    f.line.ClearSelections();
    EXPECT_EQ(f.line.GetSelectionCount(), 0);
    EXPECT_EQ(f.line.CurrentSelection(), nullptr);
}

TEST(LineHead, ControlsAreNarrowedToTheHeadAndHiddenUnderTheFixedRows)
{
    struct Case {
        int x, y, width;
        int fixedHeight;
        int expectWidth;
        bool visible;
    };
    // A panel without a window of its own is hidden rather than clipped.
    const Case cases[] = {{10, 10, 40, 0, 40, true},
                          {60, 10, 40, 0, 21, true},
                          {90, 10, 40, 0, 0, true},
                          {10, 10, 40, 20, 40, false},
                          {10, 30, 20, 20, 20, true}};
    // With the head 81 pixels wide, a box at x 60 is cut to 81 - 60 = 21 pixels, and one at x 90
    // is cut to 0 but still shown. With 20 fixed pixels, a box at y 10 starts under them and is
    // hidden, while one at y 30 is not.
    for (const Case& c : cases) {
        LineWith f({});
        f.line.SetFixedHeight(c.fixedHeight);
        TGraphicControl box(nullptr);
        box.SetBounds(c.x, c.y, c.width, 20);
        f.line.AddControl(&box);
        EXPECT_EQ(box.Width(), c.expectWidth) << c.x;
        EXPECT_EQ(box.Visible(), c.visible) << c.x << " fixed " << c.fixedHeight;
        f.line.ClearControls(false);
    }
}

namespace {

std::unique_ptr<TBitmap> paintedLine(TKZMLine3& line)
{
    // NeedRebuild is set because the same line is painted again after its state changes.
    auto bitmap = std::make_unique<TBitmap>(line.Width(), line.Height());
    line.NeedRebuild = true;
    Gdiplus::Graphics graphics(bitmap->Canvas());
    line.Draw(bitmap.get(), &graphics);
    return bitmap;
}

} // namespace

TEST(LinePainting, HeadAndBodyPlainAndInAStoredSkin)
{
    LineWith f({});
    const auto plain = paintedLine(f.line);
    // The head keeps clBtnFace, and the body is that colour shifted by 30, or by 90 when selected.
    EXPECT_EQ(plain->Canvas()->Pixel(40, 30), ColorToRGB(clBtnFace)) << "the head";
    EXPECT_EQ(plain->Canvas()->Pixel(400, 30), ColorChannelsChange(clBtnFace, 30)) << "the body";
    f.line.SetSelected(true);
    EXPECT_EQ(paintedLine(f.line)->Canvas()->Pixel(400, 30), ColorChannelsChange(clBtnFace, 90));

    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    f.block.Container->SetSkinData(&skin);
    f.line.SetSelected(false);
    // GetSkinData is called after the skin is set. The painted body must match the middle of the
    // entry's skin rectangle, offset by the paint rect's top.
    f.line.GetSkinData();
    const auto* entry = dynamic_cast<const TKZMLineSkinData*>(skin.Control(f.line.SkinIndex()));
    ASSERT_NE(entry, nullptr);
    const auto skinned = paintedLine(f.line);
    const int y = 30 + f.line.GetRectForPaint().top;
    EXPECT_EQ(skinned->Canvas()->Pixel(400, y), timeline_test::MiddleOf(skin, entry->PictureIndex, entry->SkinRect));
    EXPECT_TRUE(f.line.HasSkinPicture()) << "stretched once, then cached";
}

TEST(Line, EnvelopesFollowAnEdgeDragAndComeBackWithIt)
{
    LineWith f({{100, 200}});
    // The end is dragged to 249 and 299, then back to 200 within one press. The envelope ends with
    // its last point at x 100, the selection's length, and the point at 50,1 unchanged.
    TKZMEnvelope3* e = f.at(0)->AddEnvelope(etPolyLine, 0, 0);
    e->AddPoint(50, 1);
    f.drag(280, {330, 380, 330, 281});
    EXPECT_EQ(f.at(0)->EndPos(), 200);
    ASSERT_EQ(e->GetCountNew(), 3) << "grown and shrunk back in one gesture";
    EXPECT_EQ(e->GetValueX(1), 50);
    EXPECT_EQ(e->GetValueY(1), 1);
    EXPECT_EQ(e->GetValueX(2), 100);
    // The second drag ends at 380 - 81 = 299, a length of 199. The point at x 100 stays, and a new
    // last point at x 199, y 0, carries the curve on.
    f.drag(280, {380});
    EXPECT_EQ(f.at(0)->EndPos(), 299);
    ASSERT_EQ(e->GetCountNew(), 4) << "the curve keeps its shape and goes on flat";
    EXPECT_EQ(e->GetValueX(2), 100);
    EXPECT_EQ(e->GetValueX(3), 199);
    EXPECT_EQ(e->GetValueY(3), 0);
}

TEST(Line, ARefusedEdgeCursorStartsNoGesture)
{
    LineWith f({{100, 200}});
    std::vector<int> asked;
    // The handler refuses every cursor change and records which one was asked.
    const TKZMTryChangeCursorEvent refuse = [&](TObject*, void*, TKZMTLTryChangeCursor type, bool& accept) {
        asked.push_back(type);
        accept = false;
    };
    bool accept = true;
    // Hovering on the end asks for tccSelEnd, gets refused and returns 0, so the press that
    // follows stays idle and the drag leaves the end at 200.
    EXPECT_EQ(f.line.MouseMove({}, 280, 30, refuse, accept), 0);
    EXPECT_FALSE(accept);
    EXPECT_EQ(asked, std::vector<int>{tccSelEnd});
    f.line.MouseDown(mbLeft, {}, 280, 30);
    EXPECT_EQ(f.line.MouseState, kLineIdle);
    f.line.MouseMove({ssLeft}, 350, 30, refuse, accept);
    f.line.MouseUp(mbLeft, {}, 350, 30);
    EXPECT_EQ(f.at(0)->EndPos(), 200);
}

TEST(Line, HandlersMayDeleteTheSelectionAtAnyStepOfAGesture)
{
    struct Case {
        std::string step;
        int from;
        std::vector<int> through;
    };
    // A fade drag on the fade-in handle, an edge drag on the end.
    const Case cases[] = {{"fade", 103, {130}}, {"edge", 280, {330}}};
    for (const Case& c : cases) {
        // when counts handler calls from 0 to 5, so the selection is deleted at the first, second
        // or a later report of the gesture, whether a changing or a change report.
        for (int when = 0; when < 6; ++when) {
            LineWith f({{100, 200}, {300, 400}});
            int calls = 0;
            const auto deleteAt = [&f, &calls, when](TKZMSelection3* s) {
                // Only while the selection still has a parent, so one already removed is not
                // deleted again.
                if (calls++ == when && s->Parent())
                    f.line.DeleteSelection(s->Index);
            };
            f.line.OnSelectionChanging = [&](TObject*, TKZMTLSelChanging, TKZMLine3*, TKZMSelection3* s, double&,
                                             double&, double&, double&) { deleteAt(s); };
            f.line.OnSelectionChange = [&](TObject*, TKZMTLSelChanging, TKZMLine3*, TKZMSelection3* s, double, double,
                                           double, double) { deleteAt(s); };
            f.line.SetEvents();
            // Whichever report deletes it, the line must come back idle with no pressed index.
            f.drag(c.from, c.through);
            EXPECT_EQ(f.line.MouseState, kLineIdle) << c.step << " " << when;
            EXPECT_EQ(f.line.PressedIndex, -1) << c.step << " " << when;
            EXPECT_LE(f.line.GetSelectionCount(), 2);
        }
    }
}

TEST(Line, AnEnvelopeHandlerMayDeleteTheSelectionWhileItsCurveIsStraightened)
{
    LineWith f({{100, 200}});
    TKZMEnvelope3* e = f.at(0)->AddEnvelope(etPolyLine, 0, 0);
    e->AddPoint(50, 1);
    e->AddPoint(70, 1);
    f.at(0)->OnDeleteEnvelopePoint = [&](TObject*, TKZMLine3* line, TKZMSelection3* s, TKZMEnvelope3*, int) {
        line->DeleteSelection(s->Index);
    };
    // Stretching to 100..400 makes the envelope delete points, and the handler on that event
    // deletes the selection itself; SetPos must return with the line empty.
    f.at(0)->SetPos(100, 400);
    EXPECT_EQ(f.line.GetSelectionCount(), 0);
}

TEST(Line, LayoutInAGroupAndUnderTheFixedRows)
{
    LineWith f({{100, 200}});
    // Paragraph 5 inside group 0 indents the line by 5. The selection's header width (81 - 5 = 76)
    // and the paint rect's left both follow it, and leaving the group removes the indent.
    f.line.SetParagraph(5);
    f.line.LineToGroup(0);
    EXPECT_EQ(f.line.Indent(), 5);
    EXPECT_EQ(f.at(0)->HeaderWidth(), 76) << "the head less the indent";
    EXPECT_EQ(f.line.GetRectForPaint().left, 5);
    f.line.LineToGroup(-1);
    EXPECT_EQ(f.line.Indent(), 0);
    // ChangeHeadWidth writes the block's Param.HeadWidth, and the selection's header width follows
    // it.
    f.line.ChangeHeadWidth(120);
    EXPECT_EQ(f.block.Param.HeadWidth, 120);
    EXPECT_EQ(f.at(0)->HeaderWidth(), 120);

    std::vector<int> requested;
    f.line.SetHeight(80);
    EXPECT_EQ(f.line.Height(), 80);
    EXPECT_EQ(f.at(0)->DrawRect().bottom, 80 - f.line.BottomSelectionOffset()) << "selections follow the height";
    // Once OnHeightRequest is set, SetHeight only reports the wanted height and the line keeps 80.
    f.line.OnHeightRequest = [&](TObject*, TKZMBaseLine3*, int h) { requested.push_back(h); };
    f.line.SetHeight(90);
    EXPECT_EQ(requested, std::vector<int>{90});
    EXPECT_EQ(f.line.Height(), 80) << "the container resizes";

    // Between BeginUpdate and EndUpdate the new draw rect is held back; the view rect follows only
    // at EndUpdate.
    f.line.BeginUpdate();
    f.line.SetDrawRect(TRect(0, 100, 800, 180), false);
    EXPECT_EQ(f.line.ViewRect().top, 0) << "postponed while updating";
    f.line.EndUpdate();
    EXPECT_EQ(f.line.ViewRect().top, 100);
    EXPECT_TRUE(f.line.IsLineVisible());
    // The line spans 100..180, wholly under 200 fixed pixels, so it counts as not visible.
    f.line.SetFixedHeight(200);
    EXPECT_FALSE(f.line.IsLineVisible()) << "under the fixed rows";
}

TEST(Line, StateReachesItsSelectionsAndHeadControls)
{
    LineWith f({{100, 200}, {300, 400}});
    TGraphicControl control(nullptr);
    control.SetBounds(5, 5, 20, 20);
    f.line.AddControl(&control);
    // Disabling reaches every selection and head control.
    f.line.SetEnabled(false);
    EXPECT_FALSE(f.at(1)->Enabled());
    EXPECT_FALSE(control.Enabled());
    f.line.SetTransparent(-3);
    EXPECT_EQ(f.at(0)->Transparency(), 1) << "its size, at most 1";
    // Collapsing hides the head controls and expanding shows them again.
    f.line.ExpandCollapse(false);
    EXPECT_FALSE(control.Visible());
    f.line.ExpandCollapse(true);
    EXPECT_TRUE(control.Visible());
    f.line.ClearControls(false);
    EXPECT_EQ(f.line.GetControl(0), nullptr);
    EXPECT_EQ(f.line.AddControl(nullptr), -1);
}

TEST(Line, AHeadControlFreedByItsOwnerIsForgotten)
{
    LineWith f({{100, 200}});
    auto form = std::make_unique<TComponent>(nullptr);
    // The form owns the control, so freeing the form frees it. The line must drop it from its
    // list, and the later SetEnabled and ClearControls(true) must not reach it.
    auto* control = new TGraphicControl(form.get());
    f.line.AddControl(control);
    ASSERT_EQ(f.line.GetControlCount(), 1);
    form.reset(); // frees the control first
    EXPECT_EQ(f.line.GetControlCount(), 0);
    f.line.SetEnabled(false); // touches no freed control
    f.line.ClearControls(true);
}

TEST(LineHead, AWindowedControlIsClippedAtTheFixedRows)
{
    LineWith f({});
    f.block.Container->SetColor(clWhite);
    // The line spans 30..90 with 40 fixed pixels. The control at 10,0 in the head goes to
    // 10,30..40,60 in the container, so its top 10 pixels lie above the fixed edge and are cut
    // away.
    f.line.SetDrawRect(TRect(0, 30, 800, 90), false);
    f.line.SetFixedHeight(40);
    RedBox box(nullptr);
    box.SetBounds(10, 0, 30, 30);
    f.line.AddControl(&box);
    EXPECT_TRUE(box.Visible()) << "shown, cut by a region";
    EXPECT_EQ(box.BoundsRect(), TRect(10, 30, 40, 60));
    TBitmap shot(f.block.Container->Width(), f.block.Container->Height());
    f.block.Container->PaintTo(shot.Canvas(), 0, 0);
    EXPECT_EQ(shot.Canvas()->Pixel(20, 35), clWhite) << "above the fixed rows' edge";
    EXPECT_EQ(shot.Canvas()->Pixel(20, 45), clRed) << "below it";
    // Moving the line to 60..120 puts the control below the edge, so it is drawn whole.
    f.line.SetViewRect(TRect(0, 60, 800, 120));
    TBitmap moved(f.block.Container->Width(), f.block.Container->Height());
    f.block.Container->PaintTo(moved.Canvas(), 0, 0);
    EXPECT_EQ(moved.Canvas()->Pixel(20, 65), clRed) << "below the edge: the whole control again";
    f.line.ClearControls(false);
}

TEST(Line, ReorderingInsideAChain)
{
    struct Case {
        int x;
        int movedIndex;
        int insertIndex;
        std::string ranges;
    };
    // A chain 100..200, 200..250, 250..400; container x = 81 + position. The container
    // passes the dropped position as both ends.
    const Case cases[] = {
        {81 + 300, 0, 3, "300..400 100..150 150..300 "},  // the first moves behind the last
        {81 + 120, 2, -1, "250..350 350..400 100..250 "}, // the last moves before the first
    };
    for (const Case& c : cases) {
        LineWith f({{100, 200}, {200, 250}, {250, 400}});
        TKZMSelection3* s = f.at(c.movedIndex);
        // In the first case, 100..200 moves behind the chain: the 50 units of 200..250 now run
        // from 100 (100..150), then the 150 units of 250..400 (150..300), then the moved 100
        // (300..400). In the second case, 250..400 moves in front as 100..250, with the others at
        // 250..350 and 350..400. The list order stays as it was.
        const int k = f.line.GetInsertSelectionIndex(c.x, s);
        EXPECT_EQ(k, c.insertIndex) << c.x;
        f.line.SeparateContinualSelection(k, s, c.x - 81, c.x - 81);
        EXPECT_EQ(f.ranges(), c.ranges) << c.x;
    }
    LineWith f({{100, 200}});
    EXPECT_EQ(f.line.GetInsertSelectionIndex(81 + 500, f.at(0)), 1) << "over no selection: behind itself";
    f.line.SeparateContinualSelection(5, f.at(0), 0, 10);
    f.line.SeparateContinualSelection(0, f.at(0), 0, 10);
    EXPECT_EQ(f.ranges(), "100..200 ") << "no such neighbour";
}

TEST(Line, DoubleClicksGoToTheSelectionFirst)
{
    LineWith f({{100, 200}});
    std::vector<TKZMDrawItem3*> clicked;
    f.block.Param.OnDblClick = [&](TObject*, TKZMDrawItem3* item, int) { clicked.push_back(item); };
    // A double click at position 150, over the selection, goes to it. One at position 500, over
    // the empty body, goes to the line, and both are handled.
    EXPECT_TRUE(f.line.DblClick(TPoint(81 + 150, 30)));
    EXPECT_TRUE(f.line.DblClick(TPoint(81 + 500, 30)));
    EXPECT_EQ(clicked, (std::vector<TKZMDrawItem3*>{f.at(0), &f.line}));
}
