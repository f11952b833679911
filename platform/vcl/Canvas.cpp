/*
 * Implements TCanvas drawing on the QImage that the subclass's Surface returns. Each drawing call
 * opens a CanvasPainter, which applies the canvas origin and clip and, when it closes after
 * painting, calls Changed. Pen, brush and copy mode are turned into Qt objects on each call.
 * Fonts, text widths and text layouts come from a per-thread cache kept in most-recently-used
 * order and keyed on the font's attributes. Lines, rectangles and boxed shapes leave out their
 * right and bottom edge, and SaveState and RestoreState keep a stack of copies of the drawing
 * attributes.
 */
#include "platform/vcl/Canvas.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/SurfacePool.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

QFont ToQFont(const TFont& font)
{
    QFont f(ToQString(font.Name()));
    const int h = font.Height();
    // A positive height is the cell height (character plus internal leading).
    f.setPixelSize(h < 0 ? -h : std::max(1, h * 5 / 6));
    f.setBold(font.Style().Contains(fsBold));
    f.setItalic(font.Style().Contains(fsItalic));
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    if (font.Pitch() == fpFixed)
        f.setFixedPitch(true);
    // Any other quality leaves Qt's default strategy in place.
    if (font.Quality() == fqNonAntialiased || font.Quality() == fqDraft)
        f.setStyleStrategy(QFont::NoAntialias);
    else if (font.Quality() == fqAntialiased || font.Quality() == fqClearType)
        f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage NewSurface(int width, int height)
{
    // A refused size yields a null image, and callers treat that as failure.
    if (!SurfaceSizeAllowed(width, height))
        return QImage();
    QImage image = PooledSurface(width, height);
    // A pooled surface may hold old pixels, so it is filled white before use.
    if (!image.isNull())
        image.fill(0xFFFFFFFFu);
    return image;
}

namespace {

// Qt's font, its metrics and the widths of texts measured in it, for one set of font
// attributes (the colour aside). Resolving a family and shaping a text cost far more
// than drawing it, and painters draw a handful of fonts over and over.
struct QtFont {
    explicit QtFont(const TFont& f)
        : name(f.Name()), height(f.Height()), style(f.Style()), pitch(f.Pitch()), quality(f.Quality()),
          font(ToQFont(f)), metrics(font)
    {
    }
    bool Matches(const TFont& f) const
    {
        // Colour is not compared, so fonts that differ only in colour share one entry.
        return height == f.Height() && style == f.Style() && pitch == f.Pitch() && quality == f.Quality() &&
               name == f.Name();
    }
    int Width(const std::string& text)
    {
        if (const auto known = widths.find(text); known != widths.end())
            return known->second;
        // When the map is full it is dropped as a whole rather than trimmed, which caps it at
        // kMaxWidths texts per font.
        if (widths.size() >= kMaxWidths)
            widths.clear();
        return widths.emplace(text, metrics.horizontalAdvance(ToQString(text))).first->second;
    }

    // A text as DrawText shows it in a box of the width: its lines made one where it
    // takes a single line, elided where it must be, and the rectangle it needs. Lists
    // draw the same captions over and over, and each takes a shaping of the text.
    struct Laid {
        unsigned flags;
        int width;
        QString shown;
        QRect needed;
    };
    template <class Lay>
    const Laid& LaidOut(const std::string& text, unsigned flags, int width, Lay&& lay)
    {
        // For a new text, laid[text] has already inserted an empty vector before the size check,
        // so that text is counted.
        std::vector<Laid>& known = laid[text];
        for (const Laid& entry : known)
            if (entry.flags == flags && entry.width == width)
                return entry;
        // Clearing the map destroys the vector that known refers to, so the entry is created again
        // in the emptied map.
        if (laid.size() >= kMaxWidths) {
            laid.clear();
            return laid[text].emplace_back(lay());
        }
        return known.emplace_back(lay());
    }

    static constexpr std::size_t kMaxWidths = 4096;
    std::string name;
    int height;
    TFontStyles style;
    TFontPitch pitch;
    TFontQuality quality;
    QFont font;
    QFontMetrics metrics;
    std::unordered_map<std::string, int> widths;
    std::unordered_map<std::string, std::vector<Laid>> laid;
};

// The entries of this thread, the most recently used first: canvases of worker threads
// keep their own.
std::vector<std::unique_ptr<QtFont>>& keptFonts()
{
    // Each thread has its own list, so worker threads never touch the user-interface thread's Qt
    // fonts.
    thread_local std::vector<std::unique_ptr<QtFont>> kept;
    return kept;
}

// Qt's fonts must go before the application does: the user-interface thread forgets
// its entries when the application ends.
thread_local bool forgetAtExit = false;

void forgetFonts()
{
    keptFonts().clear();
    forgetAtExit = false;
}

QtFont& QtFontOf(const TFont& font)
{
    constexpr std::size_t kKept = 16;
    std::vector<std::unique_ptr<QtFont>>& kept = keptFonts();
    const QCoreApplication* app = QCoreApplication::instance();
    // The post routine is registered at most once per thread, and only on the application's
    // thread. Entries of other threads go when their thread ends.
    if (!forgetAtExit && app && QThread::currentThread() == app->thread()) {
        qAddPostRoutine(forgetFonts);
        forgetAtExit = true;
    }
    auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry->Matches(font); });
    // An entry already in front needs no reordering.
    if (found == kept.begin() && found != kept.end())
        return **found;
    std::unique_ptr<QtFont> entry;
    if (found != kept.end()) {
        entry = std::move(*found);
        kept.erase(found);
    } else {
        entry = std::make_unique<QtFont>(font);
        // Only a new entry can grow the list, and it evicts the least recently used one once 16
        // are kept.
        if (kept.size() >= kKept)
            kept.pop_back();
    }
    // Moving the entry to the front keeps the list in most-recently-used order.
    kept.insert(kept.begin(), std::move(entry));
    return *kept.front();
}

} // namespace

