// The timeline control: its children and their places, the ruler coming and going, the
// two bars in step with the rows and the ruler's view, the head buttons, enabling, the
// ways it is freed, and the events it passes on.
#include "controls/timeline/TimeLine.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SystemInfo.h"
#include "tests/support/PicturePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A left press and release at (3, 3) are sent to the button through Perform, so the click needs no
// shown form or message loop.
void Click(TspSkinButton* button)
{
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// Notes which of the components it watches are freed.
class FreedComponents : public TComponent {
public:
    FreedComponents() : TComponent(nullptr) {}
    // FreeNotification makes the watched component call Notification with opRemove on this object
    // when it is freed.
    void Watch(TComponent* component) { component->FreeNotification(this); }
    bool Freed(const TComponent* component) const
    {
        return std::find(freed_.begin(), freed_.end(), component) != freed_.end();
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base class is called first so its own bookkeeping for freed components still runs.
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            freed_.push_back(component);
    }

private:
    // These pointers are only compared after their objects are gone, never dereferenced.
    std::vector<const TComponent*> freed_;
};

struct TimeLineInForm : ::testing::Test {
    // The ruler starts as a sibling below the timeline, at y 420 and only 300 wide, so the tests
    // can see that attaching moves and resizes it.
    TimeLineInForm()
    {
        form.SetBounds(100, 100, 640, 480);
        timeline = new TKZMTimeLine3(&form);
        timeline->SetParent(&form);
        timeline->SetBounds(0, 0, 600, 400);
        ruler = new TKZMScaleSlider3(&form);
        ruler->SetParent(&form);
        ruler->SetBounds(0, 420, 300, 24);
    }
    void attach()
    {
        timeline->SetScale(ruler);
        ASSERT_EQ(ruler->Parent(), timeline);
    }
    TKZMLineContainer3* container() const { return timeline->Container(); }
    TspSkinScrollBar* hbar() const { return timeline->HScrollBar(); }
    TspSkinScrollBar* vbar() const { return timeline->VScrollBar(); }

    // The form is declared first, so it is destroyed last. It owns the timeline and the ruler and
    // frees them with itself; the raw pointers below are only for access.
    TForm form{nullptr};
    TKZMTimeLine3* timeline = nullptr;
    TKZMScaleSlider3* ruler = nullptr;
};

} // namespace

TEST_F(TimeLineInForm, WithoutARulerTheContainerIsDisabledAndTakesNoRows)
{
    EXPECT_EQ(timeline->Scale(), nullptr);
    // Without a ruler the head row is a third of the 81-pixel head width, 27, and the container
    // fills the rest: 400 − 27 = 373.
    EXPECT_EQ(container()->Top(), 81 / 3);
    EXPECT_EQ(container()->Height(), 400 - 27);
    EXPECT_FALSE(container()->Enabled());
    // Row creation is refused without a ruler: null for lines and groups, and −1 for an index.
    EXPECT_EQ(timeline->AddLine(nullptr), nullptr);
    EXPECT_EQ(timeline->AddGroup(), nullptr);
    EXPECT_EQ(timeline->InsertGroup(0), nullptr);
    EXPECT_EQ(timeline->AddLineToGroup(0, 0), -1);
    EXPECT_EQ(timeline->GetItemCount(), 0);
    // Without a ruler every query answers its value.
    EXPECT_EQ(timeline->GetParentParametr(ipPosToPixel, 123.0), 123.0);
    EXPECT_EQ(timeline->GetParentParametr(ipCommand, 8), 8);
}

TEST_F(TimeLineInForm, ConstructionDefaults)
{
    EXPECT_EQ(timeline->ButtonCount(), 3);
    EXPECT_EQ(timeline->HeadWidth(), 81);
    EXPECT_TRUE(timeline->FullCursor());
    EXPECT_TRUE(timeline->FullSelBound());
    EXPECT_TRUE(timeline->DrawMoveRectIfSelectChange());
    EXPECT_TRUE(container()->Param().DrawMoveRectIfSelectChange);
    EXPECT_TRUE(timeline->ResizeLine());
    EXPECT_EQ(timeline->TLTextAlign(), alsCenterCenter);
    EXPECT_EQ(container()->TLTextAlign(), alsCenterCenter);
    EXPECT_FALSE(timeline->MoveOnlySelectedObject());
    EXPECT_EQ(timeline->ShowHScrol(), svAuto);
    EXPECT_EQ(timeline->ShowVScrol(), svAuto);
    EXPECT_FALSE(hbar()->Visible());
    EXPECT_FALSE(vbar()->Visible());
    EXPECT_EQ(timeline->SkinDataName(), "KZMTimeline");
    EXPECT_EQ(container()->Param().Owner, timeline);
    EXPECT_FLOAT_EQ(timeline->TransparentCrossSelection(), 0.5);
}

