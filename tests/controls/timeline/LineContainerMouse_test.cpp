// The line container's mouse: hit codes, snapping windows, row and selection drags with
// their events, resizing, double clicks and the context menu.
#include "ContainerTestSupport.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using timeline_test::Rig;

namespace {

// Builds the standard layout: line l0, group g0 holding l1, then ungrouped l2. That gives items
// l0, g0, l1, l2 at global indexes 0 to 3, and line indexes 0, 1, 2 for l0, l1, l2.
struct Rows {
    explicit Rows(Rig& rig)
    {
        TKZMLineContainer3& c = rig.c();
        l0 = c.AddLine(nullptr);
        g0 = c.AddGroup();
        l1 = c.AddLine(g0);
        l2 = c.AddLine(nullptr);
    }
    TKZMLine3 *l0, *l1, *l2; // tops 0, 80, 140; the group at 60
    TKZMLineGroup3* g0;
};

} // namespace

TEST(LineContainerMouse, HitCodes)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    c.SetHeadStyle(lhtMouse);
    struct Case {
        int x, y, row, code;
    };
    // Row 0 spans y 0..60, so y 57 lies at its bottom edge. Asking row 1, the group header at y
    // 60..80, about y 30 gives chOutside, and so does asking about the nonexistent row 9.
    const Case cases[] = {
        {1, 30, 0, chBorder},      {40, 30, 0, chLineHead},    {300, 30, 0, chLineTime}, {300, 57, 0, chBottomEdge},
        {78, 30, 0, chHeadEdge},   {40, 30, 1, chOutside},     {8, 70, 1, chExpander},   {20, 65, 1, chGroupStrip},
        {300, 65, 1, chGroupRest}, {300, 78, 1, chBottomEdge}, {40, 30, 9, chOutside},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.HitTest(k.x, k.y, k.row), k.code) << k.x << "," << k.y << " row " << k.row;
    // With ResizeLine off, the same bottom-edge point falls back to the time area.
    c.ResizeLine = false;
    EXPECT_EQ(c.HitTest(300, 57, 0), chLineTime);
    // Collapsing item 1, the group, hides l1 (item 2), so a point in its former area is outside.
    c.CollapseExpand(1, false);
    EXPECT_EQ(c.HitTest(300, 70, 2), chOutside) << "a line under its collapsed group";
}

TEST(LineContainerMouse, SnappingWindows)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    r.l0->AddSelection()->SetPos(100, 200);
    rig.ruler.Markers.AddMarker(500);
    struct Case {
        int interval, kind;
        bool flag;
        double first, second, wantFirst, wantSecond;
    };
    // The snap points are the selection's ends 100 and 200 and the marker at 500, with a window of
    // 5. So 103 and 95.5 pull to 100, but 105, exactly 5 away, stays. For a whole move,
    // 202.3..302.3 shifts both ends by the start's -2.3, while 296.5..396.5 is near no point and
    // stays. With interval 0 nothing moves.
    const Case cases[] = {
        {5, kMoveStart, true, 103, 150, 100, 150},          {5, kMoveStart, true, 105, 150, 105, 150},
        {5, kMoveStart, true, 95.5, 150, 100, 150},         {5, kMoveEnd, true, 197, 150, 200, 150},
        {5, kMoveStart, true, 498, 550, 500, 550},          {5, kMoveWhole, false, 202.3, 302.3, 200, 300},
        {5, kMoveWhole, false, 296.5, 396.5, 296.5, 396.5}, {5, kMoveWhole, true, 350, 497.5, 353, 500},
        {0, kMoveStart, true, 103, 150, 103, 150},          {0, kMoveWhole, false, 202.3, 302.8, 202.3, 302.8},
    };
    for (const Case& k : cases) {
        rig.site.Align = k.interval;
        double a = k.first, b = k.second;
        c.CheckAlign(a, b, 0, k.kind, k.flag, nullptr);
        EXPECT_DOUBLE_EQ(a, k.wantFirst) << k.first << " kind " << k.kind;
        EXPECT_DOUBLE_EQ(b, k.wantSecond) << k.second << " kind " << k.kind;
    }
    rig.site.Align = 5;
    // Holding Alt turns snapping off for the call, and CheckAlign reports false.
    SetKeyDown(VK_MENU, true);
    double a = 103, b = 150;
    EXPECT_FALSE(c.CheckAlign(a, b, 0, kMoveStart, true, nullptr));
    EXPECT_EQ(a, 103) << "Alt held: nothing snaps";
    SetKeyDown(VK_MENU, false);
    a = 103;
    // An alignment index of -1 also disables snapping.
    EXPECT_FALSE(c.CheckAlign(a, b, -1, kMoveStart, true, nullptr)) << "no alignment index";
    EXPECT_EQ(a, 103);
    EXPECT_EQ(c.SnapPosition(497), 500);
    rig.ruler.SetSelectPos(700);
    // With AlignToCursor, the ruler's selection position 700 becomes a snap point for CheckAlign,
    // but SnapPosition still leaves 702.
    c.Param().AlignToCursor = true;
    a = 702;
    c.CheckAlign(a, b, 0, kMoveStart, true, nullptr);
    EXPECT_EQ(a, 700);
    EXPECT_EQ(c.SnapPosition(702), 702) << "the ruler's own snapping skips the cursor";
}

