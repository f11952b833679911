#pragma once
// The pictures of the program's dialogs, drawn rather than stored, and the control
// that shows one.
#include "platform/vcl/Controls.h"

#include <memory>
#include <string>

class TBitmap;

// The message dialog's 48 x 48 icon of a kind (0 warning, 1 error, 2 information,
// 3 confirmation) with premultiplied alpha; null for any other kind.
std::unique_ptr<TBitmap> MessageIcon(int kind);

// The splash window's 500 x 200 product picture.
std::unique_ptr<TBitmap> SplashPicture(const std::string& productName, const std::string& description);

// A picture blended over what lies behind it, at the control's top-left corner.
class TDialogImage : public TGraphicControl {
public:
    explicit TDialogImage(TComponent* owner);
    ~TDialogImage() override;
    // Takes the picture (null: none) and sizes the control to it.
    void SetPicture(std::unique_ptr<TBitmap> picture);
    TBitmap* Picture() const { return picture_.get(); }

protected:
    void Paint() override;

private:
    std::unique_ptr<TBitmap> picture_;
};
