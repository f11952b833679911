#pragma once
// Pictures: the abstract graphic, the 32-bit bitmap and the picture holder.
// Loading and saving report failures as false; nothing is raised.
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Streams.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;
class TBitmap;

// A bitmap handle of the window system's calls is the bitmap itself.
using HBITMAP = TBitmap*;

class TGraphic : public TPersistent {
public:
    TGraphic();
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // Draws the whole picture stretched into the rectangle of the canvas.
    virtual void Draw(TCanvas* canvas, const TRect& r) = 0;
    virtual bool LoadFromStream(TStream& stream) = 0;
    virtual bool SaveToStream(TStream& stream) const = 0;
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

    TNotifyEvent OnChange;

    // A number no other graphic and no earlier state of this one carries: every change
    // (a load, an assignment, a new size) takes a new one, so a picture derived from the
    // graphic can be kept under it. Pixels written through the canvas or the scan lines
    // are not counted: a graphic that others derive pictures from is replaced, not drawn on.
    std::uint64_t ChangeStamp() const { return changeStamp_; }

protected:
    void Changed();

private:
    bool transparent_ = false;
    std::uint64_t changeStamp_;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// Pixels are always stored as 32 bits (blue, green, red, alpha byte, top row first
// through ScanLine); PixelFormat is kept as an attribute. A new or enlarged area is white.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int width) override { SetSize(width, Height()); }
    void SetHeight(int height) override { SetSize(Width(), height); }
    // Keeps the old pixels at the top-left corner.
    void SetSize(int width, int height);
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }
    // Row y of 4-byte pixels (blue, green, red, alpha); null outside the picture.
    unsigned char* ScanLine(int y);
    const unsigned char* ScanLine(int y) const;

    // The colour that transparent drawing leaves out: with tmAuto the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

    TCanvas* Canvas();
    HBITMAP Handle() { return this; }

    void Draw(TCanvas* canvas, const TRect& r) override;
    // Reads a BMP (or any picture format Qt reads); writes a 32-bit BMP.
    bool LoadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) const override;
    // Another bitmap: its pixels and attributes; another graphic: drawn onto a bitmap
    // of its size; null: empty.
    void Assign(const TPersistent* source) override;

    QImage* Surface() const { return image_.get(); }

private:
    class BitmapCanvas;
    std::unique_ptr<QImage> image_;
    std::unique_ptr<BitmapCanvas> canvas_;
    TPixelFormat pixelFormat_ = pfDevice;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
};

// Holds one graphic (owned); LoadFromFile reads BMP, PNG, JPEG, GIF into a bitmap.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return graphic_.get(); }
    // Stores a copy of the graphic (a bitmap copy for any graphic); null empties.
    void SetGraphic(const TGraphic* graphic);
    // The graphic as a bitmap, replacing any other graphic by an empty bitmap.
    TBitmap* Bitmap();
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};
