/*
 * Implements the media-file reader behind "CVideoFile3". OpenFile tries a DVD title first when the
 * path looks like one, and falls back to a plain MediaReader when DvdTitle::noDiscThere says so.
 * It keeps the reader, DVD info, path and audio track; most getters go through answer, which
 * checks the out pointer and that a file is open. Sound comes from a separate AudioBlockReader
 * made at the first ReadAudio and positioned from audioStartMs_, which Seek and every read update.
 * InnerFile, handed out by GetInternalInterface, answers the DVD and WMV interfaces while the
 * owner's state fits, and TCVideoFile3 makes the reader on first use and forwards its progress
 * reports.
 */
#include "platform/engine/VideoFile3.h"

#include "platform/engine/AudioData.h"
#include "platform/engine/private/AsfIndex.h"
#include "platform/engine/private/AudioBlockReader.h"
#include "platform/engine/private/TagFile.h"
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/private/DvdTitle.h"
#include "platform/engine/private/MediaReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kzm::MediaReader;

// True only for a regular file that stat finds and access lets us read; `size` is written only on
// success, so a caller's earlier value survives a failure.
bool readableFile(const std::string& path, std::int64_t& size)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return false;
    size = info.st_size;
    return true;
}

class VideoFile3 final : public kzm::Object<IVideoFile3> {
public:
    HRESULT GetFileType(const std::string& path, std::int32_t* fileType) override
    {
        // The output is set to kzmFileUnknown before any check, so every S_OK path that matches
        // nothing reports 0.
        if (!fileType)
            return E_POINTER;
        *fileType = kzmFileUnknown;
        std::int64_t size = 0;
        if (!readableFile(path, size))
            return KZM_E_NOTFOUND;
        if (kzm::DvdTitle::looksLikeDvdPath(path)) {
            kzm::DvdInfo info;
            std::unique_ptr<kzm::ByteSource> title;
            const HRESULT hr = kzm::DvdTitle::open(path, info, title);
            // A protected title still counts as a DVD title: it was found, though it cannot be
            // read.
            if (hr == S_OK || hr == KZM_E_PROTECTED) {
                *fileType = kzmFileDvdTitle;
                return S_OK;
            }
        }
        // A zero-byte file is not probed and reports kzmFileUnknown with S_OK.
        if (size == 0)
            return S_OK;
        // The probe opens the file as OpenFile does, so that both give the same answer, but
        // leaves reading where its media ends to OpenFile, which shows its progress.
        std::unique_ptr<MediaReader> probe;
        if (MediaReader::open(path, nullptr, {}, probe, kzm::kOpenForItsKind) == S_OK)
            *fileType = typeOf(*probe);
        return S_OK;
    }

    HRESULT OpenFile(const std::string& path) override
    {
        // Closing first means a failed open leaves no state of an earlier file behind.
        CloseFile();
        // The callback returns true when the handler asked to cancel.
        const kzm::ProgressFn progress = [this](std::int32_t percent) { return report(kzmProgressOpening, percent); };
        // For a non-DVD path hr stays KZM_E_NOTFOUND and dvd_ stays empty; noDiscThere is asked
        // with exactly these.
        HRESULT hr = KZM_E_NOTFOUND;
        if (kzm::DvdTitle::looksLikeDvdPath(path)) {
            kzm::DvdInfo info;
            std::unique_ptr<kzm::ByteSource> title;
            hr = kzm::DvdTitle::open(path, info, title);
            if (info.discRead)
                dvd_ = info; // kept after a failure too: the region mask is asked then
            if (hr == S_OK) {
                hr = MediaReader::open(path, std::move(title), progress, reader_,
                                       info.clockRestarts ? kzm::kOpenClockRestarts : 0u);
                type_ = kzmFileDvdTitle;
            }
        }
        // With no disc info, a default-constructed DvdInfo is passed.
        if (kzm::DvdTitle::noDiscThere(hr, dvd_.value_or(kzm::DvdInfo{}))) {
            hr = MediaReader::open(path, nullptr, progress, reader_, soundOnly_ ? kzm::kOpenSoundOnly : 0u);
            if (hr == S_OK)
                classifyFile(path);
        }
        // On failure reader_ and type_ are cleared, but dvd_ may remain, so isDvd and regionMask
        // still answer.
        if (hr != S_OK) {
            reader_.reset();
            type_ = kzmFileUnknown;
            return hr;
        }
        path_ = path;
        track_ = 0;
        // Reset from the new file, so an earlier set_videoTrackNumber(-1) does not carry over.
        readsVideo_ = reader_->hasVideo();
        // Tags are read only when set_ExtraDataEnabled was called before this open.
        if (extraDataEnabled_)
            extraData_ = kzm::newExtraData(path, kzm::readTags(path, reader_->tags()));
        return S_OK;
    }

