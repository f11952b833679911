/*
 * Paints a styled, animated caption straight into a top-down BGRA frame with Qt. paintAnimatedText
 * turns the style into pixel sizes for the frame, lays the lines out once in full for the bounds
 * and again for the characters shown, and asks motionOf how the timeline point moves, fades, types
 * or wipes them. It then paints shadow, edge and fill in that order on the frame's own memory,
 * while the caller's TextureCache keeps texture pictures between calls.
 */
#include "platform/engine/private/AnimatedText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace kzm {

namespace {

// Checked against the size the reader reports before decoding, so an oversized picture is never
// decoded.
constexpr int kTextureMaxSide = 4096;
// When the cache reaches this many paths it is emptied whole rather than trimmed.
constexpr std::size_t kTexturesKept = 16;

// Colours are 0x00BBGGRR, so the low byte is red: 0x0000FF gives pure red; alpha outside 0-255 is
// clamped.
QColor colorOf(std::uint32_t bgr, std::int32_t alpha)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF), std::clamp(alpha, 0, 255));
}

// The style's rectangle and sizes in pixels of a picture of width x height.
struct Placement {
    QRectF box;
    double fontPixels;
    double shadowDx, shadowDy, blur, edge;
};

// In relative units x values scale by width, y values and every size by height: on 1920 x 1080 a
// font size of 0.1 becomes 108 pixels. normalized() keeps a box given right-to-left or
// bottom-to-top usable.
Placement placementOf(const AnimatedTextStyle& style, int width, int height)
{
    const bool relative = style.metric == TextMetric::Relative;
    const double sx = relative ? width : 1.0;
    const double sy = relative ? height : 1.0;
    const auto effect = [](double pixels) { return std::clamp(pixels, 0.0, kTextMaxEffectPixels); };
    return {QRectF(QPointF(style.left * sx, style.top * sy), QPointF(style.right * sx, style.bottom * sy)).normalized(),
            std::clamp(style.fontSize * sy, 1.0, kTextMaxPixels),
            std::clamp(style.shadowDistanceX * sx, -kTextMaxEffectPixels, kTextMaxEffectPixels),
            std::clamp(style.shadowDistanceY * sy, -kTextMaxEffectPixels, kTextMaxEffectPixels),
            effect(style.shadowBlur * sy),
            effect(style.edgeDistance * sy)};
}

QFont fontOf(const AnimatedTextStyle& style, double pixels)
{
    QFont font(QString::fromStdString(style.fontName));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeout);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The lines of the text placed in the box; `path` holds the first `shown` characters,
// `bounds` the whole text.
struct TextLayout {
    QPainterPath path;
    QRectF bounds;
};

// Lines stack at the font's line height, the block aligned in the box and each line on its own;
// `shown` is spent line by line without the newlines, so lines "ab" and "cde" with shown 3 give
// "ab" and "c".
TextLayout layoutText(const QStringList& lines, const QFont& font, const QRectF& box, const AnimatedTextStyle& style,
                      long long shown)
{
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    const double total = lineHeight * lines.size();
    const double top = style.alignVertical == 0   ? box.top()
                       : style.alignVertical == 2 ? box.bottom() - total
                                                  : box.center().y() - total / 2;
    TextLayout layout;
    for (int i = 0; i < lines.size(); ++i) {
        const double width = metrics.horizontalAdvance(lines[i]);
        const double left = style.alignHorizontal == 0   ? box.left()
                            : style.alignHorizontal == 2 ? box.right() - width
                                                         : box.center().x() - width / 2;
        const double lineTop = top + i * lineHeight;
        layout.bounds |= QRectF(left, lineTop, width, lineHeight);
        const auto count = static_cast<int>(std::clamp<long long>(shown, 0, lines[i].size()));
        shown -= count;
        if (count > 0)
            layout.path.addText(QPointF(left, lineTop + metrics.ascent()), font, lines[i].left(count));
    }
    return layout;
}

// How the text stands at a point of its timeline.
struct Motion {
    QTransform transform;
    double opacity = 1.0;
    long long shown = LLONG_MAX;
    double wipe = 1.0;
};

