/*
 * Opens a sound file through AudioBlockReader and decodes it on a worker thread into a
 * WaveformPyramid of per-block extremes. The worker hands the finished pyramid to the
 * user-interface thread by posting a registered window message that carries a generation number,
 * so that a message from a closed or reopened file is dropped. GetMinMaxPointArray splits a time
 * range into columns and takes each column's extremes from the pyramid. When columns are narrower
 * than the pyramid's blocks, it uses a DetailWindow that decodes the file again through a second
 * reader. TAudioEditor5 wraps the object and passes its events on to watchers keyed by pointer.
 */
#include "platform/engine/AudioEditor5.h"

#include "platform/engine/HRCheck.h"
#include "platform/engine/private/AudioBlockReader.h"
#include "platform/engine/private/WaveformPyramid.h"
#include "platform/vcl/Messages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using kzm::AudioBlockReader;
using kzm::SampleExtremes;
using kzm::WaveformPyramid;

// Upper bound on `count`, so each result array holds at most channels times 65536 values.
constexpr std::int32_t kMaxColumns = 65536;
// Sample frames decoded per read.
constexpr std::int64_t kReadFrames = 65536;
// Decoded bytes a detail window keeps behind the column it has reached, at most.
constexpr std::size_t kKeptBytes = 1 << 20;

// The frames of column `i` of `count` over [start, start + span): at least one frame.
std::pair<std::int64_t, std::int64_t> columnFrames(std::int64_t start, std::int64_t span, std::int32_t count,
                                                   std::int32_t i)
{
    // The product span * i is taken in 128 bits so that it cannot overflow. For start 0, span 10
    // and count 4 the columns are [0,2), [2,5), [5,7), [7,10). When span is below count,
    // neighbouring columns share a frame, because an empty column is widened to one frame.
    const auto first = start + static_cast<std::int64_t>(static_cast<__int128>(span) * i / count);
    const auto end = start + static_cast<std::int64_t>(static_cast<__int128>(span) * (i + 1) / count);
    return {first, std::max(end, first + 1)};
}

// Decoded frames from a place on, read as the columns reach them: the exact extremes of spans
// shorter than the extremes' blocks.
class DetailWindow {
public:
    // The window only refers to the reader, so the reader must outlive it. Each window seeks the
    // shared reader again, so every array request decodes afresh from its start.
    DetailWindow(AudioBlockReader& reader, std::int64_t from) : reader_(reader), format_(reader.format())
    {
        // A frame early, so that a seek rounded late still covers `from`.
        reader_.seek(double(std::max<std::int64_t>(from - 1, 0)) * 1000.0 / format_.sampleRate);
    }

    // The extremes of every channel over frames [first, end); false when none of them was decoded.
    bool extremes(std::int64_t first, std::int64_t end, std::vector<SampleExtremes>& out)
    {
        // Decodes until the buffer reaches `end` or the stream has ended; the range is then cut to
        // the frames actually held.
        readUntil(end);
        const std::int64_t frameBytes = format_.frameBytes();
        const std::int64_t have = start_ + std::int64_t(bytes_.size()) / frameBytes;
        first = std::max(first, start_);
        end = std::min(end, have);
        if (first >= end)
            return false;
        // Starting at INT32_MAX and INT32_MIN lets the first sample replace both bounds.
        out.assign(std::size_t(format_.channels), SampleExtremes{INT32_MAX, INT32_MIN});
        for (std::int64_t f = first; f < end; ++f) {
            const std::uint8_t* frame = bytes_.data() + (f - start_) * frameBytes;
            for (int c = 0; c < format_.channels; ++c) {
                const std::int32_t v = kzm::KZMSampleAt(frame, c, format_.bits);
                out[std::size_t(c)].lo = std::min(out[std::size_t(c)].lo, v);
                out[std::size_t(c)].hi = std::max(out[std::size_t(c)].hi, v);
            }
        }
        // Columns arrive left to right, so frames before `first` are no longer needed by later
        // columns.
        dropBefore(first);
        return true;
    }

private:
    void readUntil(std::int64_t end)
    {
        const std::int64_t frameBytes = format_.frameBytes();
        std::vector<std::uint8_t> block;
        while (!ended_ && start_ + std::int64_t(bytes_.size()) / frameBytes < end) {
            block.clear();
            double timeMs = 0;
            // Any result other than S_OK, including the end of the sound, stops all further reads
            // through this window.
            if (reader_.read(kReadFrames, block, timeMs) != S_OK) {
                ended_ = true;
                break;
            }
            // Only the first block fixes the frame number of bytes_[0], taken from its timestamp:
            // 500 ms at 48000 Hz gives frame 24000. Later blocks are appended contiguously, and
            // dropBefore never empties the buffer, because `first` lies below the frames held.
            if (bytes_.empty())
                start_ = std::llround(timeMs * format_.sampleRate / 1000.0);
            bytes_.insert(bytes_.end(), block.begin(), block.end());
        }
    }

