/*
 * Finds audio-CD tracks on the optical drive and reads their durations, and opens media files to
 * get their duration and tag object. The free functions drive the engine's drive object through a
 * fixed sequence: refresh, detect drives, select the drive whose name matches, refresh the disc,
 * then walk sessions and tracks until the wanted audio track is selected. Every drive call is
 * followed by CoreDWWait, which polls until the drive is idle. TKZMMediaFileInfo sends ".cda"
 * paths through that search and other paths through the video-file reader, and keeps the duration,
 * path and tag object until CloseFile clears them. Open progress reaches OnOpenFileProgress on the
 * creating thread, either directly or through a hidden relay window, with an atomic cancel flag
 * shared between the threads.
 */
#include "controls/audio/MediaFileInfo.h"

#include "platform/engine/HRCheck.h"
#include "platform/vcl/Threads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace KZMMediaFileInfo {
namespace {

// Bounds CoreDWWait: with a pause of at least 1 ms between polls, a busy drive gets about 20
// seconds or more before the wait gives up.
constexpr int kDrivePolls = 20000;
constexpr double kCdBytesPerMs = 176.4; // 44100 Hz, 16-bit stereo

// Guards the pause function, since SetDriveWaitSleep may replace it while another thread is inside
// CoreDWWait.
std::mutex sleepMutex;
std::function<void(unsigned)>& driveSleep()
{
    // A function-local static, so the pause exists on first use whatever the static initialization
    // order across files.
    static std::function<void(unsigned)> sleep;
    return sleep;
}

bool hasCdaExtension(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".cda") == 0;
}

// The wait after a drive call (whose own result tells nothing the later reads do not);
// false when the drive stayed busy.
bool step(ICoreDWDrive* drive, HRESULT) { return CoreDWWait(drive); }

// Asks the drive for its CD reader and queries it for ICoreDWReaderCD; a null drive, a failed call
// or a reader without that interface all give null, and each caller here tests for null before
// use.
KZMComPtr<ICoreDWReaderCD> readerOf(ICoreDWDrive* drive)
{
    KZMComPtr<IUnknown> reader;
    if (!drive || FAILED(drive->get_ICDReader(reader.put())))
        return nullptr;
    return KZMComPtr<ICoreDWReaderCD>::query(reader);
}

} // namespace

