#pragma once
// Which of a source's streams are read: one choice for the window's reader and the converter
// (private to the engine).
struct AVCodec;
struct AVFormatContext;
struct AVStream;

namespace kzm::transcode {

// A cover picture: a picture attached to a sound file, which is no video.
bool isCoverPicture(const AVStream* stream);
// The video stream a source's pictures are read from: the best one that is not a cover picture
// (a picture attached to a sound file is no video); with `decoder`, the best one there is a
// decoder for, which it is set to. -1 when there is none.
int videoStreamOf(const AVFormatContext* context, const AVCodec** decoder = nullptr);
// The `n`-th sound track, counted from 0 as the media-file reader lists them; -1 when there is none.
int soundTrackOf(const AVFormatContext* context, int n);

} // namespace kzm::transcode