    HRESULT CloseFile() override
    {
        // Settings survive closing: outputType_, soundOnly_, extraDataEnabled_, progress_ and
        // readsVideo_ are left as they are.
        reader_.reset();
        sound_.reset();
        audioStartMs_ = 0.0;
        extraData_ = nullptr;
        dvd_.reset();
        path_.clear();
        type_ = kzmFileUnknown;
        indexed_ = false;
        track_ = 0;
        return S_OK;
    }

    HRESULT get_VideoFileType(std::int32_t* value) override { return KZMCopyOut(value, reader_ ? type_ : outputType_); }

    HRESULT set_VideoFileType(std::int32_t value) override
    {
        if (reader_)
            return E_FAIL;
        outputType_ = value;
        return S_OK;
    }

    HRESULT get_videoFormat(IUnknown** format) override
    {
        if (!format)
            return E_POINTER;
        *format = nullptr;
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (!reader_->hasVideo())
            return S_FALSE;
        *format = KZMComPtr<IUnknown>::query(KZMNewVideoFormat(reader_->videoFormat())).detach();
        return S_OK;
    }

    HRESULT get_audioFormat(IUnknown** format) override
    {
        if (!format)
            return E_POINTER;
        *format = nullptr;
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (reader_->audioTracks().empty())
            return S_FALSE;
        *format = KZMComPtr<IUnknown>::query(KZMNewAudioFormat(reader_->audioTracks()[track_].format)).detach();
        return S_OK;
    }

    HRESULT get_videoDuration(double* ms) override
    {
        // The DVD's own duration is preferred whenever it is positive.
        return answer(ms, [&] { return dvd_ && dvd_->durationMs > 0 ? dvd_->durationMs : reader_->videoDurationMs(); });
    }

    HRESULT get_audioDuration(double* ms) override
    {
        return answer(ms, [&] {
            if (reader_->audioTracks().empty())
                return 0.0;
            return dvd_ && dvd_->durationMs > 0 ? dvd_->durationMs : reader_->audioTracks()[track_].durationMs;
        });
    }

    HRESULT get_videoCurrentTime(double* ms) override
    {
        return answer(ms, [&] { return reader_->currentTimeMs(); });
    }
    HRESULT get_audioCurrentTime(double* ms) override
    {
        return answer(ms, [&] { return reader_->currentTimeMs(); });
    }
    HRESULT get_videoTracksCount(std::int32_t* value) override
    {
        return answer(value, [&] { return reader_->hasVideo() ? 1 : 0; });
    }

    HRESULT get_audioTracksCount(std::int32_t* value) override
    {
        return answer(value, [&] { return static_cast<std::int32_t>(reader_->audioTracks().size()); });
    }

    HRESULT get_audioTrackNumber(std::int32_t* value) override
    {
        return answer(value, [&] { return track_; });
    }

    HRESULT set_audioTrackNumber(std::int32_t value) override
    {
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (value < 0 || value >= static_cast<std::int32_t>(reader_->audioTracks().size()))
            return E_INVALIDARG;
        // Dropping sound_ makes the next ReadAudio open the new track at audioStartMs_.
        if (value != track_)
            sound_.reset(); // the new track is read from the same place
        track_ = value;
        return S_OK;
    }

    HRESULT get_SeekEnabled(VARIANT_BOOL* value) override
    {
        return KZMCopyOut(value, reader_ && reader_->seekable() ? VARIANT_TRUE : VARIANT_FALSE);
    }

