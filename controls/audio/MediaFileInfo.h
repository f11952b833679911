#pragma once
// A media file's duration and tags (read and written), or an audio-CD track's duration;
// and the helpers that find a CD track on the optical drive.
//
// CD tracks are named by paths "<drive>/TrackNN.cda": the folder is the drive (the device
// node, such as /dev/sr0, or the cue sheet of a BIN/CUE image) and the digits of the
// file name are the track's number among the disc's audio tracks, counted from 1.
#include "platform/engine/CoreDWDrive.h"
#include "platform/engine/ExtraData.h"
#include "platform/engine/VideoFile3.h"
#include "platform/vcl/Messages.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TPicture;

namespace KZMMediaFileInfo {

// "h:mm:ss" with hours, else "m:ss"; seconds truncated.
std::string DurationToString(double ms);
// Waits until the drive is idle: up to 20 000 polls of its operation, a millisecond apart.
bool CoreDWWait(ICoreDWDrive* drive);
// Whether the path names an audio-CD track: a ".cda" extension, in any case.
bool IsCdaPath(const std::string& path);
// The drive (the path's folder) and the track number (the file name's digits) of a ".cda"
// path; false for another extension, no folder, or no number.
bool GetTrack(const std::string& path, std::string& drive, int& number);
// Selects the number-th audio track (from 1, across sessions) of the drive's disc.
// `cancelled`, when given, is asked between drive steps and ends the search (false).
bool SetTrack(ICoreDWDrive* drive, const std::string& letter, int number, const std::function<bool()>& cancelled = {});
// Milliseconds of the selected track (its sectors, both ends counted).
double GetTrackDuration(ICoreDWDrive* drive);
// Sectors of the selected track that `ms` milliseconds take.
long double GetSectorNummber(ICoreDWDrive* drive, double ms);
// The pause between two polls of CoreDWWait (tests put a counter here); empty: Sleep.
void SetDriveWaitSleep(std::function<void(unsigned ms)> sleep);

} // namespace KZMMediaFileInfo

class TKZMMediaFileInfo {
public:
    using TOpenFileProgressEvent =
        std::function<void(TKZMMediaFileInfo* Sender, std::int32_t Percent, std::int16_t* Cancel)>;

    TKZMMediaFileInfo();
    virtual ~TKZMMediaFileInfo();
    TKZMMediaFileInfo(const TKZMMediaFileInfo&) = delete;
    TKZMMediaFileInfo& operator=(const TKZMMediaFileInfo&) = delete;

    bool OpenFile(const std::string& path);
    bool DoGetCDInfo(const std::string& path);
    void CloseFile();

    // Selectors: 0 Album, 1 Artist, 2 Comments, 3 Copyright, 4 Title, 5 URL, 6 EncodedBy,
    // 7 Composer, 8 Genre, 9 OriginalArtist; numbers: 0 Track, 1 Year.
    std::string GetStrParam(int selector) const;
    // Writes the tag into the file at once; false when nothing was written.
    bool SetStrParam(int selector, const std::string& value);
    std::int32_t GetLongParam(int selector) const;
    bool SetLongParam(int selector, std::int32_t value);
    // The open file has a tag object.
    bool GetExtraDataEnabled() const { return tags_ != nullptr; }
    // Always null: no picture is read.
    TPicture* GetPicture() const { return nullptr; }

    // The path of the open file or track; empty when closed.
    const std::string& FileName() const { return fileName_; }
    double Duration() const { return duration_; }

    // Progress of a lengthy open, always on the thread that made the object; setting
    // *Cancel non-zero cancels the open.
    TOpenFileProgressEvent OnOpenFileProgress;

protected:
    void DoOpenFileProgress(std::int32_t percent, std::int16_t* cancel);

private:
    void VideoFile3Process(TCVideoFile3* sender, std::int32_t id, std::int32_t percent, std::int16_t& cancel);

    std::unique_ptr<TCVideoFile3> videoFile_;
    KZMComPtr<ICoreDWDrive> drive_;
    KZMComPtr<IKZMExtraData> tags_;
    std::string fileName_;
    double duration_ = 0.0;
    const std::thread::id owner_;
    HWND relay_ = nullptr;
    std::atomic<std::int16_t> cancel_{0};
};
