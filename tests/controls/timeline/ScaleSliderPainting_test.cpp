#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimelineSkinData.h"
#include "platform/skin/SkinKinds.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/KeyedParts.h"
#include "tests/support/Looks.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const TColor kFace = ColorToRGB(clBtnFace);
const TColor kTick = ColorToRGB(cl3DDkShadow);

struct Image {
    explicit Image(TKZMScaleSlider3& ruler) { ruler.PaintToBitmap(&bitmap); }
    TColor at(int x, int y) { return bitmap.Canvas()->Pixel(x, y); }
    // The rows of column x that have the colour.
    int countInColumn(int x, TColor c, int top, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            n += at(x, y) == c;
        return n;
    }
    bool anyIn(const TRect& r, TColor c)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (at(x, y) == c)
                    return true;
        return false;
    }
    TBitmap bitmap;
};

// A ruler 1000 x 30 over 0..9000 (9 units a pixel): small area to 900 (pixel 100), big
// area to 5400 (600) with the critical position 3600 (400) inside it, the thumb at 4500
// (500), marker 0 at 7200 (800).
void layOut(TKZMScaleSlider3& ruler, int height = 30)
{
    ruler.SetBounds(0, 0, 1000, height);
    ruler.SetSmallAreaSize(900);
    ruler.SetBigAreaSize(5400);
    ruler.SetCriticalPos(3600);
    ruler.SetSelectPos(4500);
    ruler.Markers.AddMarker(7200);
}

// The first major tick: the first tenth pixel whose tick reaches row 5.
int firstMajorTick(Image& image, TColor tick)
{
    for (int x = 10; x < image.bitmap.Width(); x += 10)
        if (image.at(x, 5) == tick)
            return x;
    return -1;
}

// Each row's ground: its most common colour.
std::vector<TColor> rowGrounds(Image& image)
{
    std::vector<TColor> ground;
    for (int y = 0; y < image.bitmap.Height(); ++y) {
        std::map<TColor, int> counts;
        for (int x = 0; x < image.bitmap.Width(); ++x)
            ++counts[image.at(x, y)];
        ground.push_back(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                         })->first);
    }
    return ground;
}

// The time labels of a ruler without markers, as column ranges: runs of columns holding ink
// (2:1 from its row's ground) in the rows clear of the ticks' edge, the gaps between a text's
// letters bridged (labels stand half a label's width apart), a run narrower than a digit left
// out (a frame's edge).
std::vector<std::pair<int, int>> timeLabels(Image& image, bool ticksAtTop)
{
    const std::vector<TColor> ground = rowGrounds(image);
    const int h = image.bitmap.Height(), w = image.bitmap.Width();
    constexpr int kTickRows = 7;
    std::vector<bool> inked(static_cast<std::size_t>(w), false);
    for (int y = ticksAtTop ? kTickRows : 1; y < (ticksAtTop ? h - 1 : h - kTickRows); ++y)
        for (int x = 0; x < w; ++x)
            if (pixel_contrast::Ratio(image.at(x, y), ground[static_cast<std::size_t>(y)]) >= 2.0)
                inked[static_cast<std::size_t>(x)] = true;
    std::vector<std::pair<int, int>> runs;
    constexpr int kLetterGap = 8;
    int first = -1, last = -kLetterGap - 1;
    for (int x = 0; x <= w; ++x) {
        const bool ink = x < w && inked[static_cast<std::size_t>(x)];
        if ((ink && x - last > kLetterGap) || x == w) {
            if (first >= 0 && last + 1 - first >= 3)
                runs.emplace_back(first, last + 1);
            first = x;
        }
        if (ink)
            last = x;
    }
    return runs;
}

} // namespace

