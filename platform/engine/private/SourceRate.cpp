#include "platform/engine/private/SourceRate.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kzm::transcode {

namespace {

// The fastest rate a stream's pictures really come at: a stated rate above it is its clock's
// (a Matroska file's 1000 a second, a recorder's 90000).
constexpr double kFastestRealRate = 240.0;
// How far an average may lie from a common rate and still be taken as it.
constexpr double kCommonRateSpread = 0.005;
// How far a stream's average, or its pictures' measured rate, may lie off the rate it states and
// still be taken as that rate: the average of a stream whose times wander is a hair off either way.
constexpr double kOffItsRate = 0.01;

constexpr AVRational kCommonRates[] = {{24000, 1001}, {24, 1},        {25, 1},       {30000, 1001}, {30, 1},
                                       {48, 1},       {50, 1},        {60000, 1001}, {60, 1},       {90, 1},
                                       {100, 1},      {120000, 1001}, {120, 1},      {144, 1},      {240, 1}};

bool isReal(AVRational rate) { return rate.num > 0 && rate.den > 0 && av_q2d(rate) <= kFastestRealRate; }

// The common rate nearest `fps`, where one lies within the spread; else `fps` itself.
AVRational commonRateNear(double fps)
{
    auto offBy = [fps](AVRational common) { return std::fabs(fps / av_q2d(common) - 1.0); };
    const AVRational* nearest = std::min_element(std::begin(kCommonRates), std::end(kCommonRates),
                                                 [&](AVRational a, AVRational b) { return offBy(a) < offBy(b); });
    return offBy(*nearest) <= kCommonRateSpread ? *nearest : av_d2q(fps, 1 << 16);
}

} // namespace

AVRational sourceFrameRate(const AVStream* stream, double measuredRate)
{
    const AVRational stated = stream->r_frame_rate;
    const AVRational average = stream->avg_frame_rate;
    AVRational rate{25, 1};
    if (!isReal(average))
        rate = isReal(stated) ? stated : rate;
    else if (isReal(stated) && av_q2d(stated) >= av_q2d(average) * (1.0 - kOffItsRate))
        rate = stated;
    else
        rate = commonRateNear(av_q2d(average));
    const bool measuredFaster = measuredRate <= kFastestRealRate && measuredRate > av_q2d(rate) * (1.0 + kOffItsRate);
    return measuredFaster ? commonRateNear(measuredRate) : rate;
}

} // namespace kzm::transcode
