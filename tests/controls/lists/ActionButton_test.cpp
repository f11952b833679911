/*
 * Checks a row of buttons that scrolls between a left and a right scroll button. A 100 x 24 row is
 * filled with buttons of given widths, and the tests read back their Left positions, the scroll
 * value, the timer intervals and each button's skin entry name. Timers are run by calling OnTimer
 * directly through tick, so hold-to-scroll is counted in ticks. Mouse input goes to the buttons as
 * WM_LBUTTONDOWN and WM_LBUTTONUP messages through Perform.
 */
#include "controls/lists/ActionButton.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/controls/lists/StoredSkinFixture.h"

#include <gtest/gtest.h>

namespace {

struct RowFixture : ::testing::Test {
    TKZMActionButton row{nullptr};
    RowFixture() { row.SetBounds(0, 0, 100, 24); }

    // Buttons of the widths, added in order.
    void add(std::initializer_list<int> widths)
    {
        for (int w : widths)
            row.AddButton()->SetWidth(w);
        row.UpdateItems();
    }
    std::vector<int> lefts() const
    {
        std::vector<int> result;
        for (int i = 0; i < row.GetCount(); ++i)
            result.push_back(row.GetButton(i)->Left());
        return result;
    }
    void tick(TTimer* timer, int times)
    {
        for (int i = 0; i < times; ++i)
            timer->OnTimer(timer);
    }
};

} // namespace

TEST_F(RowFixture, ARowThatFitsHidesTheScrollButtonsAndStartsAtZero)
{
    add({20, 20, 20});
    EXPECT_FALSE(row.LeftScrollButton()->Visible());
    EXPECT_EQ(lefts(), (std::vector<int>{0, 20, 40}));
    row.SetScrollValue(0);
    // A row that fits stores content minus the 85-pixel width these checks assume, 60 - 85 = -25,
    // and its buttons stay where they were.
    EXPECT_EQ(row.ScrollValue(), 60 - 85);
    EXPECT_EQ(lefts(), (std::vector<int>{0, 20, 40}));
}

TEST_F(RowFixture, AWideRowScrollsBetweenTheScrollButtons)
{
    add({40, 40, 40});
    EXPECT_TRUE(row.RightScrollButton()->Visible());
    EXPECT_EQ(row.ContentWidth(), 120);
    // One click on the right scroll button moves the row by Increment: 7 pixels, so each Left
    // drops by 7.
    row.Increment = 7;
    row.RightScrollButton()->OnClick(row.RightScrollButton());
    EXPECT_EQ(row.ScrollValue(), 7);
    EXPECT_EQ(lefts(), (std::vector<int>{-7, 33, 73}));
    // The value is held between 0 and 120 - 85 = 35.
    row.SetScrollValue(1000);
    EXPECT_EQ(row.ScrollValue(), 120 - 85);
    row.SetScrollValue(-3);
    EXPECT_EQ(row.ScrollValue(), 0);
}

TEST_F(RowFixture, InsertButtonPlacesTheButtonAtTheIndex)
{
    add({20, 20, 20});
    TspSkinButton* last = row.GetButton(2);
    struct Case {
        int index, expectedAt;
    };
    // Index 2 inserts in place, -5 is clamped to 0, and 9 appends at the end, which is 5 after two
    // inserts. The former third button moves from 2 to 3 and then to 4.
    for (const Case c : {Case{2, 2}, Case{-5, 0}, Case{9, 5}}) {
        TspSkinButton* made = row.InsertButton(c.index);
        EXPECT_EQ(row.IndexOf(made), c.expectedAt) << c.index;
    }
    EXPECT_EQ(row.IndexOf(last), 4);
    EXPECT_EQ(row.GetCount(), 6);
}

TEST_F(RowFixture, DeletingMovesLaterButtonsByTheGap)
{
    add({10, 20, 30});
    // Widths 10, 20, 30 sit at 0, 10, 30. Deleting index 0 later shifts the remaining buttons left
    // by its width of 10, giving 0 and 20. Index 7 is out of range and is ignored.
    row.DeleteItems(2);
    EXPECT_EQ(lefts(), (std::vector<int>{0, 10}));
    add({30});
    row.DeleteItems(0);
    EXPECT_EQ(lefts(), (std::vector<int>{0, 20}));
    row.DeleteItems(7);
    EXPECT_EQ(row.GetCount(), 2);
}

