/*
 * Keeps one colour matrix for every adjust type and reports whether it is a plain alpha factor,
 * which the image-drawing code then applies as opacity.
 */
#include "platform/vcl/GdiplusImageAttributes.h"

namespace Gdiplus {

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType)
{
    // A null matrix or either gray flag is refused and leaves any earlier matrix in place.
    if (!matrix || flags != ColorMatrixFlagsDefault)
        return InvalidParameter;
    matrix_ = *matrix;
    hasMatrix_ = true;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType)
{
    hasMatrix_ = false;
    return Ok;
}

REAL ImageAttributes::AlphaScaleOnly() const
{
    if (!hasMatrix_)
        return 1;
    // Every entry of the first four columns except alpha's own factor must match the identity, so
    // row 4 must add nothing.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (row == 3 && col == 3)
                continue;
            // The last column is never read: the result has four components.
            if (col == 4)
                continue;
            const REAL identity = row == col ? 1.0f : 0.0f;
            if (matrix_.m[row][col] != identity)
                return -1;
        }
    }
    // For example, m[3][3] = 0.5 gives 0.5, but -0.5 gives -1, which counts as not a plain scale.
    return matrix_.m[3][3] < 0 ? -1 : matrix_.m[3][3];
}

} // namespace Gdiplus
