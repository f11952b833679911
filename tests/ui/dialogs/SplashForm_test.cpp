/*
 * Tests the splash window through the free functions that create, feed and destroy it: one form at
 * a time, a gauge that never falls, and a borderless layered window horizontally centred on the
 * work area.
 */
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Windowing.h"
#include "ui/dialogs/DialogPictures.h"
#include "ui/dialogs/SplashForm.h"

#include <gtest/gtest.h>

namespace {

int gauge() { return SplashForm()->ProgressBar->Value(); }

} // namespace

TEST(SplashForm, GaugeOnlyRises)
{
    ShowSplash();
    ASSERT_NE(SplashForm(), nullptr);
    TSplashForm* splash = SplashForm();
    EXPECT_TRUE(splash->Showing());
    EXPECT_EQ(gauge(), 0);
    ShowSplash(); // a second call changes nothing
    EXPECT_EQ(SplashForm(), splash);
    // The second argument makes the value a step: 60 then 30 leaves 60, 85 plus 10 gives 95, minus
    // 50 is refused, and plus 30 stops at 100.
    SetSplashProgress(60, false);
    SetSplashProgress(30, false);
    EXPECT_EQ(gauge(), 60);
    SetSplashProgress(85, false);
    SetSplashProgress(10, true);
    EXPECT_EQ(gauge(), 95);
    SetSplashProgress(-50, true);
    EXPECT_EQ(gauge(), 95);
    SetSplashProgress(30, true);
    EXPECT_EQ(gauge(), 100);
    HideSplash();
    EXPECT_EQ(SplashForm(), nullptr);
    // Once the form is hidden, hiding it again or setting progress neither fails nor brings the
    // form back.
    HideSplash();
    SetSplashProgress(50, false);
    EXPECT_EQ(SplashForm(), nullptr);
}

TEST(SplashForm, BorderlessLayeredPictureWithGauge)
{
    ShowSplash();
    TSplashForm* splash = SplashForm();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->BorderStyle(), bsNone);
    EXPECT_EQ(splash->ClientWidth(), 500);
    EXPECT_EQ(splash->ClientHeight(), 215);
    EXPECT_TRUE(GetWindowLong(splash->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(splash->imgSplash->Width(), 500);
    EXPECT_EQ(splash->imgSplash->Height(), 200);
    // The gauge fills the 15-pixel band under the 200-pixel picture, which makes the client height
    // 215.
    EXPECT_EQ(splash->ProgressBar->BoundsRect(), Bounds(0, 200, 500, 15));
    EXPECT_FALSE(splash->ProgressBar->Enabled());
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(splash->Left(), work.left + (work.Width() - splash->Width()) / 2);
    HideSplash();
}