TEST_F(TimeLineInForm, AttachingTheRulerPlacesAndLinksIt)
{
    attach();
    // The ruler takes the head row to the right of the head, 81 to 600, at its own height 24. The
    // container starts below it, and the three buttons split the 81 pixels into 27 each.
    EXPECT_EQ(ruler->BoundsRect(), TRect(81, 0, 600, 24));
    EXPECT_EQ(container()->BoundsRect(), TRect(0, 24, 600, 400));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(timeline->HeadButton(i)->BoundsRect(), TRect(27 * i, 0, 27 * i + 27, 24));
    }
    EXPECT_TRUE(container()->Enabled());
    EXPECT_EQ(ruler->SenderControl(), timeline);
    EXPECT_TRUE(ruler->OnGetParametr && ruler->OnGetColor && ruler->OnChangeArea && ruler->OnChangeFullLine);
    // Code 5 reads MaxPos, so 9000 is the ruler's upper end, now read through the timeline.
    EXPECT_EQ(timeline->GetParentParametr(ipScale, 5), 9000);
    EXPECT_NE(timeline->AddLine(nullptr), nullptr);
    EXPECT_EQ(timeline->GetLineCount(), 1);
}

TEST_F(TimeLineInForm, ARulerOfNoHeightGetsItsMinimum)
{
    ruler->SetHeight(0);
    attach();
    // A zero height is raised to MinHeight, and the container top follows it.
    EXPECT_EQ(ruler->Height(), ruler->MinHeight());
    EXPECT_EQ(container()->Top(), ruler->Height());
}

TEST_F(TimeLineInForm, DetachingTheRulerClearsItsLinks)
{
    attach();
    timeline->SetScale(nullptr);
    EXPECT_EQ(ruler->Parent(), &form);
    EXPECT_EQ(ruler->SenderControl(), ruler);
    EXPECT_FALSE(ruler->OnGetParametr);
    EXPECT_FALSE(ruler->OnGetColor);
    EXPECT_FALSE(ruler->OnChangeArea);
    EXPECT_FALSE(ruler->OnChangeFullLine);
    EXPECT_FALSE(container()->Enabled());
    EXPECT_EQ(container()->Top(), 27);
    // The ruler no longer drives the timeline.
    ruler->SetViewRange(1000, 2000);
    EXPECT_FALSE(hbar()->Visible());
    EXPECT_EQ(timeline->AddLine(nullptr), nullptr);
}

TEST_F(TimeLineInForm, AnotherRulerReplacesTheFirst)
{
    attach();
    // Setting a second ruler unlinks the first the same way SetScale(nullptr) does before the
    // second is linked.
    auto* second = new TKZMScaleSlider3(&form);
    second->SetParent(&form);
    timeline->SetScale(second);
    EXPECT_EQ(ruler->Parent(), &form);
    EXPECT_EQ(ruler->SenderControl(), ruler);
    EXPECT_EQ(second->Parent(), timeline);
    EXPECT_EQ(second->SenderControl(), timeline);
}

TEST_F(TimeLineInForm, AFreedRulerIsForgotten)
{
    attach();
    timeline->AddLine(nullptr);
    // Deleting the ruler directly must clear the timeline's pointer, because the calls that follow
    // use the ruler whenever one is set.
    delete ruler;
    ruler = nullptr;
    EXPECT_EQ(timeline->Scale(), nullptr);
    EXPECT_FALSE(container()->Enabled());
    EXPECT_EQ(timeline->AddLine(nullptr), nullptr);
    timeline->ZoomIn();
    timeline->BeginUpdate();
    timeline->EndUpdate();
    EXPECT_EQ(timeline->GetParentParametr(ipPosToPixel, 7.0), 7.0);
}

