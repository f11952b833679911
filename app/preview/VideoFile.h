#pragma once
// The program's source: a video file or a DVD-Video title opened through the engine's
// media-file reader. Hides the DVD and WMV interfaces, the question whether an unindexed
// WMV file is to be indexed, and the drive region check after a failed open from an
// optical drive.
#include "platform/engine/Com.h"
#include "platform/engine/VideoFile3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class IKZMAudioFormat;
class IKZMVideoFormat;

// How the source reaches the drive that holds it (replaceable for tests).
class KZMDriveAccess {
public:
    virtual ~KZMDriveAccess() = default;
    // The drive-type number of the drive holding the path (5: optical drive).
    virtual int DriveType(const std::string& path);
    // The device of the drive holding the path ("/dev/sr0"); empty when unknown.
    virtual std::string DriveOf(const std::string& path);
    // The drive's region mask (GetDriveRegionMask).
    virtual std::uint8_t RegionMask(const std::string& drive);
};

// Runs a SCSI command that reads from the open device: the command block and the room
// for the drive's answer; true when the drive answered.
using ScsiReadCommand =
    std::function<bool(int device, const std::array<std::uint8_t, 12>& command, std::span<std::uint8_t> answer)>;
// The region mask of an optical drive, read with the SCSI REPORT KEY command for the
// region playback control state (key format 8, AGID 0, 8 bytes of answer) through the
// Linux generic SCSI interface (SG_IO), or through `run`; a set bit n forbids region
// n + 1. 0 when the query fails.
std::uint8_t GetDriveRegionMask(const std::string& drive);
std::uint8_t GetDriveRegionMask(const std::string& drive, const ScsiReadCommand& run);

class KZMVideoFile {
public:
    using ProcessHandler = TCVideoFile3::ProcessHandler;
    // sender, drive, the drive's allowed regions, the disc's allowed regions, retry (in-out).
    using RegionMismatchHandler = std::function<void(KZMVideoFile* sender, std::string& drive,
                                                     std::uint8_t driveAllowed, std::uint8_t discAllowed, bool& retry)>;
    using IndexingConfirmHandler = std::function<void(bool& confirm)>;

    explicit KZMVideoFile(ProcessHandler handler);
    KZMVideoFile(const KZMVideoFile&) = delete;
    KZMVideoFile& operator=(const KZMVideoFile&) = delete;
    virtual ~KZMVideoFile();

    virtual std::int64_t GetFrameCount();
    virtual std::int64_t GetOutSampleCount();
    virtual std::int64_t GetVideoDuration();
    virtual std::int64_t GetVideoCurrentTime();
    virtual std::int64_t GetAudioCurrentTime();
    virtual std::int32_t GetOutWidth();
    virtual std::int32_t GetOutHeight();
    virtual double GetOutFrameRate();
    virtual std::int32_t GetOutSampleRate();
    virtual std::int32_t GetOutChannels();
    virtual std::int32_t GetOutAspectRatioX();
    virtual std::int32_t GetOutAspectRatioY();
    virtual std::int32_t GetVideoBitrate();
    virtual std::int32_t GetWidth();
    virtual std::int32_t GetHeight();
    virtual double GetFrameRate();
    virtual std::int32_t GetAudioBitrate();
    virtual std::int32_t GetSampleRate();
    virtual std::int32_t GetChannels();
    virtual std::int64_t GetDuration();
    virtual std::int64_t GetAudioDuration();
    virtual std::string GetVideoCodecName();
    virtual std::string GetAudioCodecName();
    virtual bool HasAudio();
    virtual bool HasVideo();
    virtual std::string GetAudioLanguage();
    virtual void Reset();
    virtual bool Open(std::string path);
    virtual void Close();
    virtual bool SetOutVideoParams(std::int32_t width, std::int32_t height, double frameRate);
    virtual bool SetOutAudioParams(std::int32_t sampleRate, std::int32_t channels);
    virtual bool SetOutAspectRatioX(std::int32_t value);
    virtual bool SetOutAspectRatioY(std::int32_t value);
    virtual void Seek(double& time);
    virtual bool IsOpen();
    virtual bool IsIndexed();
    virtual bool IsSeekEnabled();
    virtual bool IsProtected();
    virtual bool IsDVDSource();
    virtual bool IsOnCDROM();
    virtual bool CanOpen(std::string path);
    virtual std::int32_t GetAudioTracksCount();
    virtual std::int32_t GetAudioTrackNumber();
    virtual bool SelectAudioTrack(std::uint32_t index);
    virtual std::int32_t GetAspectRatioX();
    virtual std::int32_t GetAspectRatioY();
    virtual KZMComPtr<IVideoFile3> GetEngineFile();
    virtual std::int64_t GetFileSize();

    // Replaces how drives are reached (the default asks the system).
    void SetDriveAccess(std::unique_ptr<KZMDriveAccess> access);

    // The engine's file type of the open source; -1 while closed.
    std::int32_t FileType = -1;
    RegionMismatchHandler OnRegionMismatch;
    IndexingConfirmHandler OnIndexingConfirm;

private:
    void CheckRegion(const std::string& path);
    bool TakeFormats(const std::string& path);
    template <class I>
    KZMComPtr<I> InnerInterface();

    std::unique_ptr<TCVideoFile3> reader_;
    KZMComPtr<IVideoFile3> file_;
    KZMComPtr<IKZMVideoFormat> videoFormat_;
    KZMComPtr<IKZMAudioFormat> audioFormat_;
    std::string path_;
    std::int32_t outChannels_ = 0;
    std::int32_t outSampleRate_ = 0;
    std::int32_t outWidth_ = 0;
    std::int32_t outHeight_ = 0;
    double outFrameRate_ = 0.0;
    std::int32_t outAspectX_ = 0;
    std::int32_t outAspectY_ = 0;
    HRESULT lastOpenResult_ = S_OK;
    std::unique_ptr<KZMDriveAccess> drives_;
};

// The English name of a two-letter language code of a DVD ("en" -> "English"); empty
// for a code not in the table (the match is exact and case-sensitive).
std::string KZMLanguageName(const std::string& code);