TEST(LineContainerMouse, RowDragEventsAndDrop)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    std::vector<std::string> events;
    // Each handler appends a tag, so the test checks both which events fire and their order.
    c.OnTLMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int y, TKZMDrawItem3*) {
        events.push_back("down " + std::to_string(y));
    };
    c.OnStartLineDrag = [&](TObject*, TKZMLine3* line, bool&) { events.push_back(line == r.l2 ? "start" : "?"); };
    c.OnMoveLineDrag = [&](TObject*, TKZMLine3*, TKZMLineGroup3* group, int, int inGroup, int global, bool&) {
        events.push_back("move " + std::to_string(global) + (group ? " in " + std::to_string(inGroup) : ""));
    };
    c.OnEndLineDrag = [&](TObject*, TKZMLine3*, TKZMLineGroup3* old, int oldIndex) {
        events.push_back("end " + std::to_string(oldIndex) + (old ? " grouped" : ""));
    };
    c.OnTLMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int, TKZMDrawItem3*) { events.push_back("up"); };
    // The pointer is given in container coordinates, while the events report timeline coordinates
    // 30 lower: the press at 170 arrives as 200. The end event's 2 is l2's old line index.
    rig.drag(40, 170, 40, 5); // L2's head to the top of L0
    EXPECT_EQ(events, (std::vector<std::string>{"down 200", "start", "move 0", "end 2", "up"}))
        << "points in the timeline's coordinates (the container's top is 30)";
    // After the drop, l2 is first and l0 moves down one row height to 60. UpdateCount 0 shows that
    // the drop's update calls were balanced.
    EXPECT_EQ(r.l2->GlobalIndex, 0);
    EXPECT_EQ(r.l2->DrawRect().top, 0);
    EXPECT_EQ(r.l0->DrawRect().top, 60);
    EXPECT_EQ(c.UpdateCount(), 0);

    events.clear();
    rig.shot();
    // l0 now spans 60..120 and the group header 120..140, so a release at x 20, y 125 lands on the
    // header's strip and makes l0 the group's first line.
    rig.drag(40, 90, 20, 125); // L0 onto the group's strip: its first line
    EXPECT_EQ(r.l0->Group, r.g0);
    EXPECT_EQ(r.l0->GetIndexInGroup(), 0);
    EXPECT_EQ(r.g0->LineCount(), 2);
    EXPECT_FALSE(r.g0->HeaderSelected());

    events.clear();
    // Refusing in OnStartLineDrag cancels the drag: only the press and the release are reported,
    // and l2, now at the top, keeps index 0.
    c.OnStartLineDrag = [&](TObject*, TKZMLine3*, bool& accept) { accept = false; };
    rig.drag(40, 30, 40, 250);
    EXPECT_EQ(events, (std::vector<std::string>{"down 60", "up"})) << "refused: no drop, no events";
    EXPECT_EQ(r.l2->GlobalIndex, 0);
}