    void dropBefore(std::int64_t frame)
    {
        const std::size_t bytes = std::size_t((frame - start_) * format_.frameBytes());
        // Trimming waits until at least kKeptBytes (1 MiB) can go, so that erasing the front of
        // the vector stays rare.
        if (bytes < kKeptBytes)
            return;
        bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(bytes));
        start_ = frame;
    }

    AudioBlockReader& reader_;
    const KZMPcmFormat format_;
    std::vector<std::uint8_t> bytes_;
    // The frame number of the first buffered byte.
    std::int64_t start_ = 0;
    bool ended_ = false;
};

class CAudioEditor5 final : public kzm::Object<IAudioEditor5, IEditor5Position, IEditor5FileInfo> {
public:
    CAudioEditor5()
    {
        // The message number is shared by every window that registers the same string. The hidden
        // window's handler runs on the user-interface thread, which is where decoded() must run.
        message_ = RegisterWindowMessage("KZMAudioEditor5Decoded");
        window_ = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == message_)
                decoded(std::uint32_t(m.WParam));
        });
    }

    ~CAudioEditor5() override
    {
        // The worker captures `this` and posts to window_, so it is joined before the window is
        // released.
        stopWorker();
        DeallocateHWnd(window_);
    }

    HRESULT OpenFile(const std::string& path) override
    {
        // Joins any earlier worker and clears the old state before the new reader is opened.
        CloseFile();
        std::unique_ptr<AudioBlockReader> reader;
        const HRESULT hr = AudioBlockReader::openFile(path, 0, reader);
        if (FAILED(hr))
            return hr;
        format_ = reader->format();
        // The value is 16 when the decoded samples are 16-bit, 24 for a 24-bit source, and 32
        // otherwise.
        sampleSize_ = format_.bits == 16 ? 16 : reader->sourceBits() == 24 ? 24 : 32;
        const double duration = reader->durationMs();
        durationMs_ = std::isfinite(duration) && duration > 0 ? duration : 0.0;
        // An estimate: 2500 ms at 44100 Hz gives 110250 frames. decoded() replaces it with the
        // pyramid's exact count.
        total_ = std::llround(durationMs_ * format_.sampleRate / 1000.0);
        path_ = path;
        open_ = true;
        // The worker owns this reader; the detail reader is opened separately and only when it is
        // needed.
        startWorker(std::move(reader));
        return S_OK;
    }

    HRESULT CloseFile() override
    {
        if (!open_)
            return S_FALSE;
        stopWorker();
        // A message that the joined worker posted before stopping now carries an old generation
        // and is ignored by decoded().
        ++generation_;
        pyramid_.reset();
        // Dropped so that the next file's detail reader is opened from its own path.
        detail_.reset();
        open_ = false;
        path_.clear();
        format_ = {};
        sampleSize_ = 0;
        durationMs_ = 0;
        total_ = startSelect_ = endSelect_ = 0;
        tell(aeFileClosed);
        return S_OK;
    }

    HRESULT get_Position(IEditor5Position** position) override { return self<IEditor5Position>(position); }
    HRESULT get_FileInfo(IEditor5FileInfo** info) override { return self<IEditor5FileInfo>(info); }
    HRESULT get_Ready(bool* ready) override { return KZMCopyOut(ready, pyramid_ != nullptr); }

    HRESULT SetSelection(std::int64_t start, std::int64_t end) override
    {
        if (!open_)
            return KZM_E_NOTOPEN;
        if (end < start)
            return E_INVALIDARG;
        // Clamping is monotonic, so start <= end still holds afterwards. Before decoding ends,
        // total_ is still the estimate made from the duration.
        startSelect_ = std::clamp<std::int64_t>(start, 0, total_);
        endSelect_ = std::clamp<std::int64_t>(end, 0, total_);
        tell(aeSelectionChanged);
        return S_OK;
    }

    HRESULT GetMinMaxPointArray(double fromMs, double toMs, std::int32_t count, std::vector<std::int32_t>* minima,
                                std::vector<std::int32_t>* maxima) override
    {
        if (!minima || !maxima)
            return E_POINTER;
        // Cleared before any check, so every failure leaves both arrays empty.
        minima->clear();
        maxima->clear();
        if (!std::isfinite(fromMs) || !std::isfinite(toMs) || !(toMs > fromMs) || count < 1 || count > kMaxColumns)
            return E_INVALIDARG;
        // No pyramid exists before decoding finishes or after CloseFile.
        if (!pyramid_)
            return S_FALSE;
        // Frames as doubles first: times far beyond the sound must not overflow.
        const auto toFrame = [this](double ms) {
            // Negative times become frame 0, and the 1e15 cap keeps llround within range.
            return std::llround(std::clamp(ms * format_.sampleRate / 1000.0, 0.0, 1e15));
        };
        const std::int64_t start = toFrame(fromMs);
        const std::int64_t span = std::max<std::int64_t>(toFrame(toMs) - start, 1);
        const std::size_t channels = std::size_t(pyramid_->channels());
        // Zero-filled, so a skipped column keeps 0 in every channel.
        minima->assign(channels * std::size_t(count), 0);
        maxima->assign(channels * std::size_t(count), 0);
        std::unique_ptr<DetailWindow> detail;
        // The detail path is taken when the integer number of frames per column (48000 frames over
        // 1000 columns gives 48) is below the pyramid's block size, and only if a detail reader
        // with the same format can be had.
        if (span / count < WaveformPyramid::kBlockFrames && openDetail())
            detail = std::make_unique<DetailWindow>(*detail_, start);
        std::vector<SampleExtremes> column(channels);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto [first, end] = columnFrames(start, span, count, i);
            if (!columnExtremes(detail.get(), first, end, column))
                continue;
            // The layout is channel-major: channel c, column i sits at c * count + i.
            for (std::size_t c = 0; c < channels; ++c) {
                (*minima)[c * std::size_t(count) + std::size_t(i)] = column[c].lo;
                (*maxima)[c * std::size_t(count) + std::size_t(i)] = column[c].hi;
            }
        }
        return S_OK;
    }

    HRESULT SetEventSink(std::function<void(std::int32_t)> sink) override
    {
        sink_ = std::move(sink);
        return S_OK;
    }

    HRESULT get_StartSelect(std::int64_t* samples) override { return KZMCopyOut(samples, startSelect_); }
    HRESULT get_EndSelect(std::int64_t* samples) override { return KZMCopyOut(samples, endSelect_); }
    HRESULT get_TotalSamples(std::int64_t* samples) override { return KZMCopyOut(samples, total_); }
    HRESULT get_Duration(double* ms) override { return KZMCopyOut(ms, durationMs_); }
    HRESULT get_SampleRate(std::int32_t* hz) override { return KZMCopyOut(hz, format_.sampleRate); }
    HRESULT get_SampleSize(std::int32_t* bits) override { return KZMCopyOut(bits, sampleSize_); }
    HRESULT get_Channels(std::int32_t* count) override { return KZMCopyOut(count, format_.channels); }

