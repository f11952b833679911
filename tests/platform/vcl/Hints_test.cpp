/*
 * Tests the application's hint path from start to finish. A control answers CM_HINTSHOW by
 * attaching data and extending the text. Application->OnShowHint may then reword, move or refuse
 * the hint. The hint window made by the factory given to SetHintWindowClass measures and shows the
 * result. The fixture builds one form holding one hinted control and installs a factory that
 * records each window it creates. Further tests check where hints land across two monitor work
 * areas, and that a plain THintWindow measures, wraps and paints its text.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A control whose hint request attaches data and rewords the text.
class TDataHinted : public TCustomControl {
public:
    explicit TDataHinted(TComponent* owner) : TCustomControl(owner) {}
    int payload = 42;

protected:
    // For CM_HINTSHOW, LParam carries the THintInfo being filled in. This sets HintData to
    // payload's address and appends " (more)", so the hint "Trim|Trims the clip" reaches
    // OnShowHint as "Trim (more)". It returns without calling the base class, so the base class
    // never handles this message; every other message goes to the base.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_HINTSHOW) {
            auto* info = reinterpret_cast<THintInfo*>(m.LParam);
            info->HintData = &payload;
            info->HintStr += " (more)";
            m.Result = 0;
            return;
        }
        TCustomControl::Dispatch(m);
    }
};

// A hint window that records what the application asks of it.
class TRecordingHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
    // Ignores the width limit and the text and returns a fixed 60 x 20 box. Shown rectangles are
    // therefore just the hint position plus 60 x 20. It records the data pointer to prove the hint
    // data reaches measuring.
    TRect CalcHintRect(int, const std::string&, void* data) override
    {
        measuredData = data;
        return TRect(0, 0, 60, 20);
    }
    // Records what was asked, then calls the base class so the window really becomes visible; the
    // first test checks Visible().
    void ActivateHintData(const TRect& rect, const std::string& hint, void* data) override
    {
        shownRect = rect;
        shownText = hint;
        shownData = data;
        THintWindow::ActivateHintData(rect, hint, data);
    }
    void* measuredData = nullptr;
    TRect shownRect;
    std::string shownText;
    void* shownData = nullptr;
};

class HintTest : public ::testing::Test {
protected:
    // The factory keeps the window it creates in window, so window stays nullptr until the
    // application actually builds a hint window. OnShowHintMayRefuse relies on that.
    void SetUp() override
    {
        form.SetBounds(300, 300, 200, 100);
        hinted = new TDataHinted(&form);
        hinted->SetParent(&form);
        hinted->SetBounds(10, 10, 80, 40);
        hinted->SetHint("Trim|Trims the clip");
        hinted->SetShowHint(true);
        form.Show();
        Application->SetHintWindowClass([this](TComponent* owner) {
            window = new TRecordingHintWindow(owner);
            return window;
        });
    }
    // Cancels any hint still up, then clears the handler and the factory, so no test's lambda,
    // which captures this fixture, outlives it.
    void TearDown() override
    {
        Application->CancelHint();
        Application->OnShowHint = nullptr;
        Application->SetHintWindowClass({});
        form.Hide();
    }

    TForm form{nullptr};
    // Created with the form as owner and not deleted by the fixture.
    TDataHinted* hinted = nullptr;
    TRecordingHintWindow* window = nullptr;
};

} // namespace

TEST_F(HintTest, HintDataReachesOnShowHintAndTheWindow)
{
    void* seenData = nullptr;
    TControl* seenControl = nullptr;
    // Takes the data and control the control's hint request supplied, then rewrites the text and
    // sets HintPos to (5, 6).
    Application->OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
        seenData = info.HintData;
        seenControl = info.HintControl;
        EXPECT_EQ(text, "Trim (more)");
        EXPECT_TRUE(canShow);
        text = "Trim here";
        info.HintPos = TPoint(5, 6);
    };
    Application->ActivateHint(hinted->ClientToScreen(TPoint(20, 20)));

    EXPECT_EQ(seenData, &hinted->payload);
    EXPECT_EQ(seenControl, hinted);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Application->HintWindow(), window);
    EXPECT_EQ(window->measuredData, &hinted->payload);
    EXPECT_EQ(window->shownData, &hinted->payload);
    EXPECT_EQ(window->shownText, "Trim here");
    // The window's rect is HintPos plus the fixed 60 x 20 size: (5, 6) to (65, 26).
    EXPECT_EQ(window->shownRect, TRect(5, 6, 65, 26));
    EXPECT_TRUE(window->Visible());

    // HideHint only hides the window; HintControl still names the control afterwards.
    Application->HideHint();
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(Application->HintControl(), hinted); // hidden, still the control's
}

// Traced with the 60 x 20 hint placed 20 below the pointer. At (790, 100) it would end at 850,
// past 800, so it shifts left to end at 800 (740..800). At (100, 590) it would reach 630, past
// 600, so it goes above with its bottom at 590. The second screen keeps it within 800..1600.
TEST_F(HintTest, TheHintStaysOnThePointersScreen)
{
    // Two monitors side by side; the hint is 60 x 20 and shows 20 below the pointer.
    Screen->SetMonitorWorkAreas({TRect(0, 0, 800, 600), TRect(800, 0, 1600, 600)});
    const struct {
        TPoint pointer;
        TRect shown;
    } cases[] = {
        {{100, 100}, {100, 120, 160, 140}},    // room enough: below the pointer
        {{790, 100}, {740, 120, 800, 140}},    // at the right edge of the first
        {{1590, 100}, {1540, 120, 1600, 140}}, // at the right edge of the second
        {{100, 590}, {100, 570, 160, 590}},    // at the bottom: above the pointer
    };
    for (const auto& c : cases) {
        // The hint's control is found where the hint starts; the pointer is elsewhere by then.
        SetCursorPos(c.pointer.x, c.pointer.y);
        Application->ActivateHint(hinted->ClientToScreen(TPoint(20, 20)));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->shownRect, c.shown) << c.pointer.x << ", " << c.pointer.y;
        // Cancelled before the next case, so each activation builds and places a new hint.
        Application->CancelHint();
    }
    // Empties the work areas again so the two-monitor layout does not carry into other tests.
    Screen->SetMonitorWorkAreas({});
}

TEST_F(HintTest, OnShowHintMayRefuse)
{
    // Setting canShow to false stops the hint before any window is made, so the factory never
    // runs.
    Application->OnShowHint = [](std::string&, bool& canShow, THintInfo&) { canShow = false; };
    Application->ActivateHint(hinted->ClientToScreen(TPoint(20, 20)));
    EXPECT_EQ(window, nullptr);
}

TEST(HintWindowTest, PlainWindowMeasuresAndPaintsTheText)
{
    THintWindow window(nullptr);
    const TRect wide = window.CalcHintRect(400, "A hint", nullptr);
    EXPECT_GT(wide.Width(), 10);
    EXPECT_GT(wide.Height(), 5);
    // With at most 60 pixels across, the longer text wraps, so the box stays within 60 and grows
    // taller than the one-line box.
    const TRect narrow = window.CalcHintRect(60, "A much longer hint that wraps", nullptr);
    EXPECT_LE(narrow.Width(), 60);
    EXPECT_GT(narrow.Height(), wide.Height());

    window.ActivateHint(Bounds(10, 10, wide.Width(), wide.Height()), "A hint");
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.Showing()) << "a window of its own shows without a parent";
    TBitmap shot(wide.Width(), wide.Height());
    window.PaintTo(shot.Canvas(), 0, 0);
    // The inner pixel is expected in clInfoBk and the corner pixel in clInfoText.
    EXPECT_EQ(shot.Canvas()->Pixel(1, 1), ColorToRGB(clInfoBk));
    EXPECT_EQ(shot.Canvas()->Pixel(0, 0), ColorToRGB(clInfoText));
    // Releasing the handle also leaves the window neither visible nor showing.
    window.ReleaseHandle();
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(window.Showing());
}
