/*
 * Implements the drive list and the CD reader on one object over libcdio. DetectDrives() lists
 * device paths, then added cue sheets; set_driveNum() selects one entry. Refresh() and the getters
 * open the selected disc lazily, and readToc() fills the track list that the track getters index
 * through track_. ReadCDSectors() fills a buffer that get_cdSectorsData() hands back. Switching to
 * another drive, or calling ReleaseDrives(), drops the open disc, the track list and the buffer.
 * The list and the selection stay.
 */
#include "platform/engine/CoreDWDrive.h"

extern "C" {
#include <cdio/cdio.h>
#include <cdio/logging.h>
}

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// Caps one ReadCDSectors() call: 1000 sectors of 2352 bytes each is 2,352,000 bytes.
constexpr std::int32_t kMaxSectorsPerRead = 1000;

// Lets CdioPtr close the disc with cdio_destroy whenever it is reset or destroyed.
struct CdioFree {
    void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioFree>;

// A track's type (kzmCdTrackAudio or kzmCdTrackData) and its first and last LSN, both inclusive.
struct TrackInfo {
    std::int32_t type = 0;
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

// True only for an existing regular file whose last four characters are ".cue" in any case, so
// "DISC.CUE" passes and a missing file fails. The same test both admits images and chooses the
// BIN/CUE driver.
bool isCueSheet(const std::string& path)
{
    struct stat info {};
    if (path.size() < 4 || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".cue";
}

// libcdio's complaints about damaged images are answered by results, not printed.
void quietCdio()
{
    // The static initializer installs the handler exactly once, even when several objects are
    // built. The comma expression lets the call run inside an initializer.
    static const bool quiet = (cdio_log_set_handler([](cdio_log_level_t, const char*) {}), true);
    (void)quiet;
}

class CoreDWDrive final : public kzm::Object<ICoreDWDrive, ICoreDWReaderCD> {
public:
    CoreDWDrive() { quietCdio(); }

    // Closes any open disc before rebuilding the list. Added images always follow the devices.
    // Selects the first entry, or -1 when the list is empty.
    HRESULT DetectDrives() override
    {
        ReleaseDrives();
        drives_.clear();
        if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
            for (char** d = devices; *d; ++d)
                drives_.emplace_back(*d);
            cdio_free_device_list(devices);
        }
        drives_.insert(drives_.end(), images_.begin(), images_.end());
        selected_ = drives_.empty() ? -1 : 0;
        return S_OK;
    }

    HRESULT ReleaseDrives() override
    {
        disc_.reset();
        tracks_.clear();
        data_.clear();
        return S_OK;
    }

    // The track selected stays selected while the disc still has it. A device whose disc
    // has not changed is kept open (opening it again may spin it up); an image is opened
    // again, which tells whether its files are still there.
    HRESULT Refresh() override
    {
        if (selected_ < 0)
            return E_FAIL;
        const std::string& name = drives_[std::size_t(selected_)];
        // A device whose media has not changed keeps its open handle. A cue sheet is always
        // reopened.
        if (disc_ && !isCueSheet(name) && cdio_get_media_changed(disc_.get()) == 0)
            return S_OK;
        // readToc() resets track_ to 0, so the earlier track is restored only when its index still
        // exists. For example, track 5 on a new 3-track disc becomes track 0. If no TOC had been
        // read, none is read here.
        const bool hadToc = !tracks_.empty();
        const std::int32_t selectedTrack = track_;
        disc_.reset();
        tracks_.clear();
        disc_.reset(cdio_open(name.c_str(), isCueSheet(name) ? DRIVER_BINCUE : DRIVER_DEVICE));
        if (!disc_)
            return E_FAIL;
        if (hadToc && readToc() && selectedTrack < static_cast<std::int32_t>(tracks_.size()))
            track_ = selectedTrack;
        return S_OK;
    }

    HRESULT get_operation(std::int32_t* value) override { return KZMCopyOut(value, 0); }
    HRESULT get_driveCount(std::int32_t* value) override
    {
        return KZMCopyOut(value, static_cast<std::int32_t>(drives_.size()));
    }

    // Choosing another index drops the open disc and its TOC; choosing the same index keeps them.
    HRESULT set_driveNum(std::int32_t value) override
    {
        if (value < 0 || value >= static_cast<std::int32_t>(drives_.size()))
            return E_INVALIDARG;
        if (value != selected_)
            ReleaseDrives();
        selected_ = value;
        return S_OK;
    }

    HRESULT get_driveLetter(std::string* value) override
    {
        return KZMCopyOut(value, selected_ < 0 ? std::string() : drives_[std::size_t(selected_)]);
    }

    // Opens the disc and reads its TOC lazily, ignoring a failed Refresh(). Any audio track makes
    // a mixed disc count as 1. A disc of data tracks only gives 2, and no usable track gives 0.
    HRESULT get_discType(std::int32_t* value) override
    {
        if (!disc_ && selected_ >= 0)
            Refresh();
        if (disc_ && tracks_.empty())
            readToc();
        const bool audio =
            std::any_of(tracks_.begin(), tracks_.end(), [](const TrackInfo& t) { return t.type == kzmCdTrackAudio; });
        return KZMCopyOut(value, tracks_.empty() ? 0 : audio ? 1 : 2);
    }

    HRESULT get_ICDReader(IUnknown** reader) override
    {
        if (!reader)
            return E_POINTER;
        // The reader is this same object, queried through the reader interface.
        return QueryInterface(ICoreDWReaderCD::iid, reinterpret_cast<void**>(reader));
    }

    // The file must exist now. A repeated path is ignored. The image is listed only at the next
    // DetectDrives().
    HRESULT AddImageDrive(const std::string& cueSheetPath) override
    {
        if (!isCueSheet(cueSheetPath))
            return KZM_E_NOTFOUND;
        if (std::find(images_.begin(), images_.end(), cueSheetPath) == images_.end())
            images_.push_back(cueSheetPath);
        return S_OK;
    }

    // Opens the disc only if none is open, then always reads the TOC again, which resets the
    // selected track to 0.
    HRESULT RefreshCD() override
    {
        if (!disc_ && FAILED(Refresh()))
            return E_FAIL;
        return readToc() ? S_OK : E_FAIL;
    }

    HRESULT get_cdSessionCount(std::int32_t* value) override { return KZMCopyOut(value, tracks_.empty() ? 0 : 1); }
    HRESULT set_cdSessionNum(std::int32_t value) override
    {
        return value == 0 && !tracks_.empty() ? S_OK : E_INVALIDARG;
    }
    HRESULT get_cdSessionTrackCount(std::int32_t* value) override
    {
        return KZMCopyOut(value, static_cast<std::int32_t>(tracks_.size()));
    }
    HRESULT set_cdSessionTrackNum(std::int32_t value) override
    {
        if (value < 0 || value >= static_cast<std::int32_t>(tracks_.size()))
            return E_INVALIDARG;
        track_ = value;
        return S_OK;
    }
    HRESULT get_cdSessionTrackType(std::int32_t* value) override { return trackValue(value, &TrackInfo::type); }
    HRESULT get_cdSessionTrackBeginSector(std::int32_t* value) override { return trackValue(value, &TrackInfo::begin); }
    HRESULT get_cdSessionTrackEndSector(std::int32_t* value) override { return trackValue(value, &TrackInfo::end); }
    // An audio track reports 2352 bytes and a data track CDIO_CD_FRAMESIZE. With no valid selected
    // track it writes 0 and returns trackValue's error.
    HRESULT get_cdSessionTrackSectorSize(std::int32_t* value) override
    {
        std::int32_t type = 0;
        const HRESULT hr = trackValue(&type, &TrackInfo::type);
        if (!value)
            return E_POINTER;
        *value = FAILED(hr) ? 0 : type == kzmCdTrackAudio ? kzmCdAudioSectorSize : CDIO_CD_FRAMESIZE;
        return hr;
    }

    // The mode argument is ignored. The buffer is cleared first, so any failure leaves it empty.
    // The range must satisfy first >= 0, end > first, at most 1000 sectors, and end no more than
    // the last LSN + 1. For example, first 0 and end 75 read 75 * 2352 = 176,400 bytes.
    HRESULT ReadCDSectors(std::int32_t first, std::int32_t end, std::int32_t) override
    {
        data_.clear();
        if (!disc_)
            return KZM_E_NOTOPEN;
        const lsn_t last = cdio_get_disc_last_lsn(disc_.get());
        if (first < 0 || end <= first || end - first > kMaxSectorsPerRead || last == CDIO_INVALID_LSN || end > last + 1)
            return E_INVALIDARG;
        std::vector<std::uint8_t> bytes(std::size_t(end - first) * kzmCdAudioSectorSize);
        if (cdio_read_audio_sectors(disc_.get(), bytes.data(), first, std::uint32_t(end - first)) != DRIVER_OP_SUCCESS)
            return E_FAIL;
        data_ = std::move(bytes);
        return S_OK;
    }

    // Always copies the buffer and its format, but returns E_FAIL when no successful read has
    // filled it.
    HRESULT get_cdSectorsData(KZMSampleArray* data) override
    {
        if (!data)
            return E_POINTER;
        data->bytes = data_;
        data->format = {44100, 2, 16, 3};
        return data_.empty() ? E_FAIL : S_OK;
    }

private:
    // Walks libcdio track numbers from the first one for count tracks. It skips tracks with
    // invalid, negative, reversed or past-the-end LSNs, so after a skip a list index no longer
    // matches the disc's track number. Returns false when no track survives.
    bool readToc()
    {
        tracks_.clear();
        track_ = 0;
        const track_t first = cdio_get_first_track_num(disc_.get());
        const track_t count = cdio_get_num_tracks(disc_.get());
        const lsn_t discLast = cdio_get_disc_last_lsn(disc_.get());
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || discLast == CDIO_INVALID_LSN)
            return false;
        for (track_t t = first; t < first + count; ++t) {
            TrackInfo info;
            info.type = cdio_get_track_format(disc_.get(), t) == TRACK_FORMAT_AUDIO ? kzmCdTrackAudio : kzmCdTrackData;
            info.begin = cdio_get_track_lsn(disc_.get(), t);
            info.end = cdio_get_track_last_lsn(disc_.get(), t);
            // An image whose indexes point outside the disc or backwards has no such track.
            if (info.begin == CDIO_INVALID_LSN || info.end == CDIO_INVALID_LSN || info.begin < 0 ||
                info.end < info.begin || info.end > discLast)
                continue;
            tracks_.push_back(info);
        }
        return !tracks_.empty();
    }

    // Writes 0 before the range check, so a caller gets 0 on E_FAIL.
    HRESULT trackValue(std::int32_t* value, std::int32_t TrackInfo::*field)
    {
        if (!value)
            return E_POINTER;
        *value = 0;
        if (track_ < 0 || track_ >= static_cast<std::int32_t>(tracks_.size()))
            return E_FAIL;
        *value = tracks_[std::size_t(track_)].*field;
        return S_OK;
    }

    std::vector<std::string> drives_;
    // Cue sheets from AddImageDrive(); they survive DetectDrives(), which appends them to drives_.
    std::vector<std::string> images_;
    // Index into drives_, or -1 when no drive is listed.
    std::int32_t selected_ = -1;
    CdioPtr disc_;
    std::vector<TrackInfo> tracks_;
    // Index into tracks_, not a disc track number.
    std::int32_t track_ = 0;
    // The bytes of the last successful ReadCDSectors(); empty otherwise.
    std::vector<std::uint8_t> data_;
};

} // namespace

KZMComPtr<IUnknown> KZMCreateCoreDWDrive() { return KZMComPtr<IUnknown>::query(kzm::make<CoreDWDrive>()); }
