/*
 * Paints trim bars into bitmaps and checks single pixels against the colour each part should show.
 * The first tests use the plain look, which is drawn in system button colours. The later tests use
 * looks taken from skin data. The plain tests share the bar that plainPaintedBar lays out, and
 * Image paints it once so several pixels can be read from one picture. SkinnedTrimBar draws a
 * picture of known coloured parts, writes an ini entry pointing at them and loads it, so each
 * expected colour tells which part was copied. The last two tests load the stored skins and
 * compare the bar with the skins' own pictures.
 */
#include "app/preview/MultyTrim.h"
#include "controls/timeline/TrimBarSkinData.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "tests/support/KeyedParts.h"
#include "tests/support/Looks.h"
#include "tests/support/TempDir.h"
#include "ui/SkinControlList.h"
#include "ui/StoredSkinsData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

namespace {

// These go through ColorToRGB so they compare equal with pixels read back from a bitmap, which
// hold plain RGB values rather than system colour constants.
const TColor kFace = ColorToRGB(clBtnFace);
const TColor kShadow = ColorToRGB(clBtnShadow);
const TColor kHighlight = ColorToRGB(clBtnHighlight);

// The plain bar of the editing tests: 174 x 20 over 0..1000, track pixels 7..167 on rows
// 5..15, thumb at 500 (pixels 82..92, rows 2..18), a selection 200..800 (pixels 39..135).
void plainPaintedBar(TKZMMultyTrim& bar)
{
    // A 10-pixel thumb puts the track at 7..167, which is 160 pixels for 1000 values. The value
    // 500 lands on 7 + 80 = 87, and the selection ends land on 7 + 32 = 39 and 7 + 128 = 135.
    bar.SetBounds(0, 0, 174, 20);
    bar.SetMaxValue(1000);
    bar.SetValue(500);
    bar.Selections.Insert(0)->SetRange(200, 800);
}

struct Image {
    // Paints once at construction, so an Image shows the bar as it stood then; any later change to
    // the bar needs a new Image.
    explicit Image(TKZMMultyTrim& bar) { bar.PaintToBitmap(&bitmap); }
    TColor at(int x, int y) { return bitmap.Canvas()->Pixel(x, y); }
    TBitmap bitmap;
};

// A player-template style skin: one picture of coloured parts and a "multytrim" entry.
//   trough      0..64 x 0..24   grey, the track area 4,2,60,22
//   thumb      64..76 x 0..20   blue; the dragged thumb 76..88 green
//   selection  88..120 x 0..16  yellow
//   fade      120..136 x 0..16  ends 4 pixels wide in red (left) and cyan (right), purple between
//   marker    136..145 x 0..9   black with a magenta (transparent) corner
constexpr TColor kTrough = 0x808080, kThumb = 0xFF0000, kDragged = 0x00FF00, kSelection = 0x00FFFF;
constexpr TColor kFadeLeft = 0x0000FF, kFadeRight = 0xFFFF00, kFadeMiddle = 0x800080, kMarker = 0x000000;
constexpr TColor kTransparent = 0xFF00FF;

class SkinnedTrimBar : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterSystemSkinKinds();
        TBitmap picture(160, 24);
        // Fills one rectangle with one colour. Later calls overwrite earlier ones, so the white
        // background goes first and the one-pixel magenta square comes after the marker, replacing
        // the marker's top-left corner.
        const auto paint = [&](TRect r, TColor c) {
            picture.Canvas()->Brush()->SetColor(c);
            picture.Canvas()->FillRect(r);
        };
        paint({0, 0, 160, 24}, 0xFFFFFF);
        paint({0, 0, 64, 24}, kTrough);
        paint({64, 0, 76, 20}, kThumb);
        paint({76, 0, 88, 20}, kDragged);
        paint({88, 0, 120, 16}, kSelection);
        paint({120, 0, 124, 16}, kFadeLeft);
        paint({124, 0, 132, 16}, kFadeMiddle);
        paint({132, 0, 136, 16}, kFadeRight);
        paint({136, 0, 145, 9}, kMarker);
        paint({136, 0, 137, 1}, kTransparent);
        // The ini below names trim.bmp by file name only, so the picture must be saved into the
        // same temporary directory before LoadFromIniFile reads it.
        ASSERT_TRUE(picture.SaveToFile(dir_.file("trim.bmp")));
        // The rectangles point at the parts painted above. The track area leaves 4 pixels on each
        // side and 2 rows top and bottom of the 64 x 24 trough. Both thumb sizes share the same
        // pictures. The fade's ends are 4 pixels wide, which matches ClFadeRect 4..12.
        std::ofstream(dir_.file("skin.ini"))
            << "[PICTURES]\ncount=1\n0=trim.bmp\n"
               "[SKINCONTROLS]\ncount=1\n0=KZMMultyTrim:multytrim\n"
               "[KZMMultyTrim]\npictureindex=0\nskinrect=0,0,64,24\ntrackarea=4,2,60,22\n"
               "buttonrect=64,0,76,20\nactivebuttonrect=76,0,88,20\n"
               "SmallButtonRect=64,0,76,20\nActiveSmallButtonRect=76,0,88,20\nYForThumb=12\n"
               "SelectionRect=88,0,120,16\nFadeRect=120,0,136,16\nClFadeRect=4,0,12,16\n"
               "LTFadePoint=4,0\nRTFadePoint=12,0\nLBFadePoint=4,16\nRBFadePoint=12,16\n"
               "MarkerRect=136,0,145,9\nActiveMarkerRect=136,0,145,9\nFixedMarkerRect=136,0,145,9\nYForMarker=12\n"
               "TransparentColor="
            << kTransparent << "\n";
        ASSERT_TRUE(skin_.LoadFromIniFile(dir_.file("skin.ini")));
        // The height of 50 is asked for here, but TakesItsLookFromTheEntry expects 24 once the
        // skin is set, so the entry overrides it.
        bar_.SetBounds(0, 0, 174, 50);
        bar_.SetMaxValue(1000);
        bar_.SetValue(500);
        bar_.Selections.Insert(0)->SetRange(200, 800);
        // The skin is attached last, after the range, value and selection are in place.
        bar_.SetSkinData(&skin_);
    }

    testsupport::TempDir dir_;
    TspSkinData skin_;
    TKZMMultyTrim bar_{nullptr};
};

} // namespace