private:
    // The object itself answers all three interfaces.
    template <class I>
    HRESULT self(I** out)
    {
        if (!out)
            return E_POINTER;
        return QueryInterface(I::iid, reinterpret_cast<void**>(out));
    }

    void startWorker(std::unique_ptr<AudioBlockReader> reader)
    {
        // Each worker gets a new generation, captured by value so that its message can be matched
        // later.
        const std::uint32_t generation = ++generation_;
        worker_ = std::thread([this, generation, reader = std::move(reader)] {
            auto pyramid = std::make_unique<WaveformPyramid>(reader->format());
            std::vector<std::uint8_t> block;
            // A stream that breaks off keeps what was decoded before.
            while (!stop_) {
                block.clear();
                double timeMs = 0;
                if (reader->read(kReadFrames, block, timeMs) != S_OK)
                    break;
                pyramid->append(block.data(), block.size());
            }
            // A stopped worker drops its pyramid and posts nothing.
            if (stop_)
                return;
            pyramid->finish();
            // Written on the worker thread. It is read only after join(), which orders the write
            // before the read.
            built_ = std::move(pyramid);
            // The generation travels in WParam back to decoded().
            PostMessage(window_, message_, generation);
        });
    }

    void stopWorker()
    {
        stop_ = true;
        if (worker_.joinable())
            worker_.join();
        // Cleared so that the next worker is not stopped at once.
        stop_ = false;
        // Discards a result that finished but was never taken by decoded().
        built_.reset();
    }

    // On the user-interface thread: the worker of this generation has posted its last word.
    void decoded(std::uint32_t generation)
    {
        // Drops stale generations and messages that arrive after the worker was already joined.
        if (generation != generation_ || !worker_.joinable())
            return;
        // Posting is the worker's last step, so this join returns promptly.
        worker_.join();
        pyramid_ = std::move(built_);
        if (!pyramid_)
            return;
        // The exact frame count replaces the estimate: 110000 frames at 44100 Hz gives about
        // 2494.3 ms.
        if (pyramid_->frames() > 0) {
            total_ = pyramid_->frames();
            durationMs_ = double(total_) * 1000.0 / format_.sampleRate;
        }
        // Keeps the selection inside the corrected length.
        startSelect_ = std::min(startSelect_, total_);
        endSelect_ = std::min(endSelect_, total_);
        tell(aeFileReady);
    }

    bool openDetail()
    {
        // Opened lazily, once per file; a failed open leaves it null, and the next call tries
        // again.
        if (!detail_ && FAILED(AudioBlockReader::openFile(path_, 0, detail_)))
            detail_.reset();
        // The formats must match, because the window's frame arithmetic uses the editor's format.
        return detail_ && detail_->format() == format_;
    }

    bool columnExtremes(DetailWindow* detail, std::int64_t first, std::int64_t end,
                        std::vector<SampleExtremes>& column) const
    {
        // A column starting at or past the end reports false and keeps its zeros.
        if (first >= total_)
            return false;
        if (detail)
            return detail->extremes(first, std::min(end, total_), column);
        // If any channel has no extremes for the range, the whole column is skipped.
        for (std::size_t c = 0; c < column.size(); ++c)
            if (!pyramid_->extremes(int(c), first, end, column[c]))
                return false;
        return true;
    }

    void tell(std::int32_t event)
    {
        // Copies the sink first, so a sink that replaces itself through SetEventSink does not
        // destroy the function while it runs.
        if (auto sink = sink_)
            sink(event);
    }

    HWND window_ = nullptr;
    UINT message_ = 0;
    std::function<void(std::int32_t)> sink_;

    bool open_ = false;
    std::string path_;
    KZMPcmFormat format_;
    std::int32_t sampleSize_ = 0;
    double durationMs_ = 0;
    std::int64_t total_ = 0, startSelect_ = 0, endSelect_ = 0;

    std::thread worker_;
    std::atomic<bool> stop_{false};
    // Touched only on the calling thread; the worker holds its own copy.
    std::uint32_t generation_ = 0;
    std::unique_ptr<WaveformPyramid> built_; // the worker's result, taken after joining it
    std::unique_ptr<WaveformPyramid> pyramid_;
    std::unique_ptr<AudioBlockReader> detail_;
};

} // namespace

