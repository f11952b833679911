/*
 * Paints a small waveform scene in the given colours so each scheme element can be seen in use.
 * PreviewPainter draws layer by layer: background, grid, tinted range, marker flags, centre line,
 * analog wave with digital sample bars, boundaries, a selection redrawn and then tinted, the edit
 * cursor, play cursor and marker caption. Later layers cover earlier ones, so the order sets which
 * elements stay visible. BlendRect mixes a colour into a rectangle of the bitmap's raw pixels.
 */
#include "controls/audio/ColorLinksPreview.h"

#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions match the order of the colour set, since color() indexes the set by position.
enum Element {
    DigitalWaveform,
    AnalogWaveform,
    EnvelopWaveform,
    EnvelopBorder,
    Background,
    CenterLine,
    Select,
    Grid,
    Cursor,
    PlayCursor,
    Boundary,
    Marker,
    RangeMarker,
    MarkerBorder
};

constexpr double kTwoPi = 6.283;

// Coordinates taken as fractions of the width truncate toward zero.
int part(double eighths, int w, double offset = 0) { return static_cast<int>(eighths * w / 8 + offset); }

// Works on a 241 by 185 bitmap with mid 92 and amp 61; the other examples below use that size.
class PreviewPainter {
public:
    PreviewPainter(TBitmap* bitmap, const TKZMColorSet& colors)
        : bitmap_(bitmap), c_(bitmap->Canvas()), colors_(colors), w_(bitmap->Width()), h_(bitmap->Height()),
          mid_(h_ / 2), amp_(h_ / 3)
    {
    }

    void Paint()
    {
        // For width 241: x1 = 51, x2 = 105, selection from xs = 120 to xe = 210.
        const int x1 = part(1.7, w_), x2 = part(3.5, w_), xs = 4 * w_ / 8, xe = 7 * w_ / 8;
        c_->Brush()->SetStyle(bsSolid);
        c_->Brush()->SetColor(color(Background));
        c_->FillRect({0, 0, w_, h_});
        drawGrid();
        // The range tint is drawn right after the grid, so the waveforms and flags are drawn over
        // it; right edge x2 + 1 makes x2 inclusive.
        BlendRect(bitmap_, x1, 5, part(3.5, w_, 1), h_ - 5, color(RangeMarker), 245);
        drawMarkerFlags(x1, x2);
        pen(MarkerBorder, psDot);
        line(x1, 5, x1, h_ - 5);
        line(x2, 5, x2, h_ - 5);
        pen(CenterLine);
        line(0, mid_, w_, mid_);
        pen(AnalogWaveform);
        c_->MoveTo(0, mid_);
        for (int x = 0; x < w_; ++x)
            c_->LineTo(x, wave(x));
        drawDigitalBars(0, 15);
        pen(CenterLine);
        // Redraws the centre line and wave inside the selection so they are not covered by the
        // bars drawn before.
        line(xs, mid_, xe + 1, mid_);
        pen(Boundary);
        // Boundary rows at a sixteenth of the height from each edge: 11 and 173 for height 185.
        line(0, h_ / 16, w_, h_ / 16);
        line(0, 15 * h_ / 16, w_, 15 * h_ / 16);
        pen(AnalogWaveform);
        c_->MoveTo(xs, wave(xs));
        for (int x = xs; x <= xe; ++x)
            c_->LineTo(x, wave(x));
        drawDigitalBars(8, 14);
        drawSelectionFlags(xs, xe);
        drawCursor();
        // The selection tint comes after the cursor but before the play cursor and caption, so
        // those two stay untinted.
        BlendRect(bitmap_, xs, 5, xe + 1, h_ - 5, color(Select), 100);
        pen(PlayCursor);
        // Play cursor at a sixteenth of the width: x = 15 for width 241.
        const int play = part(0.5, w_);
        line(play, 1, play, h_ - 1);
        drawMarkerCaption();
    }

private:
    TColor color(Element e) const { return colors_[static_cast<std::size_t>(e)]; }
    void pen(Element e, TPenStyle style = psSolid)
    {
        c_->Pen()->SetColor(color(e));
        c_->Pen()->SetStyle(style);
        c_->Pen()->SetWidth(1);
    }
    void line(int x1, int y1, int x2, int y2)
    {
        c_->MoveTo(x1, y1);
        c_->LineTo(x2, y2);
    }
    // A horizontal line on the row and the mirrored row at the bottom.
    void twoRows(int row, int from, int to)
    {
        line(from, row, to, row);
        line(from, h_ - row - 1, to, h_ - row - 1);
    }
    // Two periods across the width; x = 0 gives row 92, and x near 30 gives about 153, so the
    // first lobe goes down.
    int wave(int x) const { return static_cast<int>(std::sin(x * kTwoPi * 2 / w_) * amp_ + mid_); }

