/*
 * Counts lost samples per stream index and judges whether the losses exceed what one torn write
 * explains.
 */
#include "platform/engine/private/LostSamples.h"

#include "platform/engine/private/MediaStreams.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>

namespace kzm::transcode {

LostSamples::LostSamples(const AVFormatContext* opened) : lost_(opened->nb_streams) {}

void LostSamples::lose(const AVStream* stream) { ++lost_[unsigned(stream->index)]; }

bool LostSamples::moreThanAWrite(const AVFormatContext* opened) const
{
    int pictures = 0, mostOfAStream = 0;
    bool anyPictures = false;
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        if (!isMediaStream(opened->streams[s]))
            continue;
        const bool video = opened->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        anyPictures = anyPictures || video;
        pictures += video ? lost_[s] : 0;
        mostOfAStream = std::max(mostOfAStream, lost_[s]);
    }
    // Example: with video, two lost pictures give true however much sound was lost; without video,
    // one stream with two lost packets gives true; streams that are not media are never counted.
    return (anyPictures ? pictures : mostOfAStream) > 1;
}

} // namespace kzm::transcode