TEST_F(TimeLineInForm, AFreedTimelineGivesTheRulerBack)
{
    attach();
    timeline->AddGroup();
    timeline->AddLine(timeline->GetGroup(0));
    // The timeline is freed with a group and a line in place, and must still return the ruler to
    // the form and clear its links.
    delete timeline;
    timeline = nullptr;
    EXPECT_EQ(ruler->Parent(), &form);
    EXPECT_EQ(ruler->SenderControl(), ruler);
    EXPECT_FALSE(ruler->OnGetParametr);
    ruler->ZoomIn(); // reaches nothing that is gone
    ruler->SetSelectPos(100);
    EXPECT_EQ(ruler->SelectPos(), 100);
}

TEST_F(TimeLineInForm, FreedWithoutHeadButtons)
{
    attach();
    // Freeing is also checked with the button count at 0.
    timeline->SetButtonCount(0);
    timeline->AddLine(nullptr);
    delete timeline;
    timeline = nullptr;
    EXPECT_EQ(ruler->Parent(), &form);
}

TEST(TimeLine, FreedByItsFormWithTheRuler)
{
    // The form owns both objects, but the ruler's parent is the timeline, so the form's
    // destruction has to handle a child owned by a sibling.
    auto* form = new TForm(nullptr);
    auto* timeline = new TKZMTimeLine3(form);
    timeline->SetParent(form);
    timeline->SetBounds(0, 0, 400, 300);
    auto* ruler = new TKZMScaleSlider3(form);
    timeline->SetScale(ruler);
    timeline->AddLine(nullptr);
    timeline->SetButtonCount(0);
    // The watcher is a stack object that outlives the form, so it receives both opRemove notices.
    FreedComponents watch;
    watch.Watch(timeline);
    watch.Watch(ruler);
    delete form; // the sanitizer build checks the order
    EXPECT_TRUE(watch.Freed(timeline));
    EXPECT_TRUE(watch.Freed(ruler));
}

TEST(TimeLine, FreedAloneWithoutParent)
{
    // There is no owner and no parent, so this delete is the only thing that frees it.
    auto* timeline = new TKZMTimeLine3(nullptr);
    timeline->SetButtonCount(0);
    FreedComponents watch;
    watch.Watch(timeline);
    delete timeline;
    EXPECT_TRUE(watch.Freed(timeline));
}

TEST_F(TimeLineInForm, HeadButtonsByCount)
{
    attach();
    // Hints come one per line of the text. A button past the fourth line gets an empty hint.
    timeline->ButtonHint().SetText("in\nout\nall\nmore");
    // Growing, shrinking and passing through 0 twice checks that old buttons are removed and new
    // ones made on each change.
    for (int n : {0, 1, 2, 3, 5, 0, 4}) {
        SCOPED_TRACE(n);
        timeline->SetButtonCount(n);
        EXPECT_EQ(timeline->ButtonCount(), n);
        // A count of 0 still shows one disabled button across the head. In every case the buttons
        // fill the 81 pixels exactly.
        const int shown = n == 0 ? 1 : n;
        EXPECT_EQ(timeline->HeadButton(shown), nullptr);
        int right = 0;
        for (int i = 0; i < shown; ++i) {
            TspSkinButton* button = timeline->HeadButton(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Left(), right);
            EXPECT_EQ(button->Height(), 24);
            EXPECT_EQ(button->Enabled(), n > 0);
            EXPECT_EQ(button->SkinDataName(), "timeline_button");
            if (n > 0) {
                EXPECT_EQ(button->Tag, i);
                EXPECT_EQ(button->ImageIndex(), i);
                EXPECT_FALSE(button->CanFocus());
                const std::vector<std::string> hints{"in", "out", "all", "more"};
                EXPECT_EQ(button->Hint(), i < 4 ? hints[static_cast<std::size_t>(i)] : "");
            }
            right = button->Left() + button->Width();
        }
        EXPECT_EQ(right, 81);
    }
    // A negative count is refused, and the last count, 4, stays.
    timeline->SetButtonCount(-1);
    EXPECT_EQ(timeline->ButtonCount(), 4);
    // Changing one hint line later reaches the existing button.
    timeline->ButtonHint().Put(0, "zoom in");
    EXPECT_EQ(timeline->HeadButton(0)->Hint(), "zoom in");
}

