#include "platform/engine/private/TranscodeAudio.h"
#include "platform/engine/private/TranscodeOutput.h"
#include "platform/engine/private/TranscodeRequest.h"
#include "platform/engine/private/TranscodeSource.h"
#include "platform/engine/private/TranscodeVideo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>

namespace kzm {

namespace {

using namespace transcode;

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

class Transcoder {
public:
    Transcoder(const TranscodeRequest& request, const TranscodeObserver& observer, const std::atomic<bool>& stop)
        : request_(request), observer_(observer), stop_(stop)
    {
    }

    ConverterError run()
    {
        ConverterError rc = prepare();
        if (rc != kConvertOk)
            return rc;
        rc = convert();
        if (rc != kConvertOk) {
            video_.abandon();
            audio_.abandon();
            output_.discard();
            return rc;
        }
        // A stop before the first picture was written (before the first sound when only sound
        // is converted) leaves no file: a file without it is no conversion of the source.
        if (stopped_ && output_.packetsWritten(doVideo_ ? video_.stream() : audio_.stream()) == 0) {
            output_.discard();
            return kConvertOk;
        }
        rc = output_.finish();
        if (rc == kConvertOk && !stopped_)
            report(10000);
        return rc;
    }

private:
    ConverterError prepare()
    {
        const TranscodeRequest& r = request_;
        if (r.source.empty() || r.destination.empty() || (!r.video && !r.audio))
            return kConvertNotConfigured;
        ConverterError rc = output_.prepare(r.muxer, r.destination);
        if (rc != kConvertOk)
            return rc;
        rc = source_.open(r.source, std::max(0, r.audioStream), r.oneThread, &stop_);
        if (rc != kConvertOk)
            return rc;
        doVideo_ = r.video && source_.videoStream();
        doAudio_ = r.audio && source_.audioStream();
        if (!doVideo_ && !doAudio_)
            return kConvertNoStream;
        if ((rc = resolveRange()) != kConvertOk)
            return rc;
        // A source cut short fails before anything is written, not after converting all it holds.
        if (source_.cutShortBefore(rangeEndOnFileClock()))
            return kConvertReadFailed;
        if ((rc = openEncoders()) != kConvertOk)
            return rc;
        if (sameFile(r.source, r.destination))
            return kConvertCannotCreate;
        if ((rc = output_.open()) != kConvertOk)
            return rc;
        if (observer_.fileSaveBegun)
            observer_.fileSaveBegun();
        if (doVideo_)
            video_.setRange(rangeEndIn(source_.videoStream()));
        return kConvertOk;
    }

    ConverterError resolveRange()
    {
        // The range ends by default where the source does: where its pictures end.
        const double duration = source_.lengthMs();
        const double begin = std::max(0.0, request_.beginMs);
        double end = request_.endMs > 0 ? request_.endMs : duration;
        if (duration > 0)
            end = std::min(end, duration);
        if (duration > 0 && begin >= duration)
            return kConvertBadRange;
        if (end > 0 && end <= begin)
            return kConvertBadRange;
        beginSeconds_ = begin / 1000.0;
        rangeSeconds_ = end > 0 ? (end - begin) / 1000.0 : -1;
        // Times count from the start of the video (of the sound without video), as the
        // media-file reader counts them.
        originSeconds_ = source_.startSeconds(source_.lengthStream());
        mainStream_ = doVideo_ ? source_.videoStream() : source_.audioStream();
        return kConvertOk;
    }

    // Where the range ends on the file's clock: infinity when it runs to the file's end, NaN
    // when the file tells no start (its clock is known once its first frame is read).
    double rangeEndOnFileClock() const
    {
        if (rangeSeconds_ < 0)
            return std::numeric_limits<double>::infinity();
        return originSeconds_ + beginSeconds_ + rangeSeconds_;
    }

    VideoPath::Setup videoSetup() const
    {
        return {&*request_.video,
                source_.videoStream(),
                source_.videoDecoder(),
                source_.frameRate(),
                request_.crop ? &*request_.crop : nullptr,
                request_.watermark ? &*request_.watermark : nullptr,
                request_.oneThread,
                source_.rotation()};
    }

    std::int64_t rangeEndIn(const AVStream* stream) const
    {
        if (rangeSeconds_ < 0)
            return VideoPath::kNoRangeEnd;
        return std::llround(rangeSeconds_ / av_q2d(stream->time_base));
    }