TEST(TrimBarPainting, PlainLook)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    Image image(bar);
    EXPECT_EQ(image.at(0, 0), kShadow) << "frame";
    EXPECT_EQ(image.at(173, 19), kShadow) << "frame";
    EXPECT_EQ(image.at(2, 2), kFace) << "band";
    // The groove is two rows around the track's middle row 10: shadow above, highlight below.
    EXPECT_EQ(image.at(20, 9), kShadow) << "groove, upper row";
    EXPECT_EQ(image.at(20, 10), kHighlight) << "groove, lower row";
    // The selection fills track rows 5..14, so row 15 lies outside it, and column 38 lies just
    // before the start pixel 39.
    EXPECT_EQ(image.at(60, 5), clRed) << "selection, top row";
    EXPECT_EQ(image.at(60, 14), clRed) << "selection, bottom row";
    EXPECT_NE(image.at(60, 15), clRed) << "below the selection";
    EXPECT_NE(image.at(38, 10), clRed) << "before the selection";
    // The thumb's frame is on its left column 82 (87 - 5) and on its top row 2, with the face
    // colour inside.
    EXPECT_EQ(image.at(82, 10), kShadow) << "thumb frame";
    EXPECT_EQ(image.at(87, 10), kFace) << "thumb";
    EXPECT_EQ(image.at(87, 2), kShadow) << "thumb top";
}