TEST(RulerPainting, PlainLayers)
{
    TKZMScaleSlider3 ruler(nullptr);
    layOut(ruler);
    Image image(ruler);
    // Minor ticks every 10 pixels along the top, three rows long; nothing between them.
    for (int x : {10, 20, 30}) {
        EXPECT_EQ(image.at(x, 1), kTick) << x;
        EXPECT_EQ(image.at(x, 3), kTick) << x;
    }
    EXPECT_NE(image.at(15, 2), kTick);
    // Major ticks reach row 5 and carry a caption below them.
    int major = -1;
    for (int x = 10; x < 1000 && major < 0; x += 10)
        if (image.at(x, 5) == kTick)
            major = x;
    ASSERT_GT(major, 0);
    EXPECT_EQ(major % 10, 0);

    // Areas in their plain colours, the critical mark at pixel 400.
    EXPECT_EQ(image.at(50, 27), ColorToRGB(clYellow));
    EXPECT_EQ(image.at(250, 27), ColorToRGB(clGreen));
    EXPECT_EQ(image.at(550, 27), ColorToRGB(clRed));
    EXPECT_EQ(image.at(650, 27), kFace);
    EXPECT_EQ(image.countInColumn(399, ColorToRGB(clRed), 0, 30), 30);
    // The thumb: a pentagon filled in the face colour over the critical area.
    EXPECT_EQ(image.at(500, 15), kFace);
    EXPECT_EQ(image.at(510, 15), ColorToRGB(clRed));
    // Marker 0: a dotted line in its colour down the whole height.
    EXPECT_GT(image.countInColumn(800, ColorToRGB(clGreen), 6, 30), 5);
}

TEST(RulerPainting, CaptionsUnderTheMajorTicks)
{
    TKZMScaleSlider3 ruler(nullptr);
    ruler.SetBounds(0, 0, 1000, 30);
    ruler.SetShowThumb(false);
    Image image(ruler);
    const auto dark = [&](const TRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetRValue(image.at(x, y)) < 100 && GetGValue(image.at(x, y)) < 100;
        return n;
    };
    int major = -1;
    for (int x = 10; x < 1000 && major < 0; x += 10)
        if (image.at(x, 5) == kTick)
            major = x;
    ASSERT_GT(major, 0);
    // Text below the major tick, none under the minor ticks left of its caption.
    EXPECT_GT(dark({major - major / 2, 6, major + major / 2, 26}), 10);
    EXPECT_EQ(dark({2, 6, major / 4 - 2, 26}), 0);
}

TEST(RulerPainting, LayersFollowEveryChangeBetweenRepaints)
{
    TKZMScaleSlider3 ruler(nullptr);
    layOut(ruler);
    Image before(ruler);
    EXPECT_GT(before.countInColumn(800, ColorToRGB(clGreen), 6, 30), 5);
    ruler.Markers.SetActivedMarker(0);
    Image active(ruler);
    EXPECT_GT(active.countInColumn(800, ColorToRGB(clRed), 6, 30), 5);
    ruler.Markers.GetMarker(0)->SetVisible(false);
    Image hidden(ruler);
    EXPECT_EQ(hidden.countInColumn(800, ColorToRGB(clRed), 6, 30), 0);
    ruler.SetBigAreaSize(8100);
    Image wider(ruler);
    EXPECT_EQ(wider.at(850, 27), ColorToRGB(clRed));
    ruler.SetViewRange(4500, 9000);
    Image scrolled(ruler);
    EXPECT_EQ(scrolled.at(50, 27), ColorToRGB(clRed));
}

// The caption of the last major tick moves left rather than run over the ruler's end.
TEST(RulerPainting, TheLastCaptionStaysWhole)
{
    // Major ticks every 120 pixels, the last at 1080, ten pixels before the end.
    TKZMScaleSlider3 ruler(nullptr);
    ruler.SetBounds(0, 0, 1090, 30);
    ruler.SetViewRange(0, 9810);
    ruler.SetShowThumb(false);
    Image image(ruler);
    int last = -1;
    for (int x = 0; x < 1090; ++x)
        if (image.at(x, 5) == kTick)
            last = x;
    ASSERT_GT(last, 1060);
    const auto inked = [&](int x) {
        for (int y = 7; y < 26; ++y)
            if (pixel_contrast::Ratio(image.at(x, y), kFace) >= pixel_contrast::kMarkVisible)
                return true;
        return false;
    };
    int right = -1;
    for (int x = last; x < 1090; ++x)
        if (inked(x))
            right = x;
    // The caption reaches past its tick and ends before the frame.
    EXPECT_GT(right, last);
    EXPECT_LT(right, 1088);
}

TEST(RulerPainting, NarrowRulerTicksEveryPixel)
{
    TKZMScaleSlider3 ruler(nullptr);
    ruler.SetBounds(0, 0, 50, 30);
    ruler.SetViewRange(0, 1000);
    ruler.SetShowThumb(false);
    Image image(ruler);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(image.at(x, 2), kTick) << x;
}

