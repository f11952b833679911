/*
 * Tests the form shadow at two levels. The first is RenderShadow, which stretches a colour picture
 * and a mask into one premultiplied bitmap by a nine-part rule. The second is the shadow window
 * that follows a shown form. Pictures come either straight from SetShadowParam or from a skin
 * entry that ShadowSkin loads; that entry names a mask picture, a colour picture and four
 * spacings. Helpers read and write 32-bit pixels by copying four bytes of a scan line, and
 * pumpUntil runs the message loop so window state that changes later can be seen. CountingShadow
 * counts renders, so a move can be told apart from a resize.
 */
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Windowing.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"
#include "ui/FormShadow.h"
#include "ui/SkinControlList.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads column x of row y as one 32-bit value. The tests treat bits 16-23 as red, 8-15 as green
// and the low byte as blue or the mask value, so x and y must lie inside the bitmap.
std::uint32_t pixel(const TBitmap& b, int x, int y)
{
    std::uint32_t p;
    std::memcpy(&p, b.ScanLine(y) + 4 * x, 4);
    return p;
}

void setPixel(TBitmap& b, int x, int y, std::uint32_t p) { std::memcpy(b.ScanLine(y) + 4 * x, &p, 4); }

// Builds a w by h bitmap with every pixel set to p, which is how the tests make plain masks and
// plain colours.
std::unique_ptr<TBitmap> filled(int w, int h, std::uint32_t p)
{
    auto b = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(*b, x, y, p);
    return b;
}

// Mask value 255 everywhere (shown with HideOpaquePixels off); the colour picture
// names its column in red and its row in green.
struct CodedPicture {
    TBitmap colour{20, 20};
    // The mask is the same 20 by 20 size as colour, because pictures of different sizes give no
    // shadow at all.
    std::unique_ptr<TBitmap> mask = filled(20, 20, 0xFF0000FF);
    CodedPicture()
    {
        // Column x gets red x*12 and row y gets green y*12, so column 19 has red 228 and no
        // channel overflows a byte.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                setPixel(colour, x, y,
                         0xFF000000u | (static_cast<std::uint32_t>(x * 12) << 16) |
                             (static_cast<std::uint32_t>(y * 12) << 8));
    }
    // The premultiplied pixel that column x, row y of the picture becomes.
    static std::uint32_t shown(int x, int y)
    {
        // A mask of 255 still divides by 256, so each channel loses a little: red 120 at column 10
        // becomes 120*255>>8 = 119.
        const auto scaled = [](int c) { return static_cast<std::uint32_t>((c * 255) >> 8); };
        return 0xFF000000u | (scaled(x * 12) << 16) | (scaled(y * 12) << 8);
    }
};

// Processes pending messages until done() holds or the time testsupport::PatienceMs gives for ms
// has passed. It then calls done() once more, so a condition met on the last pass still counts.
template <class F>
bool pumpUntil(F done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < testsupport::PatienceMs(ms))
        Application->ProcessMessages();
    return done();
}

// Counts the renders, so that a move can be told from a resize.
class CountingShadow : public TKZMFormShadow {
public:
    using TKZMFormShadow::TKZMFormShadow;
    std::unique_ptr<TBitmap> RenderShadow(const TRect& rect) const override
    {
        ++renders;
        return TKZMFormShadow::RenderShadow(rect);
    }
    // Mutable because RenderShadow is const. The tests read it before and after a SetBounds to see
    // whether that call rendered.
    mutable int renders = 0;
};

// A skin folder with one shadow entry (mask picture 0, colour picture 1).
struct ShadowSkin {
    testsupport::TempDir dir;
    TspSkinData skin;
    // Writes a 40 by 40 mask picture and a 20 by 20 colour picture, then an ini whose [TestShadow]
    // section is entryKeys. kGoodEntry's skinrect cuts 20 by 20 out of the mask, which matches the
    // colour picture's size.
    explicit ShadowSkin(const std::string& entryKeys)
    {
        // Registers the keywords first; without this the "formshadow" line of the control list
        // would not become an entry.
        RegisterSystemSkinKinds();
        EXPECT_TRUE(filled(40, 40, 0xFF000080)->SaveToFile(dir.file("mask.bmp")));
        EXPECT_TRUE(filled(20, 20, 0xFF204060)->SaveToFile(dir.file("colour.bmp")));
        dir.write("skin.ini", "[SKIN]\nname=Test\n[PICTURES]\ncount=2\n0=mask.bmp\n1=colour.bmp\n"
                              "[SKINCONTROLS]\ncount=1\n0=TestShadow:formshadow\n[TestShadow]\n" +
                                  entryKeys);
        EXPECT_TRUE(skin.LoadFromIniFile(dir.file("skin.ini")));
    }
};