    ConverterError openEncoders()
    {
        if (doVideo_) {
            const ConverterError rc = video_.openEncoder(videoSetup(), output_);
            if (rc != kConvertOk)
                return rc;
        }
        if (doAudio_) {
            const AudioPath::Setup setup{&*request_.audio, source_.audioStream(), source_.audioDecoder(),
                                         request_.oneThread};
            const ConverterError rc = audio_.openEncoder(setup, output_);
            if (rc != kConvertOk)
                return rc;
            audio_.setRange(rangeSeconds_);
        }
        return kConvertOk;
    }

    // Seconds of `ts` (in the stream's time base) after the range's start.
    // A file that tells no start time starts with its first frame (it is read from its start).
    double rangeTime(std::int64_t ts, const AVStream* stream)
    {
        if (std::isnan(originSeconds_) && stream == mainStream_)
            originSeconds_ = ts * av_q2d(stream->time_base);
        return ts * av_q2d(stream->time_base) - originSeconds_ - beginSeconds_;
    }

    // Where the pictures (the sound without pictures) reach, on the file's clock: those
    // converted by the frames decoded (a packet of zeros where the rest was to come holds
    // none), those not converted by their packets.
    void noteLength(std::int64_t ts, std::int64_t duration, const AVStream* stream)
    {
        if (stream == source_.lengthStream() && ts != AV_NOPTS_VALUE)
            delivered_.add(ts, duration, av_q2d(stream->time_base));
    }
    void noteLength(const AVPacket& packet)
    {
        if (!doVideo_ && source_.videoStream() && packet.stream_index == source_.videoStream()->index)
            noteLength(packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts, packet.duration, source_.videoStream());
    }

    // The pictures (the sound) decoded end before the length the source showed, by more than
    // the last one lasts: bytes that hold no media (zeros where the rest was to come), or a cut
    // no header told of. The conversion fails as for a cut told at the start, rather than
    // finish short.
    bool endsShortOfItsLength() const
    {
        if (stopped_ || rangeSeconds_ <= 0 || std::isnan(originSeconds_))
            return false;
        const double deliveredSeconds = delivered_.seen() ? delivered_.end() - originSeconds_ - beginSeconds_ : 0.0;
        return rangeSeconds_ - deliveredSeconds > delivered_.lastLength() + kSameEndSeconds;
    }

    bool done() const { return (!doVideo_ || video_.ended()) && (!doAudio_ || audio_.ended()); }

    ConverterError convert()
    {
        // A range from the source's start is read from there, without a seek: a seek by estimate
        // may land anywhere.
        if (beginSeconds_ > 0 && !std::isnan(originSeconds_))
            source_.seek(beginSeconds_ * 1000.0 + originSeconds_ * 1000.0);
        PacketPtr packet = newPacket();
        FramePtr frame = newFrame();
        if (!packet || !frame)
            return kConvertInternal;
        ConverterError rc = kConvertOk;
        bool readToTheEnd = false;
        while (rc == kConvertOk && !done()) {
            if (stop_) {
                stopped_ = true;
                break;
            }
            const int got = source_.read(packet.get());
            if (got == 0) {
                readToTheEnd = true;
                break;
            }
            if (got < 0)
                return kConvertReadFailed;
            noteLength(*packet);
            rc = decode(packet.get(), frame.get());
            av_packet_unref(packet.get());
        }
        if (rc != kConvertOk)
            return rc;
        if (!stopped_) {
            // what the decoders still hold
            if (doVideo_ && !video_.ended())
                rc = decodeFrom(source_.videoDecoder(), nullptr, frame.get());
            if (rc == kConvertOk && doAudio_ && !audio_.ended())
                rc = decodeFrom(source_.audioDecoder(), nullptr, frame.get());
            if (rc == kConvertOk && doAudio_)
                rc = audio_.placeHeld();
            if (rc != kConvertOk)
                return rc;
            if (readToTheEnd && endsShortOfItsLength())
                return kConvertReadFailed;
        }
        // A stopped conversion, or one of a file whose writing was cut off, ends with its last
        // picture, and its sound with it.
        const bool endedEarly = stopped_ || source_.endsBeforeItsHeaderSays();
        const double soundEnd = doAudio_ ? audio_.fedSeconds() : std::nan("");
        if (doVideo_ && (rc = video_.finish(endedEarly, soundEnd)) != kConvertOk)
            return rc;
        if (doAudio_ && doVideo_ && endedEarly)
            audio_.endAt(video_.written());
        if (doAudio_ && (rc = audio_.finish()) != kConvertOk)
            return rc;
        return kConvertOk;
    }