TEST(LineContainerMouse, GroupDropOntoItsOwnLineChangesNothing)
{
    Rig rig;
    Rows r(rig);
    int ends = 0;
    rig.c().OnEndGroupDrag = [&](TObject*, TKZMLineGroup3*, int, int) { ++ends; };
    rig.shot();
    // The header at y 65 dropped at 110, inside its own line l1, leaves the order unchanged and
    // fires no end event. The second drop at 5 moves the group, with l1, to the top, so l0 falls
    // to 80, below the 20-pixel header and the 60-pixel line.
    rig.drag(300, 65, 300, 110);
    EXPECT_EQ(r.g0->GlobalIndex, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(rig.c().UpdateCount(), 0);
    rig.drag(300, 65, 300, 5);
    EXPECT_EQ(r.g0->GlobalIndex, 0);
    EXPECT_EQ(r.l1->GlobalIndex, 1);
    EXPECT_EQ(r.l0->DrawRect().top, 80);
    EXPECT_EQ(ends, 1);
}

TEST(LineContainerMouse, SelectionDragToAnotherLine)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    TKZMSelection3* s = r.l0->AddSelection();
    s->SetPos(100, 200);
    std::vector<std::string> events;
    c.OnStartSelDrag = [&](TObject*, TKZMLine3* line, TKZMSelection3*, bool&) {
        events.push_back(line == r.l0 ? "start" : "?");
    };
    c.OnMoveSelDrag = [&](TObject*, TKZMSelection3*, TKZMLine3* line, double& start, double& end, bool&) {
        events.push_back("move " + std::to_string(int(start)) + ".." + std::to_string(int(end)) +
                         (line == r.l2 ? " l2" : ""));
    };
    c.OnEndSelDrag = [&](TObject*, TKZMLine3* line, TKZMSelection3* moved, TKZMLine3* old) {
        events.push_back(line == r.l2 && moved == s && old == r.l0 ? "end" : "?");
    };
    // The selection 100..200 sits at pixels 181..281, so x 230 is its body. A press only marks it;
    // the first move turns the press into a drag.
    rig.press(230, 30);
    EXPECT_EQ(c.OperationMode(), omSelectionPressed);
    rig.move(230, 31); // the grab is taken at the first move
    EXPECT_EQ(c.OperationMode(), omDragSelection);
    // The drag reports one move event. A shift of 50 pixels is 50 units at this scale, giving
    // 150..250 on l2. The drop then moves the selection there from l0 and clears DraggedSelection
    // and DragStart.
    rig.move(280, 170);
    rig.release(280, 170);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "move 150..250 l2", "end"}));
    EXPECT_EQ(s->Line(), r.l2);
    EXPECT_EQ(s->StartPos(), 150);
    EXPECT_EQ(s->EndPos(), 250);
    EXPECT_EQ(r.l0->GetSelectionCount(), 0);
    EXPECT_EQ(c.DraggedSelection(), nullptr);
    EXPECT_EQ(c.Param().DragStart, -1);

    // Past MinPos with the left bound on: pinned at MinPos, length kept.
    events.clear();
    rig.press(300, 170);
    rig.move(300, 171);
    // Moving 200 pixels left would put the start at -50; instead the selection is held at MinPos 0
    // and keeps its length of 100.
    rig.move(100, 170);
    rig.release(100, 170);
    EXPECT_EQ(s->StartPos(), 0);
    EXPECT_EQ(s->EndPos(), 100);

    // On its own line at its own place: nothing, no end event.
    events.clear();
    // Pressing at 130 on l2 and returning to the same spot leaves the selection where it was, and
    // no end event fires.
    rig.press(130, 170);
    rig.move(130, 171);
    rig.move(130, 170);
    rig.release(130, 170);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 0);
}

