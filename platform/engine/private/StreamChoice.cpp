/*
 * Chooses the streams a source is read from: a video stream that is no attached picture, and the
 * n-th sound track.
 */
#include "platform/engine/private/StreamChoice.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kzm::transcode {

bool isCoverPicture(const AVStream* stream) { return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }

int videoStreamOf(const AVFormatContext* context, const AVCodec** decoder)
{
    auto* searched = const_cast<AVFormatContext*>(context); // av_find_best_stream only reads it
    const int best = av_find_best_stream(searched, AVMEDIA_TYPE_VIDEO, -1, -1, decoder, 0);
    // The best stream is kept unless it is a cover; then each non-cover video stream, in order, is
    // asked for by number, and the first one accepted (with a decoder, where one is wanted) is
    // returned.
    if (best < 0 || !isCoverPicture(context->streams[best]))
        return best;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !isCoverPicture(context->streams[i])) {
            const int found = av_find_best_stream(searched, AVMEDIA_TYPE_VIDEO, int(i), -1, decoder, 0);
            if (found >= 0)
                return found;
        }
    return -1;
}

int soundTrackOf(const AVFormatContext* context, int n)
{
    for (unsigned i = 0, counted = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        // A sound stream with no sample rate is not counted. With streams of sound at 0 Hz, video,
        // and sound at 48000 Hz, n = 0 gives 2.
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_rate > 0 && counted++ == unsigned(n))
            return int(i);
    }
    return -1;
}

} // namespace kzm::transcode
