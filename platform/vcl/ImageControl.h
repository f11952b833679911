#pragma once
// TImage: a graphic control that shows a picture. The picture is drawn at the top-left
// corner in its own size, centred with Center, or stretched over the whole control
// with Stretch; with Transparent the picture's transparent colour lets the parent show
// through. Any change of the picture repaints the control.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture* Picture() { return &picture_; }
    // Copies the picture (its graphic) in.
    void SetPicture(const TPicture* picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // Where the picture is drawn in the control's coordinates (empty without one).
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void pictureChanged();
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};