TEST(RulerPainting, TimelineBoundLinesAndMovingCursor)
{
    TKZMScaleSlider3 ruler(nullptr);
    layOut(ruler);
    ruler.OnGetParametr = [](TKZMTLIntParam3 kind, double v) -> long double {
        switch (kind) {
        case ipCommand: return v == double(ccFullSelBound) ? 1 : 0;
        case ipBoundCount: return 2;
        case ipBoundPos: return v == 0 ? 950 : -1; // a bound of -1 is not drawn
        default: return v;
        }
    };
    ruler.OnGetColor = [](TKZMTLIntColorParam3, int) { return clBlue; };
    ruler.BeginMoveCursor();
    ruler.DrawMoveCursor(8100); // pixel 900
    Image image(ruler);
    EXPECT_GT(image.countInColumn(950, ColorToRGB(clBlue), 0, 30), 10);
    EXPECT_EQ(image.countInColumn(0, ColorToRGB(clBlue), 0, 30), 0);
    // The moving cursor: filled in the face colour, outlined by the pen.
    EXPECT_EQ(image.at(900, 10), kFace);
    EXPECT_NE(image.at(896, 10), kFace);
}

TEST(RulerPainting, UpdateBracketFreezesThePicture)
{
    TKZMScaleSlider3 ruler(nullptr);
    layOut(ruler);
    ruler.BeginUpdate();
    ruler.SetSelectPos(1800); // pixel 200
    Image frozen(ruler);
    EXPECT_EQ(frozen.at(500, 18), kFace);
    EXPECT_EQ(frozen.at(200, 27), ColorToRGB(clGreen));
    ruler.EndUpdate();
    Image live(ruler);
    EXPECT_EQ(live.at(200, 18), kFace);
    EXPECT_EQ(live.at(500, 27), ColorToRGB(clRed));
}

TEST(RulerPainting, FarPositionsAndHugeCaptionsPaint)
{
    TKZMScaleSlider3 ruler(nullptr);
    ruler.SetBounds(0, 0, 1000, 30);
    ruler.SetMaxPos(1e13);
    ruler.SetViewRange(1e13 - 1000, 1e13);
    ruler.SetSelectPos(5e12);
    ruler.Markers.AddMarker(-1e300);
    ruler.SetCriticalPos(1e300);
    ruler.SetBigAreaSize(1e301);
    Image image(ruler);
    EXPECT_EQ(image.bitmap.Width(), 1000);
    ruler.SetScaleType(0);
    Image numbers(ruler);
    EXPECT_EQ(numbers.bitmap.Width(), 1000);
}

class SkinnedRuler : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSkinKind(TKZMScaleSliderSkinData3::kKeyword,
                         [](const std::string& name) { return std::make_unique<TKZMScaleSliderSkinData3>(name); });
        ASSERT_FALSE(skins_.empty());
    }
    void load(const std::string& skin)
    {
        ASSERT_TRUE(skin_.LoadFromCompressFile(testsupport::StoredSkinFile(skin))) << skin;
        ruler_.SetSkinData(&skin_);
        ASSERT_NE(ruler_.ScaleEntry(), nullptr) << skin;
    }
    TKZMScaleSliderSkinData3& entry() { return *const_cast<TKZMScaleSliderSkinData3*>(ruler_.ScaleEntry()); }
    TBitmap* picture() { return skin_.Picture(entry().PictureIndex); }
    TColor source(const TRect& r, int dx, int dy) { return picture()->Canvas()->Pixel(r.left + dx, r.top + dy); }
    // The colour is one of the picture part's column (stretched parts repeat their rows).
    bool fromColumn(TColor c, const TRect& r, int dx)
    {
        for (int y = 0; y < r.Height(); ++y)
            if (source(r, dx, y) == c)
                return true;
        return false;
    }
    // A pixel of the picture part that is copied (not of the transparent colour).
    TPoint opaquePixel(const TRect& r, TColor transparent)
    {
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                if (source(r, x, y) != ColorToRGB(transparent))
                    return {x, y};
        ADD_FAILURE() << "no opaque pixel";
        return {};
    }

    const std::vector<std::string> skins_ = testsupport::StoredSkinNames();
    TspSkinData skin_;
    TKZMScaleSlider3 ruler_{nullptr};
};

