/*
 * Wraps the engine's video file reader: the constructor makes one reader, whose default interface
 * file_ serves every open, and a drive-access helper for the CD-ROM and region checks. Open closes
 * any earlier source and opens the path; for a WMV file that is not indexed it may turn indexing
 * on, and when the open fails it may try a DVD region check. TakeFormats then stores the path and
 * the video and audio formats and seeds the output parameters from them. Whether the file is open
 * rests only on FileType, which Reset sets to -1; while closed, the getters return 0, -1 or an
 * empty text. The DVD and WMV interfaces are queried from the file's inner interface anew on each
 * use.
 */
#include "app/preview/VideoFile.h"

#include "foundation/DriveUtils.h"
#include "foundation/FileUtils.h"
#include "platform/engine/HRCheck.h"
#include "platform/engine/MediaFormat.h"

#include <algorithm>
#include <cctype>

namespace {

// Only '/' counts as a separator: "/discs/A.VOB" gives ".vob", while "/a.b/file" and "file" give
// an empty text.
std::string lowerExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

} // namespace

KZMVideoFile::KZMVideoFile(ProcessHandler handler)
    : reader_(std::make_unique<TCVideoFile3>()), drives_(std::make_unique<KZMDriveAccess>())
{
    // The handler goes to the reader, and Reset then puts the object in its closed state.
    reader_->OnProcessVideoFile = std::move(handler);
    file_ = reader_->GetDefaultInterface();
    Reset();
}

KZMVideoFile::~KZMVideoFile()
{
    if (reader_) {
        // The open source is closed and the engine interface dropped before the reader itself is
        // freed.
        Close();
        file_ = nullptr;
        reader_->OnProcessVideoFile = nullptr;
        reader_.reset();
    }
}

void KZMVideoFile::SetDriveAccess(std::unique_ptr<KZMDriveAccess> access) { drives_ = std::move(access); }

std::int64_t KZMVideoFile::GetFrameCount()
{
    if (!IsOpen())
        return 0;
    // Takes the duration as milliseconds: 90000 ms at 25 fps gives 2250 frames.
    return static_cast<std::int64_t>(GetVideoDuration() / 1000.0 * GetFrameRate());
}

std::int64_t KZMVideoFile::GetOutSampleCount()
{
    if (!IsOpen() || outFrameRate_ <= 0.0)
        return 0;
    // The frame count is turned into audio samples at the output rates: 2250 frames at 25 fps and
    // 44100 Hz give 3969000 samples. An output frame rate that is not positive gives 0, which also
    // keeps the division away from zero.
    return static_cast<std::int64_t>(GetFrameCount() / outFrameRate_ * outSampleRate_);
}

std::int64_t KZMVideoFile::GetVideoDuration()
{
    return IsOpen() ? static_cast<std::int64_t>(HRCHECK_GET(file_.get(), IVideoFile3, videoDuration)) : 0;
}

std::int64_t KZMVideoFile::GetVideoCurrentTime()
{
    return IsOpen() ? static_cast<std::int64_t>(HRCHECK_GET(file_.get(), IVideoFile3, videoCurrentTime)) : 0;
}

std::int64_t KZMVideoFile::GetAudioCurrentTime()
{
    return IsOpen() ? static_cast<std::int64_t>(HRCHECK_GET(file_.get(), IVideoFile3, audioCurrentTime)) : 0;
}

std::int32_t KZMVideoFile::GetOutWidth() { return outWidth_; }
std::int32_t KZMVideoFile::GetOutHeight() { return outHeight_; }
double KZMVideoFile::GetOutFrameRate() { return outFrameRate_; }
std::int32_t KZMVideoFile::GetOutSampleRate() { return outSampleRate_; }
std::int32_t KZMVideoFile::GetOutChannels() { return outChannels_; }
std::int32_t KZMVideoFile::GetOutAspectRatioX() { return outAspectX_; }
std::int32_t KZMVideoFile::GetOutAspectRatioY() { return outAspectY_; }

std::int32_t KZMVideoFile::GetVideoBitrate()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, Bitrate) : 0;
}

std::int32_t KZMVideoFile::GetWidth()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, Width) : 0;
}

std::int32_t KZMVideoFile::GetHeight()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, Height) : 0;
}

