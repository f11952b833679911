/*
 * Provides the two implementations of IKZMSoundDevice and the function that chooses between them.
 * KZMOpenSoundDevice calls an installed factory when one is set. Otherwise it tries the machine's
 * default output through QAudioSink and falls back to a null device paced by the steady clock. The
 * null device models a bounded buffer that a millisecond clock drains at the format's sample rate,
 * so writes are refused when it is full and playedFrames follows elapsed time. The factory is a
 * process-wide std::function guarded by a mutex; it is copied out under the lock and called
 * outside it.
 */
#include "platform/engine/SoundDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

class NullSoundDevice final : public IKZMSoundDevice {
public:
    NullSoundDevice(const KZMPcmFormat& format, std::function<double()> clock,
                    std::function<void(const std::uint8_t*, std::size_t)> received, double bufferMs)
        : format_(format), clock_(std::move(clock)), received_(std::move(received)),
          capacity_(std::max<std::int64_t>(1, std::llround(bufferMs * format.sampleRate / 1000.0))), lastMs_(clock_())
    {
    }

    KZMPcmFormat format() const override { return format_; }

    std::int64_t write(const std::uint8_t* data, std::int64_t size) override
    {
        // Playback is advanced first, so the free room reflects the time that has passed.
        advance();
        // Room is the capacity minus the frames written but not yet played. With a capacity of
        // 9600, 10000 written and 2000.7 played (truncated to 2000), room is 1600.
        const std::int64_t room = capacity_ - (written_ - std::int64_t(played_));
        const std::int64_t frames =
            std::clamp<std::int64_t>(size / format_.frameBytes(), 0, std::max<std::int64_t>(0, room));
        const std::int64_t bytes = frames * format_.frameBytes();
        if (bytes > 0 && received_)
            received_(data, std::size_t(bytes));
        written_ += frames;
        return bytes;
    }

    std::int64_t playedFrames() override
    {
        advance();
        // The fractional play position is truncated to whole frames.
        return std::int64_t(played_);
    }

    void suspend() override
    {
        // Advancing before suspending counts the time up to the pause. Time spent suspended is
        // skipped, because advance still moves lastMs_.
        advance();
        suspended_ = true;
    }
    void resume() override
    {
        advance();
        suspended_ = false;
    }

private:
    void advance()
    {
        const double now = clock_();
        if (!suspended_ && now > lastMs_)
            played_ = std::min(double(written_), played_ + (now - lastMs_) * format_.sampleRate / 1000.0);
        // A clock that steps backwards is ignored. Playback resumes only once the clock passes the
        // latest reading again.
        lastMs_ = std::max(lastMs_, now);
    }

    const KZMPcmFormat format_;
    const std::function<double()> clock_;
    const std::function<void(const std::uint8_t*, std::size_t)> received_;
    const std::int64_t capacity_;
    double lastMs_;
    // Kept as a double so that fractions of a frame accumulate across many small clock steps.
    double played_ = 0.0;
    std::int64_t written_ = 0;
    bool suspended_ = false;
};

