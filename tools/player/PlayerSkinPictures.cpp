/*
 * Builds a palette from an ini file's SKIN and SKINCOLORS sections, then paints a fixed table of
 * entry and key pairs. Each rectangle the file gives is filled with a SkinArt box in a colour
 * taken from the palette and may carry a play, pause or marker sign. The picture reaches from the
 * origin to the lowest and rightmost rectangle, so every rectangle lands at its ini coordinates.
 * Parts are painted in table order, later ones over earlier ones.
 */
#include "PlayerSkinPictures.h"

#include "../skingen/SkinArt.h"
#include "platform/skin/SkinValues.h"
#include "platform/vcl/IniFiles.h"

#include <QPainterPath>

#include <functional>
#include <vector>

namespace {

// An integer colour keeps red in the low byte and blue in the third: 0x00FF8000 gives red 0, green
// 128, blue 255. A negative value, which is the read default, stands for a missing key.
QColor fromTColor(int value, const QColor& fallback)
{
    if (value < 0)
        return fallback;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor skinColor(const TCustomIniFile& skin, const char* name, const QColor& fallback)
{
    return fromTColor(skin.ReadInteger("SKINCOLORS", name, -1), fallback);
}

SkinStyle styleOf(const std::string& word)
{
    if (word == "flat")
        return SkinStyle::Flat;
    if (word == "gradient")
        return SkinStyle::Gradient;
    return SkinStyle::Bevel;
}

SkinPalette paletteOf(const TCustomIniFile& skin)
{
    SkinPalette p;
    p.name = skin.ReadString("SKIN", "name", "");
    p.style = styleOf(skin.ReadString("SKIN", "style", "bevel"));
    p.radius = skin.ReadInteger("SKIN", "radius", 0);
    p.face = skinColor(skin, "cBtnFace", QColor(212, 208, 200));
    p.text = skinColor(skin, "cBtnText", Qt::black);
    // Without a shadow colour, the frame is the face darkened to about two thirds of its
    // brightness.
    p.frame = skinColor(skin, "cBtnShadow", p.face.darker(150));
    p.captionText = p.text;
    p.accent = skinColor(skin, "cHighLight", QColor(10, 36, 106));
    p.accentText = skinColor(skin, "cHighLightText", Qt::white);
    p.window = skinColor(skin, "cWindow", Qt::white);
    p.windowText = skinColor(skin, "cWindowText", Qt::black);
    return p;
}

enum class Mark { None, Play, Pause, Marker };

// One rectangle of one entry and how it is painted.
struct Part {
    const char* entry;
    const char* key;
    std::function<QColor(const SkinArt&)> fill; // an invalid colour paints no box
    bool sunken;
    Mark mark;
};

// The table is built once, on the first call. The lambdas read the palette from the SkinArt handed
// in at paint time, so one table serves every skin.
const std::vector<Part>& parts()
{
    const auto state = [](PartState s) { return [s](const SkinArt& art) { return art.StateFill(s); }; };
    const auto face = [](const SkinArt& art) { return art.Palette().face; };
    const auto window = [](const SkinArt& art) { return art.Palette().window; };
    const auto accent = [](const SkinArt& art) { return art.Palette().accent; };
    // The played range is the window colour moved 65 percent of the way to the accent.
    const auto played = [](const SkinArt& art) { return Mix(art.Palette().window, art.Palette().accent, 0.65); };
    const auto none = [](const SkinArt&) { return QColor(); };
    static const std::vector<Part> all = {
        {"panel", "skinrect", face, false, Mark::None},
        {"button", "skinrect", state(PartState::Normal), false, Mark::Play},
        {"button", "activeskinrect", state(PartState::Active), false, Mark::Play},
        {"button", "downskinrect", state(PartState::Down), true, Mark::Play},
        {"button", "disabledskinrect", state(PartState::Disabled), false, Mark::Play},
        {"button_pause", "skinrect", state(PartState::Normal), false, Mark::Pause},
        {"button_pause", "activeskinrect", state(PartState::Active), false, Mark::Pause},
        {"button_pause", "downskinrect", state(PartState::Down), true, Mark::Pause},
        {"button_pause", "disabledskinrect", state(PartState::Disabled), false, Mark::Pause},
        {"KZMMultyTrim", "skinrect", window, true, Mark::None},
        {"KZMMultyTrim", "buttonrect", state(PartState::Normal), false, Mark::None},
        {"KZMMultyTrim", "activebuttonrect", state(PartState::Active), false, Mark::None},
        {"KZMMultyTrim", "SelectionRect", played, false, Mark::None},
        {"KZMMultyTrim", "LeftBoundaryRect", accent, false, Mark::None},
        {"KZMMultyTrim", "MarkerRect", none, false, Mark::Marker},
    };
    return all;
}

// A TRect's right and bottom lie just outside it, so {0,0,40,16} becomes a 40 by 16 QRect.
QRect toQRect(const TRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void drawMark(QPainter& painter, const QRectF& r, Mark mark, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The sign fills the middle of the rectangle: on a 20 by 20 rectangle, g spans x 6.4 to 14.4
    // and y 5.6 to 14.4. The marker instead uses the whole rectangle.
    const QRectF g = r.adjusted(r.width() * 0.32, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28);
    switch (mark) {
    case Mark::Play:
        painter.drawPolygon(QPolygonF({g.topLeft(), QPointF(g.right(), g.center().y()), g.bottomLeft()}));
        break;
    case Mark::Pause: {
        const double bar = g.width() / 3;
        painter.drawRect(QRectF(g.left(), g.top(), bar, g.height()));
        painter.drawRect(QRectF(g.right() - bar, g.top(), bar, g.height()));
        break;
    }
    case Mark::Marker:
        painter.drawPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(r.center().x(), r.bottom())}));
        break;
    case Mark::None: break;
    }
    painter.restore();
}

} // namespace

QImage DrawPlayerSkinPicture(const TCustomIniFile& skin)
{
    const SkinPalette palette = paletteOf(skin);
    const SkinArt art(palette);
    std::vector<std::pair<const Part*, QRect>> placed;
    QRect bounds;
    for (const Part& part : parts()) {
        // Rectangles that come out empty, as from a missing key, are left out of both the painting
        // and the size.
        const QRect r = toQRect(skin::ReadRectText(skin.ReadString(part.entry, part.key, "")));
        if (r.isEmpty())
            continue;
        placed.emplace_back(&part, r);
        bounds |= r;
    }
    if (placed.empty())
        return {};
    // QRect::right is the last pixel, hence the +1: a single part at 10,20 sized 30 by 40 ends at
    // 39,59 and gives a 40 by 60 picture, transparent outside the parts.
    QImage picture(bounds.right() + 1, bounds.bottom() + 1, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const auto& [part, r] : placed) {
        const QColor fill = part->fill(art);
        if (fill.isValid())
            art.Box(painter, r, fill, part->sunken);
        // Markers are drawn in the accent and the other signs in the button text colour; for a
        // part with no sign, drawMark draws nothing.
        const QColor markColor = part->mark == Mark::Marker ? palette.accent : palette.text;
        drawMark(painter, r, part->mark, markColor);
    }
    return picture;
}