TEST_F(TimeLineInForm, HeadButtonsZoomUnlessTheApplicationHandlesThem)
{
    attach();
    timeline->SetButtonCount(3);
    // Zooming in on the full 9000-unit view leaves a quarter of it, 2250. Button 1 zooms out and
    // button 2 shows the whole range.
    Click(timeline->HeadButton(0));
    EXPECT_DOUBLE_EQ(ruler->EndView() - ruler->StartView(), 2250);
    Click(timeline->HeadButton(1));
    EXPECT_DOUBLE_EQ(ruler->EndView() - ruler->StartView(), 3375); // half a length more on each side, from 0
    Click(timeline->HeadButton(2));
    EXPECT_DOUBLE_EQ(ruler->EndView() - ruler->StartView(), 9000);

    std::vector<std::pair<TObject*, int>> clicks;
    // Once OnButtonClick is set, the click goes to the application with the timeline as sender and
    // the button index, and the view stays at 9000.
    timeline->OnButtonClick = [&](TObject* sender, int index) { clicks.emplace_back(sender, index); };
    Click(timeline->HeadButton(0));
    EXPECT_DOUBLE_EQ(ruler->EndView() - ruler->StartView(), 9000);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, timeline);
    EXPECT_EQ(clicks[0].second, 0);
}

TEST_F(TimeLineInForm, EnablingReachesEveryChild)
{
    attach();
    // Disabling reaches the ruler, the container, both bars and every head button.
    timeline->SetEnabled(false);
    EXPECT_FALSE(ruler->Enabled());
    EXPECT_FALSE(container()->Enabled());
    EXPECT_FALSE(hbar()->Enabled());
    EXPECT_FALSE(vbar()->Enabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(timeline->HeadButton(i)->Enabled());
    }
    timeline->SetEnabled(true);
    EXPECT_TRUE(ruler->Enabled());
    EXPECT_TRUE(container()->Enabled());
    EXPECT_TRUE(timeline->HeadButton(2)->Enabled());
    // Without a ruler the container stays disabled.
    timeline->SetScale(nullptr);
    timeline->SetEnabled(false);
    timeline->SetEnabled(true);
    EXPECT_FALSE(container()->Enabled());
}

TEST_F(TimeLineInForm, HorizontalBarFollowsTheRulersView)
{
    attach();
    EXPECT_FALSE(hbar()->Visible()); // the whole range is in view
    ruler->SetViewRange(1000, 3000);
    ASSERT_TRUE(hbar()->Visible());
    EXPECT_EQ(hbar()->Min(), 0);
    EXPECT_EQ(hbar()->Max(), 7000); // the last start of a 2000-unit view
    // The bar position is the view start, and its max is MaxPos minus the view length: 9000 − 2000
    // = 7000.
    EXPECT_EQ(hbar()->Position(), 1000);
    EXPECT_EQ(hbar()->SmallChange, 100);
    EXPECT_EQ(hbar()->LargeChange, 450);
    // The bar spans the bottom edge at full width, and the container gives up that height.
    EXPECT_EQ(hbar()->BoundsRect(), TRect(0, 400 - hbar()->Height(), 600, 400));
    EXPECT_EQ(container()->Height(), 400 - 24 - hbar()->Height());

    hbar()->SetPosition(1500); // the user moves the bar
    EXPECT_DOUBLE_EQ(ruler->StartView(), 1500);
    EXPECT_DOUBLE_EQ(ruler->EndView(), 3500);
    ruler->Scrolling(500); // the ruler moves: the bar follows
    EXPECT_EQ(hbar()->Position(), 2000);

    // Zooming back to the whole range hides the bar and returns its height to the container.
    ruler->ZoomFull();
    EXPECT_FALSE(hbar()->Visible());
    EXPECT_EQ(container()->Height(), 400 - 24);
}

TEST_F(TimeLineInForm, AHundredUnitViewScrollsToo)
{
    attach();
    // Even a 100-unit view maps bar positions one to one onto view starts: position 50 gives 50 to
    // 150.
    ruler->SetViewRange(0, 100);
    ASSERT_TRUE(hbar()->Visible());
    hbar()->SetPosition(50);
    EXPECT_DOUBLE_EQ(ruler->StartView(), 50);
    EXPECT_DOUBLE_EQ(ruler->EndView(), 150);
}

TEST_F(TimeLineInForm, BarRangeStartsAtMinPos)
{
    attach();
    // The bar runs from MinPos to MaxPos minus the view length, here 1000 to 9000 − 2000 = 7000,
    // so its two ends reach the two ends of the ruler's range.
    ruler->SetMinPos(1000);
    ruler->SetViewRange(2000, 4000);
    ASSERT_TRUE(hbar()->Visible());
    EXPECT_EQ(hbar()->Min(), 1000);
    EXPECT_EQ(hbar()->Max(), 7000);
    EXPECT_EQ(hbar()->Position(), 2000);
    hbar()->SetPosition(hbar()->Min());
    EXPECT_DOUBLE_EQ(ruler->StartView(), 1000);
    hbar()->SetPosition(hbar()->Max());
    EXPECT_DOUBLE_EQ(ruler->EndView(), 9000);
}

