// Font families, fonts, string formats and the text calls of the graphics object. Text is
// laid out once per call with Qt's text layout and placed by the format's alignments.
#include "platform/vcl/GdiplusText.h"

#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/private/GdiplusPaint.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gdiplus {

namespace {

// Font sizes beyond this many pixels are drawn at it.
constexpr REAL kMaxFontPixels = 4096;

// The text's first `length` code units (all of them for a negative length).
QString TextOf(const std::string& text, INT length)
{
    // Length counts UTF-16 code units of the converted text; a length at or past its size keeps
    // the whole text.
    QString s = ToQString(text);
    if (length >= 0 && length < s.size())
        s.truncate(length);
    return s;
}

// Where one laid-out text sits: the lines are placed relative to the layout origin.
struct PlacedText {
    // QTextLayout cannot be copied, so Place fills a caller's PlacedText by reference.
    QTextLayout layout;
    QRectF box;        // the lines' extent, relative to the origin
    int lines = 0;     // lines placed
    int codeUnits = 0; // code units on the placed lines
};

// Offset of a span of `used` inside `room` for the alignment; with no room the span is
// placed at, centred on or ending at the origin.
qreal AlignedOffset(StringAlignment align, qreal room, qreal used)
{
    // With room 100 and a span of 40, Center gives 30 and Far gives 60; with no room, Center gives
    // -20 and Far gives -40.
    const qreal space = room > 0 ? room - used : -used;
    switch (align) {
    case StringAlignmentCenter: return space / 2;
    case StringAlignmentFar: return space;
    default: return 0;
    }
}

// Lays out the text in three passes: it sets the options, creates lines down from y = 0 until the
// text runs out, then shifts every placed line by its horizontal alignment and the block's
// vertical alignment.
void Place(PlacedText& t, const QString& text, const QFont& font, const RectF& rect, const StringFormat& format)
{
    const INT flags = format.GetFormatFlags();
    // Wrapping needs a positive width; a zero width means a point origin.
    const bool wrap = rect.Width > 0 && !(flags & StringFormatFlagsNoWrap);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (flags & StringFormatFlagsMeasureTrailingSpaces)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection((flags & StringFormatFlagsDirectionRightToLeft) ? Qt::RightToLeft : Qt::LeftToRight);
    QString shown = text;
    // CRLF is folded first so that no stray carriage return is left; line feeds then become
    // Unicode line separators, which QTextLayout breaks at.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.layout.setText(shown);
    t.layout.setFont(font);
    t.layout.setTextOption(option);
    // Lines keep their natural width; alignment is applied below.
    const qreal lineWidth = wrap ? rect.Width : std::numeric_limits<int>::max() / 4.0;
    qreal y = 0;
    t.layout.beginLayout();
    while (true) {
        QTextLine line = t.layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Without LineLimit a line fits if it starts above the bottom, so a partly visible last
        // line is kept and cut by the clip. With LineLimit it must end inside the height.
        const bool fits = rect.Height <= 0 ||
                          ((flags & StringFormatFlagsLineLimit) ? y + line.height() <= rect.Height : y < rect.Height);
        // The first line is always placed, even when it is taller than the rectangle.
        if (!fits && t.lines > 0) {
            // The line stays out of sight: it is placed where nothing is drawn.
            line.setPosition(QPointF(0, std::numeric_limits<int>::max() / 4.0));
            // Every line must still be created, or the layout loop would not consume the rest of
            // the text.
            continue;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++t.lines;
        // This is the end of the last placed line, which is how many code units fitted.
        t.codeUnits = line.textStart() + line.textLength();
    }
    t.layout.endLayout();
    const qreal dy = AlignedOffset(format.GetLineAlignment(), rect.Height, y);
    const bool rtl = flags & StringFormatFlagsDirectionRightToLeft;
    qreal left = std::numeric_limits<qreal>::max(), right = std::numeric_limits<qreal>::lowest();
    for (int i = 0; i < t.lines; ++i) {
        QTextLine line = t.layout.lineAt(i);
        const qreal used = line.naturalTextWidth();
        StringAlignment align = format.GetAlignment();
        // For right-to-left text, near means the right edge, so Near and Far swap and Center
        // stays.
        if (rtl && align != StringAlignmentCenter)
            align = align == StringAlignmentNear ? StringAlignmentFar : StringAlignmentNear;
        // A right-to-left line already sits at the right of its width.
        const qreal natural = rtl ? line.naturalTextRect().left() : 0;
        // Gives the visible text's left edge at the aligned offset; with width 100, width used 40
        // and Center, x is 30.
        const qreal x = AlignedOffset(align, rect.Width, used) - natural;
        line.setPosition(QPointF(x, line.position().y() + dy));
        left = std::min(left, x + natural);
        right = std::max(right, x + natural + used);
    }
    // With no lines placed, the box has zero size at the aligned top.
    t.box = t.lines > 0 && right >= left ? QRectF(left, dy, right - left, y) : QRectF(0, dy, 0, 0);
}

bool Valid(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// A null format falls back to the shared default format.
const StringFormat& FormatOr(const StringFormat* format) { return format ? *format : *StringFormat::GenericDefault(); }

} // namespace

FontFamily::FontFamily(const std::string& name, void*) : name_(name) {}

Status FontFamily::GetFamilyName(std::string* name) const
{
    if (!name)
        return InvalidParameter;
    *name = name_;
    return Ok;
}

// The function-local static is built once, and the returned pointer stays valid for the life of
// the program.
const FontFamily* FontFamily::GenericSansSerif()
{
    static const FontFamily family("Sans Serif");
    return &family;
}

Font::Font(const std::string& familyName, REAL emSize, INT style, Unit unit)
    : family_(familyName), size_(emSize), style_(style), unit_(unit)
{
    // A size that is NaN, zero, negative or infinite, or the display unit, still builds the font
    // but leaves it unavailable.
    if (!(emSize > 0) || !std::isfinite(emSize) || unit == UnitDisplay)
        lastStatus_ = InvalidParameter;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : Font(family ? family->Name() : std::string(), emSize, style, unit)
{
    // A null family delegates an empty name and then marks the font as unavailable.
    if (!family)
        lastStatus_ = InvalidParameter;
}

namespace {

INT StyleOf(const TFont& font)
{
    const TFontStyles style = font.Style();
    // Bold plus underline maps to 1 | 4 = 5.
    return (style.Contains(fsBold) ? FontStyleBold : 0) | (style.Contains(fsItalic) ? FontStyleItalic : 0) |
           (style.Contains(fsUnderline) ? FontStyleUnderline : 0) |
           (style.Contains(fsStrikeOut) ? FontStyleStrikeout : 0);
}

} // namespace

Font::Font(TCanvas* dc)
    : Font(dc ? dc->Font()->Name() : std::string(), dc ? std::abs(static_cast<REAL>(dc->Font()->Height())) : 0,
           dc ? StyleOf(*dc->Font()) : FontStyleRegular, UnitPixel)
{
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return InvalidParameter;
    *family = FontFamily(family_);
    return Ok;
}

// An unavailable font reports 0; otherwise the size is capped, so a size of 10 at 600 pixels per
// unit gives 4096 rather than 6000.
REAL Font::PixelSize() const { return lastStatus_ == Ok ? std::min(size_ * PixelsPerUnit(unit_), kMaxFontPixels) : 0; }

QFont Font::QtFont(REAL unitsPerPixel, TextRenderingHint hint) const
{
    QFont f(ToQString(family_));
    // A world-unit font scales with the page; the others keep their size on the device.
    const REAL px = unit_ == UnitWorld ? PixelSize() : PixelSize() * unitsPerPixel;
    // The size is rounded and kept at least 1 pixel.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    f.setBold(style_ & FontStyleBold);
    f.setItalic(style_ & FontStyleItalic);
    f.setUnderline(style_ & FontStyleUnderline);
    f.setStrikeOut(style_ & FontStyleStrikeout);
    if (hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit)
        f.setStyleStrategy(QFont::NoAntialias);
    else if (hint != TextRenderingHintSystemDefault)
        f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

REAL Font::GetHeight(const Graphics*) const
{
    if (lastStatus_ != Ok)
        return 0;
    // This is measured at scale 1 with the default hint, so page scale and the graphics object
    // play no part.
    return static_cast<REAL>(QFontMetricsF(QtFont(1, TextRenderingHintSystemDefault)).lineSpacing());
}

StringFormat::StringFormat(INT formatFlags, int) : flags_(formatFlags) {}

const StringFormat* StringFormat::GenericDefault()
{
    static const StringFormat format;
    return &format;
}

const StringFormat* StringFormat::GenericTypographic()
{
    // The lambda runs once to set both flags and clear the trimming before the static is frozen.
    static const StringFormat format = [] {
        StringFormat f(StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
        f.SetTrimming(StringTrimmingNone);
        return f;
    }();
    return &format;
}

Status StringFormat::SetAlignment(StringAlignment align)
{
    // Values outside Near through Far are rejected, and the old alignment is kept.
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    alignment_ = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align)
{
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    lineAlignment_ = align;
    return Ok;
}

Status StringFormat::SetFormatFlags(INT flags)
{
    flags_ = flags;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming)
{
    trimming_ = trimming;
    return Ok;
}

Status StringFormat::SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges)
{
    // A count of 0 with null ranges is accepted and clears the list.
    if (count < 0 || (count > 0 && !ranges))
        return InvalidParameter;
    // Replaces any earlier ranges.
    ranges_.assign(ranges, ranges + count);
    return Ok;
}

Status Graphics::DrawString(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush)
{
    // The status is stored as well as returned, so GetLastStatus-style callers see it.
    if (!font || !font->IsAvailable() || !brush || !Valid(layoutRect))
        return lastStatus_ = InvalidParameter;
    const QString s = TextOf(text, length);
    // Empty text, including a zero length, succeeds without painting.
    if (s.isEmpty())
        return lastStatus_ = Ok;
    const StringFormat& f = FormatOr(format);
    PlacedText placed;
    // Layout happens before Paint, so the painter only draws the lines that are already placed.
    Place(placed, s, font->QtFont(1 / PageScale(), textHint_), layoutRect, f);
    return Paint([&](QPainter& p) {
        const bool clip =
            !(f.GetFormatFlags() & StringFormatFlagsNoClip) && layoutRect.Width > 0 && layoutRect.Height > 0;
        if (clip)
            p.setClipRect(QRectF(layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height), Qt::IntersectClip);
        // Glyphs are drawn with the pen, so the brush is given to a pen of width 0.
        p.setPen(QPen(brush->QtBrush(), 0));
        for (int i = 0; i < placed.lines; ++i)
            placed.layout.lineAt(i).draw(&p, QPointF(layoutRect.X, layoutRect.Y));
    });
}

Status Graphics::DrawString(const std::string& text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush)
{
    // A zero-size rectangle means no wrapping, no clip, and alignment around the point.
    return DrawString(text, length, font, RectF{origin.X, origin.Y, 0, 0}, format, brush);
}

Status Graphics::MeasureString(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const
{
    if (!font || !font->IsAvailable() || !boundingBox || !Valid(layoutRect))
        return lastStatus_ = InvalidParameter;
    PlacedText placed;
    // Unlike DrawString, empty text is still laid out and measured.
    Place(placed, TextOf(text, length), font->QtFont(1 / PageScale(), textHint_), layoutRect, FormatOr(format));
    *boundingBox = {static_cast<REAL>(layoutRect.X + placed.box.x()), static_cast<REAL>(layoutRect.Y + placed.box.y()),
                    static_cast<REAL>(placed.box.width()), static_cast<REAL>(placed.box.height())};
    if (codepointsFitted)
        *codepointsFitted = placed.codeUnits;
    if (linesFilled)
        *linesFilled = placed.lines;
    return lastStatus_ = Ok;
}

Status Graphics::MeasureString(const std::string& text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const
{
    return MeasureString(text, length, font, RectF{origin.X, origin.Y, 0, 0}, format, boundingBox);
}

Status Graphics::MeasureCharacterRanges(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                                        const StringFormat* format, INT regionCount, Region* regions) const
{
    const StringFormat& f = FormatOr(format);
    const auto& ranges = f.MeasurableCharacterRanges();
    // There must be at least one region for each range; any regions past the range count are left
    // untouched.
    if (!font || !font->IsAvailable() || !Valid(layoutRect) || !regions ||
        regionCount < static_cast<INT>(ranges.size()))
        return lastStatus_ = InvalidParameter;
    PlacedText placed;
    Place(placed, TextOf(text, length), font->QtFont(1 / PageScale(), textHint_), layoutRect, f);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        Region& region = regions[r];
        // Each answered region is cleared first, so earlier contents never leak into the result.
        region.MakeEmpty();
        // Working in long long keeps First + Length from overflowing, and a negative length gives
        // an empty range.
        const long long first = ranges[r].First, last = first + std::max(0, ranges[r].Length);
        for (int i = 0; i < placed.lines; ++i) {
            const QTextLine line = placed.layout.lineAt(i);
            // With lines [0,5) and [5,12), the range First 3, Length 4 gives [3,5) on the first
            // line and [5,7) on the second.
            const int from = static_cast<int>(std::max<long long>(first, line.textStart()));
            const int to = static_cast<int>(std::min<long long>(last, line.textStart() + line.textLength()));
            if (from >= to)
                continue;
            const qreal x1 = line.cursorToX(from), x2 = line.cursorToX(to);
            // The min and abs handle right-to-left runs, where x2 can be less than x1; Region
            // rounds the rectangle to pixel edges.
            region.Union(RectF{static_cast<REAL>(layoutRect.X + std::min(x1, x2)),
                               static_cast<REAL>(layoutRect.Y + line.y()), static_cast<REAL>(std::abs(x2 - x1)),
                               static_cast<REAL>(line.height())});
        }
    }
    return lastStatus_ = Ok;
}

} // namespace Gdiplus
