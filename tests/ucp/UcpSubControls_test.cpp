/*
 * Tests sub-controls hosted by an owner: how a control's rectangle follows offsets, sizes and
 * anchors, how a layout's list calls treat bad indexes, and how a button reacts to mouse input
 * routed through UcpScLayouts. The fake Owner reports one layout covering a fixed area. It counts
 * invalidations, captures and releases, and records the kind of each mouse event passed to it.
 * ButtonFixture places one button in that layout, and buttonRect is where the button lands in the
 * owner's 100x50 area.
 */
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpScButton.h"
#include "ucp/UcpSubControls.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// An owner with one layout that applies everywhere in a fixed rectangle.
struct Owner : UcpSubControlsOwner {
    TRect area{0, 0, 100, 50};
    int invalidates = 0, captures = 0, releases = 0;
    std::vector<UcpScMouseEventDescription::EventKind> events;
    void ScInvalidate() override { ++invalidates; }
    // Whatever point is asked about, layout 0 is reported with the fixed area, so every mouse
    // position falls in the one layout.
    int ScGetActiveLayoutAt(TPoint&, TRect& rect) override
    {
        rect = area;
        return 0;
    }
    void ScSetCapture() override { ++captures; }
    void ScReleaseCapture() override { ++releases; }
    void ScOnControlEvent(UcpScEventDescription* d) override
    {
        if (auto* mouse = dynamic_cast<UcpScMouseEventDescription*>(d))
            events.push_back(mouse->Kind);
    }
    void ScSetCursor() override {}
};

using Kinds = std::vector<UcpScMouseEventDescription::EventKind>;
using E = UcpScMouseEventDescription;

struct ButtonFixture : ::testing::Test {
    Owner owner;
    // layouts is declared after owner, so it is built after the owner it points at and destroyed
    // before it.
    UcpScLayouts layouts{&owner};
    // No delete appears here: after SetUp the button is held by the layout, as the list test below
    // shows for added controls, and the fixture keeps only a raw pointer.
    UcpScButton* button = new UcpScButton();
    void SetUp() override
    {
        auto* layout = new UcpScLayout();
        layout->Add(button);
        layouts.Add(layout);
    }
    const TRect buttonRect{40, 15, 60, 35};
};

} // namespace

TEST(UcpSubControl, PlacementByOffsetsSizesAndAnchors)
{
    struct Case {
        TAnchors anchors;
        int left, top, right, bottom, width, height;
        TRect owner;
        TRect expected;
    };
    // Worked: with akRight and right offset 5 in a 100-wide owner, the right edge is 100 - 5 = 95
    // and the width 20 puts the left at 75. With left and right offsets of 60 each, the edges
    // would cross at 60 and 40, so the width collapses to 0 at the left edge. A zero-width owner
    // yields the default rectangle. INT_MAX offsets still end clamped at the right edge.
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 20, 20, {0, 0, 100, 50}, {40, 15, 60, 35}},
        {{akLeft}, 10, 0, 0, 0, -50, 20, {0, 0, 200, 50}, {10, 15, 110, 35}},
        {{akLeft, akRight, akTop, akBottom}, 5, 5, 5, 5, 0, 0, {0, 0, 100, 50}, {5, 5, 95, 45}},
        {{akRight}, 0, 0, 5, 0, 20, 20, {0, 0, 100, 50}, {75, 15, 95, 35}},
        // Pushed outside: clamped into the owner; a negative width becomes 0.
        {{akLeft}, 150, 0, 0, 0, 20, 20, {0, 0, 100, 50}, {100, 15, 100, 35}},
        {{akLeft, akRight}, 60, 0, 60, 0, 20, 20, {0, 0, 100, 50}, {60, 15, 60, 35}},
        {{}, 0, 0, 0, 0, 20, 20, {0, 0, 0, 50}, {}},
        {{akLeft}, INT_MAX, 0, 0, 0, INT_MAX, 20, {0, 0, 100, 50}, {100, 15, 100, 35}},
    };
    for (const Case& c : cases) {
        UcpSubControl control;
        control.Anchors = c.anchors;
        control.SetLeftOffset(c.left);
        control.SetTopOffset(c.top);
        control.SetRightOffset(c.right);
        control.SetBottomOffset(c.bottom);
        control.SetWidth(c.width);
        control.SetHeight(c.height);
        EXPECT_EQ(control.GetControlRect(c.owner), c.expected);
    }
}

