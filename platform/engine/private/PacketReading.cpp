#include "platform/engine/private/PacketReading.h"

#include "platform/engine/private/InputFormats.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kzm::transcode {

namespace {

// Samples lost one after another that are passed over before reading gives up: more than a
// fragment's run of sound, few enough to be tried at once where nothing follows them.
constexpr int kMostLostSamplesInARow = 4096;

} // namespace

int readPacketPastLostSamples(AVFormatContext* context, AVPacket* packet)
{
    int rc = av_read_frame(context, packet);
    if (rc >= 0 || !isMp4Family(context->iformat))
        return rc;
    for (int lost = 1; rc < 0 && rc != AVERROR_EXIT && lost < kMostLostSamplesInARow; ++lost)
        rc = av_read_frame(context, packet);
    return rc;
}

} // namespace kzm::transcode
