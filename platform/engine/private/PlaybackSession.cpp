/*
 * Builds a playback session from an open media-file reader and, at each call to step, picks the
 * frame to show. open reads the source's facts, opens a new reader of the same path for the video
 * worker, adds a sound output fed by the audio worker when it can, and then seeks to 0. A seek
 * holds the clock at the target, resets both worker queues and marks the frame as awaited. await
 * takes the first video item of the new serial and starts the clock if playing. While playing, the
 * clock follows the sound output once they drift apart, and every frame due by the clock is
 * popped.
 */
#include "platform/engine/private/PlaybackSession.h"

#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFile3.h"

#include <algorithm>
#include <cmath>

namespace kzm {

namespace {

// Decoded pictures the video worker may hold ahead (at least one frame).
constexpr std::int64_t kVideoQueueBytes = 64 << 20;
constexpr std::size_t kVideoQueueFrames = 8;
// Decoded sound the audio worker may hold ahead, in chunks (one decoded frame each,
// about 20 to 100 ms).
constexpr std::size_t kAudioQueueChunks = 24;
// The picture follows the sound once they are this far apart (the output tells its
// position in steps of its buffer's periods).
constexpr double kSoundDriftMs = 15.0;
// How often to look for the awaited frame, and the longest wait between steps.
constexpr double kAwaitStepMs = 2.0;
constexpr double kLongestStepMs = 10.0;
// Seek targets of a source that does not tell its duration stop here (a year).
constexpr double kLongestSourceMs = 365.0 * 24 * 3600 * 1000;

struct SourceFacts {
    std::string path;
    std::int32_t track = 0;
    bool canSeek = false;
    bool wmvIndexed = false; // a Windows Media file that the program had indexed
};

bool readFacts(IVideoFile3* file, SourceFacts& facts)
{
    KZMVariant path;
    // Without a text Path the file cannot be opened again, so there is no session.
    if (file->GetAdditionalParam("Path", &path) != S_OK || path.vt() != VT_BSTR)
        return false;
    facts.path = path.text();
    // These results are not checked: a failed getter leaves the defaults (track 0, no seeking,
    // unknown type).
    file->get_audioTrackNumber(&facts.track);
    VARIANT_BOOL seek = VARIANT_FALSE;
    file->get_SeekEnabled(&seek);
    facts.canSeek = seek != VARIANT_FALSE;
    std::int32_t type = kzmFileUnknown;
    file->get_VideoFileType(&type);
    if (type == kzmFileWmv) {
        KZMComPtr<IUnknown> inner;
        file->GetInternalInterface(inner.put());
        VARIANT_BOOL indexed = VARIANT_FALSE;
        if (auto wmv = KZMComPtr<IWMVFile3>::query(inner))
            wmv->get_IndexingEnabled(&indexed);
        facts.wmvIndexed = indexed != VARIANT_FALSE;
    }
    return true;
}

std::size_t videoQueueFrames(std::int32_t width, std::int32_t height)
{
    // Frames are counted at 4 bytes a pixel; e.g. 1920x1080 takes 8294400 bytes, so 64 MiB holds 8
    // frames, and 3840x2160 holds 2. A zero size counts as 1 byte and gets the cap of 8.
    const std::int64_t frameBytes = std::max<std::int64_t>(1, std::int64_t(width) * height * 4);
    return std::size_t(std::clamp<std::int64_t>(kVideoQueueBytes / frameBytes, 1, kVideoQueueFrames));
}

} // namespace

std::unique_ptr<PlaybackSession> PlaybackSession::open(IUnknown* videoFile, const Options& options)
{
    auto file = KZMComPtr<IVideoFile3>::query(videoFile);
    SourceFacts facts;
    if (!file || !readFacts(file.get(), facts))
        return nullptr;
    KZMComPtr<IVideoFile3> reader;
    // The session decodes from its own reader, opened on the same path at the same audio track.
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)) || reader->OpenFile(facts.path) != S_OK)
        return nullptr;
    reader->set_audioTrackNumber(facts.track);
    KZMComPtr<IUnknown> format;
    reader->get_videoFormat(format.put());
    auto video = KZMComPtr<IKZMVideoFormat>::query(format);
    if (!video)
        return nullptr;

    std::unique_ptr<PlaybackSession> session(new PlaybackSession());
    session->clock_ = PlaybackClock(options.clock);
    file->get_videoDuration(&session->durationMs_);
    session->takePicture(video.get());
    session->canSeek_ = facts.canSeek;
    if (options.sound)
        session->openSound(reader.get(), facts.path, facts.track);
    VARIANT_BOOL readerSeeks = VARIANT_FALSE;
    reader->get_SeekEnabled(&readerSeeks);
    // The video worker indexes first when the program had indexed a Windows Media file but this
    // new reader reports no seeking.
    const bool indexFirst = facts.wmvIndexed && readerSeeks == VARIANT_FALSE;
    session->video_ =
        std::make_unique<PlaybackVideo>(PlaybackVideo::Source{reader, facts.path, facts.canSeek, indexFirst},
                                        videoQueueFrames(session->width_, session->height_));
    // Opening ends with a seek to 0, so the first step awaits the first frame.
    session->seek(0.0);
    return session;
}