KZMComPtr<IUnknown> KZMCreateAudioEditor5() { return KZMComPtr<IUnknown>::query(kzm::make<CAudioEditor5>()); }

// ---- the component

TAudioEditor5::TAudioEditor5(TComponent* owner) : TComponent(owner)
{
    // editor_ may stay empty, and every method below checks it.
    KZMCreateInstance("CAudioEditor5", editor_);
    if (editor_)
        editor_->SetEventSink([this](std::int32_t event) { tell(event); });
}

TAudioEditor5::~TAudioEditor5()
{
    Destroying();
    // Clears the sink, which captures `this`, so the editor stops calling into this component.
    if (editor_)
        editor_->SetEventSink({});
}

HRESULT TAudioEditor5::OpenFile(const std::string& path) { return editor_ ? editor_->OpenFile(path) : E_POINTER; }

HRESULT TAudioEditor5::CloseFile() { return editor_ ? editor_->CloseFile() : E_POINTER; }

HRESULT TAudioEditor5::SetSelection(std::int64_t start, std::int64_t end)
{
    return editor_ ? editor_->SetSelection(start, end) : E_POINTER;
}

bool TAudioEditor5::Ready() const
{
    bool ready = false;
    return editor_ && SUCCEEDED(editor_->get_Ready(&ready)) && ready;
}

