/*
 * Turns a stream's display-matrix angle into a clockwise quarter turn.
 */
#include "platform/engine/private/DisplayRotation.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace kzm {

int displayRotation(const AVStream* stream)
{
    const auto* matrix =
        reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // The matrix's angle counts counter-clockwise.
    const double clockwise = -av_display_rotation_get(matrix);
    // A matrix that gives no finite angle counts as no turn.
    if (!std::isfinite(clockwise))
        return 0;
    // Folds the angle into [0, 360): -90 becomes 270, and 359.5 lies within a degree of 360, so it
    // returns 0.
    const double turn = clockwise - 360.0 * std::floor(clockwise / 360.0);
    for (int right : {0, 90, 180, 270, 360})
        if (std::fabs(turn - right) < 1.0)
            return right % 360;
    return 0;
}

} // namespace kzm
