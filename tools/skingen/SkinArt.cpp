/*
 * Supplies the drawing tools the skin generators share. SkinAtlas hands out places in one picture,
 * row by row. Mix and Contrast give colour blends and contrast ratios, StandingOut walks a colour
 * towards black or white until it stands out from given grounds, and SkinArt paints boxes,
 * outlines and signs in the palette's style. SkinArt keeps only a reference to its palette, which
 * must outlive it; FaceStandingOut and TextFaceFill check every shade that FaceEnds says a
 * gradient face runs through.
 */
#include "SkinArt.h"

#include "platform/vcl/ColorContrast.h"
#include "platform/vcl/QtInterop.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <functional>

SkinAtlas::SkinAtlas(int width, int height) : image_(width, height, QImage::Format_ARGB32)
{
    image_.fill(Qt::transparent);
}

// Parts go left to right with a 2-pixel gap; a part that would pass the right edge starts a new
// row below the tallest part of the current one. In a 512-wide atlas, 40-wide parts sit at x 0,
// 42, 84 and so on. A part at x 504 would end at 544, so it goes to x 0 of the next row.
QRect SkinAtlas::Take(int width, int height)
{
    constexpr int gap = 2;
    if (x_ + width > image_.width()) {
        x_ = 0;
        y_ += rowHeight_ + gap;
        rowHeight_ = 0;
    }
    const QRect r(x_, y_, width, height);
    x_ += width + gap;
    rowHeight_ = std::max(rowHeight_, height);
    return r;
}

// Each channel moves in a straight line and alpha is dropped: mixing (200,0,0) and (0,0,200) at
// 0.25 gives (150,0,50).
QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                            static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                            static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

double Contrast(const QColor& a, const QColor& b) { return ColorContrast(FromQColor(a), FromQColor(b)); }

namespace {

// The weakest contrast of any of the colours with any of the grounds.
double weakestContrast(std::initializer_list<QColor> colors, std::initializer_list<QColor> grounds)
{
    // 21 is the highest ratio Contrast gives, so each pair can only lower it; with no grounds, the
    // result stays 21.
    double least = 21.0;
    for (const QColor& c : colors)
        for (const QColor& ground : grounds)
            least = std::min(least, Contrast(c, ground));
    return least;
}

// The colour itself, then in twentieths of the way towards black and towards white, the
// nearest step whose weakest contrast reaches the ratio; when none does (grounds on both sides
// leave no room, or no colour reaches the ratio), the step that comes nearest.
QColor nearestStandingOut(const QColor& color, const std::function<double(const QColor&)>& weakest, double ratio)
{
    QColor best = color;
    double bestContrast = weakest(color);
    // Steps continue only while no colour has reached the ratio. Black is tried before white at
    // each step, so once the step towards black reaches the ratio, the white one is not taken. A
    // black step that only improves the contrast can still lose to a better white one.
    for (int step = 1; step <= 20 && bestContrast < ratio; ++step)
        for (const QColor& end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor c = Mix(color, end, step / 20.0);
            if (const double contrast = weakest(c); contrast > bestContrast && bestContrast < ratio) {
                best = c;
                bestContrast = contrast;
            }
        }
    return best;
}

} // namespace

QColor StandingOut(const QColor& color, std::initializer_list<QColor> grounds, double ratio)
{
    return nearestStandingOut(
        color, [&](const QColor& c) { return weakestContrast({c}, grounds); }, ratio);
}

QColor StandingOut(const QColor& color, const QColor& ground, double ratio)
{
    return StandingOut(color, {ground}, ratio);
}

// Active and down move the face 30 and 55 percent towards the accent, and disabled moves it 45
// percent towards mid grey; focused paints as normal.
QColor SkinArt::StateFill(PartState state) const
{
    switch (state) {
    case PartState::Active: return Mix(p_.face, p_.accent, 0.3);
    case PartState::Down: return Mix(p_.face, p_.accent, 0.55);
    case PartState::Disabled: return Mix(p_.face, QColor(128, 128, 128), 0.45);
    case PartState::Normal:
    case PartState::Focused: break;
    }
    return p_.face;
}

void SkinArt::Box(QPainter& painter, const QRect& r, const QColor& fill, bool sunken) const
{
    drawBox(painter, r, fill, sunken, p_.radius);
}

void SkinArt::SquareBox(QPainter& painter, const QRect& r, const QColor& fill, bool sunken) const
{
    drawBox(painter, r, fill, sunken, 0);
}

std::pair<QColor, QColor> SkinArt::FaceEnds(const QColor& fill, bool sunken) const
{
    if (p_.style != SkinStyle::Gradient)
        return {fill, fill};
    // A raised gradient runs from lighter(132) at the top to darker(118) at the bottom; a sunken
    // one runs from darker(118) to lighter(112).
    return sunken ? std::pair{fill.darker(118), fill.lighter(112)} : std::pair{fill.lighter(132), fill.darker(118)};
}

