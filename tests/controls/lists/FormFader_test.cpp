#include "controls/lists/FormFader.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include "platform/vcl/QtInterop.h"

#include <QImage>
#include <QWidget>

namespace {

// A shown form with a red panel to dim.
struct Scene {
    Scene()
    {
        form.SetBounds(100, 100, 200, 150);
        form.SetColor(TColor(0x00FFFFFF));
        panel = new TCustomControl(&form);
        panel->SetParent(&form);
        panel->SetColor(TColor(0x000000FF));
        panel->SetBounds(20, 20, 100, 60);
        form.Show();
        fader.SetOwner(panel);
    }
    TColor PixelAt(int x, int y)
    {
        TBitmap picture;
        picture.SetSize(form.ClientWidth(), form.ClientHeight());
        form.PaintTo(picture.Canvas(), 0, 0);
        return picture.Canvas()->Pixel(x, y);
    }
    int Ticks()
    {
        int n = 0;
        while (fader.Fading() && n < 1000) {
            fader.ProcessTimer();
            ++n;
        }
        return n;
    }
    TForm form{nullptr};
    TCustomControl* panel = nullptr;
    TKZMFormFader fader{nullptr};
};

} // namespace

TEST(KZMFormFader, BlendReachesItsOpacityInFifteenTicksAndFadesOut)
{
    Scene s;
    ASSERT_NE(s.fader.Overlay(), nullptr);
    EXPECT_EQ(s.fader.Overlay()->BoundsRect(), Bounds(20, 20, 100, 60));
    s.fader.Show();
    EXPECT_TRUE(s.fader.OverlayVisible());
    EXPECT_EQ(s.fader.OverlayAlpha(), 0);
    std::vector<int> alphas;
    for (int i = 0; i < 15; ++i) {
        s.fader.ProcessTimer();
        alphas.push_back(s.fader.OverlayAlpha());
    }
    EXPECT_EQ(alphas.front(), 12);
    EXPECT_EQ(alphas.back(), 180);
    EXPECT_EQ(s.Ticks(), 1); // the next tick ends the fade
    // Red under black at 180: the red is dimmed to (255 * 75) / 255; outside untouched.
    EXPECT_EQ(s.PixelAt(50, 50), TColor(0x0000004B));
    EXPECT_EQ(s.PixelAt(5, 5), TColor(0x00FFFFFF));

    s.fader.Hide();
    EXPECT_EQ(s.fader.OverlayAlpha(), 180);
    EXPECT_EQ(s.Ticks(), 16);
    EXPECT_EQ(s.fader.OverlayAlpha(), 0);
    EXPECT_FALSE(s.fader.OverlayVisible());
    EXPECT_EQ(s.PixelAt(50, 50), TColor(0x000000FF));
}

// A progress bar or a playing preview under the dimmed control goes on changing: the
// overlay shows what lies under it now, in the form's picture and on the shown window.
TEST(KZMFormFader, WhatChangesUnderTheOverlayStaysLiveWhileDimmed)
{
    const auto red = [](TColor c) { return static_cast<int>(c & 0xFF); };
    const auto green = [](TColor c) { return static_cast<int>((c >> 8) & 0xFF); };
    const auto greenish = [&](TColor c) { return green(c) > red(c) + 30; };
    const auto reddish = [&](TColor c) { return red(c) > green(c) + 30; };
    for (FormFaderType effect : {enBlend, enBlur, enTexture}) {
        Scene s;
        s.fader.FadeEffect = effect;
        s.fader.Show();
        s.Ticks();
        EXPECT_TRUE(reddish(s.PixelAt(60, 51))) << effect;
        s.panel->SetColor(TColor(0x0000FF00));
        EXPECT_TRUE(greenish(s.PixelAt(60, 51))) << effect << ": " << std::hex << s.PixelAt(60, 51);

        ASSERT_TRUE(s.fader.RefreshTimer()->Enabled());
        s.fader.RefreshTimer()->OnTimer(s.fader.RefreshTimer());
        const QColor shown = WidgetOf(&s.form)->grab().toImage().pixelColor(60, 51);
        EXPECT_TRUE(greenish(FromQColor(shown))) << effect << ": " << shown.name().toStdString();

        s.fader.Hide();
        s.Ticks();
        EXPECT_FALSE(s.fader.RefreshTimer()->Enabled());
    }
}