// Splits the milliseconds by truncation: 3 725 000 ms gives h 1, rest 125 000, m 2, s 5, so
// "1:02:05"; 65 500 ms gives "1:05". Minutes are not padded when there are no hours.
std::string DurationToString(double ms)
{
    const auto h = static_cast<long long>(std::trunc(ms / 3600000.0));
    const double rest = ms - double(h) * 3600000.0;
    const auto m = static_cast<long long>(std::trunc(rest / 60000.0));
    const auto s = static_cast<long long>(std::trunc((rest - double(m) * 60000.0) / 1000.0));
    // Three long long fields of at most 20 characters each, plus two separators, fit in 64 bytes,
    // so snprintf cannot truncate here.
    char text[64];
    if (h != 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    return text;
}

void SetDriveWaitSleep(std::function<void(unsigned)> sleep)
{
    std::lock_guard lock(sleepMutex);
    driveSleep() = std::move(sleep);
}

bool CoreDWWait(ICoreDWDrive* drive)
{
    // The pause is copied under the lock and the lock is released before polling, so the mutex is
    // never held across the waits and a replacement takes effect on the next call.
    std::function<void(unsigned)> sleep;
    {
        std::lock_guard lock(sleepMutex);
        sleep = driveSleep();
    }
    for (int i = 0; i < kDrivePolls; ++i) {
        // Reads the drive's current operation; only 0 ends the wait with true.
        if (kzm::checkedGet(drive, &ICoreDWDrive::get_operation, "ICoreDWDrive::get_operation", -1) == 0)
            return true;
        if (sleep)
            sleep(1);
        else
            Sleep(1);
    }
    return false;
}

bool GetTrack(const std::string& path, std::string& drive, int& number)
{
    if (!hasCdaExtension(path))
        return false;
    // For "/dev/sr0/Track05.cda" the drive is "/dev/sr0" and the digits "05" give 5; a bare
    // "Track05.cda" has no folder and fails.
    const std::filesystem::path file(path);
    drive = file.parent_path().string();
    if (drive.empty())
        return false;
    std::string digits;
    // Digits are gathered from anywhere in the file name and joined, so "T1r2.cda" gives 12; the
    // ".cda" extension adds none.
    for (char c : file.filename().string())
        if (c >= '0' && c <= '9')
            digits += c;
    number = -1;
    // Nine digits at most keep stoi within int range; a longer run leaves number at -1, so the
    // result is false.
    if (!digits.empty() && digits.size() <= 9)
        number = std::stoi(digits);
    return number != -1;
}

bool SetTrack(ICoreDWDrive* drive, const std::string& letter, int number, const std::function<bool()>& cancelled)
{
    // Each drive step is followed by the idle wait and the cancel check; a busy drive or a cancel
    // returns false at once, leaving the drive on whatever selection it had reached.
    auto stop = [&] { return cancelled && cancelled(); };
    if (!drive)
        return false;
    // A cue sheet names a disc image: it becomes one more drive.
    if (std::filesystem::is_regular_file(letter))
        drive->AddImageDrive(letter);
    if (!step(drive, drive->Refresh()) || stop())
        return false;
    if (!step(drive, drive->DetectDrives()) || stop())
        return false;
    // Drives are tried by index, and names are compared ignoring case.
    const std::int32_t drives = HRCHECK_GET(drive, ICoreDWDrive, driveCount);
    for (std::int32_t d = 0; d < drives; ++d) {
        if (!step(drive, drive->set_driveNum(d)) || stop())
            return false;
        const std::string name = HRCHECK_GET(drive, ICoreDWDrive, driveLetter);
        if (strcasecmp(name.c_str(), letter.c_str()) != 0)
            continue;
        if (!step(drive, drive->Refresh()) || stop())
            return false;
        auto reader = readerOf(drive);
        if (!reader || !step(drive, reader->RefreshCD()) || stop())
            return false;
        // Only audio tracks are counted, and the count carries on across sessions: with audio,
        // data, audio in session one and audio in session two, number 3 selects the track in
        // session two and leaves it selected.
        int audio = 0;
        const std::int32_t sessions = HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionCount);
        for (std::int32_t s = 0; s < sessions; ++s) {
            if (!step(drive, reader->set_cdSessionNum(s)) || stop())
                return false;
            const std::int32_t tracks = HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackCount);
            for (std::int32_t t = 0; t < tracks; ++t) {
                if (!step(drive, reader->set_cdSessionTrackNum(t)) || stop())
                    return false;
                if (HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackType) == kzmCdTrackAudio &&
                    ++audio == number)
                    return true;
            }
        }
        // The first drive whose name matches decides: a disc with fewer audio tracks than the
        // number fails without trying the other drives.
        return false;
    }
    return false;
}

double GetTrackDuration(ICoreDWDrive* drive)
{
    auto reader = readerOf(drive);
    if (!reader)
        return 0.0;
    // Both ends count: begin 0 and end 999 give 1000 sectors. At 2352 bytes a sector that is 2 352
    // 000 bytes, and dividing by 176.4 bytes a ms gives about 13 333 ms. SetTrack must have
    // selected the track first.
    const double sectors = double(HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackEndSector)) -
                           HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackBeginSector) + 1;
    return sectors * HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackSectorSize) / kCdBytesPerMs;
}

long double GetSectorNummber(ICoreDWDrive* drive, double ms)
{
    auto reader = readerOf(drive);
    if (!reader)
        return 0;
    const std::int32_t size = HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackSectorSize);
    // The inverse of GetTrackDuration: 13 333 ms × 176.4 / 2352 is about 1000 sectors. A sector
    // size of 0 returns 0 rather than dividing by zero.
    return size == 0 ? 0 : static_cast<long double>(ms) * kCdBytesPerMs / size;
}

bool IsCdaPath(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".cda") == 0;
}

} // namespace KZMMediaFileInfo

