#pragma once
// The demuxer the span's measure opens of its own on the file it measures, and which of the
// streams of the demuxer the file was opened with each of its streams is (private to the
// engine).
#include "platform/engine/private/SourceSpan.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVInputFormat;

namespace kzm::transcode {

// A demuxer of the measure's own on the file, whose reading reports the part of the file
// read and stops when that is answered by a cancel (the demuxer's own seeks read too).
class MeasureReading {
public:
    MeasureReading(const std::string& path, const AVInputFormat* format, const MeasureProgress& progress);
    ~MeasureReading();
    MeasureReading(const MeasureReading&) = delete;
    MeasureReading& operator=(const MeasureReading&) = delete;

    AVFormatContext* context() const { return context_; }
    bool cancelled() const { return cancelled_; }
    std::int64_t size() const { return size_; }

    // Places reading at or before `seconds` of the file's clock, where the demuxer can (one
    // just opened reads from the start).
    void seekTo(double seconds);

private:
    // Progress is told at most this often (microseconds).
    static constexpr std::int64_t kReportEveryUs = 100000;

    static int interrupt(void* opaque);

    const MeasureProgress& progress_;
    AVFormatContext* context_ = nullptr;
    std::int64_t size_ = -1;
    bool cancelled_ = false;
    std::int64_t lastReportUs_ = 0;
};

// The stream of `opened` that stream `index` of `reading` (another demuxer on the same file,
// which may make its streams in another order as it meets them) is: of the same kind, the one
// of the same id, else the one counted the same among those of its kind; -1 for none.
int openedIndexOf(const AVFormatContext* opened, const AVFormatContext* reading, int index);

} // namespace kzm::transcode
