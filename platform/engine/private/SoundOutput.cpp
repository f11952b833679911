/*
 * Plays a PlaybackQueue of AudioItem through Qt's default audio output and reports the media time
 * being heard. SoundFeed is a read-only sequential QIODevice that the QAudioSink pulls from: it
 * pops chunks from the attached queue, hands out their samples frame by frame, stops at a chunk
 * with no samples (the end mark), and tracks the media time of the next sample. open picks a
 * 16-bit format the device accepts; play attaches the queue and starts the sink, or resumes a
 * paused one; stop detaches it. position subtracts what the sink still buffers from the feed's
 * next time.
 */
#include "platform/engine/private/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

namespace kzm {

namespace {

// What the audio output pulls: the queue's chunks, one after the other. The output may
// pull on a thread of its own.
class SoundFeed : public QIODevice {
public:
    // Opened at construction, since QIODevice only reads from an open device.
    explicit SoundFeed(PlaybackAudio::Format format) : format_(format) { open(QIODevice::ReadOnly); }

    // Drops any part-read chunk, the end flag and the time, so nothing of an earlier queue is
    // played or reported after attaching another one or null.
    void attach(PlaybackQueue<AudioItem>* queue)
    {
        std::lock_guard lock(mutex_);
        queue_ = queue;
        current_.reset();
        ended_ = false;
        nextMs_ = std::numeric_limits<double>::quiet_NaN();
    }
    // The media time of the next sample handed out; NaN before the first.
    double nextMs() const
    {
        std::lock_guard lock(mutex_);
        return nextMs_;
    }
    bool ended() const
    {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The sink may pull on its own thread while the player calls attach, nextMs or ended.
        std::lock_guard lock(mutex_);
        const qint64 frameBytes = qint64(sizeof(std::int16_t)) * format_.channels;
        qint64 done = 0;
        // Only whole sample frames are copied: with 2 channels frameBytes is 4, so a maxSize of 10
        // takes 2 frames (8 bytes).
        while (queue_ && maxSize - done >= frameBytes) {
            if (!current_ || offset_ >= current_->samples.size()) {
                current_ = queue_->pop();
                offset_ = 0;
                // An empty pop ends this pull with what has been copied so far.
                if (!current_)
                    break;
                if (current_->samples.empty()) {
                    ended_ = true;
                    current_.reset();
                    break;
                }
            }
            const std::size_t left = current_->samples.size() - offset_;
            // take counts int16 samples, not bytes: the whole frames that fit the space left,
            // capped by what the chunk still holds.
            const std::size_t take =
                std::min<std::size_t>(left, std::size_t((maxSize - done) / frameBytes) * format_.channels);
            std::memcpy(data + done, current_->samples.data() + offset_, take * sizeof(std::int16_t));
            offset_ += take;
            done += qint64(take * sizeof(std::int16_t));
            // offset_ / channels is frames into the chunk; at 48000 Hz stereo, an offset of 9600
            // samples is 4800 frames, so timeMs + 100.
            nextMs_ = current_->timeMs + double(offset_ / format_.channels) * 1000.0 / format_.rate;
        }
        return done;
    }
    // The feed is read-only: any write fails with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const PlaybackAudio::Format format_;
    mutable std::mutex mutex_;
    PlaybackQueue<AudioItem>* queue_ = nullptr;
    std::optional<AudioItem> current_;
    std::size_t offset_ = 0;
    bool ended_ = false;
    double nextMs_ = std::numeric_limits<double>::quiet_NaN();
};

std::optional<QAudioFormat> usableFormat(const QAudioDevice& device, int sampleRate, int channels)
{
    // Anything above one channel asks for stereo; each rate is tried with the wanted count first,
    // then with the other (3 - wanted swaps 1 and 2).
    const int wanted = channels <= 1 ? 1 : 2;
    const int rates[] = {sampleRate, device.preferredFormat().sampleRate(), 48000, 44100};
    for (int count : {wanted, 3 - wanted})
        for (int rate : rates) {
            QAudioFormat format;
            format.setSampleRate(rate);
            format.setChannelCount(count);
            format.setSampleFormat(QAudioFormat::Int16);
            // rate > 0 skips a source or preferred rate of 0.
            if (rate > 0 && device.isFormatSupported(format))
                return format;
        }
    return std::nullopt;
}

} // namespace

struct SoundOutput::Impl {
    PlaybackAudio::Format format;
    std::unique_ptr<SoundFeed> feed;
    // Declared after feed, so the sink is destroyed first and never pulls from a destroyed feed.
    std::unique_ptr<QAudioSink> sink;
    bool playing = false;

    // For example 48000 Hz stereo: 48000 * 2 * 2 / 1000 = 192 bytes a millisecond.
    double bytesPerMs() const { return format.rate * format.channels * sizeof(std::int16_t) / 1000.0; }
    // Bytes the sink has taken but not yet played, never below 0.
    qsizetype held() const { return std::max<qsizetype>(0, sink->bufferSize() - sink->bytesFree()); }
};

SoundOutput::SoundOutput() : impl_(std::make_unique<Impl>()) {}

SoundOutput::~SoundOutput()
{
    if (impl_->sink)
        impl_->sink->stop();
}

std::unique_ptr<SoundOutput> SoundOutput::open(int sampleRate, int channels)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    const auto format = usableFormat(device, sampleRate, channels);
    if (!format)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<SoundOutput> output(new SoundOutput());
    Impl& d = *output->impl_;
    d.format = {format->sampleRate(), format->channelCount()};
    d.feed = std::make_unique<SoundFeed>(d.format);
    d.sink = std::make_unique<QAudioSink>(device, *format);
    return output;
}

PlaybackAudio::Format SoundOutput::format() const { return impl_->format; }

void SoundOutput::play(PlaybackQueue<AudioItem>& queue)
{
    Impl& d = *impl_;
    if (d.playing)
        return;
    d.playing = true;
    // A paused sink resumes where it stopped, keeping the feed's place; otherwise the feed is
    // reattached and the sink started afresh.
    if (d.sink->state() == QAudio::SuspendedState) {
        d.sink->resume();
        return;
    }
    d.feed->attach(&queue);
    d.sink->start(d.feed.get());
}

void SoundOutput::pause()
{
    Impl& d = *impl_;
    if (!d.playing)
        return;
    d.playing = false;
    d.sink->suspend();
}

void SoundOutput::stop()
{
    Impl& d = *impl_;
    d.playing = false;
    d.sink->stop();
    // Detaching makes the feed forget its part-read chunk and its time.
    d.feed->attach(nullptr);
}

double SoundOutput::position() const
{
    const Impl& d = *impl_;
    const double next = d.feed->nextMs();
    // NaN while paused, before any sample has been handed out, or while the sink is not active.
    if (!d.playing || std::isnan(next) || d.sink->state() != QAudio::ActiveState)
        return std::numeric_limits<double>::quiet_NaN();
    // For example, next at 1000 ms with 9600 bytes held at 192 bytes a millisecond gives 950 ms.
    return next - double(d.held()) / d.bytesPerMs();
}

bool SoundOutput::finished() const
{
    const Impl& d = *impl_;
    const QAudio::Error error = d.sink->error();
    if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError)
        return true; // the output failed: nothing more will be heard
    // After the end mark, done once the sink is no longer active or holds nothing more.
    return d.feed->ended() && (d.sink->state() != QAudio::ActiveState || d.held() == 0);
}

} // namespace kzm