// The machine's output, fed by the output's pump on the user-interface thread.
class QtSoundDevice final : public IKZMSoundDevice {
public:
    // Tries formats in order: the wanted channel count, then stereo; the wanted rate, then the
    // device's preferred rate, 48000 and 44100; the matching sample format, then Int16. The first
    // supported combination wins. For a wanted mono 22050 Hz 16-bit format on a device taking only
    // stereo 48000 Int16, every mono try fails, and the stereo tries succeed at the first 48000
    // rate.
    static std::unique_ptr<IKZMSoundDevice> open(const KZMPcmFormat& wanted)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return nullptr;
        const QAudioFormat::SampleFormat sampleFormats[] = {wanted.bits == 8    ? QAudioFormat::UInt8
                                                            : wanted.bits == 16 ? QAudioFormat::Int16
                                                                                : QAudioFormat::Int32,
                                                            QAudioFormat::Int16};
        for (int channels : {wanted.channels, 2})
            for (int rate : {wanted.sampleRate, device.preferredFormat().sampleRate(), 48000, 44100})
                for (QAudioFormat::SampleFormat sample : sampleFormats) {
                    QAudioFormat format;
                    format.setSampleRate(rate);
                    format.setChannelCount(channels);
                    format.setSampleFormat(sample);
                    // The rate > 0 test skips rates that are unset, such as a zero in the wanted
                    // format.
                    if (rate > 0 && device.isFormatSupported(format))
                        return std::unique_ptr<IKZMSoundDevice>(new QtSoundDevice(device, format));
                }
        return nullptr;
    }

    ~QtSoundDevice() override { sink_.stop(); }

    KZMPcmFormat format() const override { return format_; }

    std::int64_t write(const std::uint8_t* data, std::int64_t size) override
    {
        // io_ stays null when the sink did not start, and then nothing is ever taken.
        if (!io_)
            return 0;
        // Writes are limited to the sink's free bytes and rounded down to whole frames. With
        // 4-byte frames and 1023 bytes free, 1020 bytes are offered.
        const std::int64_t room = std::min<std::int64_t>(size, sink_.bytesFree());
        const std::int64_t bytes = room - room % format_.frameBytes();
        const std::int64_t taken = bytes > 0 ? io_->write(reinterpret_cast<const char*>(data), bytes) : 0;
        // Only what the QIODevice accepted is counted. A negative error result counts as zero.
        written_ += std::max<std::int64_t>(0, taken) / format_.frameBytes();
        return std::max<std::int64_t>(0, taken);
    }

    std::int64_t playedFrames() override
    {
        // The sink's processed time is converted to frames.
        const std::int64_t processed = std::int64_t(double(sink_.processedUSecs()) * format_.sampleRate / 1e6);
        // held is the number of frames still queued in the sink's buffer.
        const std::int64_t held = (sink_.bufferSize() - sink_.bytesFree()) / format_.frameBytes();
        // Played frames are the lesser of the processed frames and the written frames minus those
        // queued, kept within 0 .. written. With 10000 written and 2000 queued, at most 8000 are
        // reported.
        return std::clamp<std::int64_t>(std::min(processed, written_ - std::max<std::int64_t>(0, held)), 0, written_);
    }

    void suspend() override { sink_.suspend(); }
    void resume() override { sink_.resume(); }

private:
    QtSoundDevice(const QAudioDevice& device, const QAudioFormat& format) : sink_(device, format)
    {
        format_.sampleRate = format.sampleRate();
        format_.channels = format.channelCount();
        // bits is taken from the chosen sample size, so an Int32 fallback reports 32 even when 24
        // was wanted.
        format_.bits = format.bytesPerSample() * 8;
        format_.channelMask = KZMDefaultChannelMask(format_.channels);
        // The sink starts in push mode, and write feeds the returned device.
        io_ = sink_.start();
    }

    QAudioSink sink_;
    QIODevice* io_ = nullptr;
    KZMPcmFormat format_;
    std::int64_t written_ = 0;
};

// Guards the installed factory against concurrent set and open calls.
std::mutex factoryMutex;
KZMSoundDeviceFactory& factory()
{
    static KZMSoundDeviceFactory installed;
    return installed;
}

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void KZMSetSoundDeviceFactory(KZMSoundDeviceFactory made)
{
    std::lock_guard lock(factoryMutex);
    // An empty factory restores the default path of the Qt output with the null-device fallback.
    factory() = std::move(made);
}

std::unique_ptr<IKZMSoundDevice> KZMOpenSoundDevice(const KZMPcmFormat& wanted)
{
    KZMSoundDeviceFactory made;
    {
        std::lock_guard lock(factoryMutex);
        // The factory is copied under the lock and called after it is released, so a slow factory,
        // or one that installs another, does not hold the mutex.
        made = factory();
    }
    // A null result from an installed factory is returned as it is, with no fallback to the
    // default devices.
    if (made)
        return made(wanted);
    if (auto device = QtSoundDevice::open(wanted))
        return device;
    // The fallback uses the default buffer of 200 ms and no received callback.
    return KZMNewNullSoundDevice(wanted, steadyMs);
}

std::unique_ptr<IKZMSoundDevice> KZMNewNullSoundDevice(const KZMPcmFormat& format, std::function<double()> clock,
                                                       std::function<void(const std::uint8_t*, std::size_t)> received,
                                                       double bufferMs)
{
    // An invalid format or an empty clock gives null instead of a device.
    if (!format.valid() || !clock)
        return nullptr;
    return std::make_unique<NullSoundDevice>(format, std::move(clock), std::move(received), bufferMs);
}
