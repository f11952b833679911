#pragma once
// Where a source's media ends, as the file states it and as the file holds it: one measure,
// taken once when the file is first opened and kept for it, used by the media-file reader for
// the length it shows and by the converter for the range it converts (private to the engine).
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFormatContext;
struct AVStream;

namespace kzm::transcode {

// Two ends closer than this are the same: the rounding of the milliseconds a header or a
// length is told in.
inline constexpr double kSameEndSeconds = 0.002;

// What the measure found of one media stream, on the file's clock in seconds.
struct StreamSpan {
    double start = std::nan(""); // where it starts: its own start, else the file's
    double end = std::nan("");   // where its last whole packet ends, as read; NaN when not read
    double lastPacket = 0;       // how long that packet lasts
    double pictureRate = 0;      // pictures: the fastest rate they came at over a second in the whole file; 0: not known
};

struct SourceSpan {
    // Of each stream, by its index in the demuxer measured.
    std::vector<StreamSpan> streams;
    // Seconds on the file's clock. `statedEnd`: where the finished file says its media ends,
    // NaN when it states nothing (a recording never finished, a format that states no size).
    // `heldEnd`: where the last whole packet of any stream ends, as the file is read in time
    // order; NaN when not read.
    double statedEnd = std::nan("");
    double heldEnd = std::nan("");
    // Where the header places the end, or the demuxer's estimate where it states none: it
    // stands for a stream whose end agrees with it within that stream's last packet (which may
    // hold more than it shows: a sound coder's padding); NaN in a file shorter than it states.
    double headerEnd = std::nan("");
    // What a torn last write may take off the media's end: the last whole packet of each
    // stream, one after another (a slideshow's picture and the sound stored after it).
    double lastPackets = 0;
    // Beyond its last whole packets the file lacks more than one packet of each stream: more
    // bytes than those are missing or hold no packet (an MP4 file's index: more samples than
    // the picture torn and the sound stored after it).
    bool lacksMoreThanAWrite = false;
    // The writer left the file's size open, never to come back to it (a recording interrupted,
    // or one written in fragments): wherever it ends, it ends there.
    bool leftOpen = false;
    // The file's clock restarts or jumps (recordings joined end to end): its times, followed on
    // where it jumps, place nothing a seek could find.
    bool clockJumps = false;

    // A file lacking more of the media it states than its last packets: it was cut short.
    // Both signs are needed: a header's length that is merely off (rounded up, or counted
    // from a clock that starts late) is no cut, nor is a size that is off by a few bytes.
    bool cutShort() const;
    // The media a file holds ends short of what its header said, or where its writer left it
    // open (a recording never finished, or one that lost its last write): it ends at its last
    // whole packet. A file that states nothing (a transport stream) ends where it ends.
    bool endsBeforeItsHeaderSays() const;
    // Where stream `index`'s media ends: what the file states when it was cut short (converting
    // to there fails where the cut is), else where its last whole packet ends where it was read
    // (the header's end where the two agree); NaN where nothing was read.
    double endOf(int index) const;
    // What was found of stream `index` (nothing for a stream not measured).
    StreamSpan of(int index) const;
};

// Reports the part of a measure's reading done, 0..1; answers true to cancel it.
using MeasureProgress = std::function<bool(double part)>;

// Measures the span of the media `opened` demuxes, whose streams are found, from the local
// file at `path` (the same file: "/proc/self/fd/N" for one already open), on a demuxer of
// its own. An MP4 file's index tells where each sample lies (and the rate its pictures come
// at); it is read from before its first lost sample, or its first stream's last. A file whose
// clock may restart or jump, one without times of its own (a raw stream), and one of pictures
// (the rate they come at) is read whole; any other file from its end, wholly only where its
// end holds no packet of some stream. A file that states no size (a pipe) is
// not measured. The measure of a file is kept: measured again while it is unchanged, it is not
// read again. Empty when `progress` cancelled it.
std::optional<SourceSpan> measureSpan(const AVFormatContext* opened, const std::string& path,
                                      const MeasureProgress& progress);
// Where `stream` starts on the file's clock, in seconds: its own start, else the file's; empty
// where neither is told (a raw stream), for the caller to say what it takes then: a length and
// a span count from 0, the converter from the first time its stream reads.
std::optional<double> streamStart(const AVFormatContext* opened, const AVStream* stream);
// The length of `stream` in milliseconds, as the window shows it and the converter converts it:
// from where it starts to where its media ends (the span's end where it was measured, else the
// stream's own length, else the header's end); 0 when nothing tells. The source's length is
// that of the stream the conversion follows (see lengthStreamOf).
double lengthMs(const AVFormatContext* opened, const SourceSpan& span, const AVStream* stream);
// The length of the media the demuxer `opened` takes from the file's header, from the start of
// the file's clock, in milliseconds; 0 when it states none.
double statedLengthMs(const AVFormatContext* opened);
// The span of a DVD title, which its IFO states (`statedMs`) and its VOB files hold
// (`heldMs`), on the clock of the title's demuxer `opened`; its clock jumps where the IFO marks
// a cell at which it starts anew (`clockRestarts`).
SourceSpan titleSpan(const AVFormatContext* opened, double statedMs, double heldMs, bool clockRestarts);

} // namespace kzm::transcode