// Spacings of 4, 3, 6 and 8 widen the form's rectangle on the left, top, right and bottom.
const char* const kGoodEntry = "pictureindex=0\nskinrect=10,10,30,30\nlefttoppoint=5,5\nrightbottompoint=15,15\n"
                               "FormImageIndex=1\nLeftSpacing=4\nTopSpacing=3\nRightSpacing=6\nBottomSpacing=8\n";

} // namespace

// Each case renders one pixel of blue 255 under a one-pixel mask whose low byte is c.mask. With
// Alpha 128 and mask 200 the alpha byte is 200*128>>8 = 100, and blue becomes 255*100>>8 = 99.
TEST(FormShadow, PremultipliedPixels)
{
    struct Case {
        bool hideOpaque;
        int alpha;
        std::uint32_t mask;
        std::uint32_t expected; // alpha byte and blue channel of a colour of 255
    };
    const Case cases[] = {
        {true, 255, 255, 0x00000000},   // an opaque mask is hidden
        {true, 128, 255, 0x00000000},   // whatever Alpha is
        {false, 255, 255, 0xFF0000FE},  // the divisor is 256
        {true, 128, 200, 0x64000063},   // mask 100, channel 99
        {false, 1000, 255, 0xFF0000FE}, // held at 255 instead of wrapping
        {false, -5, 200, 0x00000000},   // held at 0
        {true, 255, 0, 0x00000000},     // no shadow where the mask is 0
    };
    TForm form(nullptr);
    for (const Case& c : cases) {
        // A fresh shadow for each case, so one case's Alpha or HideOpaquePixels cannot carry into
        // the next.
        TKZMFormShadow shadow(&form);
        shadow.SetHideOpaquePixels(c.hideOpaque);
        shadow.SetAlpha(c.alpha);
        shadow.SetShadowParam(filled(1, 1, 0xFF0000FF).get(), filled(1, 1, 0xFF000000 | c.mask).get(), {0, 0}, {1, 1},
                              0, 0, 0, 0);
        const auto rendered = shadow.RenderShadow({0, 0, 1, 1});
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(pixel(*rendered, 0, 0), c.expected) << c.hideOpaque << " " << c.alpha << " " << c.mask;
    }
}

// Corner points (5,5) and (14,14) on a 100 by 100 target. Columns repeat picture column 6, while
// rows are counted from the bottom, so y=4 reads row 4 but y=5 already reads the repeated row 19 -
// source(94) = 13.
TEST(FormShadow, NinePartRuleRepeatsOneColumnAndOneRow)
{
    TForm form(nullptr);
    TKZMFormShadow shadow(&form);
    shadow.SetHideOpaquePixels(false);
    CodedPicture picture;
    shadow.SetShadowParam(&picture.colour, picture.mask.get(), {5, 5}, {14, 14}, 0, 0, 0, 0);
    const auto rendered = shadow.RenderShadow({0, 0, 100, 100});
    ASSERT_NE(rendered, nullptr);
    // Columns 0-5 from 0-5, 6-94 repeat 6, 95-99 from 15-19; rows likewise from the bottom.
    const auto source = [](int i) { return i <= 5 ? i : i <= 94 ? 6 : i - 80; };
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(pixel(*rendered, x, y), CodedPicture::shown(source(x), 19 - source(99 - y))) << x << "," << y;
}