TEST_F(SkinnedRuler, EveryStoredSkinDrawsTheRulerFromItsPictures)
{
    // 60 pixels high: the areas (rows 4..56) and the thumb reach below the captions.
    layOut(ruler_, 60);
    for (const std::string& skin : skins_) {
        load(skin);
        const TKZMScaleSliderSkinData3& e = entry();
        Image image(ruler_);
        // Ticks over the skin background.
        EXPECT_EQ(image.at(10, 2), kTick) << skin;
        // The areas and the critical label stretched from their pictures.
        EXPECT_TRUE(fromColumn(image.at(50, 45), e.SelectAreaRect, 16)) << skin;
        EXPECT_TRUE(fromColumn(image.at(250, 45), e.BigSelectAreaRect, 16)) << skin;
        EXPECT_TRUE(fromColumn(image.at(550, 45), e.CriticalSelectAreaRect, 16)) << skin;
        EXPECT_TRUE(fromColumn(image.at(400, 45), e.CriticalLabelRect, 1)) << skin;
        EXPECT_FALSE(fromColumn(image.at(250, 45), e.CriticalSelectAreaRect, 16)) << skin;
        // The thumb centred on pixel 500 (ttCenter), marker 0 centred on (800, YForMarker).
        const int w = e.CursorRect.Width(), h = e.CursorRect.Height();
        EXPECT_EQ(image.at(500, (60 - h) / 2 + h - 6), source(e.CursorRect, w / 2, h - 6)) << skin;
        const TPoint m = opaquePixel(e.MarkerRect, e.TransparentColor);
        EXPECT_EQ(image.at(800 - e.MarkerRect.Width() / 2 + m.x, e.YForMarker - e.MarkerRect.Height() / 2 + m.y),
                  source(e.MarkerRect, m.x, m.y))
            << skin;
        EXPECT_EQ(ruler_.GetThumbWidth(), w);
    }
}

// The captions stand out from the ground they are written on, in the plain look and in
// every stored skin, light and dark.
TEST_F(SkinnedRuler, CaptionsReadInEveryLook)
{
    // No areas: the captions stand on the ruler's own ground.
    ruler_.SetBounds(0, 0, 1000, 60);
    ruler_.SetShowThumb(false);
    const auto check = [&](const std::string& look) {
        Image image(ruler_);
        const int major = firstMajorTick(image, kTick);
        ASSERT_GT(major, 0) << look;
        EXPECT_GE(pixel_contrast::TextOnCommonGround(image.bitmap, {major - major / 3, 7, major + major / 3, 24}),
                  pixel_contrast::kTextReadable)
            << look;
    };
    for (const std::string& look : testsupport::EveryLook()) {
        if (!look.empty())
            load(look);
        check(testsupport::LookName(look));
    }
}

TEST_F(SkinnedRuler, SmallThumbForTheTopType)
{
    layOut(ruler_, 60);
    load(skins_.front());
    ruler_.SetThumbType(ttTop);
    const TKZMScaleSliderSkinData3& e = entry();
    Image image(ruler_);
    const TRect& r = e.SmallCursorRect;
    EXPECT_EQ(image.at(500, e.YForSmallCursor - r.Height() / 2 + 2), source(r, r.Width() / 2, 2));
    // The hit test follows the small picture.
    EXPECT_EQ(ruler_.HitTest(500, e.YForSmallCursor), 1);
    EXPECT_EQ(ruler_.HitTest(500, e.YForSmallCursor + r.Height()), 0);
}

TEST_F(SkinnedRuler, AbsurdRectanglesGiveThePlainLook)
{
    layOut(ruler_, 60);
    load(skins_.front());
    entry().CursorRect = {-5, -5, 3, 3};
    entry().MarkerRect = {0, 0, 100000, 9};
    entry().SelectAreaRect = {10, 10, 5, 5};
    {
        Image image(ruler_);
        EXPECT_EQ(image.at(500, 40), kFace); // the plain thumb
        EXPECT_EQ(image.at(50, 45), ColorToRGB(clYellow));
        EXPECT_GT(image.countInColumn(800, ColorToRGB(clGreen), 6, 60), 3);
        EXPECT_EQ(ruler_.GetThumbWidth(), 8);
    }
    entry().SkinRect = {0, 0, 100000, 100000};
    EXPECT_EQ(ruler_.ScaleEntry(), nullptr);
    Image plain(ruler_);
    EXPECT_EQ(plain.at(650, 45), kFace);
}

