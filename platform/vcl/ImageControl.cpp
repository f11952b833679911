/*
 * Paints a TPicture into the control at the rectangle DestRect picks. It keeps the graphic's
 * transparency equal to the control's Transparent both when the picture changes and before each
 * paint.
 */
#include "platform/vcl/ImageControl.h"

TImage::TImage(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(Left(), Top(), 105, 105);
    picture_.OnChange = [this](TObject*) { pictureChanged(); };
}

// Unhooked first, so no change of the picture reaches pictureChanged after this destructor body.
TImage::~TImage() { picture_.OnChange = nullptr; }

void TImage::SetPicture(const TPicture* picture) { picture_.Assign(picture); }

void TImage::SetStretch(bool stretch)
{
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    Invalidate();
}

void TImage::SetCenter(bool center)
{
    if (center_ == center)
        return;
    center_ = center;
    Invalidate();
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    pictureChanged();
}

TRect TImage::DestRect() const
{
    const int w = picture_.Width(), h = picture_.Height();
    if (w <= 0 || h <= 0)
        return {};
    if (stretch_)
        return ClientRect();
    if (center_) {
        // A 40×20 picture in a 100×50 control goes to (30, 15, 70, 35); a picture larger than the
        // control gets negative offsets and is cut evenly on both sides.
        const int left = (ClientWidth() - w) / 2, top = (ClientHeight() - h) / 2;
        return {left, top, left + w, top + h};
    }
    return {0, 0, w, h};
}

void TImage::Paint()
{
    TGraphic* graphic = picture_.Graphic();
    const TRect dest = DestRect();
    if (!graphic || dest.IsEmpty())
        return;
    if (graphic->Transparent() != transparent_)
        graphic->SetTransparent(transparent_);
    Canvas()->StretchDraw(dest, graphic);
}

void TImage::pictureChanged()
{
    if (TGraphic* graphic = picture_.Graphic(); graphic && graphic->Transparent() != transparent_)
        graphic->SetTransparent(transparent_);
    Invalidate();
}
