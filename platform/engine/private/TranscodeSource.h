#pragma once
// The source of a conversion: its demuxer and the decoders of the streams converted
// (private to the engine).
#include "platform/engine/private/ClockFollower.h"
#include "platform/engine/private/SourceSpan.h"
#include "platform/engine/private/TranscodeByteSourceIo.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace kzm::transcode {

class Source {
public:
    Source() = default;
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Opens the file (the main title of a DVD-Video folder for a ".ifo" or ".vob" path; a lone
    // one is the program stream it holds) and the decoders of the video stream the window shows
    // and of its `audioIndex`-th sound track: kConvertSourceUnreadable, kConvertNoStream, kConvertVideoDecoder,
    // kConvertAudioDecoder. A `stop` while it opens ends the reading of the file's end; the
    // conversion then stops before anything is converted.
    ConverterError open(const std::string& path, int audioIndex, bool oneThread,
                        const std::atomic<bool>* stop = nullptr);

    AVStream* videoStream() const { return video_; }
    AVStream* audioStream() const { return audio_; }
    AVCodecContext* videoDecoder() const { return videoDecoder_.get(); }
    AVCodecContext* audioDecoder() const { return audioDecoder_.get(); }
    // The stream the source's length is of: its video, else the sound track converted.
    AVStream* lengthStream() const { return video_ ? video_ : audio_; }
    // The length of `stream` in milliseconds from where it starts, as the media-file reader gives
    // it; 0 when the file does not tell. A file cut short lasts as long as it states; one that
    // lacks less, or whose writer never finished, as long as the media it holds. The source's
    // length is its length stream's.
    double lengthMs(const AVStream* stream) const;
    double lengthMs() const { return lengthMs(lengthStream()); }
    // Where the stream's clock starts, in seconds: its own start time, else the file's;
    // NaN when neither is known.
    double startSeconds(const AVStream* stream) const;
    // The rate the video's pictures come at (see sourceFrameRate).
    AVRational frameRate() const;
    // Degrees the video's picture is turned clockwise to show it upright.
    int rotation() const;

    // Places reading at or before `ms` of the file's clock, where the main stream has a key
    // picture at or before it; reading from the start when the file cannot seek there, or its
    // clock jumps. The times read follow on where the file's clock restarts or jumps.
    void seek(double ms);
    // The next packet: 1, 0 at the end, -1 when the source cannot be read on or shrank while it
    // was read. A packet the end of the file cut through is left out.
    int read(AVPacket* packet);

    // The file lacks more of what it states than a torn last write, from before `endSeconds`
    // of the file's clock: it was cut short. Known once it is open, before anything is read.
    bool cutShortBefore(double endSeconds) const;
    // The file ends at its last whole packet, short of what its header said (a recording whose
    // writing stopped, or one that lost no more than its last write): its pictures and sound
    // end there.
    bool endsBeforeItsHeaderSays() const { return span_.endsBeforeItsHeaderSays(); }

private:
    bool endedEarly();
    int nextPacket(AVPacket* packet);
    bool cutByTheEnd(const AVPacket* packet) const;
    bool landedAtOrBefore(std::int64_t target);
    void rewind();

    ConverterError openDemuxer(const std::string& path, const std::atomic<bool>* stop);
    ConverterError openFile(const std::string& path);

    std::unique_ptr<ByteSourceIo> dvd_; // outlives the demuxer reading it
    AVIOContext* file_ = nullptr;       // the source file, open for the demuxer
    AVFormatContext* context_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    CodecPtr videoDecoder_;
    CodecPtr audioDecoder_;
    int descriptor_ = -1;  // a regular source file, open from the start so that it stays the one read
    std::string filePath_; // the name that reads the source: "/proc/self/fd/N" of that descriptor
    std::int64_t sizeAtOpen_ = -1;
    SourceSpan span_;
    double dvdDurationMs_ = 0;      // a DVD title's playback time
    double dvdHeldMs_ = 0;          // the part of it its VOB files hold
    bool dvdClockRestarts_ = false; // at one of its cells
    std::deque<PacketPtr> pending_; // read while checking a seek, not yet handed out
    std::optional<ClockFollower> clock_;
};

} // namespace kzm::transcode