TEST_F(TimeLineInForm, BarPolicies)
{
    attach();
    // svAlways shows the bar even with the whole range in view, and svHide hides it even for a
    // partial view.
    timeline->SetShowHScrol(svAlways);
    EXPECT_TRUE(hbar()->Visible());
    timeline->SetShowHScrol(svHide);
    ruler->SetViewRange(0, 1000);
    EXPECT_FALSE(hbar()->Visible());
    timeline->SetShowVScrol(svAlways);
    EXPECT_TRUE(vbar()->Visible());
    // The vertical bar takes its width from the container's right side, and the ruler shrinks with
    // it while keeping the 81-pixel head.
    EXPECT_EQ(container()->Width(), 600 - GetSystemMetrics(SM_CYVSCROLL));
    EXPECT_EQ(ruler->Width(), container()->Width() - 81);
    timeline->SetShowVScrol(svHide);
    EXPECT_FALSE(vbar()->Visible());
    EXPECT_EQ(container()->Width(), 600);
}

TEST_F(TimeLineInForm, VerticalBarShowsWhileTheRowsOverflow)
{
    attach();
    const int height = container()->Height(); // 376: six lines of 60 fit, seven do not
    for (int i = 0; i < 6; ++i)
        timeline->AddLine(nullptr);
    EXPECT_FALSE(vbar()->Visible());
    // While nothing overflows, the small change is 0.
    EXPECT_EQ(timeline->GetVSmallChange(), 0);
    for (int i = 0; i < 4; ++i)
        timeline->AddLine(nullptr);
    ASSERT_TRUE(vbar()->Visible());
    // Ten lines of 60 make 600 pixels, so the max is 600 − 376 = 224. A small step is a tenth of a
    // line, 6, and a large step is a whole line, 60.
    EXPECT_EQ(vbar()->Max(), 600 - height);
    EXPECT_EQ(timeline->GetVSmallChange(), 6);
    EXPECT_EQ(timeline->GetVLargeChange(), 60);
    EXPECT_EQ(vbar()->BoundsRect(), TRect(600 - vbar()->Width(), -1, 600, 399));

    // At the end, the last line's bottom meets the container's bottom.
    vbar()->SetPosition(vbar()->Max()); // scrolled to the end
    EXPECT_EQ(container()->ScrollPos(), 600 - height);
    EXPECT_EQ(timeline->GetLines(9)->DrawRect().bottom, height);

    // Back at three lines the overflow ends, so the bar hides, its position resets to 0 and the
    // first line returns to the top.
    while (timeline->GetLineCount() > 3)
        timeline->DeleteLine(timeline->GetLines(0));
    EXPECT_FALSE(vbar()->Visible());
    EXPECT_EQ(vbar()->Position(), 0);
    EXPECT_EQ(timeline->GetLines(0)->DrawRect().top, 0);
}

// A zoom places the selections of the rows in view at once and those of the other rows
// when they are reached: asked for, or scrolled into view and painted.
TEST_F(TimeLineInForm, ARowZoomedOutOfViewShowsItsSelectionsAtTheNewScale)
{
    attach();
    // The form is shown so that the rows can be painted.
    form.Show();
    for (int i = 0; i < 10; ++i)
        timeline->AddLine(nullptr)->AddSelection()->SetPos(2000, 2500);
    TKZMLine3* first = timeline->GetLines(0);
    TKZMLine3* last = timeline->GetLines(9);
    ASSERT_GT(last->DrawRect().top, container()->Height()); // out of view
    const TRect before = first->GetSelection(0)->DrawRect();

    // Rows in view and out of view must give the same rectangle for the same selection once it is
    // asked for.
    ruler->SetViewRange(1000, 3000);
    const TRect zoomed = first->GetSelection(0)->DrawRect();
    ASSERT_NE(zoomed.Width(), before.Width());
    EXPECT_EQ(last->GetSelection(0)->DrawRect(), zoomed);

    // Zoomed again out of view, then scrolled in: the painted row shows the new scale.
    ruler->SetViewRange(1500, 2700);
    vbar()->SetPosition(vbar()->Max());
    // The picture painted after scrolling must equal one painted after a full invalidation. That
    // shows the first paint already used the new scale.
    TBitmap painted(container()->Width(), container()->Height());
    container()->PaintTo(painted.Canvas(), 0, 0);
    ASSERT_NE(last->GetSelection(0)->DrawRect(), zoomed);
    container()->InvalidateTL(true);
    TBitmap repainted(container()->Width(), container()->Height());
    container()->PaintTo(repainted.Canvas(), 0, 0);
    EXPECT_TRUE(testsupport::SamePicture(painted, repainted));
}

