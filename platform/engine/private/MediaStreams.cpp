/*
 * Sorts a file's streams into media and not: sound counts, and so does video unless isCoverPicture
 * marks it, and both whole-file tests build on isMediaStream.
 */
#include "platform/engine/private/MediaStreams.h"

#include "platform/engine/private/StreamChoice.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>

namespace kzm::transcode {

bool isMediaStream(const AVStream* stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !isCoverPicture(stream)) || type == AVMEDIA_TYPE_AUDIO;
}

bool holdsMedia(const AVFormatContext* context)
{
    // With no streams (nb_streams 0), the answer is false.
    return std::any_of(context->streams, context->streams + context->nb_streams, isMediaStream);
}

bool holdsPictures(const AVFormatContext* context)
{
    // A file whose only video stream is a cover picture answers false here, but holdsMedia can
    // still answer true for its sound.
    return std::any_of(context->streams, context->streams + context->nb_streams, [](const AVStream* stream) {
        return isMediaStream(stream) && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    });
}

} // namespace kzm::transcode