KZMComPtr<IEditor5Position> TAudioEditor5::Position() const
{
    KZMComPtr<IEditor5Position> position;
    HRCHECK(editor_ ? editor_->get_Position(position.put()) : E_POINTER);
    return position;
}

KZMComPtr<IEditor5FileInfo> TAudioEditor5::FileInfo() const
{
    KZMComPtr<IEditor5FileInfo> info;
    HRCHECK(editor_ ? editor_->get_FileInfo(info.put()) : E_POINTER);
    return info;
}

HRESULT TAudioEditor5::GetMinMaxPointArray(double fromMs, double toMs, std::int32_t count,
                                           std::vector<std::int32_t>& minima, std::vector<std::int32_t>& maxima) const
{
    // Cleared even when there is no editor.
    minima.clear();
    maxima.clear();
    return editor_ ? editor_->GetMinMaxPointArray(fromMs, toMs, count, &minima, &maxima) : E_POINTER;
}

void TAudioEditor5::AddWatcher(const void* watcher, TWatcher handler)
{
    // Removing first keeps at most one handler per watcher.
    RemoveWatcher(watcher);
    // A null watcher or an empty handler only removes.
    if (watcher && handler)
        watchers_.emplace_back(watcher, std::move(handler));
}

void TAudioEditor5::RemoveWatcher(const void* watcher)
{
    std::erase_if(watchers_, [watcher](const auto& entry) { return entry.first == watcher; });
}

void TAudioEditor5::tell(std::int32_t event)
{
    // A handler may add or remove watchers: each is looked up again before it is called.
    std::vector<const void*> keys;
    // Works on a snapshot of the keys, because handlers may change watchers_ while it is walked.
    for (const auto& entry : watchers_)
        keys.push_back(entry.first);
    for (const void* key : keys) {
        const auto found =
            std::find_if(watchers_.begin(), watchers_.end(), [key](const auto& entry) { return entry.first == key; });
        if (found != watchers_.end()) {
            // Copied so that a handler can remove itself without destroying the function it is
            // running in.
            TWatcher handler = found->second;
            handler(this, TAudioEditor5Event(event));
        }
    }
}