// With only 8 columns for a 20-column picture, the right band (columns 15-19) is kept whole and
// the left band gets the 3 columns left over. Target x=3 therefore shows column 15; only the red
// byte of the bottom row is compared.
TEST(FormShadow, NarrowTargetTakesTheRightBandFirst)
{
    TForm form(nullptr);
    TKZMFormShadow shadow(&form);
    shadow.SetHideOpaquePixels(false);
    CodedPicture picture;
    shadow.SetShadowParam(&picture.colour, picture.mask.get(), {5, 5}, {14, 14}, 0, 0, 0, 0);
    const auto rendered = shadow.RenderShadow({0, 0, 8, 20});
    ASSERT_NE(rendered, nullptr);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(pixel(*rendered, x, 19) >> 16 & 0xFF, CodedPicture::shown(x <= 2 ? x : x + 12, 0) >> 16 & 0xFF) << x;
}

TEST(FormShadow, CornerPointsOutsideThePictureReadItsEdges)
{
    TForm form(nullptr);
    TKZMFormShadow shadow(&form);
    shadow.SetHideOpaquePixels(false);
    CodedPicture picture;
    // Corner points far outside the 20 by 20 picture still render, and target column 63 shows the
    // picture's last column, 19.
    shadow.SetShadowParam(&picture.colour, picture.mask.get(), {50, -7}, {-30, 400}, 0, 0, 0, 0);
    const auto rendered = shadow.RenderShadow({0, 0, 64, 64});
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(pixel(*rendered, 63, 0) >> 16 & 0xFF, CodedPicture::shown(19, 0) >> 16 & 0xFF);
    // A zero width, a width of 70000 and a right edge left of the left edge each give null, not a
    // bitmap.
    EXPECT_EQ(shadow.RenderShadow({0, 0, 0, 10}), nullptr);
    EXPECT_EQ(shadow.RenderShadow({0, 0, 70000, 10}), nullptr);
    EXPECT_EQ(shadow.RenderShadow({10, 10, 5, 20}), nullptr);
}

TEST(FormShadow, PicturesOfDifferentSizesGiveNoShadow)
{
    TForm form(nullptr);
    TKZMFormShadow shadow(&form);
    // A 4 by 4 colour picture with a 5 by 4 mask, so nothing is rendered.
    shadow.SetShadowParam(filled(4, 4, 0xFF000000).get(), filled(5, 4, 0xFF000080).get(), {1, 1}, {3, 3}, 1, 1, 1, 1);
    EXPECT_EQ(shadow.RenderShadow({0, 0, 10, 10}), nullptr);
}

TEST(FormShadow, SkinEntryGivesThePictureAndItsMargins)
{
    ShadowSkin skin(kGoodEntry);
    TForm form(nullptr);
    TKZMFormShadow shadow(&form);
    shadow.SetSkinData(&skin.skin);
    EXPECT_EQ(shadow.RenderShadow({0, 0, 30, 30}), nullptr); // "FormShadow": no such entry
    shadow.SetSkinDataName("TestShadow");
    const auto rendered = shadow.RenderShadow({0, 0, 30, 30});
    ASSERT_NE(rendered, nullptr);
    // Mask 0x80 over the colour 0x204060.
    EXPECT_EQ(pixel(*rendered, 12, 12), 0x80102030u);
    form.SetBounds(100, 100, 50, 40);
    // Bounds 100,100,50,40 span 100,100-150,140. Subtracting left 4 and top 3 and adding right 6
    // and bottom 8 gives 96,97-156,148.
    EXPECT_EQ(shadow.ShadowRect(), TRect(96, 97, 156, 148));
}

TEST(FormShadow, AbsurdSkinRectanglesGiveNoShadow)
{
    // Each entry breaks one thing: a skinrect beyond the 40 by 40 mask, an inverted one, one too
    // large for an int, a picture index past the two pictures, or a colour index of -1 or of 0
    // (the mask picture itself).
    for (const char* keys : {"pictureindex=0\nskinrect=30,30,90,90\nFormImageIndex=1\n",
                             "pictureindex=0\nskinrect=30,30,10,10\nFormImageIndex=1\n",
                             "pictureindex=0\nskinrect=0,0,99999999999,5\nFormImageIndex=1\n",
                             "pictureindex=7\nskinrect=10,10,30,30\nFormImageIndex=1\n",
                             "pictureindex=0\nskinrect=10,10,30,30\nFormImageIndex=-1\n",
                             "pictureindex=0\nskinrect=10,10,30,30\nFormImageIndex=0\n"}) {
        ShadowSkin skin(keys);
        TForm form(nullptr);
        TKZMFormShadow shadow(&form);
        shadow.SetSkinData(&skin.skin);
        shadow.SetSkinDataName("TestShadow");
        EXPECT_EQ(shadow.RenderShadow({0, 0, 30, 30}), nullptr) << keys;
    }
}