    HRESULT Seek(double ms) override
    {
        if (!reader_)
            return KZM_E_NOTOPEN;
        const HRESULT hr = reader_->seek(ms);
        // audioStartMs_ changes only when the reader's seek succeeded; it is clamped at 0, so
        // Seek(-5) starts the sound at 0.
        if (hr == S_OK) {
            audioStartMs_ = std::max(0.0, ms);
            // An existing sound reader is moved along; one not yet made starts at audioStartMs_
            // when made.
            if (sound_)
                sound_->seek(audioStartMs_);
        }
        return hr;
    }

    HRESULT ReadVideo(IUnknown** frame) override
    {
        if (!frame)
            return E_POINTER;
        *frame = nullptr;
        if (!reader_)
            return KZM_E_NOTOPEN;
        return readsVideo_ ? reader_->readVideo(frame) : E_FAIL;
    }

    HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value) override
    {
        if (name != "SoundOnly")
            return E_INVALIDARG;
        // toBool truncates a VT_R8 first, so 0.5 reads as false.
        soundOnly_ = value.toBool();
        return S_OK;
    }

    HRESULT set_videoTrackNumber(std::int32_t value) override
    {
        if (!reader_)
            return KZM_E_NOTOPEN;
        // -1 is always accepted, 0 only when the file has video; without video, 0 gives
        // E_INVALIDARG.
        if (value < -1 || value >= (reader_->hasVideo() ? 1 : 0))
            return E_INVALIDARG;
        readsVideo_ = value == 0;
        return S_OK;
    }

    HRESULT ReadAudio(double ms, IUnknown** data) override;

    HRESULT set_ExtraDataEnabled(VARIANT_BOOL value) override
    {
        // Any non-zero value turns extra data on, including callers that send 1.
        extraDataEnabled_ = value != VARIANT_FALSE;
        return S_OK;
    }

    HRESULT get_ExtraData(IUnknown** data) override
    {
        if (!data)
            return E_POINTER;
        *data = nullptr;
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (!extraData_)
            return S_FALSE;
        *data = KZMComPtr<IUnknown>(extraData_).detach();
        return S_OK;
    }

    HRESULT GetInternalInterface(IUnknown** object) override;

    HRESULT GetAdditionalParam(const std::string& name, KZMVariant* value) override
    {
        if (!value)
            return E_POINTER;
        *value = KZMVariant();
        // The name is checked before the open state, so an unknown name gives E_INVALIDARG even
        // with no file open.
        if (name != "TSSize" && name != "Path")
            return E_INVALIDARG;
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (name == "Path") {
            *value = KZMVariant::fromString(path_);
            return S_OK;
        }
        // If the file became unreadable since opening, readableFile leaves size at 0.
        std::int64_t size = 0;
        if (dvd_)
            size = dvd_->titleBytes;
        else
            readableFile(path_, size);
        *value = KZMVariant::fromI8(size);
        return S_OK;
    }

    HRESULT get_availableVideoFormatsCount(std::int32_t* count) override
    {
        // The catalogue calls work with or without an open file, keyed only by outputType_.
        return KZMCopyOut(count, static_cast<std::int32_t>(kzm::videoCatalogue(outputType_).size()));
    }

    HRESULT get_availableVideoFormat(std::int32_t index, IUnknown** format) override
    {
        if (!format)
            return E_POINTER;
        *format = nullptr;
        const auto& list = kzm::videoCatalogue(outputType_);
        if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
            return E_INVALIDARG;
        *format = KZMComPtr<IUnknown>::query(KZMNewVideoFormat(kzm::videoDefaults(*list[index]))).detach();
        return S_OK;
    }

    HRESULT get_availableAudioFormatsCount(std::int32_t* count) override
    {
        return KZMCopyOut(count, static_cast<std::int32_t>(kzm::audioCatalogue(outputType_).size()));
    }

    HRESULT get_availableAudioFormat(std::int32_t index, IUnknown** format) override
    {
        if (!format)
            return E_POINTER;
        *format = nullptr;
        const auto& list = kzm::audioCatalogue(outputType_);
        if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
            return E_INVALIDARG;
        *format = KZMComPtr<IUnknown>::query(KZMNewAudioFormat(list[index]->defaults)).detach();
        return S_OK;
    }

    void SetProgressHandler(KZMProgressHandler handler) override { progress_ = std::move(handler); }

    // For the DVD and WMV interfaces.
    bool isDvd() const { return dvd_.has_value(); }
    // Needs an open reader, so a WMV whose open failed is not reported.
    bool isWmv() const { return reader_ && type_ == kzmFileWmv; }
    std::uint16_t audioLanguage() const
    {
        if (!reader_ || !dvd_ || reader_->audioTracks().empty())
            return 0;
        // The low three bits of the stream id pick the language entry: stream id 0x82 gives entry
        // 2; an entry past the list gives 0.
        const std::size_t number = static_cast<std::size_t>(reader_->audioTracks()[track_].streamId & 0x7);
        return number < dvd_->audioLanguages.size() ? dvd_->audioLanguages[number] : 0;
    }
    std::int32_t regionMask() const { return dvd_ ? dvd_->regionMask : 0; }
    bool indexed() const { return indexed_; }
    // Only for an open WMV. A second call after success returns S_OK at once, and indexed_ becomes
    // true only when building returned S_OK, so a cancelled build can be retried.
    HRESULT buildIndex()
    {
        if (!isWmv())
            return KZM_E_NOTOPEN;
        if (indexed_)
            return S_OK;
        const HRESULT hr =
            reader_->buildKeyFrameIndex([this](std::int32_t p) { return report(kzmProgressIndexing, p); });
        indexed_ = hr == S_OK;
        return hr;
    }