TEST(TrimBarPainting, PlainSelectionWithFadesAndMarker)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    bar.SetUseFade(true);
    // Fade points 300 and 700 map to 7 + 48 = 55 and 7 + 112 = 119, so column 45 is in the fade-in
    // and column 125 is in the fade-out.
    bar.Selections.GetSelection(0)->SetPositions(200, 800, 300, 700); // fade points at 55 and 119
    bar.Markers.Insert(0)->SetValue(400);                             // pixel 71
    Image image(bar);
    EXPECT_EQ(image.at(45, 10), clRed) << "fade-in";
    EXPECT_EQ(image.at(60, 10), clGreen) << "between the fades";
    EXPECT_EQ(image.at(125, 10), clRed) << "fade-out";
    // The marker is drawn in the face colour on both rows 6 and 10, while five columns to its left
    // on row 6 the selection still shows.
    EXPECT_EQ(image.at(71, 10), kFace) << "marker";
    EXPECT_EQ(image.at(71, 6), kFace) << "marker";
    EXPECT_EQ(image.at(66, 6), clGreen) << "beside the marker's diamond";
}

TEST(TrimBarPainting, PlainBoundaryHandles)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    // Column 36 is three pixels before the selection start at 39. The handle covers it down from
    // the frame row 0, and column 33 still shows the groove, which bounds the handle's width.
    EXPECT_EQ(Image(bar).at(36, 9), kShadow) << "groove";
    bar.SetShowBoundaryThumb(true);
    Image image(bar);
    EXPECT_EQ(image.at(36, 9), kFace) << "left handle over the groove";
    EXPECT_EQ(image.at(36, 0), kFace) << "left handle over the frame";
    // The right handle at 137 sits two pixels past the selection end 135, mirroring the left one.
    EXPECT_EQ(image.at(137, 9), kFace) << "right handle";
    EXPECT_EQ(image.at(33, 9), kShadow) << "beyond the handle";
}

TEST(TrimBarPainting, ThumbShowsItsState)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    // While the button is held after a press on the thumb, the thumb's face and frame are drawn in
    // other colours. Releasing brings back the face colour. Hiding the thumb uncovers the red
    // selection underneath it.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(87, 10));
    Image dragged(bar);
    EXPECT_EQ(dragged.at(87, 10), RGB(133, 147, 181));
    EXPECT_EQ(dragged.at(82, 10), RGB(0, 0, 128));
    bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(87, 10));
    EXPECT_EQ(Image(bar).at(87, 10), kFace);
    bar.SetShowThumb(false);
    EXPECT_EQ(Image(bar).at(87, 10), clRed);
}

TEST(TrimBarPainting, HoverMarkOnTheEdgeUnderThePointer)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    EXPECT_NE(Image(bar).at(38, 10), clRed);
    bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(42, 10)); // over the start edge at pixel 39
    Image image(bar);
    EXPECT_EQ(image.at(38, 10), clRed);
    EXPECT_EQ(image.at(38, 6), clRed);
    // The hover mark covers rows 6 and 10 of column 38 but not row 5, which is the track's top
    // row.
    EXPECT_NE(image.at(38, 5), clRed);
    bar.Perform(CM_MOUSELEAVE);
    EXPECT_NE(Image(bar).at(38, 10), clRed);
}

