#include "platform/engine/private/SourceRate.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kzm::transcode {

namespace {

// The fastest rate a stream states for its pictures: a stated rate above it is its clock's
// (a Matroska file's 1000 a second, a recorder's 90000).
constexpr double kFastestStatedRate = 240.0;
// The fastest rate pictures counted or measured over their own times may come at: a millisecond
// apart, the finest an FLV file's clock holds. An average or a measure is no clock's rate, so a
// source faster than any stated rate is taken at its own.
constexpr double kFastestCountedRate = 1000.0;
// How far an average may lie from a common rate and still be taken as it.
constexpr double kCommonRateSpread = 0.005;
// How far a stream's average, or its pictures' measured rate, may lie off the rate it states and
// still be taken as that rate: the average of a stream whose times wander is a hair off either way.
constexpr double kOffItsRate = 0.01;

constexpr AVRational kCommonRates[] = {{24000, 1001}, {24, 1},        {25, 1},       {30000, 1001}, {30, 1},
                                       {48, 1},       {50, 1},        {60000, 1001}, {60, 1},       {90, 1},
                                       {100, 1},      {120000, 1001}, {120, 1},      {144, 1},      {240, 1}};

bool isRate(AVRational rate, double fastest) { return rate.num > 0 && rate.den > 0 && av_q2d(rate) <= fastest; }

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
    const bool statesARate = isRate(stated, kFastestStatedRate);
    if (!isRate(average, kFastestCountedRate))
        rate = statesARate ? stated : rate;
    else if (statesARate && av_q2d(stated) >= av_q2d(average) * (1.0 - kOffItsRate))
        rate = stated;
    else
        rate = commonRateNear(av_q2d(average));
    // The fastest run comes at the average at least: a measure below it missed pictures that
    // tell no time of their own (a program stream's reference pictures).
    const bool measured =
        measuredRate > 0 && measuredRate <= kFastestCountedRate &&
        !(isRate(average, kFastestCountedRate) && measuredRate < av_q2d(average) * (1.0 - kOffItsRate));
    const bool measuredOtherwise = measured && std::fabs(measuredRate / av_q2d(rate) - 1.0) > kOffItsRate;
    return measuredOtherwise ? commonRateNear(measuredRate) : rate;
}

} // namespace kzm::transcode