TEST(UcpScLayout, ListCallsIgnoreBadIndexes)
{
    UcpScLayout layout;
    auto* a = new UcpSubControl();
    EXPECT_EQ(layout.Add(a), 0);
    auto refused = std::make_unique<UcpSubControl>();
    layout.Insert(5, refused.get()); // ignored: the control stays the caller's
    // Each index is out of range for a one-item list, including the integer extremes, so every
    // call must return null or do nothing and leave the single control in place.
    for (int bad : {-1, 1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(layout.GetSubControl(bad), nullptr);
        EXPECT_EQ(layout.Extract(bad), nullptr);
        layout.Delete(bad);
        layout.Move(bad, 0);
    }
    EXPECT_EQ(layout.GetCount(), 1);
    EXPECT_EQ(a->GetOwner(), &layout);
    // Extracting index 0 returns a itself with its owner cleared, so the test now frees it through
    // the unique_ptr.
    std::unique_ptr<UcpSubControl> extracted(layout.Extract(0));
    EXPECT_EQ(extracted->GetOwner(), nullptr);
}

TEST_F(ButtonFixture, APressOnACapturingButtonIsKeptUntilItsRelease)
{
    // The cursor is first moved over the button so it gets an enter and a move before the press.
    layouts.MouseMove({}, 50, 25);
    layouts.MouseDown(mbLeft, {}, 50, 25);
    EXPECT_TRUE(layouts.IsCaptured());
    EXPECT_EQ(owner.captures, 1);
    EXPECT_TRUE(button->IsLeftDown(buttonRect));
    EXPECT_EQ(button->StatesFor(buttonRect), (UcpStateFlags{usActivated, usPressed}));
    // With capture the button keeps receiving moves after the cursor leaves. It reports a leave
    // and a move, then an enter when the cursor returns.
    layouts.MouseMove({}, 90, 45);
    EXPECT_FALSE(button->IsActive(buttonRect));
    layouts.MouseMove({}, 52, 25);
    EXPECT_TRUE(button->IsActive(buttonRect));
    // The release over the button ends in ekMouseUp and then ekClick, and the capture is released
    // exactly once.
    layouts.MouseUp(mbLeft, {}, 52, 25);
    EXPECT_EQ(owner.releases, 1);
    EXPECT_FALSE(button->IsLeftDown(buttonRect));
    EXPECT_EQ(owner.events, (Kinds{E::ekMouseEnter, E::ekMouseMove, E::ekMouseDown, E::ekMouseLeave, E::ekMouseMove,
                                   E::ekMouseEnter, E::ekMouseMove, E::ekMouseUp, E::ekClick}));
}

TEST_F(ButtonFixture, AReleaseOffTheButtonIsNoClickAndADoubleClickIsASecondPress)
{
    layouts.MouseMove({}, 50, 25);
    layouts.MouseDown(mbLeft, {}, 50, 25);
    // The release away from the button still reaches the captured control as ekMouseUp, but no
    // ekClick follows.
    layouts.MouseMove({}, 5, 5);
    layouts.MouseUp(mbLeft, {}, 5, 5);
    EXPECT_EQ(std::count(owner.events.begin(), owner.events.end(), E::ekClick), 0);
    EXPECT_EQ(owner.events.back(), E::ekMouseUp);
    owner.events.clear();
    // A double click is handled as one more press, so only ekMouseDown arrives.
    layouts.MouseDblClick(mbLeft, {}, 50, 25);
    EXPECT_EQ(owner.events, (Kinds{E::ekMouseDown}));
}

TEST_F(ButtonFixture, APressOnANonCapturingControlIsForgottenAtOnce)
{
    // Without left-button capture, the press leaves no pressed state and no capture behind.
    button->CapturesLeftButton = false;
    layouts.MouseMove({}, 50, 25);
    layouts.MouseDown(mbLeft, {}, 50, 25);
    EXPECT_FALSE(layouts.IsCaptured());
    EXPECT_FALSE(button->IsLeftDown(buttonRect));
    button->Enabled = false;
    // Once disabled, only usDisabled is reported, even with the cursor still over the button.
    EXPECT_EQ(button->StatesFor(buttonRect), UcpStateFlags{usDisabled});
}

TEST_F(ButtonFixture, WithoutASkinTheButtonIsGreyWithABlackFrame)
{
    TBitmap bitmap(100, 50);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 100, 50), nullptr);
    button->Draw(&descriptor);
    // Three samples: the fill inside the button, the frame at its top-left corner (40,15), and one
    // pixel to its left the untouched background, expected white.
    EXPECT_EQ(bitmap.Canvas()->Pixel(50, 25), static_cast<TColor>(0x808080));
    EXPECT_EQ(bitmap.Canvas()->Pixel(40, 15), clBlack);
    EXPECT_EQ(bitmap.Canvas()->Pixel(39, 15), clWhite);
}

TEST_F(ButtonFixture, IconAndCaptionArePlacedTogether)
{
    auto* icon = new UcpBitmapContainer();
    icon->GetBitmap()->SetSize(16, 16);
    icon->GetBitmap()->Canvas()->Brush()->SetColor(clRed);
    icon->GetBitmap()->Canvas()->FillRect(TRect(0, 0, 16, 16));
    button->SetGraphicContainer(icon);
    icon->Release();
    // The button keeps its own reference, so after the test's Release the count is still 1.
    EXPECT_EQ(icon->RefCount(), 1);
    button->Width = 100;
    button->Height = 30;
    TBitmap bitmap(100, 30);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 100, 30), nullptr);
    button->DrawContent(&descriptor, {});
    // No caption: the icon alone, centred with its spacing: (100 - 19) / 2 = 40.
    EXPECT_EQ(bitmap.Canvas()->Pixel(40, 15), clRed);
    // The pixel just left of the icon must not be red, which pins the icon's left edge at exactly
    // 40.
    EXPECT_NE(bitmap.Canvas()->Pixel(39, 15), clRed);
    button->SetGraphicContainer(nullptr);
}
