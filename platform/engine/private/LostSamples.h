#pragma once
// The samples an MP4 file's index places beyond the file's end, which the span's measure counts
// (private to the engine).
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace kzm::transcode {

// What a cut took of the samples an MP4 file's index places beyond its end.
class LostSamples {
public:
    explicit LostSamples(const AVFormatContext* opened);

    void lose(const AVStream* stream);
    int of(int index) const { return lost_[unsigned(index)]; }
    const std::vector<int>& ofEachStream() const { return lost_; }
    // More than a torn last write takes: the picture being written, with the sound stored after
    // it (packets of the quiet a few bytes long each); in a file without pictures, the sound
    // packet being written.
    bool moreThanAWrite(const AVFormatContext* opened) const;

private:
    std::vector<int> lost_; // of each stream
};

} // namespace kzm::transcode