double KZMVideoFile::GetFrameRate()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, FrameRate) : 0.0;
}

std::int32_t KZMVideoFile::GetAudioBitrate()
{
    return IsOpen() && audioFormat_ ? HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, Bitrate) : 0;
}

std::int32_t KZMVideoFile::GetSampleRate()
{
    return IsOpen() && audioFormat_ ? HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, SampleRate) : 0;
}

std::int32_t KZMVideoFile::GetChannels()
{
    return IsOpen() && audioFormat_ ? HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, Channels) : 0;
}

std::int64_t KZMVideoFile::GetDuration() { return GetVideoDuration(); }

std::int64_t KZMVideoFile::GetAudioDuration()
{
    return IsOpen() && audioFormat_ ? static_cast<std::int64_t>(HRCHECK_GET(file_.get(), IVideoFile3, audioDuration))
                                    : 0;
}

std::string KZMVideoFile::GetVideoCodecName()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, CodecName) : std::string();
}

std::string KZMVideoFile::GetAudioCodecName()
{
    return IsOpen() && audioFormat_ ? HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, CodecName) : std::string();
}

bool KZMVideoFile::HasAudio() { return IsOpen() && HRCHECK_GET(file_.get(), IVideoFile3, audioTracksCount) > 0; }

bool KZMVideoFile::HasVideo() { return IsOpen() && HRCHECK_GET(file_.get(), IVideoFile3, videoTracksCount) > 0; }

std::string KZMVideoFile::GetAudioLanguage()
{
    // Only an open DVD title with audio has a language. The 16-bit code becomes two characters,
    // high byte first, for KZMLanguageName.
    if (!IsOpen() || !HasAudio() || FileType != kzmFileDvdTitle || !audioFormat_)
        return {};
    auto dvd = InnerInterface<IDVDFile3>();
    if (!dvd)
        return {};
    const std::uint16_t code = HRCHECK_GET(dvd.get(), IDVDFile3, audioLanguageCode);
    return KZMLanguageName(std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
}

void KZMVideoFile::Reset()
{
    path_.clear();
    FileType = -1;
    // With S_OK, IsProtected is false again; the format interfaces are released in Close and
    // TakeFormats, not here.
    lastOpenResult_ = S_OK;
    outChannels_ = outSampleRate_ = outWidth_ = outHeight_ = 0;
    outFrameRate_ = 0.0;
    outAspectX_ = outAspectY_ = 0;
}

bool KZMVideoFile::Open(std::string path)
{
    // A source that is still open is closed first, so no format from it survives into this open.
    Close();
    lastOpenResult_ = S_OK;
    if (!file_)
        return false;
    lastOpenResult_ = file_->OpenFile(path);
    if (lastOpenResult_ == S_OK) {
        FileType = HRCHECK_GET(file_.get(), IVideoFile3, VideoFileType);
        if (!IsIndexed()) {
            // The owner may clear the flag in OnIndexingConfirm; with no handler, indexing is
            // turned on whenever the WMV interface is there.
            bool confirm = true;
            if (OnIndexingConfirm)
                OnIndexingConfirm(confirm);
            if (confirm)
                if (auto wmv = InnerInterface<IWMVFile3>())
                    wmv->set_IndexingEnabled(VARIANT_TRUE);
        }
    } else if (lastOpenResult_ != KZM_E_PROTECTED) {
        // A protected source skips the region check, and lastOpenResult_ keeps KZM_E_PROTECTED
        // after the failure, so IsProtected can report it.
        CheckRegion(path);
    }
    // CheckRegion may have reopened the path with success, in which case this falls through to
    // TakeFormats.
    if (lastOpenResult_ != S_OK) {
        FileType = -1;
        return false;
    }
    return TakeFormats(path);
}

// A source whose formats cannot be had does not stay open in the engine either, so no
// half-open state reaches the next open or the preview.
bool KZMVideoFile::TakeFormats(const std::string& path)
{
    path_ = path;
    KZMComPtr<IUnknown> format;
    HRCHECK(file_->get_videoFormat(format.put()));
    videoFormat_ = KZMComPtr<IKZMVideoFormat>::query(format);
    if (!videoFormat_) {
        Close();
        return false;
    }
    const double frameRate = HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, FrameRate);
    const std::int32_t height = HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, Height);
    const std::int32_t width = HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, Width);
    SetOutVideoParams(width, height, frameRate);
    // A source without audio tracks, or without an audio format, opens with video alone, and its
    // output audio parameters stay 0.
    if (HRCHECK_GET(file_.get(), IVideoFile3, audioTracksCount) == 0)
        return true;
    HRCHECK(file_->get_audioFormat(format.put()));
    if (!format)
        return true;
    audioFormat_ = KZMComPtr<IKZMAudioFormat>::query(format);
    if (!audioFormat_) {
        Close();
        return false;
    }
    const std::int32_t channels = HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, Channels);
    const std::int32_t sampleRate = HRCHECK_GET(audioFormat_.get(), IKZMAudioFormat, SampleRate);
    SetOutAudioParams(sampleRate, channels);
    return true;
}

