#include "platform/engine/private/TranscodeSource.h"

#include "platform/engine/private/DisplayRotation.h"
#include "platform/engine/private/DvdTitle.h"
#include "platform/engine/private/InputFormats.h"
#include "platform/engine/private/PacketReading.h"
#include "platform/engine/private/SourceRate.h"
#include "platform/engine/private/StreamChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kzm::transcode {

namespace {

constexpr int kLargePictureDecoderThreads = 2;

// The most a seek reads to find where it landed: a file placed far before its target decodes
// on from there.
constexpr std::int64_t kMostReadToPlaceASeek = 32 << 20;
// A seek that lands after the key picture the target needs steps back further each time, from
// a second before the target to the file's start.
constexpr std::int64_t kFirstStepBackUs = AV_TIME_BASE;
constexpr int kStepBackGrowth = 4;
// A key picture that tells only its decode time (a program stream's, whose packs time only the
// picture they start with) shows after the pictures stored behind it that show before it: a few
// pictures later, far less than a second.
constexpr std::int64_t kMostAKeyPictureShowsAfterItsDecodeUs = AV_TIME_BASE;

CodecPtr openDecoder(const AVStream* stream, bool oneThread)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = stream->time_base;
    setThreads(decoder.get(), oneThread);
    // Each decoding thread holds its own pictures: two keep large ones fast enough to feed
    // the encoder without the memory of one thread per processor.
    if (!oneThread && pixelsOf(decoder.get()) > kLargePicture)
        decoder->thread_count = kLargePictureDecoderThreads;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

} // namespace

Source::~Source()
{
    avformat_close_input(&context_);
    avio_closep(&file_);
    if (descriptor_ >= 0)
        close(descriptor_);
}

ConverterError Source::open(const std::string& path, int audioIndex, bool oneThread, const std::atomic<bool>* stop)
{
    const ConverterError opened = openDemuxer(path, stop);
    if (opened != kConvertOk)
        return opened;

    // The pictures the window shows, and the sound track asked for as it lists them.
    const int video = videoStreamOf(context_);
    const int audio = soundTrackOf(context_, audioIndex);
    video_ = video >= 0 ? context_->streams[video] : nullptr;
    audio_ = audio >= 0 ? context_->streams[audio] : nullptr;
    // An audio stream asked for that the file does not have is an error; a file without
    // any audio simply converts without it.
    if ((soundTrackOf(context_, 0) >= 0 && !audio_) || (!video_ && !audio_))
        return kConvertNoStream;
    for (unsigned i = 0; i < context_->nb_streams; ++i)
        if (context_->streams[i] != video_ && context_->streams[i] != audio_)
            context_->streams[i]->discard = AVDISCARD_ALL;
    if (video_ && !(videoDecoder_ = openDecoder(video_, oneThread)))
        return kConvertVideoDecoder;
    if (audio_ && !(audioDecoder_ = openDecoder(audio_, oneThread)))
        return kConvertAudioDecoder;
    return kConvertOk;
}

ConverterError Source::openDemuxer(const std::string& path, const std::atomic<bool>* stop)
{
    const AVInputFormat* forced = nullptr;
    DvdInfo info;
    std::unique_ptr<ByteSource> title;
    // A ".vob" or ".ifo" file outside any DVD-Video folder is the program stream it holds.
    const HRESULT disc = DvdTitle::looksLikeDvdPath(path) ? DvdTitle::open(path, info, title) : KZM_E_NOTFOUND;
    if (FAILED(disc) && !DvdTitle::noDiscThere(disc, info))
        return kConvertSourceUnreadable;
    if (SUCCEEDED(disc)) {
        dvdDurationMs_ = info.durationMs;
        dvdHeldMs_ = info.heldMs;
        dvdClockRestarts_ = info.clockRestarts;
        dvd_ = std::make_unique<ByteSourceIo>(std::move(title));
        context_ = avformat_alloc_context();
        if (!dvd_->context() || !context_)
            return kConvertInternal;
        context_->pb = dvd_->context();
        context_->flags |= AVFMT_FLAG_CUSTOM_IO;
        forced = av_find_input_format("mpeg");
    } else if (const ConverterError opened = openFile(path); opened != kConvertOk) {
        return opened;
    }
    // avformat_open_input frees the context when it fails
    if (openLocalInput(&context_, dvd_ ? "" : path, forced) < 0)
        return kConvertSourceUnreadable;
    if (isStillPictureFormat(context_->iformat))
        return kConvertSourceUnreadable;
    if (avformat_find_stream_info(context_, nullptr) < 0)
        return kConvertSourceUnreadable;
    clock_.emplace(context_);
    if (dvd_) {
        span_ = titleSpan(context_, dvdDurationMs_, dvdHeldMs_, dvdClockRestarts_);
    } else {
        const MeasureProgress stopped = [stop](double) { return stop && stop->load(); };
        span_ = measureSpan(context_, filePath_, stopped).value_or(SourceSpan{});
    }
    return kConvertOk;
}

