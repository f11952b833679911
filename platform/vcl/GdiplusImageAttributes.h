#pragma once
// How a picture's colours change while it is drawn: a 5 x 5 colour matrix applied to each
// pixel as the row (red, green, blue, alpha, 1), components from 0 to 1, not premultiplied.
// A matrix that only scales alpha draws at that opacity.
#include "platform/vcl/GdiplusTypes.h"

namespace Gdiplus {

struct ColorMatrix {
    REAL m[5][5];
};

enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
enum ColorAdjustType {
    ColorAdjustTypeDefault,
    ColorAdjustTypeBitmap,
    ColorAdjustTypeBrush,
    ColorAdjustTypePen,
    ColorAdjustTypeText,
    ColorAdjustTypeCount,
    ColorAdjustTypeAny
};

class ImageAttributes {
public:
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }
    // Pictures drawn with these attributes take the matrix (one matrix for every adjust
    // type; the gray flags are not supported and refused).
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    bool HasColorMatrix() const { return hasMatrix_; }
    const ColorMatrix& Matrix() const { return matrix_; }
    // The alpha factor when the matrix only scales alpha; negative otherwise.
    REAL AlphaScaleOnly() const;
    Status GetLastStatus() const { return Ok; }

private:
    ColorMatrix matrix_{};
    bool hasMatrix_ = false;
};

} // namespace Gdiplus