private:
    // The output is zeroed before the reader check, so KZM_E_NOTOPEN still leaves a default value;
    // `value` runs only with a reader, which the lambdas rely on.
    template <class T, class F>
    HRESULT answer(T* out, F value)
    {
        if (!out)
            return E_POINTER;
        *out = T{};
        if (!reader_)
            return KZM_E_NOTOPEN;
        *out = value();
        return S_OK;
    }

    static KZMFileType typeOf(const MediaReader& reader)
    {
        // An "asf" format is WMV whether or not it can seek.
        if (reader.formatName() == "asf")
            return kzmFileWmv;
        return reader.seekable() ? kzmFileMedia : kzmFileStream;
    }

    void classifyFile(const std::string& path)
    {
        type_ = typeOf(*reader_);
        // A WMV without an index in the file has seeking disabled, and get_IndexingEnabled reports
        // false.
        if (type_ == kzmFileWmv) {
            indexed_ = kzm::asfHasIndex(path);
            if (!indexed_)
                reader_->disableSeeking();
        }
    }

    // Returns true when the handler set cancel; with no handler the work is never cancelled.
    bool report(std::int32_t id, std::int32_t percent)
    {
        std::int16_t cancel = 0;
        if (progress_)
            progress_(id, percent, cancel);
        return cancel != 0;
    }

    std::unique_ptr<MediaReader> reader_;
    std::optional<kzm::DvdInfo> dvd_;
    std::string path_;
    std::int32_t type_ = kzmFileUnknown;
    std::int32_t outputType_ = kzmFileUnknown;
    std::int32_t track_ = 0;
    bool indexed_ = false;
    KZMProgressHandler progress_;
    bool soundOnly_ = false;
    bool readsVideo_ = true;
    bool extraDataEnabled_ = false;
    KZMComPtr<IUnknown> extraData_;
    std::unique_ptr<kzm::AudioBlockReader> sound_; // made at the first ReadAudio
    double audioStartMs_ = 0.0;                    // where the sound reads on from a seek
};

// The longest block ReadAudio gives at once.
constexpr double kMaxAudioBlockMs = 60000.0;