TEST(KZMFormFader, AFadeShorterThanATickIsOneStep)
{
    for (int fadeTime : {0, 10, -5}) {
        Scene s;
        s.fader.FadeTime = fadeTime;
        s.fader.Show();
        EXPECT_EQ(s.Ticks(), 1) << fadeTime;
        EXPECT_EQ(s.fader.OverlayAlpha(), 180) << fadeTime;
        s.fader.Hide();
        EXPECT_EQ(s.Ticks(), 1) << fadeTime;
        EXPECT_FALSE(s.fader.OverlayVisible()) << fadeTime;
    }
}

TEST(KZMFormFader, BlurShowsADarkenedCopyAt254)
{
    Scene s;
    s.fader.FadeEffect = enBlur;
    s.fader.Show();
    s.Ticks();
    EXPECT_EQ(s.fader.OverlayAlpha(), 254);
    // The red, blurred (each pass darkens by an eighth of the samples) and times 0.7.
    const TColor inside = s.PixelAt(70, 50);
    EXPECT_GT(inside & 0xFF, 60);
    EXPECT_LT(inside & 0xFF, 255 * 7 / 10);
    EXPECT_EQ(inside & 0xFFFF00, 0);
}

TEST(KZMFormFader, FollowsTheControlAndStaysOnTop)
{
    Scene s;
    s.fader.Show();
    auto* later = new TCustomControl(&s.form);
    later->SetParent(&s.form);
    s.panel->SetBounds(30, 40, 80, 50);
    EXPECT_EQ(s.fader.Overlay()->BoundsRect(), Bounds(30, 40, 80, 50));
    EXPECT_EQ(s.form.Controls(s.form.ControlCount() - 1), s.fader.Overlay());
}

TEST(KZMFormFader, TextureTileAndAControlOnNoForm)
{
    TBitmap tile;
    TKZMFormFader::DrawBackgroundTile(tile);
    EXPECT_EQ(tile.Width(), 40);
    EXPECT_EQ(tile.Height(), 40);
    EXPECT_NE(tile.Canvas()->Pixel(0, 0), tile.Canvas()->Pixel(4, 0));

    TCustomControl loose(nullptr);
    loose.SetBounds(0, 0, 0, -5);
    TKZMFormFader fader(nullptr);
    fader.SetOwner(&loose);
    fader.Show();
    EXPECT_FALSE(fader.OverlayVisible());
    EXPECT_FALSE(fader.Fading());
    fader.ProcessTimer();
    fader.Hide();
}

TEST(KZMFormFader, BlurStaysWithinEachRow)
{
    // Two rows of ten pixels: black above white. Nothing of the white row may reach the
    // black one (rows do not run into each other).
    const int w = 10;
    std::vector<std::uint8_t> pixels(w * 2 * 4, 0);
    std::fill(pixels.begin() + w * 4, pixels.end(), 255);
    TKZMFormFader::Blur(pixels, w, 2);
    for (int i = 0; i < w * 4; ++i)
        EXPECT_EQ(pixels[i], 0) << i;
    EXPECT_EQ(pixels[w * 4], 255 * 7 / 10);               // no three neighbours on the left
    EXPECT_EQ(pixels[(w + 3) * 4], 255 * 7 / 8 * 7 / 10); // the first blurred one
    std::vector<std::uint8_t> tiny(4, 9);
    TKZMFormFader::Blur(tiny, 0, 0); // nothing to do
    TKZMFormFader::Blur(tiny, 5, 5); // too small a buffer: left alone
    EXPECT_EQ(tiny, std::vector<std::uint8_t>(4, 9));
}
