/*
 * Runs one conversion at a time on a worker thread and reports progress, errors, the start of the
 * file save and the end through messages posted to a hidden window, so the handlers run on the
 * thread that handles that window's messages. Settings and named parameters are gathered first;
 * Start turns them into a request, clears the parameters and launches the worker; Stop only raises
 * a flag the transcode watches. Status is 0 when idle, 1 while converting and 2 once a stop was
 * asked.
 */
#include "platform/engine/Converter.h"

#include "platform/engine/ConverterParams.h"
#include "platform/engine/private/TranscodeRequest.h"
#include "platform/vcl/Messages.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The kind travels in WParam and the event's value in LParam.
enum EventKind : WPARAM { kEventProcess, kEventError, kEventStop, kEventFileSave };

// Progress is posted at most this often; the last value before the end is always posted.
constexpr auto kProgressInterval = std::chrono::milliseconds(20);

} // namespace

// Shared between the caller's thread and the worker; the fields both touch are atomic.
struct TCKZMSimpleConverter::Impl {
    kzm::ConverterSettings settings;
    std::string temporaryFolder;
    kzm::ConverterParams params;

    std::thread worker;
    std::atomic<std::int32_t> status{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> fileSaveBegun{false};
    HWND window = nullptr;
    UINT message = 0;

    void post(EventKind kind, std::int32_t value) { PostMessage(window, message, kind, value); }

    // A request that failed to build is not transcoded; its error is still reported from this
    // thread, followed by the stop event.
    void run(kzm::ConverterError prepared, kzm::TranscodeRequest request)
    {
        kzm::ConverterError rc = prepared;
        if (rc == kzm::kConvertOk) {
            std::int32_t latest = -1;
            std::int32_t posted = -1;
            // Set one interval back so the first progress value is posted at once.
            auto lastPost = std::chrono::steady_clock::now() - kProgressInterval;
            kzm::TranscodeObserver observer;
            observer.progress = [&](std::int32_t value) {
                latest = value;
                const auto now = std::chrono::steady_clock::now();
                // Values arriving every 5 ms are posted about every fourth time; 10000 is posted
                // whenever it arrives.
                if (now - lastPost >= kProgressInterval || value == 10000) {
                    post(kEventProcess, value);
                    posted = value;
                    lastPost = now;
                }
            };
            observer.fileSaveBegun = [this] {
                // Set before posting, so get_FileSaveBegined already answers true when the handler
                // runs.
                fileSaveBegun = true;
                post(kEventFileSave, 0);
            };
            rc = kzm::runTranscode(request, observer, stop);
            // Posts the final value the throttle held back.
            if (latest > posted)
                post(kEventProcess, latest);
        }
        if (rc != kzm::kConvertOk)
            post(kEventError, rc);
        // The status is idle before the stop event arrives, and also for a caller that waits
        // for it without handling messages.
        status = 0;
        post(kEventStop, 0);
    }
};

TCKZMSimpleConverter::TCKZMSimpleConverter(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>())
{
    // The registered message id is the same for every instance; the window procedure ignores
    // anything else.
    impl_->message = RegisterWindowMessage("KZMSimpleConverterEvent");
    impl_->window = AllocateHWnd([this](TMessage& m) {
        if (m.Msg != impl_->message)
            return;
        const auto value = static_cast<std::int32_t>(m.LParam);
        const TKZMConverterEvent* handler = nullptr;
        switch (m.WParam) {
        case kEventProcess: handler = &OnProcess; break;
        case kEventError: handler = &OnError; break;
        case kEventStop: handler = &OnStop; break;
        case kEventFileSave: handler = &OnFileSave; break;
        default: return;
        }
        // An event without a handler is dropped.
        if (*handler)
            (*handler)(this, value);
    });
}

TCKZMSimpleConverter::~TCKZMSimpleConverter()
{
    Destroying();
    // Asks the worker to stop and waits for it before the window and the shared state go away.
    impl_->stop = true;
    if (impl_->worker.joinable())
        impl_->worker.join();
    DeallocateHWnd(impl_->window);
}

void TCKZMSimpleConverter::set_SourceFile(const std::string& path) { impl_->settings.sourceFile = path; }
std::string TCKZMSimpleConverter::get_SourceFile() const { return impl_->settings.sourceFile; }
void TCKZMSimpleConverter::set_DestinationFile(const std::string& path) { impl_->settings.destinationFile = path; }
std::string TCKZMSimpleConverter::get_DestinationFile() const { return impl_->settings.destinationFile; }
void TCKZMSimpleConverter::set_DestinationFileType(std::int32_t type) { impl_->settings.destinationFileType = type; }
std::int32_t TCKZMSimpleConverter::get_DestinationFileType() const { return impl_->settings.destinationFileType; }
void TCKZMSimpleConverter::set_VideoFormat(IUnknown* format)
{
    // The setter keeps its own reference; passing null clears the format.
    impl_->settings.videoFormat = KZMComPtr<IUnknown>(format);
}
KZMComPtr<IUnknown> TCKZMSimpleConverter::get_VideoFormat() const { return impl_->settings.videoFormat; }
void TCKZMSimpleConverter::set_AudioFormat(IUnknown* format)
{
    impl_->settings.audioFormat = KZMComPtr<IUnknown>(format);
}
KZMComPtr<IUnknown> TCKZMSimpleConverter::get_AudioFormat() const { return impl_->settings.audioFormat; }
void TCKZMSimpleConverter::set_SourceFileBeginTime(double ms) { impl_->settings.beginTime = ms; }
double TCKZMSimpleConverter::get_SourceFileBeginTime() const { return impl_->settings.beginTime; }
void TCKZMSimpleConverter::set_SourceFileEndTime(double ms) { impl_->settings.endTime = ms; }
double TCKZMSimpleConverter::get_SourceFileEndTime() const { return impl_->settings.endTime; }
void TCKZMSimpleConverter::set_SourceFileAudioStream(std::int32_t index) { impl_->settings.audioStream = index; }
std::int32_t TCKZMSimpleConverter::get_SourceFileAudioStream() const { return impl_->settings.audioStream; }
void TCKZMSimpleConverter::set_OneThread(bool oneThread) { impl_->settings.oneThread = oneThread; }
bool TCKZMSimpleConverter::get_OneThread() const { return impl_->settings.oneThread; }
void TCKZMSimpleConverter::set_TemporaryFolder(const std::string& folder) { impl_->temporaryFolder = folder; }
std::string TCKZMSimpleConverter::get_TemporaryFolder() const { return impl_->temporaryFolder; }

HRESULT TCKZMSimpleConverter::SetAdditionalParam(const std::string& name, const KZMVariant& value)
{
    // Parameters apply to the next Start only, which clears them.
    return impl_->params.set(name, value) ? S_OK : E_INVALIDARG;
}

VARIANT_BOOL TCKZMSimpleConverter::Start()
{
    Impl& d = *impl_;
    // Refuses while converting or while a stop is pending.
    if (d.status != 0)
        return VARIANT_FALSE;
    if (d.worker.joinable())
        d.worker.join(); // the last conversion has ended; only its thread is left
    kzm::TranscodeRequest request;
    const kzm::ConverterError prepared = kzm::buildRequest(d.settings, d.params, request);
    // Parameters set so far are used once; a later Start needs them set again.
    d.params.clear();
    d.stop = false;
    d.fileSaveBegun = false;
    // Status becomes 1 before the thread exists, so a Stop right after Start already takes effect.
    d.status = 1;
    try {
        d.worker = std::thread(&Impl::run, &d, prepared, std::move(request));
    } catch (const std::system_error&) {
        d.status = 0;
        return VARIANT_FALSE;
    }
    return VARIANT_TRUE;
}

void TCKZMSimpleConverter::Stop()
{
    std::int32_t converting = 1;
    // Only a running conversion moves from 1 to 2; Stop when idle or already stopping changes
    // nothing.
    if (impl_->status.compare_exchange_strong(converting, 2))
        impl_->stop = true;
}

std::int32_t TCKZMSimpleConverter::get_Status() const { return impl_->status; }

// Reset by each Start, then set by the worker when the transcode begins saving the file.
VARIANT_BOOL TCKZMSimpleConverter::get_FileSaveBegined() const
{
    return impl_->fileSaveBegun ? VARIANT_TRUE : VARIANT_FALSE;
}