void KZMVideoFile::CheckRegion(const std::string& path)
{
    // Only paths on a CD-ROM drive whose file exposes the DVD interface are checked.
    if (!drives_ || drives_->DriveType(path) != KZMUTILS::DRIVE_CDROM)
        return;
    auto dvd = InnerInterface<IDVDFile3>();
    if (!dvd)
        return;
    std::string drive = drives_->DriveOf(path);
    // Both masks are inverted into allowed sets, and the drive's also gets the 0xC0 bits set. When
    // the two sets share any bit, the region is no obstacle and nothing happens.
    const auto driveAllowed = static_cast<std::uint8_t>(~drives_->RegionMask(drive) | 0xC0);
    const auto discAllowed = static_cast<std::uint8_t>(~HRCHECK_GET(dvd.get(), IDVDFile3, DVDRegionMask));
    dvd = nullptr;
    if ((driveAllowed & discAllowed) != 0)
        return;
    // The owner decides in OnRegionMismatch; only a retry set to true reopens the same path, once.
    bool retry = false;
    if (OnRegionMismatch)
        OnRegionMismatch(this, drive, driveAllowed, discAllowed, retry);
    if (!retry)
        return;
    lastOpenResult_ = file_->OpenFile(path);
    if (lastOpenResult_ == S_OK)
        FileType = HRCHECK_GET(file_.get(), IVideoFile3, VideoFileType);
}

void KZMVideoFile::Close()
{
    if (IsOpen()) {
        videoFormat_ = nullptr;
        audioFormat_ = nullptr;
        if (file_)
            file_->CloseFile();
    }
    Reset();
}

bool KZMVideoFile::SetOutVideoParams(std::int32_t width, std::int32_t height, double frameRate)
{
    if (!IsOpen())
        return false;
    outWidth_ = width;
    outHeight_ = height;
    outFrameRate_ = frameRate;
    return true;
}

bool KZMVideoFile::SetOutAudioParams(std::int32_t sampleRate, std::int32_t channels)
{
    if (!IsOpen())
        return false;
    // An input below 6000 Hz becomes 44100 Hz, and a channel count of 0 or below becomes 2: 0 Hz
    // mono gives 44100 Hz with 1 channel.
    outSampleRate_ = sampleRate < 6000 ? 44100 : sampleRate;
    outChannels_ = channels <= 0 ? 2 : channels;
    return true;
}

bool KZMVideoFile::SetOutAspectRatioX(std::int32_t value)
{
    // The value is kept only when the engine's format accepts it.
    if (!IsOpen() || !videoFormat_ || FAILED(videoFormat_->set_AspectRatioX(value)))
        return false;
    outAspectX_ = value;
    return true;
}

bool KZMVideoFile::SetOutAspectRatioY(std::int32_t value)
{
    if (!IsOpen() || !videoFormat_ || FAILED(videoFormat_->set_AspectRatioY(value)))
        return false;
    outAspectY_ = value;
    return true;
}

void KZMVideoFile::Seek(double& time)
{
    // Times below 0 or past the video duration are ignored; this tests file_ rather than IsOpen.
    if (time >= 0 && file_ && HRCHECK_GET(file_.get(), IVideoFile3, videoDuration) >= time)
        file_->Seek(time);
}

bool KZMVideoFile::IsOpen() { return FileType != -1; }