namespace {

// The private message the relay window listens for; its WParam carries the percent.
constexpr UINT kProgressMessage = WM_APP + 1;

// Text and number tags, by selector.
using TextGetter = HRESULT (IKZMExtraData::*)(std::string*);
using TextSetter = HRESULT (IKZMExtraData::*)(const std::string&);
using NumberGetter = HRESULT (IKZMExtraData::*)(std::int32_t*);
using NumberSetter = HRESULT (IKZMExtraData::*)(std::int32_t);

struct TextTag {
    TextGetter get;
    TextSetter set;
    const char* name;
};
// Indexed by the selector of GetStrParam and SetStrParam, so this order is the public selector
// numbering; each entry's name string is passed along with the call to the checking helpers.
const TextTag kTextTags[] = {
    {&IKZMExtraData::get_Album, &IKZMExtraData::set_Album, "IKZMExtraData::get_Album"},
    {&IKZMExtraData::get_Artist, &IKZMExtraData::set_Artist, "IKZMExtraData::get_Artist"},
    {&IKZMExtraData::get_Comments, &IKZMExtraData::set_Comments, "IKZMExtraData::get_Comments"},
    {&IKZMExtraData::get_Copyright, &IKZMExtraData::set_Copyright, "IKZMExtraData::get_Copyright"},
    {&IKZMExtraData::get_Title, &IKZMExtraData::set_Title, "IKZMExtraData::get_Title"},
    {&IKZMExtraData::get_URL, &IKZMExtraData::set_URL, "IKZMExtraData::get_URL"},
    {&IKZMExtraData::get_EncodedBy, &IKZMExtraData::set_EncodedBy, "IKZMExtraData::get_EncodedBy"},
    {&IKZMExtraData::get_Composer, &IKZMExtraData::set_Composer, "IKZMExtraData::get_Composer"},
    {&IKZMExtraData::get_Genre, &IKZMExtraData::set_Genre, "IKZMExtraData::get_Genre"},
    {&IKZMExtraData::get_OriginalArtist, &IKZMExtraData::set_OriginalArtist, "IKZMExtraData::get_OriginalArtist"},
};
struct NumberTag {
    NumberGetter get;
    NumberSetter set;
    const char* name;
};
// Selector 0 is Track and 1 is Year, in this order.
const NumberTag kNumberTags[] = {
    {&IKZMExtraData::get_Track, &IKZMExtraData::set_Track, "IKZMExtraData::get_Track"},
    {&IKZMExtraData::get_Year, &IKZMExtraData::set_Year, "IKZMExtraData::get_Year"},
};

} // namespace

TKZMMediaFileInfo::TKZMMediaFileInfo()
    : videoFile_(std::make_unique<TCVideoFile3>()), owner_(std::this_thread::get_id())
{
    videoFile_->OnProcessVideoFile = [this](TCVideoFile3* sender, std::int32_t id, std::int32_t percent,
                                            std::int16_t& cancel) { VideoFile3Process(sender, id, percent, cancel); };
    // drive_ stays null if creation fails; CloseFile tests it, and SetTrack returns false for a
    // null drive.
    KZMCreateInstance("CoreDWDrive", drive_);
    // The relay runs on the owner's thread: it hands the handler the current shared flag and
    // stores back whatever the handler leaves, so the reader's thread sees a cancel on its next
    // report.
    relay_ = AllocateHWnd([this](TMessage& message) {
        if (message.Msg != kProgressMessage)
            return;
        std::int16_t cancel = cancel_;
        DoOpenFileProgress(static_cast<std::int32_t>(message.WParam), &cancel);
        cancel_ = cancel;
    });
}

TKZMMediaFileInfo::~TKZMMediaFileInfo()
{
    // CloseFile runs first, while drive_ and the reader still exist, so the drives are released
    // and the file is closed before the relay window and the COM pointers go.
    CloseFile();
    DeallocateHWnd(relay_);
    tags_ = nullptr;
    drive_ = nullptr;
}

bool TKZMMediaFileInfo::OpenFile(const std::string& path)
{
    // Closing first resets duration, path and tags, so a failed open leaves the object closed
    // instead of still holding the previous file.
    CloseFile();
    auto reader = videoFile_->GetDefaultInterface();
    if (!reader)
        return false;
    // CD tracks skip the reader entirely: only the duration and path are set, and tags_ stays
    // null, so the tag getters return empty values.
    if (KZMMediaFileInfo::IsCdaPath(path)) {
        if (!DoGetCDInfo(path))
            return false;
        fileName_ = path;
        return true;
    }
    // Cleared before each open so that a cancel from an earlier open does not stop this one.
    cancel_ = 0;
    reader->SetAdditionalParam("SoundOnly", KZMVariant::fromBool(true));
    reader->set_ExtraDataEnabled(VARIANT_TRUE);
    if (FAILED(reader->OpenFile(path)))
        return false;
    // A file with video takes the video duration; otherwise the audio duration is used.
    duration_ = HRCHECK_GET(reader.get(), IVideoFile3, videoTracksCount) != 0
                    ? HRCHECK_GET(reader.get(), IVideoFile3, videoDuration)
                    : HRCHECK_GET(reader.get(), IVideoFile3, audioDuration);
    // Video is deselected, and the first audio track is selected when there is one.
    reader->set_videoTrackNumber(-1);
    if (HRCHECK_GET(reader.get(), IVideoFile3, audioTracksCount) != 0)
        reader->set_audioTrackNumber(0);
    KZMComPtr<IUnknown> extra;
    // Only an exact S_OK yields a tag object; any other result leaves tags_ null, which
    // GetExtraDataEnabled reports as false.
    if (reader->get_ExtraData(extra.put()) == S_OK)
        tags_ = KZMComPtr<IKZMExtraData>::query(extra);
    fileName_ = path;
    return true;
}