Motion motionOf(const AnimatedTextStyle& style, TimelinePoint point, const QRectF& bounds, int width, int height,
                long long characters)
{
    Motion motion;
    const double a = std::clamp(point.amount, 0.0, 1.0);
    const bool entrance = point.phase == TimelinePhase::Entrance && (style.state & kAnimateEntrance) != 0;
    const bool exit = point.phase == TimelinePhase::Exit && (style.state & kAnimateExit) != 0;
    // Outside an animated entrance or exit the text is whole; only the Shown phase uses the
    // amount, as opacity.
    if (!entrance && !exit) {
        motion.opacity = point.phase == TimelinePhase::Shown ? a : 1.0;
        return motion;
    }
    const double rest = 1.0 - a;
    switch (entrance ? style.entranceId : style.exitId) {
    case AnimationAppear: motion.opacity = a > 0.0 ? 1.0 : 0.0; break;
    // Slides start with the text just off the picture: bounds ending at x 500 shift by -500 at
    // amount 0 and -250 at 0.5.
    case AnimationSlideLeft: motion.transform.translate(-rest * bounds.right(), 0); break;
    case AnimationSlideRight: motion.transform.translate(rest * (width - bounds.left()), 0); break;
    case AnimationSlideTop: motion.transform.translate(0, -rest * bounds.bottom()); break;
    case AnimationSlideBottom: motion.transform.translate(0, rest * (height - bounds.top())); break;
    case AnimationZoom:
        motion.transform.translate(bounds.center().x(), bounds.center().y());
        motion.transform.scale(a, a);
        motion.transform.translate(-bounds.center().x(), -bounds.center().y());
        break;
    // Typewriter shows a rounded share of the characters: 10 characters at 0.25 show llround(2.5)
    // = 3.
    case AnimationTypewriter: motion.shown = std::llround(a * static_cast<double>(characters)); break;
    case AnimationWipe: motion.wipe = a; break;
    default: motion.opacity = a; break;
    }
    return motion;
}

// One box-blur pass over the alpha bytes, within each row and then within each column.
void boxBlurAlpha(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    // Each row or column is copied out first so the sums read the old values while the pass
    // overwrites them in place.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    const auto pass = [&](int count, int length, auto&& at) {
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                line[static_cast<std::size_t>(j)] = at(i, j);
            // The window of 2 x radius + 1 samples starts centred on the first pixel, edge pixels
            // repeating past each end; radius 1 over alphas 0, 255, 0 gives sum 0 + 0 + 255 and so
            // 85 first.
            int sum = 0;
            for (int j = -radius; j <= radius; ++j)
                sum += line[static_cast<std::size_t>(std::clamp(j, 0, length - 1))];
            for (int j = 0; j < length; ++j) {
                at(i, j) = static_cast<std::uint8_t>(sum / (2 * radius + 1));
                // Slides the window one step: the sample entering at j + radius + 1 is added and
                // the one leaving at j - radius taken away, both clamped to the line.
                sum += line[static_cast<std::size_t>(std::min(j + radius + 1, length - 1))] -
                       line[static_cast<std::size_t>(std::max(j - radius, 0))];
            }
        }
    };
    const auto alphaAt = [&](int x, int y) -> std::uint8_t& { return image.scanLine(y)[x * 4 + 3]; };
    pass(h, w, [&](int y, int x) -> std::uint8_t& { return alphaAt(x, y); });
    pass(w, h, [&](int x, int y) -> std::uint8_t& { return alphaAt(x, y); });
}