bool KZMVideoFile::IsIndexed()
{
    // Only WMV files can lack an index; a WMV without the inner interface counts as indexed.
    if (FileType != kzmFileWmv)
        return true;
    auto wmv = InnerInterface<IWMVFile3>();
    return !wmv || HRCHECK_GET(wmv.get(), IWMVFile3, IndexingEnabled) == VARIANT_TRUE;
}

bool KZMVideoFile::IsSeekEnabled()
{
    // Any value but VARIANT_FALSE counts as seekable, and the answer comes from the engine even
    // while nothing is open.
    return file_ && HRCHECK_GET(file_.get(), IVideoFile3, SeekEnabled) != VARIANT_FALSE;
}

bool KZMVideoFile::IsProtected() { return lastOpenResult_ == KZM_E_PROTECTED; }

bool KZMVideoFile::IsDVDSource()
{
    if (!IsOpen())
        return false;
    const std::string ext = lowerExtension(path_);
    // Decided by the stored path's extension alone.
    return ext == ".vob" || ext == ".ifo";
}

bool KZMVideoFile::IsOnCDROM() { return IsOpen() && drives_ && drives_->DriveType(path_) == KZMUTILS::DRIVE_CDROM; }

bool KZMVideoFile::CanOpen(std::string path)
{
    if (!reader_)
        return false;
    auto reader = reader_->GetDefaultInterface();
    std::int32_t type = 0;
    // Asks the engine for the path's file type without opening it; only a nonzero type counts.
    return reader && reader->GetFileType(path, &type) == S_OK && type != 0;
}

std::int32_t KZMVideoFile::GetAudioTracksCount()
{
    return IsOpen() ? HRCHECK_GET(file_.get(), IVideoFile3, audioTracksCount) : 0;
}

std::int32_t KZMVideoFile::GetAudioTrackNumber()
{
    return IsOpen() ? HRCHECK_GET(file_.get(), IVideoFile3, audioTrackNumber) : 0;
}

bool KZMVideoFile::SelectAudioTrack(std::uint32_t index)
{
    if (!IsOpen())
        return false;
    const auto count = static_cast<std::uint32_t>(HRCHECK_GET(file_.get(), IVideoFile3, audioTracksCount));
    // An index past the last track, or the track already chosen, changes nothing and gives false.
    if (index >= count || index == static_cast<std::uint32_t>(HRCHECK_GET(file_.get(), IVideoFile3, audioTrackNumber)))
        return false;
    file_->set_audioTrackNumber(static_cast<std::int32_t>(index));
    // After the switch the audio format is read anew; the result tells whether the new format
    // could be had.
    audioFormat_ = nullptr;
    KZMComPtr<IUnknown> format;
    HRCHECK(file_->get_audioFormat(format.put()));
    audioFormat_ = KZMComPtr<IKZMAudioFormat>::query(format);
    return bool(audioFormat_);
}

std::int32_t KZMVideoFile::GetAspectRatioX()
{
    // -1 while closed or without a video format, where the other getters give 0.
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, AspectRatioX) : -1;
}

std::int32_t KZMVideoFile::GetAspectRatioY()
{
    return IsOpen() && videoFormat_ ? HRCHECK_GET(videoFormat_.get(), IKZMVideoFormat, AspectRatioY) : -1;
}

KZMComPtr<IVideoFile3> KZMVideoFile::GetEngineFile() { return file_; }

std::int64_t KZMVideoFile::GetFileSize()
{
    if (!IsOpen())
        return 0;
    // A DVD title's size comes from the engine's "TSSize" parameter; any other source's comes from
    // its file on disk.
    if (FileType != kzmFileDvdTitle)
        return static_cast<std::int64_t>(KZMUTILS::FileSize(path_));
    KZMVariant size;
    HRCHECK(file_->GetAdditionalParam("TSSize", &size));
    return size.toInt64();
}

template <class I>
KZMComPtr<I> KZMVideoFile::InnerInterface()
{
    // Null when no file exists, when the inner interface cannot be had, or when it does not
    // support I.
    KZMComPtr<IUnknown> inner;
    if (!file_ || FAILED(file_->GetInternalInterface(inner.put())))
        return nullptr;
    return KZMComPtr<I>::query(inner);
}