// clip is optional because no clip at all means no clipping, which differs from an empty region.
struct TCanvas::SavedState {
    TFont font;
    TPen pen;
    TBrush brush;
    TPoint penPos;
    TCopyMode copyMode;
    TColor bkColor;
    int bkMode;
    TColor textColor;
    std::optional<QRegion> clip;
    TPoint origin;
};

namespace {

QPainter::CompositionMode PenComposition(TPenMode mode)
{
    switch (mode) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QPen ToQPen(const TPen& pen)
{
    // A clear pen, or the pen mode pmNop, draws nothing.
    if (pen.Style() == psClear || pen.Mode() == pmNop)
        return QPen(Qt::NoPen);
    QColor color = ToQColor(pen.Color());
    if (pen.Mode() == pmBlack)
        color = Qt::black;
    else if (pen.Mode() == pmWhite)
        color = Qt::white;
    QPen q(color);
    // A width of 0 or less draws 1 pixel wide.
    q.setWidth(std::max(1, pen.Width()));
    q.setCapStyle(Qt::SquareCap);
    q.setJoinStyle(Qt::MiterJoin);
    switch (pen.Style()) {
    case psDash: q.setStyle(Qt::DashLine); break;
    case psDot: q.setStyle(Qt::DotLine); break;
    case psDashDot: q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return q;
}

QBrush ToQBrush(const TBrush& brush)
{
    const QColor color = ToQColor(brush.Color());
    switch (brush.Style()) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    default: return QBrush(color);
    }
}

// The last pixel of a line that excludes its end point, as the window system draws it.
QPoint LineEnd(const TPoint& from, const TPoint& to)
{
    // Callers pass two distinct points, so the delta of the major axis is never zero here. For
    // example, from (0,0) to (10,4): x is 9, t is 0.9, and y is lround(3.6) = 4, which gives
    // (9,4).
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = to.x - (dx > 0 ? 1 : -1);
        const double t = static_cast<double>(x - from.x) / dx;
        return QPoint(x, from.y + static_cast<int>(std::lround(t * dy)));
    }
    const int y = to.y - (dy > 0 ? 1 : -1);
    const double t = static_cast<double>(y - from.y) / dy;
    return QPoint(from.x + static_cast<int>(std::lround(t * dx)), y);
}

// Angle in degrees (counter-clockwise, 0 = three o'clock) of a radial through p.
double RadialAngle(const QRectF& box, double px, double py)
{
    const double cx = box.center().x();
    const double cy = box.center().y();
    // The radii are at least 0.5, so a box of zero width or height does not divide by zero.
    const double rx = std::max(box.width() / 2, 0.5);
    const double ry = std::max(box.height() / 2, 0.5);
    // y is negated because screen y grows downward while the angles run counter-clockwise. A point
    // straight above the centre gives 90.
    return std::atan2(-(py - cy) / ry, (px - cx) / rx) * 180.0 / std::numbers::pi;
}

int Span16(double startDeg, double endDeg)
{
    double span = endDeg - startDeg;
    // The span is brought into (0, 360]. Equal start and end angles therefore draw a full circle:
    // 90 to 90 gives 360 × 16 = 5760.
    while (span <= 0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    return static_cast<int>(std::lround(span * 16));
}

// The angles of an arc in the box, in 1/16 degree: counter-clockwise from the radial
// through (x3, y3) to the one through (x4, y4).
struct ArcAngles {
    int start16;
    int span16;
};
ArcAngles ArcAnglesOf(const QRect& box, int x3, int y3, int x4, int y4)
{
    const double a = RadialAngle(box, x3, y3);
    const double b = RadialAngle(box, x4, y4);
    return {static_cast<int>(std::lround(a * 16)), Span16(a, b)};
}

QPainter::CompositionMode CopyComposition(TCopyMode mode)
{
    switch (mode) {
    case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    // Every other copy mode copies the source as it is.
    default: return QPainter::CompositionMode_Source;
    }
}

} // namespace

TCanvas::TCanvas()
{
    // Changes to the brush and the font keep the background colour, background mode and text
    // colour in step. The SetBkColor-style calls can override those values until the next brush or
    // font change.
    brush_.OnChange = [this](TObject*) { SyncBrush(); };
    font_.OnChange = [this](TObject*) { SyncFont(); };
    SyncBrush();
    SyncFont();
}

TCanvas::~TCanvas() = default;

void TCanvas::SyncBrush()
{
    bkColor_ = brush_.Color();
    bkMode_ = brush_.Style() == bsClear ? TRANSPARENT : OPAQUE;
}

void TCanvas::SyncFont() { textColor_ = font_.Color(); }

bool TCanvas::HandleAllocated() const
{
    const QImage* s = Surface();
    return s && !s->isNull();
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint to(x, y);
    // A line of zero length draws nothing, but the pen still moves.
    if (to != penPos_) {
        CanvasPainter p(*this);
        if (p.isActive()) {
            p.setCompositionMode(PenComposition(pen_.Mode()));
            p.setPen(ToQPen(pen_));
            p.drawLine(ToQPoint(penPos_), LineEnd(penPos_, to));
        }
    }
    penPos_ = to;
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty())
        return;
    const TPoint saved = penPos_;
    MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].x, points[i].y);
    // The pen position is restored, so a polyline leaves it where it was.
    penPos_ = saved;
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.size() < 2)
        return;
    CanvasPainter p(*this);
    if (!p.isActive())
        return;
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << ToQPoint(pt);
    p.setCompositionMode(PenComposition(pen_.Mode()));
    p.setPen(ToQPen(pen_));
    p.setBrush(ToQBrush(brush_));
    p.drawPolygon(poly, Qt::OddEvenFill);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    // The corners are sorted, so swapped coordinates draw the same rectangle.
    const TRect r = TRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    if (r.IsEmpty())
        return;
    CanvasPainter p(*this);
    if (!p.isActive())
        return;
    if (brush_.Style() != bsClear)
        p.fillRect(ToQRect(r), ToQBrush(brush_));
    const QPen pen = ToQPen(pen_);
    if (pen.style() == Qt::NoPen)
        return;
    // The frame lies inside the rectangle, pen width thick.
    const int w = std::min({pen.width(), r.Width(), r.Height()});
    QPen inner = pen;
    inner.setWidth(1);
    p.setCompositionMode(PenComposition(pen_.Mode()));
    p.setPen(inner);
    for (int i = 0; i < w; ++i)
        p.drawRect(QRect(r.left + i, r.top + i, r.Width() - 2 * i - 1, r.Height() - 2 * i - 1));
}