TEST_F(TimeLineInForm, HeadWidthLaysOutAndTellsTheApplication)
{
    attach();
    std::vector<std::pair<TObject*, int>> changes;
    timeline->OnHeadChange = [&](TObject* sender, int mode) { changes.emplace_back(sender, mode); };
    // A width of 120 gives three buttons of 40, the last at 80 to 120, and moves the ruler to x
    // 120. OnHeadChange is told once, with the timeline and the new width.
    timeline->SetHeadWidth(120);
    EXPECT_EQ(ruler->Left(), 120);
    EXPECT_EQ(timeline->HeadButton(2)->BoundsRect(), TRect(80, 0, 120, 24));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, timeline);
    EXPECT_EQ(changes[0].second, 120);
    // A negative width is ignored.
    timeline->SetHeadWidth(-4);
    EXPECT_EQ(timeline->HeadWidth(), 120);
}

TEST_F(TimeLineInForm, PropertiesReachTheContainer)
{
    attach();
    // Each setter is passed on to the container or its param, and the checks read the values back
    // there.
    timeline->SetLineHeight(40);
    timeline->SetGroupHeight(30);
    timeline->SetParagraph(8);
    timeline->SetAlignToCursor(true);
    timeline->SetSuperposition(spInsertIn);
    timeline->SetTransparentCrossSelection(0.25);
    timeline->SetCaption("drop clips here");
    timeline->SetResizeLine(false);
    timeline->SetMoveOnlySelectedObject(true);
    timeline->SetUseLBoundWhenMoveSelection(false);
    EXPECT_EQ(container()->LineHeight(), 40);
    EXPECT_EQ(container()->GroupHeight(), 30);
    EXPECT_EQ(container()->LeftParagraph(), 8);
    EXPECT_TRUE(container()->Param().AlignToCursor);
    EXPECT_EQ(container()->SuperPosition(), spInsertIn);
    EXPECT_FLOAT_EQ(timeline->TransparentCrossSelection(), 0.25);
    EXPECT_EQ(timeline->Caption(), "drop clips here");
    EXPECT_FALSE(container()->ResizeLine);
    EXPECT_TRUE(timeline->MoveOnlySelectedObject());
    EXPECT_FALSE(container()->Param().UseLBoundWhenMoveSelection);
}

TEST_F(TimeLineInForm, EventsNameTheTimeline)
{
    attach();
    TKZMLineGroup3* group = timeline->AddGroup();
    timeline->AddLine(group);
    std::vector<TObject*> senders;
    // CollapseExpand on the container fires the before and after events, and both name the
    // timeline, not the container, as sender.
    timeline->OnGroupExpanding = [&](TObject* sender, TKZMLineGroup3*, bool, bool&) { senders.push_back(sender); };
    timeline->OnGroupExpand = [&](TObject* sender, TKZMLineGroup3*, bool) { senders.push_back(sender); };
    container()->CollapseExpand(group->GlobalIndex, false);
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], timeline);
    EXPECT_EQ(senders[1], timeline);
    // An event assigned later reaches the rows too.
    TKZMDrawItem3* begun = nullptr;
    timeline->OnBeginDraw = [&](TObject* sender, TKZMDrawItem3* item, TCanvas*, const TRect&, bool&) {
        EXPECT_EQ(sender, timeline);
        begun = item;
    };
    // The invalidate and redraw make every row paint, and painting calls OnBeginDraw.
    container()->InvalidateTL(false);
    container()->RedrawLines(true);
    EXPECT_NE(begun, nullptr);
}

