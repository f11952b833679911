/*
 * Tests a column of picture buttons that takes its button count, layout, pressed state, hover
 * animation and painting from three image lists: normal, down and hover. The fixture fills each
 * list with solid squares of its own colour, so one painted pixel shows which list a button was
 * drawn from. Mouse input goes through Perform, and each animation step is taken by calling the
 * timer's OnTimer directly instead of waiting for it. The last test builds the lists from PNG
 * pictures and checks that a half-finished hover blends the normal and hover colours.
 */
#include "controls/lists/AnimateButtons.h"
#include "platform/skin/SkinPngImage.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>

namespace {

// Each list gets its own colour, so a sampled pixel tells which picture the column painted.
constexpr TColor kNormal = 0x00C000, kDown = 0xC00000, kHover = 0x0000C0;

// Adds the same 20x20 square count times, masked with fuchsia, so each index of the list shows the
// same colour.
std::unique_ptr<TImageList> pictures(int count, TColor colour)
{
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetSize(20, 20);
    TBitmap picture(20, 20);
    picture.Canvas()->Brush()->SetColor(colour);
    picture.Canvas()->FillRect(TRect(0, 0, 20, 20));
    for (int i = 0; i < count; ++i)
        list->AddMasked(&picture, clFuchsia);
    return list;
}

struct ColumnFixture : ::testing::Test {
    // Holds 5, 4 and 6 pictures; the down list is the shortest, which is where the first test's
    // count of 4 comes from.
    std::unique_ptr<TImageList> normal = pictures(5, kNormal), down = pictures(4, kDown), hover = pictures(6, kHover);
    TKZMAnimateButtons column{nullptr};
    std::vector<int> clicks;

