#pragma once
// The video path of a conversion: frame-rate conversion (or the source's own picture times,
// where "Same as source" goes to a container that stores each picture's), the turn upright,
// crop, scaling, watermark and the encoder, on a thread of its own for one that keeps its
// caller until each picture is done (private to the engine).
#include "platform/engine/private/OwnPictureTimes.h"
#include "platform/engine/private/StreamEnd.h"
#include "platform/engine/private/TranscodeEncodeThread.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeOutput.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace kzm::transcode {

class VideoPath {
public:
    struct Setup {
        const TranscodeVideo* format;
        const AVStream* source;
        const AVCodecContext* decoder;
        AVRational sourceRate;
        const TranscodeCrop* crop;           // or null
        const TranscodeWatermark* watermark; // or null
        bool oneThread;
        int rotation; // degrees the source picture is turned clockwise to show it upright
    };

    VideoPath() = default;
    VideoPath(const VideoPath&) = delete;
    VideoPath& operator=(const VideoPath&) = delete;

    // Opens the encoder (kConvertVideoEncoder when it refuses) and adds its stream to `out`.
    // Without a rate of its own, to a container that stores a time for every picture, the
    // output keeps every source picture once at its own time; else it converts to the rate,
    // each output time showing the picture on screen then.
    ConverterError openEncoder(const Setup& setup, Output& out);
    // `rangeEnd`: the range's length in the source's time base; kNoRangeEnd when the
    // source's length is not known.
    static constexpr std::int64_t kNoRangeEnd = std::numeric_limits<std::int64_t>::max();
    void setRange(std::int64_t rangeEnd);

    // A decoded frame whose time, relative to the range start, is `pts` in the source's time
    // base. Frames before the start only remember the last of them (the picture shown at the
    // start); frames at or after the end are not used and mark the path ended.
    ConverterError push(AVFrame* frame, std::int64_t pts);
    bool ended() const { return ended_; }
    // Ends the output where the last picture pushed stops showing, encodes what is left and
    // flushes the encoder. Unless the pictures `endedEarly` (the conversion was stopped, or the
    // source's writing was cut off), that picture is held over the whole output pictures of
    // sound that go on after it, when they are only a frame or two, so that it ends with the
    // sound: `soundEnd` is where the sound converted with it ends, in seconds after the range's
    // start (NaN without sound).
    ConverterError finish(bool endedEarly, double soundEnd);
    // Stops encoding at once, dropping what waits (after a failure elsewhere).
    void abandon();

    // The output's time reached so far, in seconds.
    double written() const { return written_; }
    const AVStream* stream() const { return stream_; }

private:
    // The filters are built for the first frame's own size and pixel format, which a
    // decoder may know only once it has decoded a picture.
    ConverterError buildFilters(const AVFrame* first);
    ConverterError send(AVFrame* frame);
    // A time in the source's time base (from the range's start) in output pictures.
    double inOutputPictures(std::int64_t pts) const;
    // The first output time at or after `pts`, and the last at or before it, give or take the
    // wander of the source's clock: a picture stamped a little late still shows from its own
    // time, so that a source at the output's rate has every picture shown once.
    std::int64_t outputTimeAtOrAfter(std::int64_t pts) const;
    std::int64_t outputTimeAtOrBefore(std::int64_t pts) const;
    // How far off its output time a picture's own may be, in output pictures.
    double clockWander() const;
    ConverterError drain();
    // Own times: each picture goes to the encoder once the next one's time is known, so
    // that its packet knows how long it shows (the last one's length is the file's end).
    ConverterError encodeAfterTheOneBefore(AVFrame* filtered);
    ConverterError encode(AVFrame* frame);
    ConverterError encodeNow(AVFrame* frame);
    // A time in the source's time base in OwnPictureTimes's.
    std::int64_t ownTicks(std::int64_t pts) const;
    // Where the output ends, in the source's time base from the range's start.
    std::int64_t endTicks(bool endedEarly, double soundEnd) const;

    Setup setup_{};
    Output* out_ = nullptr;
    CodecPtr encoder_;
    PacketPtr packet_;
    std::unique_ptr<OwnPictureTimes> ownTimes_; // none when converting to a rate
    // None in one-thread mode; declared after the encoder and packet it uses, so that it
    // stops before they go.
    std::unique_ptr<EncodeThread> encodeThread_;
    AVStream* stream_ = nullptr;
    GraphPtr graph_;
    AVFilterContext* input_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FramePtr held_;
    FramePtr filtered_;
    FramePtr pending_; // own times: the picture waiting for the next one's time
    std::int64_t rangeEnd_ = 0;
    std::int64_t frameTicks_ = 1; // one source frame in the source's time base
    StreamEnd shown_;             // of the pictures sent
    std::int64_t lastEnd_ = 0;    // where the last picture sent stops showing
    bool ended_ = false;
    double written_ = 0;
};

} // namespace kzm::transcode
