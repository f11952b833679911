#pragma once
// Drawing of skin pictures: one atlas picture per skin, filled part by part.
#include "SkinPalettes.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <initializer_list>
#include <utility>

// Places parts left to right in rows on a fixed-width picture.
class SkinAtlas {
public:
    explicit SkinAtlas(int width = 512, int height = 512);
    // A free rectangle of the size; the picture is cleared to transparent there.
    QRect Take(int width, int height);
    QImage& Image() { return image_; }
    // The picture cut below the last row in use.
    QImage Used() const { return image_.copy(0, 0, image_.width(), y_ + rowHeight_); }

private:
    QImage image_;
    int x_ = 0, y_ = 0, rowHeight_ = 0;
};

enum class PartState { Normal, Active, Down, Disabled, Focused };

class SkinArt {
public:
    explicit SkinArt(const SkinPalette& palette) : p_(palette) {}

    // The face colour of a state.
    QColor StateFill(PartState state) const;
    // A raised (or sunken) box in the skin's style.
    void Box(QPainter& painter, const QRect& r, const QColor& fill, bool sunken = false) const;
    // The same with square corners, for a part copied without a transparent colour (rounded
    // corners would show the empty atlas around them as dark stubs).
    void SquareBox(QPainter& painter, const QRect& r, const QColor& fill, bool sunken = false) const;
    // A raised box's fill for a face that carries text: the fill itself when black or white
    // stands out 4.5:1 from all of the face the style paints (a gradient's light top and dark
    // bottom), else the fill moved away from the better of the two, just far enough for it.
    QColor TextFaceFill(const QColor& fill) const;
    // A raised box's fill whose face, in every shade the style paints it, stands out from every
    // ground by the ratio: the fill itself when it does, else moved towards black or white as
    // StandingOut moves a colour.
    QColor FaceStandingOut(const QColor& fill, std::initializer_list<QColor> grounds, double ratio) const;
    // The colours a raised or sunken face runs between, top to bottom (the fill twice in a style
    // without gradients).
    std::pair<QColor, QColor> FaceEnds(const QColor& fill, bool sunken) const;
    // A box with the outline of the accent colour (focus, active text entry).
    void AccentOutline(QPainter& painter, const QRect& r) const;

    enum class Glyph { Close, Maximize, Minimize, SystemMenu, ArrowDown, ArrowUp, Check, Dot };
    void DrawGlyph(QPainter& painter, const QRect& r, Glyph glyph, const QColor& color) const;

    const SkinPalette& Palette() const { return p_; }

private:
    void drawBox(QPainter& painter, const QRect& r, const QColor& fill, bool sunken, int radius) const;

    const SkinPalette& p_;
};

QColor Mix(const QColor& a, const QColor& b, double amountOfB);
// How far two colours stand apart in brightness (ColorContrast): 1 for the same, 21 for black
// and white.
double Contrast(const QColor& a, const QColor& b);
// The colour moved towards black or white, whichever gets there sooner, just far enough to
// stand out from every ground by the ratio (a line needs 3, a text 4.5); the grounds may lie on
// both sides of it. When no such colour exists (grounds light and dark leave no room between
// them, or a ratio above 21), the colour on the way that stands out most from the nearest ground.
QColor StandingOut(const QColor& color, std::initializer_list<QColor> grounds, double ratio);
QColor StandingOut(const QColor& color, const QColor& ground, double ratio);