    ColumnFixture()
    {
        // With a 100 px width and 20 px pictures, each picture is centred at x 40..60, as the
        // first test checks.
        column.SetBounds(0, 0, 100, 300);
        column.SetSmallImage(normal.get());
        column.SetDownImage(down.get());
        column.SetSelectImage(hover.get());
        // Records every reported index so tests can compare the whole click sequence.
        column.OnClick = [this](TKZMAnimateButtons*, int index) { clicks.push_back(index); };
    }
    void press(int x, int y) { column.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void move(int x, int y) { column.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    // Paints into a fresh bitmap on each call, so each sample shows the current state, and any
    // rebuild that painting triggers happens here.
    TColor pixel(int x, int y)
    {
        TBitmap image;
        column.PaintToBitmap(&image);
        return image.Canvas()->Pixel(x, y);
    }
};

} // namespace

// The button count is the smallest of the three list counts: 5, 4 and 6 give 4, and removing the
// down list gives 0.
TEST_F(ColumnFixture, TheSmallestListGivesTheButtonCount)
{
    EXPECT_EQ(column.ButtonsCount(), 4);
    // Rows are 40 px apart from a top of 10, so button 0 spans y 10..30 and button 1 spans y
    // 50..70.
    EXPECT_EQ(column.Button(0)->Bounds, TRect(40, 10, 60, 30));
    EXPECT_EQ(column.Button(1)->Bounds, TRect(40, 50, 60, 70));
    column.SetDownImage(nullptr);
    EXPECT_EQ(column.ButtonsCount(), 0);
}

TEST_F(ColumnFixture, ClicksPressOneButtonAtATime)
{
    press(50, 20);
    press(50, 20); // already pressed: nothing
    press(50, 60);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_FALSE(column.Button(0)->Down());
    EXPECT_TRUE(column.Button(1)->Down());
    // The pressed button paints from the down list and the released one goes back to the normal
    // list.
    EXPECT_EQ(pixel(50, 60), kDown);
    EXPECT_EQ(pixel(50, 20), kNormal);

    // A disabled button still reports its click (index 2) but does not take the press, so
    // PressedIndex stays 1.
    column.Button(2)->Enabled = false;
    press(50, 100);
    EXPECT_EQ(clicks.back(), 2);
    EXPECT_EQ(column.PressedIndex(), 1);
    // The caption band reaches across the whole width.
    press(2, 22);
    // x = 2 lies left of the picture's 40..60 span but inside button 0's row, so that button takes
    // the press.
    EXPECT_EQ(column.PressedIndex(), 0);
}

TEST_F(ColumnFixture, AHoverAnimationTakesItsStepsAndALeaveRestsAtOnce)
{
    move(50, 20);
    ASSERT_NE(column.AnimationTimer(), nullptr);
    // The timer ticks every 25 ms; the default animation has 20 steps.
    EXPECT_EQ(column.AnimationTimer()->Interval(), 25u);
    // The hover itself lays the column out and takes the first of the 20 steps.
    for (int i = 0; i < 18; ++i)
        column.AnimationTimer()->OnTimer(column.AnimationTimer());
    // After the hover's own step plus 18 ticks, 19 of the 20 steps are done, so the button is
    // still Growing.
    EXPECT_EQ(column.Button(0)->AnimationState, TKZMAnimateButton::State::Growing);
    column.AnimationTimer()->OnTimer(column.AnimationTimer());
    EXPECT_EQ(column.Button(0)->AnimationState, TKZMAnimateButton::State::HoveredRest);
    // The finished hover paints fully from the hover list.
    EXPECT_EQ(pixel(50, 20), kHover);

    move(50, 60);
    column.AnimationTimer()->OnTimer(column.AnimationTimer());
    column.Perform(CM_MOUSELEAVE);
    // Button 1 had taken only one tick, yet the leave puts it straight back to Rest with no steps
    // back.
    EXPECT_EQ(column.Button(1)->AnimationState, TKZMAnimateButton::State::Rest);
    EXPECT_EQ(column.HoveredIndex(), -1);
}

TEST_F(ColumnFixture, AnimationStepsBelowOneAreIgnored)
{
    column.SetAnimationStep(0);
    column.SetAnimationStep(-3);
    // Both values are below one, so the default of 20 steps stays.
    EXPECT_EQ(column.AnimationStep(), 20);
    move(50, 20);
    column.SetAnimationStep(1000);
    // While running, the timer's interval follows the step count: with 1000 steps it reads 1.
    EXPECT_EQ(column.AnimationTimer()->Interval(), 1u);
}

// Adding a picture to the normal and down lists makes the counts 6, 5 and 6, but the column only
// notices at its next paint.
TEST_F(ColumnFixture, AChangedListRebuildsAtTheNextPaint)
{
    TBitmap extra(20, 20);
    normal->AddMasked(&extra, clFuchsia);
    down->AddMasked(&extra, clFuchsia);
    // The rebuild happens during this paint, so button 0's spot still shows the plain button face;
    // the following paint shows the picture.
    EXPECT_EQ(pixel(50, 20), ColorToRGB(clBtnFace)); // this paint rebuilds and shows no button
    EXPECT_EQ(column.ButtonsCount(), 5);
    EXPECT_EQ(pixel(50, 20), kNormal);
    normal.reset();
    // When a list is destroyed, the column drops its reference to it and loses all its buttons.
    EXPECT_EQ(column.SmallImage(), nullptr);
    EXPECT_EQ(column.ButtonsCount(), 0);
}

TEST(AnimateButtons, PngPicturesCrossFadeWithTheirAlpha)
{
    const auto pngList = [](QRgb colour) {
        auto list = std::make_unique<TspPngImageList>(nullptr);
        list->SetSize(20, 20);
        QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        TspPngImage png;
        png.SetPicture(picture);
        list->AddPngImage(&png);
        return list;
    };
    const auto normal = pngList(qRgb(255, 0, 0)), down = pngList(qRgb(0, 255, 0)), hover = pngList(qRgb(0, 0, 255));
    TKZMAnimateButtons column(nullptr);
    column.SetBounds(0, 0, 100, 100);
    column.SetSmallImage(normal.get());
    column.SetDownImage(down.get());
    column.SetSelectImage(hover.get());
    // Each list holds one picture, so there is one button, and the PNG lists fill its picture
    // fields.
    ASSERT_EQ(column.ButtonsCount(), 1);
    EXPECT_NE(column.Button(0)->NormalPicture, nullptr);
    EXPECT_NE(column.Button(0)->HoverPicture, nullptr);
    column.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(50, 20));
    // Together with the hover's own step, 9 ticks reach 10 of 20, so the pixel blends red from the
    // normal picture and blue from the hover picture.
    for (int i = 0; i < 9; ++i)
        column.AnimationTimer()->OnTimer(column.AnimationTimer());
    TBitmap image;
    column.PaintToBitmap(&image);
    const TColor mid = image.Canvas()->Pixel(50, 20);
    EXPECT_GT(GetRValue(mid), 40);
    EXPECT_GT(GetBValue(mid), 40);
}
