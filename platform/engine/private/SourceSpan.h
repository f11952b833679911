#pragma once
// Where a source's media ends, as the file states it and as the file holds it: one measure,
// taken once when the file is first opened and kept for it, used by the media-file reader for
// the length it shows and by the converter for the range it converts (private to the engine).
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct AVFormatContext;
struct AVStream;

namespace kzm::transcode {

// The end of one stream's packets met one after another, by presentation time. The packet
// shown last lasts its own duration; where it tells none, or one shorter than the pictures
// before it were apart (a writer's nominal duration in a stream of varying rate), as long as
// it comes after the one shown before it. (The pictures lost with a cut between the two, as
// B-frames stored after the last, leave a gap that is not its length.)
class StreamEnd {
public:
    // A packet at `ts` lasting `duration` (0: not told), both in ticks of `secondsPerTick`.
    void add(std::int64_t ts, std::int64_t duration, double secondsPerTick);
    bool seen() const { return last_ != INT64_MIN; }
    // Seconds where the packet shown last ends; -HUGE_VAL when none was met.
    double end() const;
    // Seconds that packet lasts: what losing it takes off the stream's end.
    double lastLength() const;

private:
    std::int64_t last_ = INT64_MIN;       // the latest time met
    std::int64_t before_ = INT64_MIN;     // the latest before it
    std::int64_t beforeThat_ = INT64_MIN; // and the one before that
    std::int64_t duration_ = 0;           // told of the packet at `last_`
    double secondsPerTick_ = 0;
};

struct SourceSpan {
    // Seconds on the file's clock. `start`: where the main stream (the video, else the sound)
    // starts; lengths count from there. `statedEnd`: where the finished file says its media
    // ends, NaN when it states nothing (a recording never finished, a format that states no
    // size). `heldEnd`: where the last whole packet of any stream ends, as the file is read in
    // time order; `mainEnd` the same for the main stream; both NaN when not read.
    double start = 0;
    double statedEnd = std::nan("");
    double heldEnd = std::nan("");
    double mainEnd = std::nan("");
    // Where the header places the end, or the demuxer's estimate where it states none: it
    // stands where it agrees with the main stream's end within its last packet (which may hold
    // more than it shows: a sound coder's padding); NaN in a file shorter than it states.
    double headerEnd = std::nan("");
    // Seconds the longest of the streams' last whole packets lasts: what a torn last write
    // may take off the media's end (a slideshow's picture, a long sound packet).
    double lastPacket = 0;
    // Beyond its last whole packets the file lacks more than one packet of each stream: more
    // bytes than those are missing or hold no packet (an MP4 file's index: more samples).
    bool lacksMoreThanAWrite = false;

    // A file lacking more of the media it states than its last packets: it was cut short.
    // Both signs are needed: a header's length that is merely off (rounded up, or counted
    // from a clock that starts late) is no cut, nor is a size that is off by a few bytes.
    bool cutShort() const;
    // The media a file holds ends short of what its header said (a recording never finished,
    // or one that lost its last write): it ends at its last whole packet.
    bool endsBeforeItsHeaderSays() const;
    // Where the media ends: what the file states when it was cut short (converting to there
    // fails where the cut is), else where the main stream's last whole packet ends where it
    // was read (the header's end where the two agree); NaN where nothing was read.
    double end() const;
};

// Reports the part of a measure's reading done, 0..1; answers true to cancel it.
using MeasureProgress = std::function<bool(double part)>;

// Measures the span of the media `opened` demuxes, whose streams are found, from the local
// file at `path` (the same file: "/proc/self/fd/N" for one already open), on a demuxer of
// its own. An MP4 file's index tells where each sample lies; any other file is read from
// its end, wholly only where its end holds no packet of the main stream. The measure of a
// file is kept: measured again while it is unchanged, it is not read again. Empty when
// `progress` cancelled it.
std::optional<SourceSpan> measureSpan(const AVFormatContext* opened, const std::string& path,
                                      const MeasureProgress& progress);
// The source's length in milliseconds, as the window shows it and the converter converts it:
// from where its main stream starts to where its media ends (the span's end where it was
// measured, else the stream's own length, else the header's end); 0 when nothing tells.
double lengthMs(const AVFormatContext* opened, const SourceSpan& span);
// The length of `stream` in milliseconds: the source's for its video, for a stream that tells
// none and wherever the file was measured; else the stream's own (a sound track of a file whose
// end its header tells).
double streamLengthMs(const AVFormatContext* opened, const SourceSpan& span, const AVStream* stream);
// The length of the media the demuxer `opened` takes from the file's header, from the start of
// the file's clock, in milliseconds; 0 when it states none.
double statedLengthMs(const AVFormatContext* opened);
// The span of a DVD title, which its IFO states (`statedMs`) and its VOB files hold
// (`heldMs`), on the clock of the title's demuxer `opened`.
SourceSpan titleSpan(const AVFormatContext* opened, double statedMs, double heldMs);

} // namespace kzm::transcode
