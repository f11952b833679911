#pragma once
// Pictures with an alpha channel: a PNG graphic and an image list of PNG pictures. Both
// keep every pixel's alpha from loading to drawing, and give each picture back as PNG.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <memory>

class QImage;

class TspPngImage : public TGraphic {
public:
    TspPngImage();
    ~TspPngImage() override;

    int Width() const override;
    int Height() const override;
    // A new area is transparent; the old pixels stay at the top-left corner.
    void SetWidth(int width) override { SetSize(width, Height()); }
    void SetHeight(int height) override { SetSize(Width(), height); }
    void SetSize(int width, int height);
    // Blends the picture, stretched into the rectangle, over what the canvas holds.
    void Draw(TCanvas* canvas, const TRect& r) override;
    // Reads a PNG (or any picture format Qt reads); pictures above the layer's size
    // limit are refused before their pixels are decoded.
    bool LoadFromStream(TStream& stream) override;
    // Writes a PNG.
    bool SaveToStream(TStream& stream) const override;
    // Another PNG image or a bitmap: its pixels (a bitmap's alpha byte included); null:
    // empty.
    void Assign(const TPersistent* source) override;

    // Premultiplied ARGB pixels; for the skin layer's own drawing and tests.
    const QImage& Picture() const { return *image_; }
    void SetPicture(const QImage& picture);

private:
    std::unique_ptr<QImage> image_;
};

class TspPngImageList : public TCustomImageList {
public:
    explicit TspPngImageList(TComponent* owner) : TCustomImageList(owner) {}

    // Adds the picture (cut into images of the list's size when wider); the index of the
    // first image added, -1 when nothing could be read.
    int AddPng(TStream& stream);
    int AddPngImage(const TspPngImage* image);
    // Writes the picture at the index as PNG at the stream's position; false for an
    // index outside the list.
    bool SavePngToStream(int index, TStream& stream) const;
    // The picture at the index into the image; false for an index outside the list.
    bool GetPngImage(int index, TspPngImage* image) const;
};