TEST(LineContainerMouse, AGrabbedClipKeepsItsDistanceToThePointer)
{
    // Ten units a pixel; the clip 1000..2500 spans pixels 181..331 of the container.
    struct Case {
        const char* what;
        int pressX, firstMoveX, releaseX;
        double start, end;
    };
    // The press is at 231, the first move at 241 and the release at 281. The offset counts from
    // the press, so all 50 pixels apply: 500 units at this scale, moving 1000..2500 to 1500..3000.
    // The first move's 10 pixels are not lost when the grab is taken.
    const Case cases[] = {
        {"body", 231, 241, 281, 1500, 3000},
    };
    for (const Case& k : cases) {
        Rig rig;
        rig.ruler.SetViewRange(0, 8000);
        TKZMLine3* line = rig.c().AddLine(nullptr);
        TKZMSelection3* clip = line->AddSelection();
        clip->SetPos(1000, 2500);
        rig.pointer(QEvent::MouseButtonPress, k.pressX, 30);
        rig.pointer(QEvent::MouseMove, k.firstMoveX, 30);
        rig.pointer(QEvent::MouseMove, k.releaseX, 30);
        rig.pointer(QEvent::MouseButtonRelease, k.releaseX, 30);
        EXPECT_EQ(clip->StartPos(), k.start) << k.what;
        EXPECT_EQ(clip->EndPos(), k.end) << k.what;
    }
}

TEST(LineContainerMouse, AClickOnTheExpanderOfAGroupNeverPaintedCollapsesIt)
{
    Rig rig;
    Rows r(rig);
    ASSERT_TRUE(r.g0->Expanded());
    // No picture is taken first, so the expander's hit area must be known before any paint.
    rig.pointer(QEvent::MouseButtonPress, 8, 70);
    rig.pointer(QEvent::MouseButtonRelease, 8, 70);
    EXPECT_FALSE(r.g0->Expanded());
}

TEST(LineContainerMouse, AMouseTrimIsReportedAsAChangeAndAMoveAsTheEndOfADrag)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    TKZMLine3* line = c.AddLine(nullptr);
    TKZMSelection3* clip = line->AddSelection();
    clip->SetPos(100, 200);
    std::vector<std::string> events;
    c.OnSelectionChange = [&](TObject*, TKZMTLSelChanging type, TKZMLine3*, TKZMSelection3*, double start,
                              double end, double, double) {
        events.push_back("change " + std::to_string(int(type)) + " " + std::to_string(int(start)) + ".." +
                         std::to_string(int(end)));
    };
    c.OnEndSelDrag = [&](TObject*, TKZMLine3*, TKZMSelection3* s, TKZMLine3*) {
        events.push_back("end drag " + std::to_string(int(s->StartPos())) + ".." + std::to_string(int(s->EndPos())));
    };
    // Pressing one pixel left of the end edge and moving to 300 puts the end under the pointer, at
    // 300 - 81 = 219; this is reported as a change of type 2. The body drag then moves 100..219 by
    // 30 to 130..249 and reports only the end of the drag.
    rig.pointer(QEvent::MouseButtonPress, 280, 30); // the end edge at pixel 281
    rig.pointer(QEvent::MouseMove, 300, 30);
    rig.pointer(QEvent::MouseButtonRelease, 300, 30);
    rig.pointer(QEvent::MouseButtonPress, 231, 30); // the body
    rig.pointer(QEvent::MouseMove, 241, 30);
    rig.pointer(QEvent::MouseMove, 261, 30);
    rig.pointer(QEvent::MouseButtonRelease, 261, 30);
    EXPECT_EQ(events, (std::vector<std::string>{"change 2 100..219", "end drag 130..249"}));
}

TEST(LineContainerMouse, AGestureDoesNotMakeOverlapsUnderSpNone)
{
    Rig rig;
    Rows r(rig);
    TKZMSelection3* a = r.l0->AddSelection();
    a->SetPos(100, 200);
    TKZMSelection3* b = r.l2->AddSelection();
    b->SetPos(150, 250);
    // Dragged by its body 30 pixels left and up onto l0, b would cover 120..220 over a's 100..200.
    // Afterwards, no two selections on either line may overlap, whatever the container did with
    // the drop.
    rig.press(230, 170); // b's body
    rig.move(231, 170);
    rig.move(200, 30); // over a on L0
    rig.release(200, 30);
    for (const TKZMLine3* line : {r.l0, r.l2}) {
        for (int i = 0; i < line->GetSelectionCount(); ++i) {
            for (int j = i + 1; j < line->GetSelectionCount(); ++j) {
                const TKZMSelection3 *x = line->GetSelection(i), *y = line->GetSelection(j);
                EXPECT_FALSE(x->StartPos() < y->EndPos() && y->StartPos() < x->EndPos());
            }
        }
    }
}

