#include "tools/skingen/SkinArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

double weakest(const QColor& color, std::initializer_list<QColor> grounds)
{
    double least = 21.0;
    for (const QColor& ground : grounds)
        least = std::min(least, Contrast(color, ground));
    return least;
}

} // namespace

// A colour made to stand out from several grounds stands out from all of them, light and dark
// alike, or comes as near as any colour on its way does.
TEST(StandingOut, StandsOutFromGroundsOnBothSides)
{
    const QColor grey(128, 128, 128), darkGrey(96, 96, 96), white(Qt::white), black(Qt::black);
    // Lighter than the dark grey it must leave, darker than the white: only near black stands
    // out 3:1 from both.
    const QColor out = StandingOut(grey, {darkGrey, white}, 3.0);
    EXPECT_GE(weakest(out, {darkGrey, white}), 3.0) << out.name().toStdString();
    // No colour stands out 4.5:1 from black and from a light grey: the one that comes nearest.
    const QColor light(208, 208, 208);
    EXPECT_GT(weakest(StandingOut(white, {black, light}, 4.5), {black, light}), 3.6);
    // On one ground, darkened just far enough; more than black on white asks goes as far as black.
    const QColor line = StandingOut(QColor(160, 200, 160), white, 3.0);
    EXPECT_GE(Contrast(line, white), 3.0);
    EXPECT_LT(Contrast(line, white), 3.6);
    EXPECT_EQ(StandingOut(grey, white, 30.0), black);
}

// A raised face made to stand out from its grounds does so in every shade its style paints: a
// gradient's light top and dark bottom as well as its fill; a fill that already does is kept.
TEST(FaceStandingOut, EveryShadeOfTheFaceStandsOut)
{
    const QColor window(44, 50, 60), face(64, 72, 86);
    for (const SkinStyle style : {SkinStyle::Flat, SkinStyle::Gradient}) {
        SkinPalette palette;
        palette.style = style;
        palette.face = face;
        palette.window = window;
        const SkinArt art(palette);
        const auto [windowTop, windowBottom] = art.FaceEnds(window, false);
        const QColor fill = art.FaceStandingOut(face, {window, windowTop, windowBottom}, 3.0);
        const auto [top, bottom] = art.FaceEnds(fill, false);
        for (const QColor& shade : {fill, top, bottom})
            EXPECT_GE(weakest(shade, {window, windowTop, windowBottom}), 3.0)
                << shade.name().toStdString() << " in style " << static_cast<int>(style);
        EXPECT_EQ(art.FaceStandingOut(Qt::white, {window}, 3.0), QColor(Qt::white));
    }
}
