#pragma once
// Where a file's header places its media on the file's clock: where the clock starts and where
// the media the header states ends, as the span's measure and the length take them (private to
// the engine).
struct AVFormatContext;

namespace kzm::transcode {

// Where the file's clock starts, in seconds; 0 where the demuxer tells none.
double startOf(const AVFormatContext* context);
// Where media the header states `seconds` of ends on the file's clock.
double statedEnd(const AVFormatContext* context, double seconds);
// Where the header says the media ends; NaN when it says nothing.
double headerEnd(const AVFormatContext* context);

} // namespace kzm::transcode