TEST(LineContainerMouse, ResizingARowReportsEveryStepAndOnceAtRelease)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    int resizing = 0, resized = 0, last = 0;
    c.OnLineResizeing = [&](TObject*, TKZMBaseLine3*, int& height) { ++resizing, height = std::max(height, 0); };
    c.OnLineResize = [&](TObject*, TKZMBaseLine3*, int height) { ++resized, last = height; };
    // Row 0's bottom edge is at 60, so a press at y 58 starts a row resize. Each of the three
    // moves calls OnLineResizeing, and the release calls OnLineResize once. The move up to 10 asks
    // for a negative height, which the handler raises to 0 and the container raises to LineHeight
    // 60.
    rig.press(300, 58);
    EXPECT_EQ(c.OperationMode(), omResizeRow);
    rig.move(300, 70);
    rig.move(300, 90);
    rig.move(300, 10);
    rig.release(300, 10);
    EXPECT_EQ(resizing, 3);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(last, 60) << "never below LineHeight";
    // A second resize, to 90, makes l0 90 high and pushes the group header down to start at 90.
    rig.press(300, 58);
    rig.move(300, 90);
    rig.release(300, 90);
    EXPECT_EQ(r.l0->DrawRect().bottom, 90);
    EXPECT_EQ(r.g0->DrawRect().top, 90);
    c.OnLineResizeing = [&](TObject*, TKZMBaseLine3*, int& height) { height = -500; };
    // The bottom edge is now at 90, hence the press at 88. The handler's -500 is overruled by the
    // 60-pixel minimum.
    rig.press(300, 88);
    rig.move(300, 120);
    rig.release(300, 120);
    EXPECT_EQ(r.l0->DrawRect().Height(), 60) << "an absurd answer is raised to the minimum";
}

TEST(LineContainerMouse, HeadWidthByMouse)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    c.SetHeadStyle(lhtAll);
    int reported = 0;
    c.OnHeadChange = [&](TObject*, int width) { reported = width; };
    // With lhtAll, the head's right edge at x 80 acts as a resize handle; dragging it to 120 sets
    // HeadWidth to 120 and reports 120 through OnHeadChange.
    rig.press(80, 30);
    EXPECT_EQ(c.OperationMode(), omResizeHead);
    rig.move(120, 30);
    rig.release(120, 30);
    EXPECT_EQ(c.HeadWidth(), 120);
    EXPECT_EQ(reported, 120);
}

TEST(LineContainerMouse, DoubleClicks)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    rig.shot();
    std::vector<int> params;
    c.Param().OnDblClick = [&](TObject*, TKZMDrawItem3* item, int param) {
        params.push_back(item == r.l0 ? param : -1);
    };
    // The press on the expander already collapses the group, so the double click that follows on
    // the same spot must not reach OnDblClick.
    rig.press(8, 70);
    EXPECT_FALSE(r.g0->Expanded()) << "the press toggles the expander";
    c.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 70));
    rig.release(8, 70);
    EXPECT_TRUE(params.empty()) << "no double click on the expander";
    // A double click on l0's head reaches OnDblClick with the item l0 and parameter 1.
    c.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 30));
    rig.release(40, 30);
    EXPECT_EQ(params, std::vector<int>{1});
}

TEST(LineContainerMouse, ContextPopupNamesTheTimeline)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    TCustomControl timeline(nullptr);
    c.SetTimeline(&timeline);
    // MapToTimeline shifts container points by (5, 100), so the client point (200, 40) reaches the
    // handler as (205, 140), with the timeline as sender.
    c.MapToTimeline = [](const TPoint& p) { return TPoint(p.x + 5, p.y + 100); };
    TObject* sender = nullptr;
    TPoint at;
    c.OnTLContextPopup = [&](TObject* s, TPoint& p) { sender = s, at = p; };
    const TPoint screen = c.ClientToScreen(TPoint(200, 40));
    c.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(sender, &timeline);
    EXPECT_EQ(at, TPoint(205, 140));
    // A menu request from the keyboard, (-1, -1), passes through without mapping. With no timeline
    // set, the container itself is the sender.
    c.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(at, TPoint(-1, -1)) << "from the keyboard";
    c.SetTimeline(nullptr);
    c.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(sender, &c);
}

