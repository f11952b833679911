/*
 * Tests the skinned button: where it paints its glyph, how buttons that share a group index keep
 * one down, how it follows and runs an action, how a loaded skin sets its size, and that a double
 * click counts as a second click. Pixels are read by painting the button into a bitmap. Clicks are
 * sent either as mouse messages through Perform or as window-system events through SendMouse. The
 * skin for the size test is built in memory as a packed archive that holds skin.ini and one
 * bitmap.
 */
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/ControlMouse.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// An image list of one opaque red 8 x 8 picture.
std::unique_ptr<TImageList> RedGlyph()
{
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetSize(8, 8);
    TBitmap red(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect({0, 0, 8, 8});
    list->Add(&red, nullptr);
    return list;
}

// Paints the whole control into a fresh bitmap and returns one pixel's colour, so each call shows
// the button's current state.
TColor At(TspSkinControl& control, int x, int y)
{
    TBitmap image;
    control.PaintToBitmap(&image);
    return image.Canvas()->Pixel(x, y);
}

void Click(TspSkinButton& button)
{
    // Press and release both happen at the same point, (3, 3), so the pair counts as a click.
    button.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

} // namespace

TEST(SkinButton, GlyphIsCentredOrAboveTheCaptionAndGreyedWhenDisabled)
{
    auto glyphs = RedGlyph();
    TspSkinButton button(nullptr);
    button.SetBounds(0, 0, 40, 40);
    button.SetCaption("");
    button.SetImageList(glyphs.get());
    button.SetImageIndex(0);
    // With no caption, the 8 x 8 glyph sits in the middle of the 40 x 40 button.
    EXPECT_EQ(At(button, 20, 20), clRed);
    button.SetCaption("Ab");
    EXPECT_NE(At(button, 20, 20), clRed); // the caption's line
    EXPECT_EQ(At(button, 20, 10), clRed); // the glyph above it
    button.SetEnabled(false);
    EXPECT_NE(At(button, 20, 10), clRed);
    // Index 5 is beyond the single picture, so nothing is drawn even after the button is enabled
    // again.
    button.SetImageIndex(5); // outside the list: no glyph
    button.SetEnabled(true);
    EXPECT_NE(At(button, 20, 10), clRed);
    button.SetImageIndex(0);
    // Freeing the list makes the button let go of it, so it no longer refers to the list.
    glyphs.reset(); // a freed list is dropped
    EXPECT_EQ(button.ImageList(), nullptr);
    EXPECT_NE(At(button, 20, 10), clRed);
}

TEST(SkinButton, OneButtonOfAGroupIsDown)
{
    TspSkinPanel panel(nullptr);
    TspSkinButton a(&panel), b(&panel), c(&panel), other(&panel);
    for (TspSkinButton* button : {&a, &b, &c, &other})
        button->SetParent(&panel);
    for (TspSkinButton* button : {&a, &b, &c})
        button->SetGroupIndex(7);
    other.SetGroupIndex(3);
    // The group-3 button is down before the clicks and must stay down, since grouping affects only
    // buttons with the same index.
    other.SetDown(true);
    Click(b);
    EXPECT_TRUE(b.Down());
    a.SetDown(true);
    EXPECT_TRUE(a.Down());
    EXPECT_FALSE(b.Down());
    EXPECT_FALSE(c.Down());
    EXPECT_TRUE(other.Down()); // another group
    // A group-7 button that is down can be raised again, which leaves none of the group down.
    a.SetDown(false);
    EXPECT_FALSE(a.Down());
    TspSkinButton loose(nullptr);
    Click(loose); // no group: a click does not keep it down
    EXPECT_FALSE(loose.Down());
}

TEST(SkinButton, FollowsAndRunsItsAction)
{
    auto action = std::make_unique<TAction>();
    action->SetCaption("Run");
    action->SetHint("Runs it");
    action->SetImageIndex(2);
    action->SetChecked(true);
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    TspSkinButton button(nullptr);
    // Caption, hint, image index and checked state are taken from the action when it is set, and
    // later changes to the action reach the button.
    button.SetAction(action.get());
    EXPECT_EQ(button.Caption(), "Run");
    EXPECT_EQ(button.Hint(), "Runs it");
    EXPECT_EQ(button.ImageIndex(), 2);
    EXPECT_TRUE(button.Down());
    action->SetEnabled(false);
    EXPECT_FALSE(button.Enabled());
    action->SetEnabled(true);
    action->SetCaption("Stop");
    EXPECT_EQ(button.Caption(), "Stop");
    Click(button);
    EXPECT_EQ(runs, 1);
    int clicks = 0;
    // Once OnClick is set, a click runs it instead of the action's OnExecute.
    button.OnClick = [&](TObject*) { ++clicks; }; // OnClick takes the click's place
    Click(button);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clicks, 1);
    // Destroying the action clears the button's link to it.
    action.reset();
    EXPECT_EQ(button.Action(), nullptr);
}

TEST(SkinButton, SkinSizeAndFocusSwitches)
{
    // A button entry without corners cannot stretch: its picture is 10 x 6.
    TBitmap picture(10, 6);
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=1\n0=button:button\n"
                            "[button]\npictureindex=0\nskinrect=0,0,10,6\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", bmp.Bytes()}}));
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));

    TspSkinButton sized(nullptr), free(nullptr);
    free.SetUseSkinSize(false);
    sized.SetSkinData(&skinData);
    free.SetSkinData(&skinData);
    // The skinned button takes the picture's 10 x 6 size, while the one with UseSkinSize off keeps
    // its 75-pixel width.
    EXPECT_EQ(sized.Width(), 10);
    EXPECT_EQ(sized.Height(), 6);
    EXPECT_EQ(free.Width(), 75);

    EXPECT_TRUE(free.TabStop());
    // Turning CanFocused off also clears TabStop.
    free.SetCanFocused(false);
    EXPECT_FALSE(free.TabStop());
    EXPECT_FALSE(free.CanFocus());
}

// Two quick clicks on a button are two clicks: the window system reports the second press as
// a double click, which the button takes as a press of its own.
TEST(SkinButton, TheSecondPressOfADoubleClickIsAClickOfItsOwn)
{
    TspSkinButton button(nullptr);
    button.SetBounds(0, 0, 80, 24);
    // HandleNeeded creates the button's window so the events sent by SendMouse can reach it, and
    // processEvents lets each press and release be handled before the next pair.
    button.HandleNeeded();
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    for (const QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        testsupport::SendMouse(&button, press, 20, 10);
        testsupport::SendMouse(&button, QEvent::MouseButtonRelease, 20, 10);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(clicks, 2);
}
