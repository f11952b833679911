#pragma once
// Reference-counted holders of one picture that several owners share (a button's icon,
// an item's picture). The creator holds the first reference; the last Release frees
// the container and its picture.
#include "platform/skin/SkinPngImage.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A picture over a 32-bit ARGB bitmap of the anti-aliasing interface, drawn with it and
// resized by bilinear resampling. Streams, clipboard and palettes do nothing.
class TGdiplusGraphic : public TGraphic {
public:
    TGdiplusGraphic();
    ~TGdiplusGraphic() override;

    int Width() const override;
    int Height() const override;
    // A new bitmap of the size with the old picture stretched into it; nothing without
    // a bitmap or for a negative size.
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Empty() const override { return Width() == 0 || Height() == 0; }
    void Draw(TCanvas* canvas, const TRect& r) override;
    bool LoadFromStream(TStream&) override { return false; }
    bool SaveToStream(TStream&) const override { return false; }
    void SetPalette(void*) {}

    // Takes the bitmap (the graphic owns it from now on).
    void SetGdiplusBitmap(Gdiplus::Bitmap* bitmap);
    Gdiplus::Bitmap* GetGdiplusBitmap() const { return bitmap_.get(); }

private:
    void resize(int width, int height);
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

class UcpGraphicContainer {
public:
    virtual ~UcpGraphicContainer() = default;
    UcpGraphicContainer(const UcpGraphicContainer&) = delete;
    UcpGraphicContainer& operator=(const UcpGraphicContainer&) = delete;

    virtual TGraphic* GetGraphic() const = 0;
    int AddRef() { return ++count_; }
    // Frees the container when the last reference goes; the count left.
    int Release();
    int RefCount() const { return count_; }

    // Every holder that listens hears each change of the picture; a holder that lets
    // the container go removes itself first.
    void AddChangeListener(const void* holder, std::function<void()> listener);
    void RemoveChangeListener(const void* holder);

protected:
    UcpGraphicContainer() = default;
    // Routes the picture's change event to the listeners.
    void BindGraphicChanges(TGraphic* graphic);

private:
    int count_ = 1;
    std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

class UcpBitmapContainer : public UcpGraphicContainer {
public:
    UcpBitmapContainer() : bitmap_(std::make_unique<TBitmap>()) { BindGraphicChanges(bitmap_.get()); }
    TGraphic* GetGraphic() const override { return bitmap_.get(); }
    TBitmap* GetBitmap() const { return bitmap_.get(); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

// Starts as a 0 x 0 picture.
class UcpPngContainer : public UcpGraphicContainer {
public:
    UcpPngContainer() : png_(std::make_unique<TspPngImage>())
    {
        png_->SetSize(0, 0);
        BindGraphicChanges(png_.get());
    }
    TGraphic* GetGraphic() const override { return png_.get(); }
    TspPngImage* GetPngImage() const { return png_.get(); }

private:
    std::unique_ptr<TspPngImage> png_;
};

class UcpGdiplusGraphicContainer : public UcpGraphicContainer {
public:
    UcpGdiplusGraphicContainer() : graphic_(std::make_unique<TGdiplusGraphic>()) { BindGraphicChanges(graphic_.get()); }
    TGraphic* GetGraphic() const override { return graphic_.get(); }
    TGdiplusGraphic* GetGdiplusGraphic() const { return graphic_.get(); }

private:
    std::unique_ptr<TGdiplusGraphic> graphic_;
};