TEST(LineContainerMouse, KeysGoToTheTimelineFirst)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    TCustomControl timeline(nullptr);
    c.SetTimeline(&timeline);
    std::vector<WORD> heard, keyDowns;
    TObject* sender = nullptr;
    bool take = false;
    const auto type = [&](int qtKey) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(&c), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(&c), &release);
    };
    c.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keyDowns.push_back(key); };
    // OnWMChar sees each key first, with the timeline as sender. A nonzero Result keeps the key
    // from OnKeyDown, and zero lets it through. The cases cover an editing key, an arrow and a
    // letter, each both taken and left.
    c.OnWMChar = [&](TObject* s, TMessage& m) {
        sender = s;
        heard.push_back(static_cast<WORD>(m.WParam));
        m.Result = take ? 1 : 0;
    };
    struct Case {
        int qtKey;
        WORD key;
        bool taken;
    };
    const Case cases[] = {
        {Qt::Key_Delete, VK_DELETE, true},
        {Qt::Key_Delete, VK_DELETE, false},
        {Qt::Key_Left, VK_LEFT, true},
        {Qt::Key_Left, VK_LEFT, false},
        {Qt::Key_A, 'A', true},
        {Qt::Key_A, 'A', false},
    };
    for (const Case& k : cases) {
        heard.clear(), keyDowns.clear(), sender = nullptr;
        take = k.taken;
        type(k.qtKey);
        EXPECT_EQ(heard, std::vector<WORD>{k.key}) << k.key;
        EXPECT_EQ(sender, &timeline) << k.key;
        EXPECT_EQ(keyDowns, k.taken ? std::vector<WORD>{} : std::vector<WORD>{k.key})
            << k.key << (k.taken ? " taken" : " left to the key events");
    }
    c.OnWMChar = nullptr;
    keyDowns.clear();
    type(Qt::Key_Right);
    // With no OnWMChar handler, every key goes on to OnKeyDown.
    EXPECT_EQ(keyDowns, std::vector<WORD>{VK_RIGHT}) << "without a handler the key events run";
    c.SetTimeline(nullptr);
}

TEST(LineContainerMouse, ASelectionsHintReachesTheApplicationWithTheSelection)
{
    // Resets the application's hint and its handler on every exit, including the early return of a
    // failed ASSERT, because Application is shared by all tests.
    struct HintGuard {
        ~HintGuard()
        {
            Application->CancelHint();
            Application->OnShowHint = nullptr;
        }
    } guard;
    TForm form(nullptr);
    form.SetBounds(20, 20, 600, 200);
    Rig rig(150);
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    c.SetParent(&form);
    TCustomControl timeline(nullptr);
    c.SetTimeline(&timeline);
    form.Show();
    TKZMSelection3* s = r.l0->AddSelection();
    s->SetPos(100, 200); // pixels 181..281 of line 0
    s->Hint = "clip one";
    s->SetShowHint(true);
    std::string text;
    void* data = nullptr;
    TControl* control = nullptr;
    int shown = 0;
    Application->OnShowHint = [&](std::string& hint, bool&, THintInfo& info) {
        ++shown;
        text = hint;
        data = info.HintData;
        control = info.HintControl;
    };
    // The pointer is placed over the selection's body, both for the cursor position and for the
    // move message. The move records the selection as HintItem and starts the hint timer.
    Mouse->SetCursorPos(c.ClientToScreen({230, 30}));
    c.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(230, 30));
    ASSERT_EQ(c.HintItem(), s);
    ASSERT_TRUE(c.Timer()->Enabled());
    EXPECT_EQ(shown, 0) << "not before the hint pause";
    // Running the timer's handler by hand ends the pause without waiting. The timer stops, and the
    // hint reaches the application with the selection as HintData and the timeline as HintControl.
    c.Timer()->OnTimer(c.Timer()); // the hint pause is over
    EXPECT_FALSE(c.Timer()->Enabled());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "clip one");
    EXPECT_EQ(data, s);
    EXPECT_EQ(control, &timeline) << "the hint is the timeline's";
    c.SetTimeline(nullptr);
    c.SetParent(nullptr);
    form.Hide();
}

