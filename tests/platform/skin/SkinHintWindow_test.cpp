/*
 * Tests the skinned hint window: sizing hint text, showing it without taking the focus, and
 * drawing it plain or from a "hint" skin entry. A further test checks that TspSkinHint makes the
 * application's hint window skinned while the component exists. PaintedPixel renders a window to a
 * bitmap to read one pixel, and HintSkin packs an all-blue 12 x 12 picture with a larger font into
 * a stored skin.
 */
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TColor PaintedPixel(TspSkinHintWindow& hint, int x, int y)
{
    TBitmap image;
    hint.PaintToBitmap(&image);
    return image.Canvas()->Pixel(x, y);
}

// A 12 x 12 blue picture with a 4-pixel frame around its client part, as the hint entry.
TspCompressedStoredSkin HintSkin()
{
    // The whole picture is blue, so any pixel drawn from it, frame or client, reads as blue.
    TBitmap picture(12, 12);
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect({0, 0, 12, 12});
    // The bitmap is saved to a memory stream, and those bytes go into the archive.
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=1\n0=hint:panel\n"
                            "[hint]\npictureindex=0\nskinrect=0,0,12,12\nclientrect=4,4,8,8\n"
                            "lefttoppoint=4,4\nrighttoppoint=8,4\nleftbottompoint=4,8\nrightbottompoint=8,8\n"
                            "fontheight=20\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", bmp.Bytes()}}));
    return stored;
}

} // namespace

TEST(SkinHintWindow, PlainHintWrapsAtTheWidthAndShowsWithoutFocus)
{
    TspSkinHintWindow hint(nullptr);
    // CalcHintRect takes the maximum width and the text, and returns a rectangle whose left is 0.
    const TRect one = hint.CalcHintRect(400, "short");
    EXPECT_EQ(one.left, 0);
    EXPECT_GT(one.Width(), 6);
    EXPECT_LE(one.Width(), 400);
    const TRect wrapped = hint.CalcHintRect(60, "several words that need more than one line");
    EXPECT_LE(wrapped.Width(), 60);
    // The wrapped height must exceed twice the one-line height less 6, so the text needs more than
    // two lines.
    EXPECT_GT(wrapped.Height(), 2 * (one.Height() - 6));

    hint.ActivateHint({100, 120, 100 + one.Width(), 120 + one.Height()}, "short");
    EXPECT_TRUE(hint.Showing());
    EXPECT_EQ(hint.Height(), one.Height());
    EXPECT_EQ(hint.Caption(), "short");
    QWidget* w = hint.Widget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window flags keep the shown hint from taking the focus.
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_FALSE(w->hasFocus());
    // The plain hint has a clInfoText pixel at (0, 0) and a clInfoBk fill one pixel in.
    EXPECT_EQ(PaintedPixel(hint, 0, 0), ColorToRGB(clInfoText));
    EXPECT_EQ(PaintedPixel(hint, 1, 1), ColorToRGB(clInfoBk));
    // Releasing the handle hides the window.
    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Showing());
    EXPECT_FALSE(w->isVisible());
}

TEST(SkinHintWindow, SkinnedHintUsesTheHintEntry)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(HintSkin()));
    TspSkinHintWindow plain(nullptr), skinned(nullptr);
    skinned.SetSkinData(&skinData);
    ASSERT_NE(skinned.SkinEntry(), nullptr);
    const TRect p = plain.CalcHintRect(300, "Hint"), s = skinned.CalcHintRect(300, "Hint");
    EXPECT_GT(s.Height(), p.Height()); // the entry's larger font and frame
    skinned.SetBounds(0, 0, s.Width(), s.Height());
    EXPECT_EQ(PaintedPixel(skinned, 1, 1), clBlue);
    // Pixels near both corners come out blue, so the entry's picture covers the whole window.
    EXPECT_EQ(PaintedPixel(skinned, s.Width() - 2, s.Height() - 2), clBlue);
    // A name that no skin control has leaves the window without an entry.
    skinned.SetSkinDataName("nothing");
    EXPECT_EQ(skinned.SkinEntry(), nullptr);
}

TEST(SkinHintWindow, SkinHintMakesTheApplicationsHintWindow)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(HintSkin()));
    TForm form(nullptr);
    form.SetBounds(300, 300, 200, 100);
    auto* hinted = new TPanel(&form);
    hinted->SetParent(&form);
    hinted->SetBounds(10, 10, 80, 40);
    hinted->SetHint("Trim");
    hinted->SetShowHint(true);
    form.Show();
    {
        // The skin hint lives only in this block, so the test can check the hint window both while
        // the component exists and after it is destroyed.
        TspSkinHint skinHint(nullptr);
        skinHint.SetSkinData(&skinData);
        // Showing a hint for the panel has to give a TspSkinHintWindow bound to the same skin data
        // and carrying the panel's hint text.
        Application->ActivateHint(hinted->ClientToScreen(TPoint(20, 20)));
        auto* window = dynamic_cast<TspSkinHintWindow*>(Application->HintWindow());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->SkinData(), &skinData);
        EXPECT_TRUE(window->Showing());
        EXPECT_EQ(window->Caption(), "Trim");
    }
    // Without the component the plain window comes back.
    Application->ActivateHint(hinted->ClientToScreen(TPoint(20, 20)));
    EXPECT_EQ(dynamic_cast<TspSkinHintWindow*>(Application->HintWindow()), nullptr);
    Application->CancelHint();
    form.Hide();
}