    void drawGrid()
    {
        pen(Grid, psDot);
        for (int i = 1; i <= 7; ++i) {
            line(w_ * i / 8, 0, w_ * i / 8, h_);
            line(0, i * h_ / 8, w_, i * h_ / 8);
        }
    }

    void drawMarkerFlags(int x1, int x2)
    {
        pen(MarkerBorder);
        for (int r = 0; r <= 3; ++r) {
            // Flags narrow from 5 pixels in row 0 to 2 in row 3, pointing into the range from both
            // markers, mirrored at the bottom.
            twoRows(r, x1, part(1.7, w_, 4 - r));
            twoRows(r, x2, part(3.5, w_, -(4 - r)));
        }
    }

    void drawDigitalBars(int first, int last)
    {
        c_->Brush()->SetStyle(bsSolid);
        c_->Brush()->SetColor(color(DigitalWaveform));
        for (int s = first; s <= last; ++s) {
            const double v = std::sin(s * kTwoPi * 2 / 16) * amp_ + mid_;
            // Bar s sits at about w·s/16, where the sine argument equals the wave's, so each bar
            // lands on the analog curve.
            const int x = (w_ * s / 8) / 2;
            c_->FillRect({x - 2, static_cast<int>(v - 2), x + 3, static_cast<int>(v + 3)});
        }
    }

    void drawSelectionFlags(int xs, int xe)
    {
        pen(Cursor);
        for (int j = 0; j <= 3; ++j) {
            twoRows(j, xs, xs - j + 4);
            twoRows(j, xe, xe + j - 4);
        }
        // Background colour blanks the strip between the two selection flags in the top three rows
        // and their mirrors.
        pen(Background);
        for (int j = 0; j <= 2; ++j)
            twoRows(j, xs - j + 4, xe + j - 3);
    }

    void drawCursor()
    {
        pen(Cursor);
        for (int j = 0; j <= 3; ++j)
            twoRows(j, part(1.2, w_, -(3 - j)), part(1.2, w_, 4 - j));
        const int xc = part(1.2, w_);
        // Dashed vertical line of 2-pixel dashes, one every 3 rows.
        for (int y = 3; y < h_ - 3; y += 3)
            line(xc, y, xc, y + 1);
    }

    void drawMarkerCaption()
    {
        c_->Font()->SetSize(-8);
        c_->Font()->SetColor(color(Marker));
        // Clear brush gives the text no background box; solid is restored for later fills.
        c_->Brush()->SetStyle(bsClear);
        c_->TextOut(part(1.7, w_, 1), 6, "Marker");
        c_->Brush()->SetStyle(bsSolid);
    }

    TBitmap* bitmap_;
    TCanvas* c_;
    const TKZMColorSet& colors_;
    int w_, h_, mid_, amp_;
};

} // namespace

// Clips to the bitmap, then reads four bytes per pixel in blue, green, red order; alpha 100 gives
// a ≈ 0.392, so a channel of 200 mixed with 0 becomes 121. The fourth byte is set to 255.
void BlendRect(TBitmap* bitmap, int left, int top, int right, int bottom, TColor color, int alpha)
{
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, bitmap->Width()), bottom = std::min(bottom, bitmap->Height());
    const double a = std::clamp(alpha, 0, 255) / 255.0;
    const TColor rgb = ColorToRGB(color);
    const int parts[3] = {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
    for (int y = top; y < bottom; ++y) {
        unsigned char* row = bitmap->ScanLine(y);
        for (int x = left; x < right; ++x) {
            unsigned char* pixel = row + 4 * x;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<unsigned char>(pixel[channel] * (1 - a) + parts[channel] * a);
            pixel[3] = 255;
        }
    }
}

void PaintColorLinksPreview(TBitmap* bitmap, const TKZMColorSet& colors)
{
    // A null or empty bitmap is left without drawing.
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    PreviewPainter(bitmap, colors).Paint();
}