TEST(TrimBarPainting, CustomDrawReplacesOrSuppressesElements)
{
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    std::vector<std::pair<MTTypeDraw, TRect>> asked;
    std::set<MTTypeDraw> refused;
    // Records every element the bar asks about, with its rectangle, and refuses each element
    // listed in refused by clearing draw.
    bar.OnCustomDraw = [&](TObject*, MTTypeDraw type, int, bool upScale, TCanvas*, const TRect& rc, bool& draw) {
        EXPECT_TRUE(upScale);
        asked.emplace_back(type, rc);
        draw = !refused.count(type);
    };
    Image first(bar);
    // A plain bar with no fades, markers or handles asks about exactly three elements in this
    // order. The background covers the whole client, the selection spans 39..135 on track rows
    // 5..15, and the thumb spans 82..92 on rows 2..18.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], std::make_pair(mtdBackground, TRect(0, 0, 174, 20)));
    EXPECT_EQ(asked[1], std::make_pair(mtdSelection, TRect(39, 5, 135, 15)));
    EXPECT_EQ(asked[2], std::make_pair(mtdThumb, TRect(82, 2, 92, 18)));

    // Without its background the band keeps the selections and the thumb but loses the
    // mark of the edge under the pointer.
    refused = {mtdBackground};
    bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(42, 10));
    Image image(bar);
    // With the background refused, the bitmap keeps white where the band would be painted.
    EXPECT_EQ(image.at(2, 2), clWhite);
    EXPECT_NE(image.at(38, 10), clRed);
    EXPECT_EQ(image.at(60, 10), clRed);
    EXPECT_EQ(image.at(87, 10), kFace);

    // With both refused, the pixels under the thumb and the selection stay white too.
    refused = {mtdThumb, mtdSelection};
    Image bare(bar);
    EXPECT_EQ(bare.at(87, 10), clWhite);
    EXPECT_EQ(bare.at(60, 10), clWhite);
}

TEST(TrimBarPainting, PlainZoomModeShowsTheParentBetweenTheBands)
{
    TForm form(nullptr);
    form.SetColor(clLime);
    auto* bar = new TKZMMultyTrim(&form);
    bar->SetParent(&form);
    // At 60 rows high in zoom mode, the full band sits at the top and the view band at the bottom,
    // and the form's lime shows through wherever neither band, the zoom area nor the funnel
    // paints.
    bar->SetBounds(0, 0, 174, 60);
    bar->SetMaxValue(1000);
    bar->SetShowZoom(true);
    bar->SetView(250, 750); // the zoom area runs from pixel 47 to 127 on rows 20..26
    Image image(*bar);
    EXPECT_EQ(image.at(2, 35), clLime) << "between the bands";
    EXPECT_EQ(image.at(30, 3), kFace) << "full band";
    EXPECT_EQ(image.at(2, 50), kFace) << "view band";
    EXPECT_EQ(image.at(80, 23), kFace) << "zoom area";
    EXPECT_EQ(image.at(87, 33), kFace) << "funnel";
    EXPECT_EQ(image.at(20, 25), clLime) << "beside the funnel";
}

TEST_F(SkinnedTrimBar, TakesItsLookFromTheEntry)
{
    ASSERT_NE(bar_.TrimEntry(), nullptr);
    // The height comes from the entry's 24-row skinrect, even though SetUp asked for 50.
    EXPECT_EQ(bar_.Height(), 24) << "as high as the skin picture";
    // The thumb width is the 12-pixel width of buttonrect.
    EXPECT_EQ(bar_.ThumbWidth(), 12);
    // Track 4..170 (166 pixels): the thumb at 500 is centred on pixel 87, rows 2..22.
    EXPECT_EQ(bar_.TrackRect(), TRect(4, 2, 170, 22));
    Image image(bar_);
    // Both corners read the trough colour, so the trough picture covers the whole 174 x 24 bar.
    EXPECT_EQ(image.at(2, 1), kTrough);
    EXPECT_EQ(image.at(172, 23), kTrough);
    EXPECT_EQ(image.at(87, 12), kThumb);
    EXPECT_EQ(image.at(81, 2), kThumb);
    // Without fades, the selection is drawn from FadeRect with its end caps. The start 200 maps to
    // 4 + 166 × 0.2 = 37.2, putting the red left cap on 38, and 800 maps to 136.8, putting the
    // cyan right cap on 135.
    EXPECT_EQ(image.at(80, 12), kFadeMiddle) << "selection without fades: the fade picture";
    EXPECT_EQ(image.at(38, 12), kFadeLeft) << "its left end";
    EXPECT_EQ(image.at(135, 12), kFadeRight) << "its right end";
    // The 16-row fade picture centred on row 12 covers rows 4..19, so row 3 still shows the
    // trough.
    EXPECT_EQ(image.at(80, 4), kFadeMiddle) << "16 rows around the track's middle";
    EXPECT_EQ(image.at(80, 3), kTrough);

    // Pressing the thumb shows the activebuttonrect picture. The release that follows keeps the
    // fixture's bar from being left mid-drag.
    bar_.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(87, 12));
    EXPECT_EQ(Image(bar_).at(87, 12), kDragged);
    bar_.Perform(WM_LBUTTONUP, 0, MAKELPARAM(87, 12));
}

