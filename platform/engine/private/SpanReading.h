#pragma once
// How the span's measure reads a file for where its media ends: an MP4 file from its index
// and its last samples, any other from near its end or whole (private to the engine).
#include "platform/engine/private/FileHead.h"
#include "platform/engine/private/SourceSpan.h"

#include <optional>
#include <string>

struct AVFormatContext;

namespace kzm::transcode {

// An MP4 file's index places every sample, by decode time; the demuxer stops at each it cannot
// read, in any stream. The file is read from before the first lost sample, or before the
// last sample of the stream that ends first, for the presentation times of the whole samples
// read there: pictures that wait for later ones (B-frames) show after their decode time, by
// seconds in a stream of varying rate.
std::optional<SourceSpan> indexedSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                      const MeasureProgress& progress);
// Any other file of sound alone is read from near its end; one whose clock may restart or jump
// tells nothing of where a time lies: it is read whole, its clock followed on, as is one whose
// header tells no end (a raw stream, timed by its pictures as they are counted), and one of
// pictures, for the rate they come at.
std::optional<SourceSpan> readSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                   const MeasureProgress& progress);

} // namespace kzm::transcode