// A regular file is opened here and handed to the demuxer, so that every size is read from
// the file the demuxer reads, even once another file takes its name. Anything else (a named
// pipe) is opened once, by its name: opening a pipe again would wait for a writer that may
// have gone.
ConverterError Source::openFile(const std::string& path)
{
    struct stat status {};
    filePath_ = path;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor_ < 0)
            return kConvertSourceUnreadable;
        // Opening this name opens the same file anew, with a reading position of its own.
        filePath_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avio_open2(&file_, ("file:" + filePath_).c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return kConvertSourceUnreadable;
    sizeAtOpen_ = avio_size(file_);
    if (!(context_ = avformat_alloc_context()))
        return kConvertInternal;
    context_->pb = file_;
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return kConvertOk;
}

double Source::lengthMs(const AVStream* stream) const
{
    return dvdDurationMs_ > 0 ? dvdDurationMs_ : transcode::lengthMs(context_, span_, stream);
}

double Source::startSeconds(const AVStream* stream) const
{
    return streamStart(context_, stream).value_or(std::nan(""));
}

AVRational Source::frameRate() const
{
    return video_ ? sourceFrameRate(video_, span_.of(video_->index).pictureRate) : AVRational{25, 1};
}

int Source::rotation() const { return video_ ? displayRotation(video_) : 0; }

void Source::seek(double ms)
{
    if (ms <= 0)
        return;
    const std::int64_t target = std::int64_t(ms * 1000.0);
    bool placed = false;
    // Times on a clock that jumps do not place anything: such a file is read from its start.
    for (std::int64_t back = 0; !placed && !span_.clockJumps; back = back ? back * kStepBackGrowth : kFirstStepBackUs) {
        pending_.clear();
        clock_->restart();
        const std::int64_t at = target - back;
        if (at <= 0 || av_seek_frame(context_, -1, at, AVSEEK_FLAG_BACKWARD) < 0)
            break;
        placed = landedAtOrBefore(target);
    }
    if (!placed)
        rewind();
    if (videoDecoder_)
        avcodec_flush_buffers(videoDecoder_.get());
    if (audioDecoder_)
        avcodec_flush_buffers(audioDecoder_.get());
}

// Files that seek by estimate (transport and program streams without an index) may land past
// the target, or after the last key picture before it. The main stream tells: decoding starts at
// its first key picture, which must not lie after the target (where it tells only its decode
// time, it may show up to a second after it); a picture after the target met
// before any key picture, or the end met before one, shows the seek landed too late. The
// packets read to find out are kept.
bool Source::landedAtOrBefore(std::int64_t target)
{
    const AVStream* main = video_ ? video_ : audio_;
    std::int64_t buffered = 0;
    while (buffered < kMostReadToPlaceASeek) {
        PacketPtr packet = newPacket();
        if (!packet || nextPacket(packet.get()) < 0)
            return false;
        buffered += packet->size;
        const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool ofMain = packet->stream_index == main->index && ts != AV_NOPTS_VALUE;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        const std::int64_t showsLate = key && packet->pts == AV_NOPTS_VALUE ? kMostAKeyPictureShowsAfterItsDecodeUs : 0;
        pending_.push_back(std::move(packet));
        if (!ofMain)
            continue;
        const bool after = av_rescale_q(ts, main->time_base, AV_TIME_BASE_Q) + showsLate > target;
        if (key || after)
            return !after;
    }
    return true;
}

void Source::rewind()
{
    pending_.clear();
    clock_->restart();
    if (av_seek_frame(context_, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        av_seek_frame(context_, -1, std::numeric_limits<std::int64_t>::min(), AVSEEK_FLAG_BACKWARD);
}

int Source::read(AVPacket* packet)
{
    if (!pending_.empty()) {
        av_packet_move_ref(packet, pending_.front().get());
        pending_.pop_front();
        return 1;
    }
    const int rc = nextPacket(packet);
    if (rc == AVERROR_EOF)
        return endedEarly() ? -1 : 0;
    return rc < 0 ? -1 : 1;
}

// The demuxer's next packet but one the end of the file cut through: the demuxer hands out
// what it found of that one, marked as damaged, and it is no whole picture or sound.
int Source::nextPacket(AVPacket* packet)
{
    for (;;) {
        const int rc = readPacketPastLostSamples(context_, packet);
        if (rc == AVERROR(EAGAIN))
            continue;
        if (rc < 0)
            return rc;
        if (!cutByTheEnd(packet)) {
            clock_->follow(*packet);
            return rc;
        }
        av_packet_unref(packet);
    }
}

bool Source::cutByTheEnd(const AVPacket* packet) const
{
    return (packet->flags & AV_PKT_FLAG_CORRUPT) && avio_feof(context_->pb);
}

// (A range whose end on the file's clock is not known yet, NaN, reaches the cut.)
bool Source::cutShortBefore(double endSeconds) const { return span_.cutShort() && !(endSeconds <= span_.heldEnd); }

// The data ended before the source does: the file shrank while it was read. (One removed or
// saved over while open stays whole to us; one cut before it was opened is told by its span.)
bool Source::endedEarly()
{
    const std::int64_t size = avio_size(context_->pb);
    return sizeAtOpen_ >= 0 && size >= 0 && size < sizeAtOpen_;
}

} // namespace kzm::transcode