TEST(LineContainerMouse, MoveOnlySelectedObjectKeepsAPressFromSelecting)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    // With MoveOnlySelectedObject on, a press on l0's head does not select it. Once it is off, a
    // press selects and activates l0, and a press on l2 moves both the selection and the active
    // line there.
    c.MoveOnlySelectedObject = true;
    rig.press(40, 30);
    EXPECT_FALSE(r.l0->Selected());
    rig.release(40, 30);
    c.MoveOnlySelectedObject = false;
    rig.press(40, 30);
    rig.release(40, 30);
    EXPECT_TRUE(r.l0->Selected());
    EXPECT_EQ(c.GetActivedLine(), r.l0);
    rig.press(40, 170);
    rig.release(40, 170);
    EXPECT_FALSE(r.l0->Selected());
    EXPECT_EQ(c.GetActivedLine(), r.l2);
}

TEST(LineContainerMouse, PressesDuringAnUpdateDoNothing)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    // Between BeginUpdate and EndUpdate, a press starts no operation and selects nothing.
    c.BeginUpdate();
    rig.press(40, 30);
    EXPECT_EQ(c.OperationMode(), omNone);
    EXPECT_FALSE(r.l0->Selected());
    c.EndUpdate();
}

TEST(LineContainerMouse, HandlersThatDeleteTheirItemEndTheGesture)
{
    Rig rig;
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    // The handler deletes l2 as its drag starts; the gesture must end there, leaving two lines and
    // no operation.
    c.OnStartLineDrag = [&](TObject*, TKZMLine3* line, bool&) { c.DeleteLine(line->Index); };
    rig.drag(40, 170, 40, 5);
    EXPECT_EQ(c.GetLineCount(), 2);
    EXPECT_EQ(c.OperationMode(), omNone);

    TKZMSelection3* s = r.l0->AddSelection();
    s->SetPos(100, 200);
    // The selection is deleted from its line during the move event, and the drag must end without
    // a stale DraggedSelection.
    c.OnMoveSelDrag = [&](TObject*, TKZMSelection3* moved, TKZMLine3*, double&, double&, bool&) {
        moved->Line()->DeleteSelection(moved->Index);
    };
    rig.press(230, 30);
    rig.move(230, 31);
    rig.move(260, 110);
    rig.release(260, 110);
    EXPECT_EQ(r.l0->GetSelectionCount(), 0);
    EXPECT_EQ(c.DraggedSelection(), nullptr);

    // Deleting l0 while it is being resized must clear PressedRow.
    c.OnLineResizeing = [&](TObject*, TKZMBaseLine3*, int&) { c.DeleteLine(0); };
    rig.press(300, 58);
    rig.move(300, 80);
    rig.release(300, 80);
    EXPECT_EQ(c.GetLineCount(), 1);
    EXPECT_EQ(c.PressedRow(), nullptr);
}

TEST(LineContainerMouse, AutoScrollWhileDraggingBelowTheContainer)
{
    Rig rig(150);
    Rows r(rig);
    TKZMLineContainer3& c = rig.c();
    TspSkinScrollBar bar(nullptr);
    bar.SetKind(sbVertical);
    bar.SetParams(0, 0, 100);
    // Forwards each move of the bar to ScrollChange, so the container follows its scroll bar.
    bar.OnChange = [&](TObject*) { c.ScrollChange(); };
    c.SetVScrollBar(&bar);
    // The press starts the timer at a 50 ms interval, and the first move turns the press into a
    // row drag.
    rig.press(40, 30);
    ASSERT_TRUE(c.Timer()->Enabled());
    EXPECT_EQ(c.Timer()->Interval(), 50u);
    rig.move(40, 31);
    EXPECT_EQ(c.OperationMode(), omDragRow);
    const TPoint below = c.ClientToScreen(TPoint(40, 180));
    SetCursorPos(below.x, below.y);
    // With the cursor below the container, one tick scrolls by LineHeight / 10 = 6, which moves
    // l0's top to -6.
    c.AutoScrollTick();
    EXPECT_EQ(bar.Position(), 6) << "LineHeight div 10";
    EXPECT_EQ(c.ScrollPos(), 6);
    EXPECT_EQ(r.l0->DrawRect().top, -6);
    rig.release(40, 140);
    EXPECT_FALSE(c.Timer()->Enabled());
    c.SetVScrollBar(nullptr);
}
