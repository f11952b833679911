// The ruler in a shown window: its rounded shape and the hint of a marker.
#include "controls/timeline/ScaleSlider.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"

#include <gtest/gtest.h>

namespace {

// A blue form of 300 x 80 holds the ruler at 10,10, 200 x 30, so a pixel of the form shows blue
// exactly where the ruler's window does not cover it.
struct RulerInForm : ::testing::Test {
    RulerInForm()
    {
        form.SetBounds(200, 200, 300, 80);
        form.SetColor(clBlue);
        ruler = new TKZMScaleSlider3(&form);
        ruler->SetParent(&form);
        ruler->SetBounds(10, 10, 200, 30); // 45 units a pixel
        form.Show();
    }
    // The OnShowHint handler captures a test's locals by reference, so it is detached here before
    // those locals go out of scope.
    ~RulerInForm() override
    {
        Application->CancelHint();
        Application->OnShowHint = nullptr;
        form.Hide();
    }
    // Paints the whole form, child controls included, into a bitmap of the form's size and reads
    // one pixel in form coordinates.
    TColor shotAt(int x, int y)
    {
        TBitmap shot(300, 80);
        form.PaintTo(shot.Canvas(), 0, 0);
        return shot.Canvas()->Pixel(x, y);
    }
    // Returns the first TTimer among the components the ruler owns, or null if it owns none.
    TTimer* timer()
    {
        for (int i = 0; i < ruler->ComponentCount(); ++i)
            if (auto* t = dynamic_cast<TTimer*>(ruler->Components(i)))
                return t;
        return nullptr;
    }

    TForm form{nullptr};
    TKZMScaleSlider3* ruler = nullptr;
};

} // namespace

TEST_F(RulerInForm, RoundRectStyleRoundsTheWindow)
{
    EXPECT_NE(shotAt(10, 10), clBlue); // the raised frame's corner
    ruler->SetStyle(sFlatRoundRect);
    EXPECT_EQ(shotAt(10, 10), clBlue); // cut away: the form shows
    // Form point 100,30 is client 90,20 of the ruler, well inside the rounded shape, so it shows
    // the face colour.
    EXPECT_EQ(shotAt(100, 30), ColorToRGB(clBtnFace));
    ruler->SetStyle(sFlatRect);
    // Going back to a flat rectangle gives the window its square corner again.
    EXPECT_NE(shotAt(10, 10), clBlue);
}

TEST_F(RulerInForm, MarkerHintCarriesTheMarker)
{
    ruler->SetShowHint(true);
    ruler->SetHint("time ruler");
    ruler->Markers.HintsEnabled = true;
    TKZMMarker3* marker = ruler->Markers.AddMarker(4500); // pixel 100
    marker->Hint = "chapter two";
    void* data = nullptr;
    std::string text;
    // Keeps the text and the HintData that the application passes when it is about to show a hint.
    Application->OnShowHint = [&](std::string& hint, bool&, THintInfo& info) {
        text = hint;
        data = info.HintData;
    };
    // Both the screen cursor and a WM_MOUSEMOVE are placed on the marker at client 100,15.
    const TPoint at = ruler->ClientToScreen({100, 15});
    Mouse->SetCursorPos(at);
    ruler->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(100, 15));
    ASSERT_TRUE(timer()->Enabled());
    timer()->OnTimer(timer()); // the hint pause is over
    // One tick stops the timer, so the pending hint is shown once.
    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(text, "chapter two");
    EXPECT_EQ(data, marker);

    // Off the marker the ruler's own hint carries no data.
    ruler->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(150, 15));
    // The marker is preset here, so the null check below proves that the ruler's own hint cleared
    // it.
    data = marker;
    Mouse->SetCursorPos(ruler->ClientToScreen({150, 15}));
    // ActivateHint shows a hint at the point directly, without waiting on the ruler's timer.
    Application->ActivateHint(ruler->ClientToScreen({150, 15}));
    EXPECT_EQ(text, "time ruler");
    EXPECT_EQ(data, nullptr);
}
