#pragma once
// Reading a demuxer's packets (private to the engine).
struct AVFormatContext;
struct AVPacket;

namespace kzm::transcode {

// The demuxer's next packet, as av_read_frame gives it: 0, or a negative error at the end. An
// MP4 file's demuxer fails each sample its index places beyond the file's end, and goes on to
// the next when asked again: it is asked on, so that a recording torn in a fragment's run of
// sound still gives the pictures stored before it and the sound after them.
int readPacketPastLostSamples(AVFormatContext* context, AVPacket* packet);

} // namespace kzm::transcode