bool TKZMMediaFileInfo::DoGetCDInfo(const std::string& path)
{
    std::string letter;
    int number = 0;
    if (!KZMMediaFileInfo::GetTrack(path, letter, number) || !KZMMediaFileInfo::SetTrack(drive_.get(), letter, number))
        return false;
    // The duration is read while SetTrack's selection is current; the drives are then released,
    // and the wait lets that finish before returning.
    duration_ = KZMMediaFileInfo::GetTrackDuration(drive_.get());
    drive_->ReleaseDrives();
    KZMMediaFileInfo::CoreDWWait(drive_.get());
    return true;
}

void TKZMMediaFileInfo::CloseFile()
{
    duration_ = 0.0;
    fileName_.clear();
    // Runs before every open and at destruction, so it tests drive_ and the reader before using
    // them.
    if (drive_) {
        drive_->ReleaseDrives();
        KZMMediaFileInfo::CoreDWWait(drive_.get());
    }
    if (auto reader = videoFile_->GetDefaultInterface())
        reader->CloseFile();
    tags_ = nullptr;
}

std::string TKZMMediaFileInfo::GetStrParam(int selector) const
{
    // An out-of-range selector or a missing tag object gives an empty string instead of indexing
    // past the table.
    if (!tags_ || selector < 0 || selector >= int(std::size(kTextTags)))
        return {};
    const TextTag& tag = kTextTags[selector];
    return kzm::checkedGet(tags_.get(), tag.get, tag.name);
}

bool TKZMMediaFileInfo::SetStrParam(int selector, const std::string& value)
{
    if (!tags_ || selector < 0 || selector >= int(std::size(kTextTags)))
        return false;
    // Calls the setter through the member pointer and passes its HRESULT to hrCheck with the
    // entry's name; success decides the result.
    return SUCCEEDED(kzm::hrCheck((tags_.get()->*kTextTags[selector].set)(value), kTextTags[selector].name));
}

std::int32_t TKZMMediaFileInfo::GetLongParam(int selector) const
{
    // Returns 0 for an unknown selector or when there is no tag object, which cannot be told apart
    // from a stored 0.
    if (!tags_ || selector < 0 || selector >= int(std::size(kNumberTags)))
        return 0;
    const NumberTag& tag = kNumberTags[selector];
    return kzm::checkedGet(tags_.get(), tag.get, tag.name);
}

bool TKZMMediaFileInfo::SetLongParam(int selector, std::int32_t value)
{
    if (!tags_ || selector < 0 || selector >= int(std::size(kNumberTags)))
        return false;
    return SUCCEEDED(kzm::hrCheck((tags_.get()->*kNumberTags[selector].set)(value), kNumberTags[selector].name));
}

void TKZMMediaFileInfo::DoOpenFileProgress(std::int32_t percent, std::int16_t* cancel)
{
    if (OnOpenFileProgress)
        OnOpenFileProgress(this, percent, cancel);
}

// The reader reports on the thread that opens; on the owner's thread the handler runs at
// once. From another thread the report is posted to the owner's thread and the flag the
// handlers last set is read: nothing ever waits for the owner's thread.
void TKZMMediaFileInfo::VideoFile3Process(TCVideoFile3*, std::int32_t, std::int32_t percent, std::int16_t& cancel)
{
    if (std::this_thread::get_id() == owner_) {
        // The int16 reference is copied into a local so the handler's Cancel pointer never points
        // at the reader's variable; the answer is copied back afterwards.
        std::int16_t flag = cancel;
        DoOpenFileProgress(percent, &flag);
        cancel = flag;
        return;
    }
    // This report's handler has not run yet when cancel_ is read, so a cancel set in answer to it
    // takes effect at the next report.
    PostMessage(relay_, kProgressMessage, static_cast<WPARAM>(percent));
    cancel = cancel_;
}
