// The group box: its caption band and frame, plain and from a "groupbox" entry.
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinGroupBox.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The painted-pixel checks compare against these frame and face colours.
constexpr TColor kBoxFrame = 0x00A000, kFace = 0x404040;

// A 20 x 20 picture: face everywhere, a 2-pixel frame from row 10 down.
TspCompressedStoredSkin groupSkin()
{
    testsupport::TempDir dir;
    // Rows 0..9 stay face colour, and rows 10..19 become a frame 2 pixels wide around a 16 x 6
    // face-coloured inside.
    TBitmap picture(20, 20);
    picture.Canvas()->Brush()->SetColor(kFace);
    picture.Canvas()->FillRect({0, 0, 20, 20});
    picture.Canvas()->Brush()->SetColor(kBoxFrame);
    picture.Canvas()->FillRect({0, 10, 20, 20});
    picture.Canvas()->Brush()->SetColor(kFace);
    picture.Canvas()->FillRect({2, 12, 18, 18});
    picture.SaveToFile(dir.file("p.bmp"));
    // The corner points and the client rect sit one pixel inside the frame's inner edge, and
    // captionrect covers the face band above the frame.
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=1\n0=groupbox:panel\n"
                            "[groupbox]\npictureindex=0\nskinrect=0,0,20,20\nlefttoppoint=3,13\n"
                            "righttoppoint=17,13\nleftbottompoint=3,17\nrightbottompoint=17,17\n"
                            "clientrect=3,13,17,17\ncaptionrect=4,0,16,10\nfontcolor=16777215\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", testsupport::readFile(dir.file("p.bmp"))}}));
    return stored;
}

} // namespace

TEST(SkinGroupBox, PlainFrameRunsThroughTheCaptionLine)
{
    TspSkinGroupBox group(nullptr);
    group.SetBounds(0, 0, 120, 60);
    group.SetCaption("Color Scheme");
    const TRect caption = group.CaptionArea();
    // Without a skin the caption starts 8 pixels in.
    EXPECT_EQ(caption.left, 8);
    EXPECT_GT(caption.Width(), 20);
    TBitmap image;
    group.PaintToBitmap(&image);
    // The frame's top line runs at half the caption's height, so the pixel at x = 2 on that row
    // belongs to the frame.
    const int line = caption.Height() / 2;
    EXPECT_EQ(image.Canvas()->Pixel(2, line), ColorToRGB(clBtnShadow)) << "the frame left of the caption";
    EXPECT_EQ(image.Canvas()->Pixel(0, 40), ColorToRGB(clBtnShadow));
    // At row 40 the left edge is frame and the middle is face.
    EXPECT_EQ(image.Canvas()->Pixel(60, 40), ColorToRGB(clBtnFace));
}

TEST(SkinGroupBox, TheEntryDrawsThePictureAndAnchorsTheCaptionBand)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(groupSkin()));
    TspSkinGroupBox group(nullptr);
    group.SetBounds(0, 0, 200, 58);
    group.SetSkinData(&skinData);
    ASSERT_NE(group.SkinEntry(), nullptr);
    // The caption band keeps the picture's 4-pixel margins at left and right: 4..16 in the
    // 20-pixel picture becomes 4..196 in a 200-wide box.
    EXPECT_EQ(group.CaptionArea(), TRect(4, 0, 196, 10));
    group.SetCaption("");
    TBitmap image;
    group.PaintToBitmap(&image);
    // With no caption, the band above row 10 shows face, row 10 is the frame's top, and at row 40
    // the left edge is frame and the middle face.
    EXPECT_EQ(image.Canvas()->Pixel(100, 5), kFace);
    EXPECT_EQ(image.Canvas()->Pixel(100, 10), kBoxFrame);
    EXPECT_EQ(image.Canvas()->Pixel(0, 40), kBoxFrame);
    EXPECT_EQ(image.Canvas()->Pixel(100, 40), kFace);
}
