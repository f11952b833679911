#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

TColor PaintedPixel(TspSkinHintWindow& hint, int x, int y)
{
    TBitmap image;
    hint.PaintToBitmap(&image);
    return image.Canvas()->Pixel(x, y);
}

} // namespace

TEST(SkinHintWindow, PlainHintWrapsAtTheWidthAndShowsWithoutFocus)
{
    TspSkinHintWindow hint(nullptr);
    const TRect one = hint.CalcHintRect(400, "short");
    EXPECT_EQ(one.left, 0);
    EXPECT_GT(one.Width(), 6);
    EXPECT_LE(one.Width(), 406);
    const TRect wrapped = hint.CalcHintRect(60, "several words that need more than one line");
    EXPECT_LE(wrapped.Width(), 66);
    EXPECT_GT(wrapped.Height(), 2 * (one.Height() - 2));

    hint.ActivateHint({100, 120, 100 + one.Width(), 120 + one.Height()}, "short");
    EXPECT_TRUE(hint.Showing());
    EXPECT_EQ(hint.Height(), one.Height());
    EXPECT_EQ(hint.Caption(), "short");
    QWidget* w = hint.Widget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_FALSE(w->hasFocus());
    EXPECT_EQ(PaintedPixel(hint, 0, 0), ColorToRGB(clWindowFrame));
    EXPECT_EQ(PaintedPixel(hint, 1, 1), ColorToRGB(clInfoBk));
    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Showing());
    EXPECT_FALSE(w->isVisible());
}

TEST(SkinHintWindow, SkinnedHintUsesTheHintEntry)
{
    // A 12 x 12 blue picture with a 4-pixel frame around its client part.
    TBitmap picture(12, 12);
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect({0, 0, 12, 12});
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=1\n0=hint:panel\n"
                            "[hint]\npictureindex=0\nskinrect=0,0,12,12\nclientrect=4,4,8,8\n"
                            "lefttoppoint=4,4\nrighttoppoint=8,4\nleftbottompoint=4,8\nrightbottompoint=8,8\n"
                            "fontheight=20\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", bmp.Bytes()}}));
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));

    TspSkinHintWindow plain(nullptr), skinned(nullptr);
    skinned.SetSkinData(&skinData);
    const TRect p = plain.CalcHintRect(300, "Hint"), s = skinned.CalcHintRect(300, "Hint");
    EXPECT_GT(s.Height(), p.Height()); // the entry's larger font and frame
    skinned.SetBounds(0, 0, s.Width(), s.Height());
    EXPECT_EQ(PaintedPixel(skinned, 1, 1), clBlue);
    EXPECT_EQ(PaintedPixel(skinned, s.Width() - 2, s.Height() - 2), clBlue);
}
