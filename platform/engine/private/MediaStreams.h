#pragma once
// The streams of a file that hold its media, as the span's measure takes them: sound, and
// pictures other than a cover picture (private to the engine).
struct AVFormatContext;
struct AVStream;

namespace kzm::transcode {

bool isMediaStream(const AVStream* stream);
// Whether `context` has any media stream; any of pictures.
bool holdsMedia(const AVFormatContext* context);
bool holdsPictures(const AVFormatContext* context);

} // namespace kzm::transcode