TEST_F(TimeLineInForm, TheSquareBetweenTheBarsShowsTheBackground)
{
    attach();
    // With both bars shown, a square is left in the bottom-right corner. Pixel (595, 396) lies in
    // it and must have the background colour.
    timeline->SetShowHScrol(svAlways);
    timeline->SetShowVScrol(svAlways);
    form.Show();
    TBitmap shot(640, 480);
    form.PaintTo(shot.Canvas(), 0, 0);
    EXPECT_EQ(shot.Canvas()->Pixel(595, 396), ColorToRGB(ColorChannelsChange(clBtnFace, -25)));
    EXPECT_EQ(timeline->GetParentColor(icpBackground, 0), ColorChannelsChange(clBtnFace, -25));
    form.Hide();
}

TEST_F(TimeLineInForm, BarsSaturateOnHugeAndInvertedRanges)
{
    attach();
    // A range of 1e12 does not fit the bar's int range. The max is clamped to INT_MAX, the page
    // size stays positive, and a start of 5e11 also clamps to INT_MAX.
    ruler->SetMaxPos(1e12);
    ruler->SetViewRange(0, 1e9);
    ASSERT_TRUE(hbar()->Visible());
    EXPECT_EQ(hbar()->Min(), 0);
    EXPECT_EQ(hbar()->Max(), INT_MAX);
    EXPECT_EQ(hbar()->Position(), 0);
    EXPECT_GT(hbar()->PageSize(), 0);
    EXPECT_GE(hbar()->LargeChange, 0);
    ruler->SetViewRange(5e11, 5e11 + 1e9);
    EXPECT_EQ(hbar()->Position(), INT_MAX);

    ruler->SetMaxPos(1000);
    ruler->SetMinPos(5000); // above MaxPos: a bar that cannot move, never a reversed one
    EXPECT_LE(hbar()->Min(), hbar()->Max());
}

TEST_F(TimeLineInForm, NullAndOutOfRangeArgumentsDoNothing)
{
    attach();
    TKZMLine3* line = timeline->AddLine(nullptr);
    // Every call here has a null, negative or too-large argument, and all of them must leave the
    // one line in place.
    timeline->DeleteLine(static_cast<TKZMLine3*>(nullptr));
    timeline->DeleteGroup(static_cast<TKZMLineGroup3*>(nullptr), true);
    timeline->DeleteLine(-1);
    timeline->DeleteLine(5);
    timeline->DeleteGroup(3, false);
    timeline->MoveLine(nullptr, 0);
    timeline->MoveLine(line, 7, 0);
    timeline->MoveGroup(nullptr, 0);
    timeline->MoveSelection(nullptr, line, 0);
    EXPECT_EQ(timeline->AddLineToGroup(0, 4), -1);
    EXPECT_EQ(timeline->GetItems(-1), nullptr);
    EXPECT_EQ(timeline->GetLines(1), nullptr);
    EXPECT_EQ(timeline->GetGroup(0), nullptr);
    EXPECT_EQ(timeline->HeadButton(-1), nullptr);
    EXPECT_EQ(timeline->HeadButton(3), nullptr);
    EXPECT_EQ(timeline->GetObjectByCoordinate(-5000, 100000), nullptr);
    // A line of another timeline is not deleted through this one.
    TKZMTimeLine3 other(nullptr);
    other.SetScale(new TKZMScaleSlider3(&other));
    TKZMLine3* foreign = other.AddLine(nullptr);
    // Deleting through the wrong timeline must leave both line counts unchanged.
    timeline->DeleteLine(foreign);
    EXPECT_EQ(other.GetLineCount(), 1);
    EXPECT_EQ(timeline->GetLineCount(), 1);
    EXPECT_EQ(timeline->GetLines(0), line);
}

TEST_F(TimeLineInForm, DragCheckGetsContainerCoordinatesAndGivesTheRecordBack)
{
    attach();
    timeline->AddLine(nullptr);
    TKZMDragDrop3 drag;
    // Coordinates are in timeline terms: 81 pixels of head plus 100, and 30 pixels into the first
    // 60-pixel line.
    drag.X = 81 + 100;
    drag.Y = container()->Top() + 30; // the line's middle
    drag.Length = 500;
    drag.Start = drag.End = 7;
    // The check works in container coordinates and gives Y back unchanged. It fills TargetLine,
    // sets Start to −1 and leaves Line null.
    timeline->CheckDragSelection(drag);
    EXPECT_EQ(drag.Y, container()->Top() + 30);
    EXPECT_EQ(drag.TargetLine, timeline->GetLines(0));
    EXPECT_EQ(drag.Start, -1);
    EXPECT_EQ(drag.Line, nullptr);
}