HRESULT VideoFile3::ReadAudio(double ms, IUnknown** data)
{
    if (!data)
        return E_POINTER;
    *data = nullptr;
    if (!reader_)
        return KZM_E_NOTOPEN;
    // Written as !(ms > 0.0) so that NaN is rejected along with 0 and negative values.
    if (!(ms > 0.0) || ms > kMaxAudioBlockMs)
        return E_INVALIDARG;
    if (reader_->audioTracks().empty())
        return S_FALSE;
    if (!sound_) {
        // Opens the file again by path_ for the selected track; a failed open leaves sound_ empty,
        // so the next call retries.
        const HRESULT hr = kzm::AudioBlockReader::openFile(path_, track_, sound_);
        if (FAILED(hr))
            return hr;
        sound_->seek(audioStartMs_);
    }
    const KZMPcmFormat& format = sound_->format();
    // For example, 20 ms at 44100 Hz gives 882 frames; a span that rounds to 0 frames is raised to
    // 1.
    const auto frames = std::max<std::int64_t>(1, std::llround(ms * format.sampleRate / 1000.0));
    std::vector<std::uint8_t> samples;
    double timeMs = 0.0;
    const HRESULT hr = sound_->read(frames, samples, timeMs);
    // Any result other than S_OK, such as S_FALSE at the end, is returned without an object.
    if (hr != S_OK)
        return hr;
    // The reached position is kept so that a sound reader made again after a track change
    // continues from here.
    audioStartMs_ = sound_->positionMs();
    *data = KZMComPtr<IUnknown>::query(CKZMAudioData::create(format, std::move(samples), timeMs)).detach();
    return S_OK;
}

// The object behind a reader: answers IDVDFile3 for a DVD title (also after a failed
// open of one) and IWMVFile3 for an open Windows Media file.
class InnerFile final : public kzm::Object<IDVDFile3, IWMVFile3> {
public:
    explicit InnerFile(VideoFile3* owner) : owner_(owner) {}

    HRESULT QueryInterface(const KZMIID& iid, void** object) override
    {
        // Checked at every query, so the answer follows the owner's later opens and closes.
        if ((iid == IDVDFile3::iid && !owner_->isDvd()) || (iid == IWMVFile3::iid && !owner_->isWmv())) {
            if (object)
                *object = nullptr;
            return E_NOINTERFACE;
        }
        return Object::QueryInterface(iid, object);
    }

    HRESULT get_audioLanguageCode(std::uint16_t* value) override { return KZMCopyOut(value, owner_->audioLanguage()); }
    HRESULT get_DVDRegionMask(std::int32_t* value) override { return KZMCopyOut(value, owner_->regionMask()); }
    HRESULT get_IndexingEnabled(VARIANT_BOOL* value) override
    {
        return KZMCopyOut(value, owner_->indexed() ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // Turning indexing off keeps an index already built.
    HRESULT set_IndexingEnabled(VARIANT_BOOL value) override { return value ? owner_->buildIndex() : S_OK; }

private:
    // A counted reference: the reader stays alive as long as any inner object does.
    KZMComPtr<VideoFile3> owner_;
};

HRESULT VideoFile3::GetInternalInterface(IUnknown** object)
{
    if (!object)
        return E_POINTER;
    // Each call makes a new inner object and returns it as IUnknown.
    auto inner = kzm::make<InnerFile>(this);
    return inner->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(object));
}

} // namespace

KZMComPtr<IUnknown> KZMCreateVideoFile3() { return KZMComPtr<IUnknown>::query(kzm::make<VideoFile3>().get()); }

// The handler captures `this`, so it is cleared before the wrapper goes away.
TCVideoFile3::~TCVideoFile3()
{
    if (reader_)
        reader_->SetProgressHandler(nullptr);
}

KZMComPtr<IVideoFile3> TCVideoFile3::GetDefaultInterface()
{
    // When creation failed, reader_ stays empty and the next call tries again.
    if (!reader_)
        connect();
    return reader_;
}

void TCVideoFile3::connect()
{
    if (FAILED(KZMCreateInstance("CVideoFile3", reader_)))
        return;
    reader_->SetProgressHandler([this](std::int32_t id, std::int32_t percent, std::int16_t& cancel) {
        // Checked at each report, so a handler set after connecting is still used.
        if (OnProcessVideoFile)
            OnProcessVideoFile(this, id, percent, cancel);
    });
}