TEST(FormShadow, ShadowWindowFollowsItsForm)
{
    ShadowSkin skin(kGoodEntry);
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    // Bounds 100,120,200,150 span 100,120-300,270, so with kGoodEntry's spacings the window is
    // 96,117-306,278.
    form.SetBounds(100, 120, 200, 150);
    auto* shadow = new CountingShadow(&form); // before the form has a window
    shadow->SetSkinData(&skin.skin);
    shadow->SetSkinDataName("TestShadow");
    // No shadow window exists until the form is shown.
    EXPECT_EQ(shadow->ShadowWindow(), nullptr);
    form.Show();
    ASSERT_NE(shadow->ShadowWindow(), nullptr);
    TCustomForm* window = shadow->ShadowWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->Visible(); }));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(window->BoundsRect(), TRect(96, 117, 306, 278));
    // The window carries the transparent extended style and must never become the active form.
    EXPECT_TRUE(GetWindowLong(window->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_NE(Screen->ActiveForm(), window);

    const int renders = shadow->renders;
    form.SetBounds(300, 50, 200, 150); // moved: the window moves, nothing is rendered
    // 300-4, 50-3, 500+6 and 200+8: only the position changed, so the render count stays the same.
    EXPECT_EQ(window->BoundsRect(), TRect(296, 47, 506, 208));
    EXPECT_EQ(shadow->renders, renders);
    form.SetBounds(300, 50, 260, 100); // resized: rendered anew
    // The new size 260 by 100 gives a right edge of 566 and a bottom of 158, and exactly one new
    // render.
    EXPECT_EQ(window->BoundsRect(), TRect(296, 47, 566, 158));
    EXPECT_EQ(shadow->renders, renders + 1);

    // Both minimized and maximized forms hide the shadow, and wsNormal brings it back.
    form.SetWindowState(wsMinimized);
    EXPECT_FALSE(window->Visible());
    form.SetWindowState(wsNormal);
    EXPECT_TRUE(window->Visible());
    form.SetWindowState(wsMaximized);
    EXPECT_FALSE(window->Visible());
    form.SetWindowState(wsNormal);
    form.Hide();
    EXPECT_FALSE(window->Visible());

    shadow->SetEnabled(false); // the shadow window goes with the hook
    EXPECT_EQ(shadow->ShadowWindow(), nullptr);
    shadow->SetEnabled(true);
    EXPECT_NE(shadow->ShadowWindow(), nullptr);
}

TEST(FormShadow, WithoutAnEntryTheShadowWindowStaysHidden)
{
    ShadowSkin skin(kGoodEntry);
    TForm form(nullptr);
    auto* shadow = new TKZMFormShadow(&form);
    shadow->SetSkinData(&skin.skin);
    // A skin name with no entry still creates the window on Show. After a resize and a message
    // pass it stays hidden, because nothing can be rendered.
    shadow->SetSkinDataName("FormNoShadow");
    form.Show();
    ASSERT_NE(shadow->ShadowWindow(), nullptr);
    form.SetBounds(10, 10, 100, 100);
    Application->ProcessMessages();
    EXPECT_FALSE(shadow->ShadowWindow()->Visible());
}

TEST(FormShadow, TwoShadowsShareOneHook)
{
    ShadowSkin skin(kGoodEntry);
    auto* form = new TForm(nullptr);
    auto* shadow = new TKZMFormShadow(form);
    shadow->SetSkinData(&skin.skin);
    shadow->SetSkinDataName("TestShadow");
    auto* other = new TForm(nullptr);
    auto* second = new TKZMFormShadow(other); // two shadows, one hook
    form->Show();
    other->Show();
    EXPECT_NE(shadow->ShadowWindow(), nullptr);
    EXPECT_NE(second->ShadowWindow(), nullptr);
    // Deleting the second form must leave the hook working for the first, whose window still
    // appears after its next move.
    delete other;
    form->SetBounds(5, 5, 80, 60);
    EXPECT_TRUE(pumpUntil([&] { return shadow->ShadowWindow()->Visible(); }));
    delete form;
}