void paintShadow(QPainter& painter, const QPainterPath& shape, const QPainterPath& edge, const AnimatedTextStyle& style,
                 const Placement& place, const QTransform& transform)
{
    QImage mask(painter.device()->width(), painter.device()->height(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        // The shadow offset is applied after the motion transform, so it stays in picture pixels
        // however the text is zoomed or slid.
        maskPainter.setTransform(transform * QTransform::fromTranslate(place.shadowDx, place.shadowDy));
        maskPainter.fillPath(shape, Qt::black);
        maskPainter.fillPath(edge, Qt::black);
    }
    const int radius = static_cast<int>(std::lround(place.blur));
    // Three box passes give a softer, roughly Gaussian blur; blur 0 leaves a hard shadow.
    for (int i = 0; radius > 0 && i < 3; ++i)
        boxBlurAlpha(mask, radius);
    {
        QPainter tint(&mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), colorOf(style.shadowColor, style.shadowAlpha));
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(0, 0, mask);
    painter.restore();
}

// The fill of the text and the opacity it is painted with.
struct Fill {
    QBrush brush;
    double alpha = 1.0;
};

// Gradients run between corners of the whole text's bounds, so they stay fixed while a typewriter
// reveals the text.
Fill fillOf(const AnimatedTextStyle& style, const QRectF& bounds, TextureCache& textures)
{
    const auto gradient = [&](QPointF from, QPointF to) {
        QLinearGradient ramp(from, to);
        ramp.setColorAt(0.0, colorOf(style.color1, style.alpha1));
        ramp.setColorAt(1.0, colorOf(style.color2, style.alpha2));
        return Fill{QBrush(ramp)};
    };
    switch (style.brushType) {
    case BrushGradientDown: return gradient(bounds.topLeft(), bounds.bottomLeft());
    case BrushGradientAcross: return gradient(bounds.topLeft(), bounds.topRight());
    case BrushGradientDiagonal: return gradient(bounds.topLeft(), bounds.bottomRight());
    case BrushTexture: {
        const QImage& picture = textures.picture(style.texturePath);
        if (picture.isNull())
            break;
        QBrush brush(picture);
        QTransform place = QTransform::fromTranslate(bounds.left(), bounds.top());
        // Mode 0 stretches the picture over the bounds; any other mode tiles it from the bounds'
        // top-left corner.
        if (style.textureMode == 0)
            place.scale(bounds.width() / picture.width(), bounds.height() / picture.height());
        brush.setTransform(place);
        return {brush, std::clamp(style.textureAlpha, 0, 255) / 255.0};
    }
    default: break;
    }
    // Solid, an unknown type, or a texture that could not be read paints colour 1.
    return {QBrush(colorOf(style.color1, style.alpha1))};
}

} // namespace

const QImage& TextureCache::picture(const std::string& path)
{
    const auto found = pictures_.find(path);
    if (found != pictures_.end())
        return found->second;
    if (pictures_.size() >= kTexturesKept)
        pictures_.clear();
    QImage picture;
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (!path.empty() && size.isValid() && size.width() <= kTextureMaxSide && size.height() <= kTextureMaxSide)
        picture = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Failed reads are stored too, as null pictures, so a missing file is tried once rather than
    // on every call.
    return pictures_.emplace(path, picture).first->second;
}

void paintAnimatedText(const KZMFrameView& target, const AnimatedTextStyle& style, TimelinePoint point,
                       TextureCache& textures)
{
    const QString text = QString::fromStdString(style.text).left(kTextMaxCharacters);
    if (!target || text.isEmpty())
        return;
    const Placement place = placementOf(style, target.width, target.height);
    const QFont font = fontOf(style, place.fontPixels);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The split drops the newlines, so they are not counted as characters to type.
    const long long characters = text.size() - (lines.size() - 1);
    // Laid out in full first so bounds, and the slides, zoom and wipe that use them, stay the same
    // while characters appear.
    const QRectF bounds = layoutText(lines, font, place.box, style, LLONG_MAX).bounds;
    const Motion motion = motionOf(style, point, bounds, target.width, target.height, characters);
    if (motion.opacity <= 0.0 || motion.wipe <= 0.0)
        return;
    const QPainterPath path = layoutText(lines, font, place.box, style, motion.shown).path;

    // The QImage paints straight into the frame's pixels at its stride; ARGB32 has the frame's B,
    // G, R, A byte order on little-endian machines.
    QImage image(target.pixels, target.width, target.height, target.stride, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(motion.opacity);
    if (motion.wipe < 1.0)
        painter.setClipRect(QRectF(0, 0, bounds.left() + motion.wipe * bounds.width(), target.height));
    painter.setTransform(motion.transform);
    // The edge is a stroke around the glyphs, half of it under the fill.
    QPainterPath edge;
    if (style.edgeVisible && place.edge > 0.0) {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * place.edge);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        // A stroke twice the edge distance wide reaches that far beyond the glyph outline.
        edge = stroker.createStroke(path);
    }
    if (style.shadowVisible)
        paintShadow(painter, path, edge, style, place, motion.transform);
    if (!edge.isEmpty())
        painter.fillPath(edge, colorOf(style.edgeColor, style.edgeAlpha));
    const Fill fill = fillOf(style, bounds, textures);
    painter.setOpacity(motion.opacity * fill.alpha);
    painter.fillPath(path, fill.brush);
}

} // namespace kzm