// The picture as the reader shows it: its size and aspect upright.
void PlaybackSession::takePicture(IKZMVideoFormat* video)
{
    double rate = 0.0;
    std::int32_t aspectX = 0, aspectY = 0;
    video->get_Width(&width_);
    video->get_Height(&height_);
    video->get_FrameRate(&rate);
    video->get_AspectRatioX(&aspectX);
    video->get_AspectRatioY(&aspectY);
    // The frame duration is kept within 1 .. 1000 ms; e.g. 29.97 fps gives about 33.4 ms, and an
    // unknown rate gives 40 ms. It decides when the last frame has been shown long enough to end.
    frameMs_ = rate > 0 ? std::clamp(1000.0 / rate, 1.0, 1000.0) : 40.0;
    if (aspectX > 0 && aspectY > 0)
        aspect_ = double(aspectX) / aspectY;
    else if (width_ > 0 && height_ > 0)
        aspect_ = double(width_) / height_;
}

// Sound through the default output, when the machine has one and the track decodes; the
// picture plays alone otherwise.
void PlaybackSession::openSound(IVideoFile3* reader, const std::string& path, std::int32_t track)
{
    std::int32_t tracks = 0;
    reader->get_audioTracksCount(&tracks);
    if (tracks <= 0)
        return;
    KZMComPtr<IUnknown> format;
    reader->get_audioFormat(format.put());
    std::int32_t sampleRate = 44100, channels = 2;
    if (auto audio = KZMComPtr<IKZMAudioFormat>::query(format)) {
        audio->get_SampleRate(&sampleRate);
        audio->get_Channels(&channels); // a layout code: 1 is mono
    }
    // Any channel code but mono is played as stereo.
    sound_ = SoundOutput::open(sampleRate, channels == 1 ? 1 : 2);
    if (sound_)
        audio_ = PlaybackAudio::open(path, track, sound_->format(), kAudioQueueChunks);
    // The output and the audio worker exist together or not at all, so later code tests sound_
    // alone before it uses audio_.
    if (!audio_)
        sound_.reset();
}

PlaybackSession::~PlaybackSession()
{
    sound_.reset();
    audio_.reset();
    video_.reset();
}

void PlaybackSession::play()
{
    if (playing_)
        return;
    playing_ = true;
    // After a seek, the clock starts only once await gets the awaited frame.
    if (!awaiting_)
        startClock();
}

void PlaybackSession::pause()
{
    playing_ = false;
    clock_.hold();
    if (sound_)
        sound_->pause();
}

