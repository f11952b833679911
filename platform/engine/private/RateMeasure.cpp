#include "platform/engine/private/RateMeasure.h"

#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>
#include <cmath>

namespace kzm::transcode {

namespace {

// The fewest pictures a rate is measured over, and the part of a second's worth of them
// it is measured over: enough that a recorder's wander of a millisecond or two moves it by less
// than the spread of a common rate.
constexpr std::size_t kFewestPicturesForARate = 8;

} // namespace

double fastestRateOverASecond(std::vector<std::int64_t> times, double secondsPerTick)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() <= kFewestPicturesForARate || times.back() <= times.front())
        return 0;
    const double average = double(times.size() - 1) / (double(times.back() - times.front()) * secondsPerTick);
    const std::size_t run =
        std::clamp<std::size_t>(std::size_t(std::lround(average)), kFewestPicturesForARate, times.size() - 1);
    double fastest = 0;
    for (std::size_t i = 0; i + run < times.size(); ++i)
        fastest = std::max(fastest, double(run) / (double(times[i + run] - times[i]) * secondsPerTick));
    return fastest;
}

void takeIndexedRates(const AVFormatContext* opened, const std::vector<std::vector<std::int64_t>>& indexedTimes,
                      SourceSpan& span)
{
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        const AVStream* stream = opened->streams[s];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || s >= span.streams.size())
            continue;
        const double indexed = fastestRateOverASecond(indexedTimes[s], av_q2d(stream->time_base));
        span.streams[s].pictureRate = std::max(span.streams[s].pictureRate, indexed);
    }
}

} // namespace kzm::transcode