template <class Shape>
void TCanvas::DrawInBox(int left, int top, int right, int bottom, Shape&& draw)
{
    CanvasPainter p(*this);
    if (!p.isActive() || right - left < 1 || bottom - top < 1)
        return;
    p.setCompositionMode(PenComposition(pen_.Mode()));
    p.setPen(ToQPen(pen_));
    p.setBrush(ToQBrush(brush_));
    // The box is shrunk by one pixel, so the outline stays inside the right and bottom edges that
    // are left out.
    draw(p, QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    DrawInBox(left, top, right, bottom,
              [&](QPainter& p, const QRect& box) { p.drawRoundedRect(box, cornerWidth / 2.0, cornerHeight / 2.0); });
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    DrawInBox(left, top, right, bottom, [](QPainter& p, const QRect& box) { p.drawEllipse(box); });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DrawInBox(x1, y1, x2, y2, [&](QPainter& p, const QRect& box) {
        const ArcAngles arc = ArcAnglesOf(box, x3, y3, x4, y4);
        p.drawArc(box, arc.start16, arc.span16);
    });
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DrawInBox(x1, y1, x2, y2, [&](QPainter& p, const QRect& box) {
        const ArcAngles arc = ArcAnglesOf(box, x3, y3, x4, y4);
        p.drawPie(box, arc.start16, arc.span16);
    });
}

void TCanvas::FillRect(const TRect& r)
{
    if (r.IsEmpty() || brush_.Style() == bsClear)
        return;
    CanvasPainter p(*this);
    if (p.isActive())
        p.fillRect(ToQRect(r), ToQBrush(brush_));
}

void TCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    CanvasPainter p(*this);
    if (!p.isActive())
        return;
    const QColor c = ToQColor(brush_.Color());
    // The frame is four 1-pixel strips in the brush colour; the pen is not used.
    p.fillRect(QRect(r.left, r.top, r.Width(), 1), c);
    p.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.left, r.top, 1, r.Height()), c);
    p.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), c);
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    CanvasPainter p(*this);
    if (!p.isActive() || r.IsEmpty())
        return;
    // The dots are XORed with white, so drawing the same rectangle twice restores the pixels.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) { p.fillRect(QRect(x, y, 1, 1), white); };
    for (int x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    // The extent is measured before painting, so the pen advances even when there is no surface.
    const TSize size = TextExtent(text);
    {
        CanvasPainter p(*this);
        if (p.isActive()) {
            const QtFont& f = QtFontOf(font_);
            // The opaque background covers exactly the text's extent, starting at (x, y).
            if (bkMode_ == OPAQUE)
                p.fillRect(QRect(x, y, size.cx, size.cy), ToQColor(bkColor_));
            p.setFont(f.font);
            p.setPen(ToQColor(textColor_));
            // y is the top of the text, so the baseline is ascent pixels below it.
            p.drawText(QPoint(x, y + f.metrics.ascent()), ToQString(text));
        }
    }
    penPos_ = {x + size.cx, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text)
{
    CanvasPainter p(*this);
    if (!p.isActive())
        return;
    if (brush_.Style() != bsClear)
        p.fillRect(ToQRect(r), ToQColor(bkColor_));
    // Text is clipped to r within the existing clip. Unlike TextOut, the pen does not move.
    p.setClipRect(ToQRect(r), Qt::IntersectClip);
    const QtFont& f = QtFontOf(font_);
    p.setFont(f.font);
    p.setPen(ToQColor(textColor_));
    p.drawText(QPoint(x, y + f.metrics.ascent()), ToQString(text));
}

int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags)
{
    QtFont& cached = QtFontOf(font_);
    const QFont& f = cached.font;
    const QFontMetrics& fm = cached.metrics;
    int align = 0;
    if (flags & DT_SINGLELINE) {
        align |= Qt::TextSingleLine;
        // Vertical alignment applies only to a single line; text of several lines always starts at
        // the top.
        align |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        align |= Qt::AlignTop;
        if (flags & DT_WORDBREAK)
            align |= Qt::TextWordWrap;
    }
    align |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (flags & DT_EXPANDTABS)
        align |= Qt::TextExpandTabs;
    // Without DT_NOPREFIX, an ampersand marks the next character as a mnemonic and is not shown.
    align |= (flags & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    const bool elides = flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    const bool wraps = !(flags & DT_SINGLELINE) && (flags & DT_WORDBREAK);
    // The box's width matters only to a text elided or wrapped in it.
    const int boxWidth = elides || wraps ? std::max(0, r.Width()) : 0;
    // DT_CALCRECT is left out of the key, so measuring a text and then drawing it share one
    // layout.
    const QtFont::Laid& laid = cached.LaidOut(text, flags & ~DT_CALCRECT, boxWidth, [&] {
        QString s = ToQString(text);
        if (flags & DT_SINGLELINE) {
            s.replace(QLatin1String("\r\n"), QLatin1String(" "));
            s.replace(QLatin1Char('\n'), QLatin1Char(' '));
            s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
        if (elides) {
            const Qt::TextElideMode mode = (flags & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
            s = fm.elidedText(s, mode, boxWidth, align);
        }
        // A text that does not wrap is measured in a box 2^20 pixels wide, so it never breaks.
        // Vertical alignment is removed from the flags, so the needed rectangle is measured from
        // the top.
        const int width = wraps ? std::max(1, boxWidth) : 1 << 20;
        const QRect needed =
            fm.boundingRect(QRect(0, 0, width, 1 << 20), align & ~(Qt::AlignVCenter | Qt::AlignBottom), s);
        return QtFont::Laid{flags & ~DT_CALCRECT, boxWidth, s, needed};
    });
    const QString& s = laid.shown;
    const QRect& needed = laid.needed;
    // An empty text still takes the height of one line.
    const int height = s.isEmpty() ? fm.height() : needed.height();
    if (flags & DT_CALCRECT) {
        // Only right and bottom change. For example, with left 10 and a text 40 wide, right
        // becomes 50.
        r.right = r.left + (s.isEmpty() ? 0 : needed.width());
        r.bottom = r.top + height;
        return height;
    }
    CanvasPainter p(*this);
    if (!p.isActive())
        return height;
    const QRect box = ToQRect(r);
    if (!(flags & DT_NOCLIP))
        p.setClipRect(box, Qt::IntersectClip);
    p.setFont(f);
    QRect drawn;
    if (bkMode_ == OPAQUE) {
        // The fill covers only the bounds of the drawn text, not the whole box. drawText then
        // overwrites drawn with its own result.
        drawn = p.boundingRect(box, align, s);
        p.fillRect(drawn, ToQColor(bkColor_));
    }
    p.setPen(ToQColor(textColor_));
    p.drawText(box, align, s, &drawn);
    if (flags & (DT_VCENTER | DT_BOTTOM))
        return drawn.bottom() + 1 - r.top;
    return height;
}

int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }

int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

TSize TCanvas::TextExtent(const std::string& text) const
{
    QtFont& f = QtFontOf(font_);
    return {f.Width(text), f.metrics.height()};
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    if (graphic && !graphic->Empty())
        graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
    if (graphic && !graphic->Empty())
        graphic->Draw(this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    CanvasPainter p(*this);
    if (!p.isActive() || dest.IsEmpty())
        return;
    // These three modes fill the destination and ignore the source.
    if (copyMode_ == cmBlackness || copyMode_ == cmWhiteness || copyMode_ == cmDstInvert) {
        p.setCompositionMode(copyMode_ == cmDstInvert ? QPainter::RasterOp_NotDestination
                                                      : QPainter::CompositionMode_Source);
        p.fillRect(ToQRect(dest), copyMode_ == cmBlackness ? QColor(Qt::black) : QColor(Qt::white));
        return;
    }
    const QImage* src = source ? source->Surface() : nullptr;
    if (!src || src->isNull() || sourceRect.IsEmpty())
        return;
    // The source rectangle is moved by the source canvas's origin into that canvas's surface
    // coordinates.
    const QRect from = ToQRect(sourceRect).translated(source->Origin().x, source->Origin().y);
    p.setCompositionMode(CopyComposition(copyMode_));
    // Another picture's pixels, unscaled and wholly inside it, go straight across. A copy
    // first where a canvas copies onto itself (so it reads the old pixels), or where the
    // rectangle reaches beyond the source (the pixels beyond come out transparent).
    if (src != Surface() && src->rect().contains(from) && from.size() == ToQRect(dest).size()) {
        p.drawImage(ToQRect(dest).topLeft(), *src, from);
        return;
    }
    const QImage part = src->copy(from);
    // drawImage with a target rectangle scales the copied part to the destination's size.
    p.drawImage(ToQRect(dest), part);
}

TColor TCanvas::Pixel(int x, int y) const
{
    const QImage* s = Surface();
    const int dx = x + origin_.x;
    const int dy = y + origin_.y;
    // Coordinates are logical and are moved by the origin. A point outside the surface gives
    // clNone.
    if (!s || !s->valid(dx, dy))
        return clNone;
    return FromPixel(reinterpret_cast<const quint32*>(s->constScanLine(dy))[dx]);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    QImage* s = Surface();
    const int dx = x + origin_.x;
    const int dy = y + origin_.y;
    // The clip is tested by hand because no painter is opened here, and for the same reason
    // Changed is called directly.
    if (!s || !s->valid(dx, dy) || (clip_ && !clip_->contains(QPoint(dx, dy))))
        return;
    reinterpret_cast<quint32*>(s->scanLine(dy))[dx] = ToPixel(color);
    Changed();
}

TRect TCanvas::ClipRect() const
{
    const QImage* s = Surface();
    TRect r = s ? TRect(0, 0, s->width(), s->height()) : TRect();
    if (clip_) {
        const TRect bounds = FromQRect(clip_->boundingRect());
        // clip_ is held in surface coordinates. Its bounds are intersected with the surface and
        // then moved back to logical coordinates below.
        IntersectRect(&r, &r, &bounds);
    }
    OffsetRect(&r, -origin_.x, -origin_.y);
    return r;
}

void TCanvas::SetClipRect(const TRect& logical)
{
    TRect device = logical;
    OffsetRect(&device, origin_.x, origin_.y);
    // The clip is stored in surface coordinates, so a later change of origin does not move it on
    // the surface.
    clip_ = std::make_unique<QRegion>(ToQRect(device));
}

void TCanvas::ResetClip() { clip_.reset(); }

bool TCanvas::ClipRegion(QRegion* logical) const
{
    if (!clip_)
        return false;
    if (logical)
        *logical = clip_->translated(-origin_.x, -origin_.y);
    return true;
}

void TCanvas::SetClipRegion(const QRegion* logical)
{
    if (logical)
        clip_ = std::make_unique<QRegion>(logical->translated(origin_.x, origin_.y));
    else
        clip_.reset();
}

TColor TCanvas::SetBkColor(TColor color) { return std::exchange(bkColor_, color); }

int TCanvas::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }

TColor TCanvas::SetTextColor(TColor color) { return std::exchange(textColor_, color); }

int TCanvas::SaveState()
{
    SavedState s;
    s.font.Assign(&font_);
    s.pen.Assign(&pen_);
    s.brush.Assign(&brush_);
    s.penPos = penPos_;
    s.copyMode = copyMode_;
    s.bkColor = bkColor_;
    s.bkMode = bkMode_;
    s.textColor = textColor_;
    if (clip_)
        s.clip = *clip_;
    s.origin = origin_;
    saved_.push_back(std::move(s));
    // The result is the new depth of the stack, counted from 1.
    return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreState(int level)
{
    // A negative level counts from the top: with 3 states saved, -1 becomes 3 and -3 becomes 1.
    if (level < 0)
        level = static_cast<int>(saved_.size()) + 1 + level;
    if (level < 1 || level > static_cast<int>(saved_.size()))
        return false;
    SavedState& s = saved_[static_cast<std::size_t>(level - 1)];
    font_.Assign(&s.font);
    pen_.Assign(&s.pen);
    brush_.Assign(&s.brush);
    penPos_ = s.penPos;
    copyMode_ = s.copyMode;
    bkColor_ = s.bkColor;
    bkMode_ = s.bkMode;
    textColor_ = s.textColor;
    clip_ = s.clip ? std::make_unique<QRegion>(*s.clip) : nullptr;
    origin_ = s.origin;
    // Restoring level n drops that level and every level above it, so each saved state can be
    // restored once.
    saved_.resize(static_cast<std::size_t>(level - 1));
    return true;
}

CanvasPainter::~CanvasPainter()
{
    // Changed runs only when painting actually began, so a canvas without a surface reports no
    // change.
    if (isActive()) {
        end();
        canvas_.Changed();
    }
}

CanvasPainter::CanvasPainter(TCanvas& canvas) : canvas_(canvas)
{
    QImage* surface = canvas.Surface();
    if (!surface || surface->isNull() || !begin(surface))
        return;
    // The origin is applied before the clip, so the logical clip the canvas returns lands on the
    // right pixels. Intersecting with ClipRect keeps the region inside the surface.
    translate(canvas.Origin().x, canvas.Origin().y);
    QRegion clip;
    if (canvas.ClipRegion(&clip))
        setClipRegion(clip.intersected(ToQRect(canvas.ClipRect())));
    else
        setClipRect(ToQRect(canvas.ClipRect()));
}