TEST_F(SkinnedTrimBar, FadePartsMarkersAndTransparency)
{
    // Hiding the thumb keeps its columns 81..92 from covering the pixel read at column 90.
    bar_.SetShowThumb(false);
    bar_.SetUseFade(true);
    bar_.Selections.GetSelection(0)->SetPositions(200, 800, 300, 700);
    bar_.Markers.Insert(0)->SetValue(900); // pixel 153, rows 8..16
    Image image(bar_);
    // With fades, the fade-in part takes SelectionRect's yellow. From the fade-in point at 300
    // (pixel 53.8) onward, only FadeRect's middle is stretched, so column 54 is purple rather than
    // a red cap.
    EXPECT_EQ(image.at(45, 12), kSelection) << "fade-in part";
    EXPECT_EQ(image.at(90, 12), kFadeMiddle) << "between the fades: no end caps";
    EXPECT_EQ(image.at(54, 12), kFadeMiddle) << "between the fades: no end caps";
    EXPECT_EQ(image.at(153, 12), kMarker);
    // The 9-pixel marker centred on 153 starts at column 149. Its top-left pixel is the magenta
    // key, so the trough shows through there.
    EXPECT_EQ(image.at(149, 8), kTrough) << "the marker's transparent corner";
}

TEST_F(SkinnedTrimBar, AlphaBlendedThumb)
{
    bar_.SetAlphaBlend(true);
    bar_.SetAlphaBlendValue(255);
    EXPECT_EQ(Image(bar_).at(87, 12), kThumb) << "fully opaque";
    bar_.SetAlphaBlendValue(0);
    EXPECT_EQ(Image(bar_).at(87, 12), kFadeMiddle) << "fully transparent";
    // At 128 each channel lands about half-way between the thumb and the fade middle below it. For
    // red, 0 and 0x80 give 0x40; for blue, 0xFF and 0x80 give about 0xBF. The tolerance of 2
    // covers rounding.
    bar_.SetAlphaBlendValue(128);
    const TColor mixed = Image(bar_).at(87, 12);
    EXPECT_NEAR(GetRValue(mixed), 0x40, 2);
    EXPECT_NEAR(GetBValue(mixed), 0x80 + 0x3F, 2);
}

TEST_F(SkinnedTrimBar, ViewBandLeavesOffTheCapsBeyondTheView)
{
    bar_.SetShowThumb(false);
    bar_.SetShowZoom(true);
    // Zoom mode adds 20 rows for the view band's track. The view band spans rows 22..44, so it
    // overlaps the last two rows of the 24-row full band.
    EXPECT_EQ(bar_.Height(), 24 + 20) << "the view band's track below the full band";
    EXPECT_EQ(bar_.ViewBand(), TRect(0, 22, 174, 44));
    // The view 300..600 lies inside the selection 200..800. On the view band the selection covers
    // the whole track, and since neither end is inside the view, neither cap is drawn.
    bar_.SetView(300, 600); // the selection starts before the view and ends after it
    Image image(bar_);
    EXPECT_EQ(image.at(38, 12), kFadeLeft) << "full band: left cap";
    // On the view band the selection is clamped to the whole track.
    EXPECT_EQ(image.at(5, 32), kFadeMiddle) << "view band: no left cap";
    EXPECT_EQ(image.at(168, 32), kFadeMiddle) << "view band: no right cap";
}

