#include "platform/engine/private/HeaderEnd.h"

#include "platform/engine/private/TranscodeFFmpeg.h"

#include <cmath>
#include <cstring>

namespace kzm::transcode {

namespace {

// The demuxer whose header states where the media ends on the file's clock, not a length: an
// FLV file's "duration", whose clock starts late where B-frames delay the first picture.
constexpr const char* kDemuxerStatingItsEnd = "flv";

bool statesItsEnd(const AVFormatContext* context)
{
    return std::strcmp(context->iformat->name, kDemuxerStatingItsEnd) == 0;
}

} // namespace

double startOf(const AVFormatContext* context)
{
    return context->start_time != AV_NOPTS_VALUE ? double(context->start_time) / AV_TIME_BASE : 0.0;
}

double statedEnd(const AVFormatContext* context, double seconds)
{
    return statesItsEnd(context) ? seconds : startOf(context) + seconds;
}

double headerEnd(const AVFormatContext* context)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return std::nan("");
    return statedEnd(context, double(context->duration) / AV_TIME_BASE);
}

} // namespace kzm::transcode
