/*
 * Feeds queued PCM into a sound device on the user-interface thread. queue converts each array to
 * the device's format and appends it to pending_; feed writes as much as the device takes, scaling
 * by gain below 1 and keeping the last 64 KiB written in history_. A 10 ms pump timer keeps
 * feeding and posts requestMore, endArray and endPlay messages to a hidden window, each carrying
 * the generation at posting; stop bumps it, so deliver drops messages of an earlier start.
 * Positions are counted in device frames: written_ frames written, arrayEnds_ where each array
 * ends, historyStart_ the first frame in history_.
 */
#include "platform/engine/private/SoundStream.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

#include <algorithm>

namespace kzm {
namespace {

constexpr unsigned kPumpMs = 10;
// requestMore is posted when less than a second remains unplayed, counting both the device and
// pending_.
constexpr double kRequestBelowMs = 1000.0;
// One array may hold at most 64 MiB (64 << 20).
constexpr std::size_t kMaxArrayBytes = 64u << 20;
constexpr std::size_t kHistoryBytes = 64u << 10;

// Message ids start above WM_APP, clear of system messages.
enum EventKind : unsigned { kRequestMore = WM_APP + 1, kEndArray, kEndPlay };

} // namespace

SoundStream::SoundStream(Events events) : events_(std::move(events))
{
    // The window passes on the message id and the wParam, which carries the generation.
    window_ = AllocateHWnd([this](TMessage& message) { deliver(message.Msg, message.WParam); });
    pumpTimer_ = std::make_unique<TTimer>(nullptr);
    pumpTimer_->SetEnabled(false);
    pumpTimer_->SetInterval(kPumpMs);
    pumpTimer_->OnTimer = [this](TObject*) { pump(); };
    eventTimer_ = std::make_unique<TTimer>(nullptr);
    eventTimer_->SetEnabled(false);
    eventTimer_->SetInterval(timerInterval_);
    // Ticks fire events_.timer only while started and not paused.
    eventTimer_->OnTimer = [this](TObject*) {
        if (started() && !paused_ && events_.timer)
            events_.timer();
    };
}

SoundStream::~SoundStream()
{
    stop();
    DeallocateHWnd(window_);
}

HRESULT SoundStream::start(const KZMPcmFormat& format)
{
    // stop resets all state and bumps the generation before the new device opens.
    stop();
    if (!format.valid())
        return E_INVALIDARG;
    auto device = KZMOpenSoundDevice(format);
    // The device may open in a format other than the one asked for; deviceFormat_ records what it
    // plays.
    if (!device || !device->format().valid())
        return E_FAIL;
    device_ = std::move(device);
    format_ = format;
    deviceFormat_ = device_->format();
    updateTimers();
    return S_OK;
}

void SoundStream::stop()
{
    ++generation_; // events already posted are dropped
    device_.reset();
    converter_.reset();
    pending_.clear();
    arrayEnds_.clear();
    history_.clear();
    written_ = historyStart_ = 0;
    paused_ = requested_ = endPosted_ = false;
    format_ = deviceFormat_ = KZMPcmFormat{};
    updateTimers();
}

HRESULT SoundStream::queue(const KZMSampleArray& samples)
{
    if (!started())
        return E_FAIL;
    if (samples.bytes.empty() || samples.bytes.size() > kMaxArrayBytes)
        return E_INVALIDARG;
    KZMSampleArray input;
    const KZMSampleArray* source = &samples;
    // A sample rate of 0 marks an array without a format: it is copied and tagged with the started
    // format.
    if (!samples.format.sampleRate) {
        input.bytes = samples.bytes;
        input.format = format_;
        source = &input;
    }
    Block block;
    if (!converter_.convert(*source, deviceFormat_, block.bytes))
        return E_INVALIDARG;
    pending_.push_back(std::move(block));
    // New sound rearms requestMore and endPlay, so each can be posted again when this sound runs
    // low or ends.
    requested_ = endPosted_ = false;
    feed();
    return S_OK;
}

void SoundStream::pause()
{
    if (!started() || paused_)
        return;
    paused_ = true;
    device_->suspend();
    updateTimers();
}

void SoundStream::resume()
{
    if (!started() || !paused_)
        return;
    paused_ = false;
    device_->resume();
    updateTimers();
}

std::int64_t SoundStream::playedFrames()
{
    if (!started())
        return 0;
    // Derived through milliseconds in the started rate: a device at 48000 Hz that played 48000
    // frames gives 1000 ms, so 44100 frames for a 44100 Hz start.
    return std::int64_t(playedMs() * format_.sampleRate / 1000.0);
}

double SoundStream::playedMs()
{
    if (!started())
        return 0.0;
    // Capped at written_, so the device's count never reports more than was written.
    return double(std::min(device_->playedFrames(), written_)) * 1000.0 / deviceFormat_.sampleRate;
}

KZMSampleArray SoundStream::currentArray(std::int32_t bytes)
{
    KZMSampleArray array;
    if (!started() || bytes <= 0)
        return array;
    const std::int64_t frameBytes = deviceFormat_.frameBytes();
    // end is the byte in history_ of the frame now playing: historyStart_ 1000, played 1100,
    // 4-byte frames give 400, clamped to the history held.
    const std::int64_t end = std::clamp<std::int64_t>((device_->playedFrames() - historyStart_) * frameBytes, 0,
                                                      std::int64_t(history_.size()));
    // bytes is rounded down to whole frames before stepping back from end.
    const std::int64_t begin = std::max<std::int64_t>(0, end - (bytes / frameBytes) * frameBytes);
    array.bytes.assign(history_.begin() + begin, history_.begin() + end);
    array.format = deviceFormat_;
    return array;
}

void SoundStream::setTimerInterval(unsigned ms)
{
    // The interval is kept at 1 ms or more.
    timerInterval_ = std::max(1u, ms);
    eventTimer_->SetInterval(timerInterval_);
}

void SoundStream::setTimerEnabled(bool enabled)
{
    timerEnabled_ = enabled;
    updateTimers();
}

void SoundStream::updateTimers()
{
    pumpTimer_->SetEnabled(started());
    eventTimer_->SetEnabled(started() && !paused_ && timerEnabled_);
}

void SoundStream::feed()
{
    const std::size_t frameBytes = std::size_t(deviceFormat_.frameBytes());
    std::vector<std::uint8_t> scaled;
    while (!pending_.empty()) {
        Block& block = pending_.front();
        const std::uint8_t* data = block.bytes.data() + block.offset;
        const std::size_t size = block.bytes.size() - block.offset;
        // A gain below 1 scales a copy, so the block keeps its bytes as given; history_ holds the
        // scaled bytes the device received.
        if (gain_ < 1.0) {
            scaled.assign(data, data + size);
            applyGain(scaled.data(), scaled.size(), deviceFormat_, gain_);
            data = scaled.data();
        }
        // The device may take less than offered; the rest stays in the block for the next feed.
        const std::int64_t took = size ? device_->write(data, std::int64_t(size)) : 0;
        history_.insert(history_.end(), data, data + took);
        if (history_.size() > kHistoryBytes) {
            // Trimmed by whole frames only, so history_ stays frame-aligned and historyStart_
            // moves by whole frames.
            const std::size_t drop = (history_.size() - kHistoryBytes) / frameBytes * frameBytes;
            history_.erase(history_.begin(), history_.begin() + std::ptrdiff_t(drop));
            historyStart_ += std::int64_t(drop / frameBytes);
        }
        block.offset += std::size_t(took);
        written_ += took / std::int64_t(frameBytes);
        // The device is full: the rest waits for the next pump.
        if (block.offset < block.bytes.size())
            break;
        // An array's end frame is recorded only once all of it is written.
        arrayEnds_.push_back(written_);
        pending_.pop_front();
    }
}

void SoundStream::pump()
{
    if (!started())
        return;
    feed();
    const std::int64_t played = device_->playedFrames();
    // One endArray is posted for each array whose last frame has played.
    while (!arrayEnds_.empty() && played >= arrayEnds_.front()) {
        arrayEnds_.pop_front();
        post(kEndArray);
    }
    double unplayedMs = double(written_ - played) * 1000.0 / deviceFormat_.sampleRate;
    for (const Block& block : pending_)
        unplayedMs += double(block.bytes.size() - block.offset) / deviceFormat_.bytesPerMs();
    if (!requested_ && unplayedMs < kRequestBelowMs) {
        requested_ = true;
        post(kRequestMore);
    }
    // endPlay is posted once, when nothing is pending and the device has played all it was given.
    if (!endPosted_ && pending_.empty() && played >= written_) {
        endPosted_ = true;
        post(kEndPlay);
    }
}

void SoundStream::post(unsigned kind) { PostMessage(window_, kind, generation_); }

void SoundStream::deliver(unsigned kind, std::uintptr_t generation)
{
    // Drops messages posted before the latest stop, and any that arrive while stopped.
    if (generation != generation_ || !started())
        return;
    const std::function<void()>* handler = kind == kRequestMore ? &events_.requestMore
                                           : kind == kEndArray  ? &events_.endArray
                                           : kind == kEndPlay   ? &events_.endPlay
                                                                : nullptr;
    if (handler && *handler)
        (*handler)();
}

} // namespace kzm