QColor SkinArt::FaceStandingOut(const QColor& fill, std::initializer_list<QColor> grounds, double ratio) const
{
    return nearestStandingOut(
        fill,
        [&](const QColor& c) {
            const auto [top, bottom] = FaceEnds(c, false);
            return weakestContrast({c, top, bottom}, grounds);
        },
        ratio);
}

QColor SkinArt::TextFaceFill(const QColor& fill) const
{
    const auto weakest = [this](const QColor& text, const QColor& c) {
        const auto [top, bottom] = FaceEnds(c, false);
        return std::min(Contrast(text, top), Contrast(text, bottom));
    };
    const QColor black(Qt::black), white(Qt::white);
    // The text colour is whichever of black and white stands out more from the flat fill. If
    // either colour already reaches 4.5 on both gradient ends, the fill is kept. Otherwise the
    // fill moves away from the text, towards white under black text, one twentieth at a time,
    // until both ends reach 4.5 or the twentieth step is done.
    const QColor text = Contrast(black, fill) >= Contrast(white, fill) ? black : white;
    if (std::max(weakest(black, fill), weakest(white, fill)) >= 4.5)
        return fill;
    QColor c = fill;
    for (int step = 1; step <= 20 && weakest(text, c) < 4.5; ++step)
        c = Mix(fill, text == black ? white : black, step / 20.0);
    return c;
}

void SkinArt::drawBox(QPainter& painter, const QRect& r, const QColor& fill, bool sunken, int radius) const
{
    painter.save();
    // Antialiasing is on only for rounded corners, so square boxes keep crisp edges.
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    // Below lightness 110 the outline is the fill lightened; otherwise it is the fill darkened.
    const bool darkFace = fill.lightness() < 110;
    const QColor outline = darkFace ? fill.lighter(170) : fill.darker(170);
    // The half-pixel inset puts a one-pixel pen on pixel centres, so the outline lies on the
    // rectangle's outermost pixels.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    switch (p_.style) {
    case SkinStyle::Flat:
        painter.fillPath(path, fill);
        painter.setPen(outline);
        painter.drawPath(path);
        break;
    case SkinStyle::Gradient: {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        const auto [top, bottom] = FaceEnds(fill, sunken);
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.fillPath(path, gradient);
        painter.setPen(outline);
        painter.drawPath(path);
        break;
    }
    case SkinStyle::Bevel: {
        painter.fillPath(path, fill);
        // The bevel lines follow the rectangle's edges, not the rounded path. A raised box is
        // light on top and left and dark on the other two edges; a sunken one is the reverse.
        const QColor light = fill.lighter(150), dark = fill.darker(160);
        painter.setPen(sunken ? dark : light);
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.setPen(sunken ? light : dark);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        break;
    }
    }
    painter.restore();
}

void SkinArt::AccentOutline(QPainter& painter, const QRect& r) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, p_.radius > 0);
    painter.setPen(QPen(p_.accent, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), p_.radius, p_.radius);
    painter.restore();
}

void SkinArt::DrawGlyph(QPainter& painter, const QRect& r, Glyph glyph, const QColor& color) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Signs fill the middle 40 percent each way, so callers that want a larger sign pass a
    // rectangle bigger than the space it should fill.
    const QRectF g = QRectF(r).adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    switch (glyph) {
    case Glyph::Close:
        painter.drawLine(g.topLeft(), g.bottomRight());
        painter.drawLine(g.topRight(), g.bottomLeft());
        break;
    case Glyph::Maximize: painter.drawRect(g); break;
    case Glyph::Minimize: painter.drawLine(g.bottomLeft(), g.bottomRight()); break;
    case Glyph::SystemMenu:
        painter.setBrush(color);
        painter.drawEllipse(g.center(), g.width() / 3, g.height() / 3);
        break;
    case Glyph::ArrowDown:
    case Glyph::ArrowUp: {
        const bool down = glyph == Glyph::ArrowDown;
        const QPointF tip(g.center().x(), down ? g.bottom() : g.top());
        const QPointF left(g.left(), down ? g.top() + g.height() / 3 : g.bottom() - g.height() / 3);
        const QPointF right(g.right(), left.y());
        painter.setBrush(color);
        painter.drawPolygon(QPolygonF({left, right, tip}));
        break;
    }
    case Glyph::Check:
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF(
            {QPointF(g.left(), g.center().y()), QPointF(g.center().x() - 1, g.bottom()), QPointF(g.right(), g.top())}));
        break;
    case Glyph::Dot:
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(g);
        break;
    }
    painter.restore();
}
