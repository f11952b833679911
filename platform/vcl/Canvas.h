#pragma once
// A drawing surface with the class library's state: font, pen, brush, pen position,
// copy mode, and the device state that the window system's drawing calls use
// (background colour and mode, text colour, clip rectangle, origin).
// Coordinates are logical: the device point is the logical point plus Origin().
#include "platform/vcl/Classes.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QRegion;
class TGraphic;
class TCanvas;

// A device context of the window system's drawing calls is a canvas.
using HDC = TCanvas*;

// Raster operations of block copies (CopyMode, BitBlt).
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode SRCCOPY = cmSrcCopy;
constexpr TCopyMode SRCPAINT = cmSrcPaint;
constexpr TCopyMode SRCAND = cmSrcAnd;
constexpr TCopyMode SRCINVERT = cmSrcInvert;
constexpr TCopyMode NOTSRCCOPY = cmNotSrcCopy;
constexpr TCopyMode DSTINVERT = cmDstInvert;
constexpr TCopyMode BLACKNESS = cmBlackness;
constexpr TCopyMode WHITENESS = cmWhiteness;

// Background modes of text output.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 0x0002;
constexpr unsigned ETO_CLIPPED = 0x0004;

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* Font() { return &font_; }
    TPen* Pen() { return &pen_; }
    TBrush* Brush() { return &brush_; }
    const TFont* Font() const { return &font_; }
    const TPen* Pen() const { return &pen_; }
    const TBrush* Brush() const { return &brush_; }
    // Copies the attributes (the class library's "Canvas->Font = font").
    void SetFont(const TFont* font) { font_.Assign(font); }

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(const TPoint& p) { penPos_ = p; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
    // The device context of the window system's calls.
    HDC Handle() { return this; }
    // True while the canvas has pixels to draw on.
    bool HandleAllocated() const;

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Line from the pen position to (x, y), the end point excluded; the pen moves there.
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
    // Counter-clockwise from the radial through (x3, y3) to the radial through (x4, y4).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Brush fill of the rectangle, the pen not used.
    void FillRect(const TRect& r);
    // One-pixel frame in the brush colour.
    void FrameRect(const TRect& r);
    // Dotted focus frame (inverting).
    void DrawFocusRect(const TRect& r);

    // Text at (x, y) = top-left; the pen position moves to the text's end.
    void TextOut(int x, int y, const std::string& text);
    // Text at (x, y) clipped to the rectangle, which is first filled unless the brush is clear.
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    // The window system's DrawText: the flags above; the text height is the result.
    // With DT_CALCRECT the rectangle's right and bottom are set and nothing is drawn.
    int DrawText(const std::string& text, TRect& r, unsigned flags);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    TSize TextExtent(const std::string& text) const;

    // Pictures: Draw at the point in the picture's size, StretchDraw into the rectangle.
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Copies the source's rectangle into the destination rectangle with CopyMode.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

    // Pixel colour as 0x00BBGGRR; clNone outside the surface.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // The logical rectangle drawing reaches: the clip's bounds, else the whole surface.
    TRect ClipRect() const;
    void SetClipRect(const TRect& logical);
    void ResetClip();
    // The clip as a region in logical coordinates; false (and region untouched) while
    // drawing reaches the whole surface. SetClipRegion(null) removes the clip.
    bool ClipRegion(QRegion* logical) const;
    void SetClipRegion(const QRegion* logical);
    TPoint Origin() const { return origin_; }
    void SetOrigin(const TPoint& deviceOffset) { origin_ = deviceOffset; }

    // Device state of the window system's calls (kept in step with Brush and Font as
    // the class library does: a brush change sets the background, a font change the
    // text colour).
    TColor BkColor() const { return bkColor_; }
    TColor SetBkColor(TColor color);
    int BkMode() const { return bkMode_; }
    int SetBkMode(int mode);
    TColor TextColor() const { return textColor_; }
    TColor SetTextColor(TColor color);

    // Saves the state (objects, pen position, copy mode, device state, clip); the result
    // is the level to restore; RestoreState(-1) restores the last one.
    int SaveState();
    bool RestoreState(int level);

    // The pixels drawn on; null while the canvas has none.
    virtual QImage* Surface() const = 0;
    // Called after every drawing operation (a window's canvas shows the change).
    virtual void Changed() {}

private:
    struct SavedState;
    void SyncBrush();
    void SyncFont();
    // Draws a shape with the pen and brush into the box from (left, top) to (right,
    // bottom), both exclusive; nothing for an empty box.
    template <class Shape>
    void DrawInBox(int left, int top, int right, int bottom, Shape&& draw);

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    TCopyMode copyMode_ = cmSrcCopy;
    TColor bkColor_ = clWhite;
    int bkMode_ = OPAQUE;
    TColor textColor_ = clWindowText;
    std::unique_ptr<QRegion> clip_; // device coordinates
    TPoint origin_;
    std::vector<SavedState> saved_;
};

// A canvas over a picture that another object owns (a control's back buffer).
class TImageCanvas : public TCanvas {
public:
    explicit TImageCanvas(QImage* surface = nullptr) : surface_(surface) {}
    void SetSurface(QImage* surface) { surface_ = surface; }
    QImage* Surface() const override { return surface_; }

private:
    QImage* surface_;
};