void PlaybackSession::seek(double ms)
{
    // A source that cannot seek, or a NaN target, goes to 0. A year is the upper bound when the
    // duration is unknown.
    if (!canSeek_ || std::isnan(ms))
        ms = 0.0;
    targetMs_ = std::clamp(ms, 0.0, durationMs_ > 0 ? durationMs_ : kLongestSourceMs);
    awaiting_ = true;
    videoEnded_ = false;
    // The clock holds at the target until await starts it. The output is stopped before its queue
    // is reset.
    clock_.hold();
    clock_.setPosition(targetMs_);
    video_->queue().seek(targetMs_);
    if (audio_) {
        sound_->stop();
        audio_->queue().seek(targetMs_);
    }
}

double PlaybackSession::position() const
{
    // While awaiting, this reports the target rather than the held clock.
    if (awaiting_)
        return targetMs_;
    const double now = clock_.position();
    return durationMs_ > 0 ? std::clamp(now, 0.0, durationMs_) : std::max(0.0, now);
}

void PlaybackSession::startClock()
{
    clock_.run();
    if (sound_)
        sound_->play(audio_->queue());
}

PlaybackSession::Step PlaybackSession::step()
{
    if (awaiting_)
        return await();
    Step step;
    if (!playing_)
        return step;
    double now = clock_.position();
    followSound(now);
    std::optional<VideoItem> next;
    // Every frame already due is popped and only the last one is kept, so a late step skips frames
    // rather than showing them late. An item without a frame is the end mark.
    while ((next = video_->queue().peek())) {
        if (!next->frame) {
            video_->queue().pop();
            videoEnded_ = true;
            next.reset();
            break;
        }
        if (next->timeMs > now)
            break;
        video_->queue().pop();
        step.frame = next->frame;
        lastFrameMs_ = next->timeMs;
        next.reset();
    }
    if (reachedEnd(now)) {
        step.ended = true;
        pause();
        return step;
    }
    // The next step comes when the next frame is due, kept within 1 .. 10 ms; e.g. a frame due in
    // 25 ms gives 10. After the end mark it is every 10 ms, and with nothing queued every 2 ms.
    step.nextMs = next          ? std::clamp(next->timeMs - now, 1.0, kLongestStepMs)
                  : videoEnded_ ? kLongestStepMs
                                : kAwaitStepMs;
    return step;
}

PlaybackSession::Step PlaybackSession::await()
{
    Step step;
    step.nextMs = kAwaitStepMs;
    // The queue's seek cleared older items and refuses late pushes of older serials, so any item
    // here belongs to the last seek.
    auto item = video_->queue().pop();
    if (!item)
        return step;
    awaiting_ = false;
    step.settled = true;
    if (item->frame) {
        step.frame = item->frame;
        lastFrameMs_ = item->timeMs;
    } else {
        videoEnded_ = true; // nothing to show from there on
        lastFrameMs_ = targetMs_;
    }
    if (playing_)
        startClock();
    else
        step.nextMs = -1;
    return step;
}

void PlaybackSession::followSound(double& now)
{
    if (!sound_)
        return;
    const double heard = sound_->position();
    // The clock is left alone when the output cannot tell its position or the gap is within 15 ms.
    // Otherwise it jumps to the heard position; e.g. with the clock at 1000 and 980 heard, it goes
    // back to 980.
    if (std::isnan(heard) || std::fabs(heard - now) <= kSoundDriftMs)
        return;
    clock_.setPosition(heard);
    now = heard;
}

bool PlaybackSession::reachedEnd(double now) const
{
    // The end comes once the end mark has been seen and the last frame has been shown for one
    // frame duration, plus the sound finishing if there is any; e.g. a last frame at 9960 ms with
    // 40 ms frames ends at 10000.
    if (!videoEnded_ || now < lastFrameMs_ + frameMs_)
        return false;
    return !sound_ || sound_->finished();
}

} // namespace kzm