TEST_F(RowFixture, EachButtonTakesTheEntryOfItsRole)
{
    // A lone button takes the "first" entry. With three, the middle one takes "mid" and the last
    // takes "last".
    row.AddButton();
    EXPECT_EQ(row.GetButton(0)->SkinDataName(), "ActionLine_first");
    row.AddButton();
    row.AddButton();
    EXPECT_EQ(row.GetButton(1)->SkinDataName(), "ActionLine_mid");
    EXPECT_EQ(row.GetButton(2)->SkinDataName(), "ActionLine_last");
}

TEST_F(RowFixture, SpeedAndDelayAreHeldInsideTheirRanges)
{
    const int intervals[] = {181, 161, 141, 121, 101, 81, 61, 41, 21, 1};
    // The interval is 201 - 20 * speed: 181 at speed 1, 1 at speed 10. Speed 0 is raised to 1, and
    // a delay of 1000 is cut to 700.
    for (int speed = 10; speed >= 1; --speed) {
        row.SetAutoScrollSpeed(speed);
        EXPECT_EQ(row.RepeatTimer()->Interval(), static_cast<unsigned>(intervals[speed - 1]));
    }
    row.SetAutoScrollSpeed(0);
    EXPECT_EQ(row.AutoScrollSpeed(), 1);
    row.SetAutoScrollDelay(1000);
    EXPECT_EQ(row.AutoScrollDelay(), 700);
}

TEST_F(RowFixture, AHoldKeepsItsTimeAcrossARelease)
{
    add({40, 40, 40});
    TspSkinButton* right = row.RightScrollButton();
    right->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // Fifteen delay ticks and a release leave the repeat timer off. On the second press the repeat
    // starts on the fifth delay tick, and each repeat tick scrolls by one.
    tick(row.DelayTimer(), 15);
    right->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(row.RepeatTimer()->Enabled());
    const int before = row.ScrollValue();
    right->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    tick(row.DelayTimer(), 4);
    EXPECT_FALSE(row.RepeatTimer()->Enabled());
    tick(row.DelayTimer(), 1);
    EXPECT_TRUE(row.RepeatTimer()->Enabled());
    tick(row.RepeatTimer(), 3);
    EXPECT_EQ(row.ScrollValue(), before + 3);
}

TEST_F(RowFixture, InAStoredSkinLaterButtonsOverlapByTheirLeftCorner)
{
    TspSkinData skinData;
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    row.SetSkinData(&skinData);
    add({30, 30, 30});
    // In this skin each 30-pixel button overlaps the previous one by 4, so the Lefts are 0, 26, 52
    // and the content is 52 + 30 = 82.
    EXPECT_EQ(lefts(), (std::vector<int>{0, 26, 52}));
    EXPECT_EQ(row.ContentWidth(), 82);
    // Each button paints from its role's entry: the strip's face, not the plain one.
    for (int i = 0; i < 3; ++i) {
        TBitmap skinned, plain;
        row.GetButton(i)->PaintToBitmap(&skinned);
        row.GetButton(i)->SetSkinData(nullptr);
        row.GetButton(i)->PaintToBitmap(&plain);
        // Pixel (1, 12) must differ between the skinned and the plain paint of each button.
        EXPECT_NE(skinned.Canvas()->Pixel(1, 12), plain.Canvas()->Pixel(1, 12)) << i;
    }
}

TEST_F(RowFixture, AClickHandlerMayDeleteItsOwnButton)
{
    add({20, 20, 20});
    TspSkinButton* middle = row.GetButton(1);
    // The handler deletes the button that is running it. The row must still lay the rest out at 0
    // and 20, and a later Clear from a click must leave none.
    middle->OnClick = [&](TObject*) { row.DeleteItems(row.IndexOf(middle)); };
    middle->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    middle->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(row.GetCount(), 2);
    EXPECT_EQ(lefts(), (std::vector<int>{0, 20}));
    row.GetButton(0)->OnClick = [&](TObject*) { row.Clear(); };
    row.GetButton(0)->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    row.GetButton(0)->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(row.GetCount(), 0);
}