    ConverterError decode(AVPacket* packet, AVFrame* frame)
    {
        if (doVideo_ && packet->stream_index == source_.videoStream()->index && !video_.ended())
            return decodeFrom(source_.videoDecoder(), packet, frame);
        if (doAudio_ && packet->stream_index == source_.audioStream()->index && !audio_.ended())
            return decodeFrom(source_.audioDecoder(), packet, frame);
        return kConvertOk;
    }

    // Damaged packets are skipped: the decoder conceals what it can and the conversion goes on.
    ConverterError decodeFrom(AVCodecContext* decoder, AVPacket* packet, AVFrame* frame)
    {
        if (avcodec_send_packet(decoder, packet) == AVERROR(ENOMEM))
            return kConvertInternal;
        for (;;) {
            const int rc = avcodec_receive_frame(decoder, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return kConvertOk;
            if (rc == AVERROR(ENOMEM))
                return kConvertInternal;
            if (rc < 0)
                continue;
            const bool video = decoder == source_.videoDecoder();
            const std::int64_t ts = video ? pictureTime(*frame) : frame->best_effort_timestamp;
            noteLength(ts, frame->pkt_duration, video ? source_.videoStream() : source_.audioStream());
            const ConverterError used = video ? useVideo(frame, ts) : useAudio(frame);
            av_frame_unref(frame);
            if (used != kConvertOk)
                return used;
        }
    }

    // A decoded picture's time in its stream's time base; one without any (a raw stream's) shows
    // a picture at the source's rate after the one before it.
    std::int64_t pictureTime(const AVFrame& frame)
    {
        std::int64_t ts = frame.best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = av_sat_add64(lastVideoTs_, std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(source_.frameRate()),
                                                                                   source_.videoStream()->time_base)));
        lastVideoTs_ = ts;
        return ts;
    }

    ConverterError useVideo(AVFrame* frame, std::int64_t ts)
    {
        const AVStream* stream = source_.videoStream();
        const double seconds = rangeTime(ts, stream);
        const std::int64_t pts = std::llround(seconds / av_q2d(stream->time_base));
        ConverterError rc = video_.push(frame, pts);
        if (rc == kConvertOk && doAudio_)
            rc = audio_.encodeUpTo(video_.written());
        reportTime(seconds);
        return rc;
    }

    ConverterError useAudio(AVFrame* frame)
    {
        const std::int64_t ts = frame->best_effort_timestamp;
        const double seconds = ts == AV_NOPTS_VALUE ? std::nan("") : rangeTime(ts, source_.audioStream());
        const ConverterError rc = audio_.push(frame, seconds);
        if (!doVideo_ && !std::isnan(seconds))
            reportTime(seconds);
        return rc;
    }

    void reportTime(double seconds)
    {
        if (rangeSeconds_ > 0)
            report(std::int32_t(std::clamp(seconds / rangeSeconds_, 0.0, 1.0) * 9999.0));
    }

    // Progress only rises; 10000 is kept for the finished file.
    void report(std::int32_t value)
    {
        if (value <= progress_)
            return;
        progress_ = value;
        if (observer_.progress)
            observer_.progress(value);
    }

    const TranscodeRequest& request_;
    const TranscodeObserver& observer_;
    const std::atomic<bool>& stop_;
    bool stopped_ = false; // the conversion ended by a stop
    Output output_;
    Source source_;
    VideoPath video_;
    AudioPath audio_;
    bool doVideo_ = false;
    bool doAudio_ = false;
    double beginSeconds_ = 0;
    double rangeSeconds_ = -1;
    const AVStream* mainStream_ = nullptr;
    double originSeconds_ = 0; // NaN until the first frame when the file tells no start
    std::int64_t lastVideoTs_ = 0;
    StreamEnd delivered_; // of the frames decoded of the stream the length is of
    std::int32_t progress_ = -1;
};

} // namespace

ConverterError runTranscode(const TranscodeRequest& request, const TranscodeObserver& observer,
                            const std::atomic<bool>& stop)
{
    // Failures are answered by error codes; the codecs' own reports are not the program's.
    static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
    (void)quiet;
    try {
        return Transcoder(request, observer, stop).run();
    } catch (const std::bad_alloc&) {
        return kConvertInternal;
    }
}

} // namespace kzm