TEST_F(SkinnedTrimBar, EntryOfAnotherClassCountsAsNone)
{
    // The section has the right class name but the skin control is named trackbar instead of
    // multytrim. The bar therefore finds no entry and falls back to the plain look, where (60, 10)
    // is the red selection.
    std::ofstream(dir_.file("other.ini")) << "[PICTURES]\ncount=1\n0=trim.bmp\n"
                                             "[SKINCONTROLS]\ncount=1\n0=KZMMultyTrim:trackbar\n"
                                             "[KZMMultyTrim]\npictureindex=0\nskinrect=0,0,64,24\n";
    ASSERT_TRUE(skin_.LoadFromIniFile(dir_.file("other.ini")));
    EXPECT_EQ(bar_.TrimEntry(), nullptr);
    EXPECT_EQ(Image(bar_).at(60, 10), clRed) << "plain look";
}

TEST(TrimBarPainting, StoredSkin)
{
    RegisterSystemSkinKinds();
    // The test reads every expected colour from the skin's own picture, so it holds for whichever
    // blob comes first.
    const StoredSkinBlob& blob = StoredSkinBlobs().front();
    TspCompressedStoredSkin stored;
    stored.SetData(std::string(reinterpret_cast<const char*>(blob.data), blob.size));
    TspSkinData skin;
    ASSERT_TRUE(skin.LoadCompressedStoredSkin(stored));
    TKZMMultyTrim bar(nullptr);
    plainPaintedBar(bar);
    bar.SetSkinData(&skin);
    const TKZMMultyTrimSkinData* entry = bar.TrimEntry();
    ASSERT_NE(entry, nullptr);
    TBitmap* picture = skin.Picture(entry->PictureIndex);
    ASSERT_NE(picture, nullptr);
    // Samples the centre of a picture rectangle, a pixel from the part's body rather than its
    // border.
    const auto pictureAt = [&](const TRect& r) {
        return picture->Canvas()->Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(bar.Height(), entry->SkinRect.Height());
    const TRect track = bar.TrackRect();
    EXPECT_GE(track.left, 0);
    EXPECT_LE(track.right, bar.Width());
    Image image(bar);
    EXPECT_EQ(image.at(0, 0), picture->Canvas()->Pixel(entry->SkinRect.left, entry->SkinRect.top)) << "background";
    const int thumb = bar.ValueToPixel(500, mtbFull, false, true);
    const int middle = (track.top + track.bottom) / 2;
    EXPECT_EQ(image.at(thumb, middle), pictureAt(entry->ButtonRect)) << "thumb";
    // Moving the thumb to 0 uncovers the same pixel. Inside a selection without fades, that pixel
    // shows FadeRect's middle.
    bar.SetValue(0);
    EXPECT_EQ(Image(bar).at(thumb, middle), pictureAt(entry->FadeRect)) << "the middle of the selection";
}

// Every part a stored skin's trim bar copies by its transparent colour (the thumbs, the range
// ends, the fade handles, the markers, the zoom parts) leaves that colour out whole: no pixel of
// such a part is clear in the picture (the copy would show it as black), and no pixel of the
// key, nor one blended from a smoothed edge and the key, reaches the bar, whichever thumb,
// marker and range end it shows.
TEST(TrimBarPainting, NoPixelOfTheTransparentColourReachesTheBarInAnyStoredSkin)
{
    RegisterSystemSkinKinds();
    // Each stored skin gets a fresh skin and bar, so nothing carries over from one skin to the
    // next.
    for (const std::string& name : testsupport::StoredSkinNames()) {
        TspSkinData skin;
        ASSERT_TRUE(skin.LoadFromCompressFile(testsupport::StoredSkinFile(name))) << name;
        TKZMMultyTrim bar(nullptr);
        bar.SetBounds(0, 0, 300, 20);
        bar.SetMaxValue(1000);
        bar.SetValue(500);
        // The bar is 300 pixels wide, with boundary thumbs, three markers (one of them fixed) and
        // a selection. This brings most of the keyed part kinds onto the bar at once.
        bar.SetShowBoundaryThumb(true);
        bar.Selections.Insert(0)->SetRange(200, 800);
        bar.Markers.Insert(0)->SetValue(300);
        bar.Markers.Insert(1)->SetValue(400);
        bar.Markers.Insert(2)->SetValue(650);
        bar.Markers.GetMarker(2)->SetFixed(true);
        bar.SetSkinData(&skin);
        const TKZMMultyTrimSkinData* e = bar.TrimEntry();
        ASSERT_NE(e, nullptr) << name;
        TBitmap* picture = skin.Picture(e->PictureIndex);
        ASSERT_NE(picture, nullptr) << name;
        const std::pair<const char*, TRect> parts[] = {{"buttonrect", e->ButtonRect},
                                                       {"activebuttonrect", e->ActiveButtonRect},
                                                       {"SmallButtonRect", e->SmallButtonRect},
                                                       {"ActiveSmallButtonRect", e->ActiveSmallButtonRect},
                                                       {"LeftBoundaryRect", e->LeftBoundaryRect},
                                                       {"RightBoundaryRect", e->RightBoundaryRect},
                                                       {"LeftFadeRect", e->LeftFadeRect},
                                                       {"RightFadeRect", e->RightFadeRect},
                                                       {"MarkerRect", e->MarkerRect},
                                                       {"ActiveMarkerRect", e->ActiveMarkerRect},
                                                       {"FixedMarkerRect", e->FixedMarkerRect},
                                                       {"ResizeBorderRect", e->ResizeBorderRect},
                                                       {"ZoomRectLeft", e->ZoomRectLeft},
                                                       {"ZoomRectRight", e->ZoomRectRight},
                                                       {"ZoomMoveRect", e->ZoomMoveRect}};
        for (const auto& [part, r] : parts) {
            // Counts the pixels the helper treats as clear inside one part's rectangle of the
            // picture; every part must have none.
            const int clear = testsupport::ClearPixels(*picture, r);
            EXPECT_EQ(clear, 0) << clear << " clear pixels in the " << part << " picture of " << name;
        }
        // A click on the marker at 400 makes it the selected one.
        const int marker = bar.ValueToPixel(400, mtbFull, false, true);
        // The click lands on the marker row YForMarker at the marker's pixel. Because 400 was the
        // second marker inserted, index 1 must become selected.
        bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(marker, e->YForMarker));
        bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(marker, e->YForMarker));
        ASSERT_EQ(bar.SelectedMarker(), 1) << name;
        const int thumb = bar.ValueToPixel(500, mtbFull, false, true);
        for (const TKZMMTThumbType type : {ttCenter, ttTop})
            for (const bool dragged : {false, true}) {
                bar.SetThumbType(type);
                // Taken after SetThumbType, so y is the middle of the thumb for the current type.
                const int y = (bar.ThumbTop() + bar.ThumbBottom()) / 2;
                // The press comes before painting and the release after, so the Image captures the
                // dragged thumb picture.
                if (dragged)
                    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb, y));
                Image image(bar);
                if (dragged)
                    bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(thumb, y));
                // Counts the pixels equal to or near the key and reports the first one found, for
                // the failure message.
                const testsupport::NearKey nearKey = testsupport::PixelsNearKey(image.bitmap, e->TransparentColor);
                EXPECT_EQ(nearKey.pixels, 0)
                    << nearKey.pixels << " pixels of the transparent colour or near it on the trim bar of " << name
                    << " (" << (type == ttTop ? "top" : "centred") << (dragged ? " thumb dragged" : " thumb")
                    << "), the first at (" << nearKey.first.x << ", " << nearKey.first.y << ")";
            }
    }
}