// A marker's caption ("cut", "chorus") keeps clear of the time labels, whichever edge they
// stand at, and lies whole inside the ruler, in the plain look and every stored skin: no
// label's ink beside or under the caption's. The labels away from the caption and its marker
// stay, drawn as on the ruler without markers.
TEST_F(SkinnedRuler, MarkerCaptionsKeepClearOfTheTimeLabels)
{
    ruler_.SetShowThumb(false);
    const std::vector<std::string> looks = testsupport::EveryLook();
    // The least height a ruler takes, and one with room for a row of labels and one of captions.
    for (const auto& [look, height] : [&] {
             std::vector<std::pair<std::string, int>> cases;
             for (const std::string& look : looks)
                 for (const int height : {24, 36})
                     cases.emplace_back(look, height);
             return cases;
         }()) {
        if (!look.empty())
            load(look);
        ruler_.SetBounds(0, 0, 1000, height);
        ruler_.SetMainScaleTicks(true);
        ruler_.Markers.Clear();
        Image plain(ruler_);
        const int major = firstMajorTick(plain, kTick);
        ASSERT_GT(major, 0) << testsupport::LookName(look);
        for (const bool top : {true, false}) {
            ruler_.SetMainScaleTicks(top);
            ruler_.Markers.Clear();
            Image bare(ruler_);
            const std::vector<std::pair<int, int>> labels = timeLabels(bare, top);
            EXPECT_GE(static_cast<int>(labels.size()), 1000 / major - 1)
                << "time labels " << (top ? "under" : "over") << " the ticks in " << testsupport::LookName(look) << ", "
                << height << " high";
            // Each caption starts a little left of a label's middle (9 units a pixel).
            TKZMMarker3* cut = ruler_.Markers.AddMarker((major - 20) * 9);
            TKZMMarker3* chorus = ruler_.Markers.AddMarker((3 * major - 10) * 9);
            for (TKZMMarker3* marker : {cut, chorus}) {
                marker->SetCaption(marker == cut ? "cut" : "chorus");
                Image with(ruler_);
                const std::string caption = marker->Caption();
                marker->SetCaption("");
                Image without(ruler_);
                marker->SetCaption(caption);
                const int h = with.bitmap.Height();
                // Ink stands out 2:1 from its row's ground.
                const std::vector<TColor> ground = rowGrounds(without);
                const auto ink = [&](Image& image, int x, int y) {
                    return pixel_contrast::Ratio(image.at(x, y), ground[static_cast<std::size_t>(y)]) >= 2.0;
                };
                // The caption: ink the captionless ruler does not have.
                TRect box(1000, h, 0, 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < 1000; ++x)
                        if (with.at(x, y) != without.at(x, y) && ink(with, x, y))
                            box = TRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                        std::max(box.bottom, y + 1));
                ASSERT_LT(box.left, box.right) << caption << " in " << testsupport::LookName(look);
                EXPECT_GT(box.top, 0) << caption << " cut at the top in " << testsupport::LookName(look);
                EXPECT_LT(box.bottom, h) << caption << " cut at the bottom in " << testsupport::LookName(look);
                // No label's ink, in the caption's rows, within two columns of it.
                int labelInk = 0;
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = box.left - 2; x < box.right + 2; ++x)
                        labelInk += with.at(x, y) == without.at(x, y) && ink(with, x, y);
                EXPECT_EQ(labelInk, 0) << caption << (top ? " under" : " over") << " the labels in "
                                       << testsupport::LookName(look) << ", " << height << " high";
                // The marker's columns: where the captionless ruler differs from the bare one.
                std::vector<bool> marked(1000, false);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < 1000; ++x)
                        marked[static_cast<std::size_t>(x)] =
                            marked[static_cast<std::size_t>(x)] || without.at(x, y) != bare.at(x, y);
                // A label clear of both by a few columns is drawn just as without the marker.
                constexpr int kClear = 5;
                int kept = 0;
                for (const auto& [left, right] : labels) {
                    bool clear = right + kClear <= box.left || box.right + kClear <= left;
                    for (int x = std::max(0, left - kClear); clear && x < std::min(1000, right + kClear); ++x)
                        clear = !marked[static_cast<std::size_t>(x)];
                    if (!clear)
                        continue;
                    ++kept;
                    int changed = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = left; x < right; ++x)
                            changed += with.at(x, y) != bare.at(x, y);
                    EXPECT_EQ(changed, 0) << "the label at " << left << ".." << right << " beside " << caption << " in "
                                          << testsupport::LookName(look) << ", " << height << " high";
                }
                EXPECT_GE(kept, static_cast<int>(labels.size()) - 3)
                    << "labels away from " << caption << " in " << testsupport::LookName(look) << ", " << height
                    << " high";
            }
        }
    }
}

