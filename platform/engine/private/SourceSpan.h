#pragma once
// Where a source's media ends, as the file states it and as the file holds it: one rule for
// every container, used by the media-file reader for the length it shows and by the converter
// for the range it converts (private to the engine).
#include <cmath>
#include <string>

struct AVFormatContext;

namespace kzm::transcode {

struct SourceSpan {
    // Seconds on the file's clock. `statedEnd`: where the finished file says its media ends,
    // NaN when it states no size (a recording never finished, or a format that states none).
    // `heldEnd`: where its last whole packet ends, NaN when it was not read (the file holds
    // every byte it states, or its size cannot be known, as of a pipe).
    double start = 0; // where the file's clock starts
    double statedEnd = std::nan("");
    double heldEnd = std::nan("");

    // A file lacking more of what it states than the write under way when its writing stopped.
    bool cutShort() const;
    // The media a file lacks at its end: it ends at its last whole packet, not where its
    // header said it would (a recording never finished, or one that lost its last write).
    bool endsAtItsLastWholePacket() const;
    // Where the media ends: what the file states when it was cut short (converting to there
    // fails where the cut is), else what it holds where it was read, else what it states (NaN
    // when neither is known: the demuxer's own length stands).
    double end() const { return std::isnan(heldEnd) || cutShort() ? statedEnd : heldEnd; }

    // What a torn last write may take away: one picture, or a sound packet of a fraction of a
    // second, of media the file states. Half a second covers any such write down to two
    // pictures a second; a quarter of the file's length keeps a short clip cut in half from
    // passing for one.
    static constexpr double kTornWriteSeconds = 0.5;
    static double tolerance(double statedLength);
};

// Measures the span of the media `opened` demuxes, whose streams are found, from the local
// file at `path` (the same file: "/proc/self/fd/N" for one already open). Reading all its
// packets again, on a demuxer of its own, happens only for a file that does not hold what it
// states or states nothing because its writing never finished.
SourceSpan measureSpan(const AVFormatContext* opened, const std::string& path);
// The length of the media the demuxer `opened` takes from the file's header, from the start of
// the file's clock, in milliseconds; 0 when it states none.
double statedLengthMs(const AVFormatContext* opened);
// The span of a DVD title, which its IFO states (`statedMs`) and its VOB files hold
// (`heldMs`), on the clock of the title's demuxer `opened`.
SourceSpan titleSpan(const AVFormatContext* opened, double statedMs, double heldMs);

} // namespace kzm::transcode