// The thumb, the mark a user finds and drags along the ruler, stands out 3:1 from the ruler
// around it, in either thumb type, in the plain look and every stored skin (a
// thumb the eye loses on a dark ruler, or one not drawn, fails).
TEST_F(SkinnedRuler, TheThumbStandsOutFromTheRulerInEveryLook)
{
    // The least height a ruler takes, as in the timeline; the thumb on its bare ground.
    ruler_.SetBounds(0, 0, 1000, 24);
    ruler_.SetSelectPos(4500);
    for (const std::string& look : testsupport::EveryLook()) {
        if (!look.empty())
            load(look);
        for (const TKZMMTThumbType type : {ttCenter, ttTop}) {
            ruler_.SetThumbType(type);
            ruler_.SetShowThumb(true);
            Image with(ruler_);
            ruler_.SetShowThumb(false);
            Image without(ruler_);
            const pixel_contrast::MarkShowing thumb =
                pixel_contrast::MarkOnGround(with.bitmap, without.bitmap, {470, 0, 530, 24});
            EXPECT_TRUE(thumb.StandsOut())
                << "the " << (type == ttTop ? "top" : "centred") << " thumb in " << testsupport::LookName(look)
                << " stands out " << thumb.contrast << ":1 from the ruler (" << thumb.markPixels << " pixels drawn)";
        }
    }
}

// Every part a skin's ruler copies transparently (the areas, the critical mark, the thumbs, the
// moving cursor and the three marker looks) leaves its transparent colour out whole: no pixel
// of the key, nor one so near it that the key shows through more than the part (each channel
// within 96 of the key's), reaches the ruler, in any stored skin. Nor is any pixel of such a
// part clear in the picture: the copy leaves out only the key, and would show a clear pixel
// as black.
TEST_F(SkinnedRuler, NoPixelOfTheTransparentColourReachesTheRuler)
{
    layOut(ruler_, 60);
    ruler_.Markers.AddMarker(7650)->Fixed = true; // pixel 850
    ruler_.Markers.AddMarker(8100);               // pixel 900, the active one
    ruler_.Markers.SetActivedMarker(2);
    for (const std::string& skin : skins_) {
        load(skin);
        const TKZMScaleSliderSkinData3& e = entry();
        const std::pair<const char*, TRect> parts[] = {{"SelectAreaRect", e.SelectAreaRect},
                                                       {"BigSelectAreaRect", e.BigSelectAreaRect},
                                                       {"CriticalSelectAreaRect", e.CriticalSelectAreaRect},
                                                       {"CriticalLabelRect", e.CriticalLabelRect},
                                                       {"CursorRect", e.CursorRect},
                                                       {"SmallCursorRect", e.SmallCursorRect},
                                                       {"MoveCursorRect", e.MoveCursorRect},
                                                       {"SmallMoveCursorRect", e.SmallMoveCursorRect},
                                                       {"MarkerRect", e.MarkerRect},
                                                       {"ActivedMarkerRect", e.ActivedMarkerRect},
                                                       {"FixedMarkerRect", e.FixedMarkerRect}};
        for (const auto& [name, r] : parts) {
            const int clear = testsupport::ClearPixels(*picture(), r);
            EXPECT_EQ(clear, 0) << clear << " clear pixels in the " << name << " picture of " << skin;
        }
        for (const TKZMMTThumbType type : {ttCenter, ttTop}) {
            ruler_.SetThumbType(type);
            ruler_.BeginMoveCursor();
            ruler_.DrawMoveCursor(6300); // pixel 700
            Image image(ruler_);
            ruler_.EndMoveCursor();
            const testsupport::NearKey nearKey = testsupport::PixelsNearKey(image.bitmap, e.TransparentColor);
            EXPECT_EQ(nearKey.pixels, 0) << nearKey.pixels
                                         << " pixels of the transparent colour or near it on the ruler of " << skin
                                         << " (" << (type == ttTop ? "top" : "centred") << " thumb), the first at ("
                                         << nearKey.first.x << ", " << nearKey.first.y << ")";
        }
    }
}
