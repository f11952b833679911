/*
 * Plays a media file's audio or a CD track through a sound output, feeding optional level meters.
 * A file is read in 1000 ms blocks, one for each request from the output. A CD track is read in
 * blocks of up to 75 sectors; the first block is read in place and each next one on a worker while
 * the previous one plays. A file's opening is reported by a one-shot 10 ms timer. For a CD, a
 * detector thread finds the track and answers through a message to a hidden window. playState_
 * runs closed, opening, ready, playing, paused; startTime_ and sectorOffset_ keep the place
 * between plays.
 */
#include "controls/audio/AudioPlayer4.h"

#include "controls/audio/MediaFileInfo.h"
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/HRCheck.h"
#include "platform/engine/MediaFormat.h"
#include "platform/vcl/Messages.h"

#include <cmath>
#include <filesystem>
#include <strings.h>

namespace {

// CD audio runs at 75 sectors per second, so a full block is one second.
constexpr std::int32_t kCdBlockSectors = 75;
constexpr double kFileBlockMs = 1000.0;
// Posted to detectionWindow_ when the detector finishes, with the detection serial as WParam.
constexpr UINT kDetectionDone = WM_APP + 1;

// The sound-only parameter is set only when creation succeeds; otherwise the pointer returned is
// empty.
KZMComPtr<IVideoFile3> newVideoFile()
{
    KZMComPtr<IVideoFile3> reader;
    if (SUCCEEDED(KZMCreateInstance("CVideoFile3", reader)))
        reader->SetAdditionalParam("SoundOnly", KZMVariant::fromBool(true));
    return reader;
}

// The user-interface thread waits a moment for a stopping player; past that a timer
// watches it, for as long as the player was once waited for.
constexpr int kStopWaitMs = 100;
// Up to 100/10 = 10 sleeps on the calling thread, then polls every 50 ms, giving up after 10000/50
// = 200 ticks.
constexpr int kStopWaitStepMs = 10;
constexpr int kStopPollMs = 50;
constexpr int kStopGiveUpMs = 10000;

// Null when there is no reader, when the format query does not return S_OK, or when the object
// lacks IKZMAudioFormat.
KZMComPtr<IKZMAudioFormat> audioFormatOf(IVideoFile3* reader)
{
    KZMComPtr<IUnknown> format;
    if (!reader || reader->get_audioFormat(format.put()) != S_OK)
        return nullptr;
    return KZMComPtr<IKZMAudioFormat>::query(format);
}

} // namespace

// A reader exists from the start, so file calls have an object before any open. Both timers start
// disabled.
TKZMAudioPlayer4::TKZMAudioPlayer4(TComponent* owner) : TComponent(owner)
{
    videoFile_ = newVideoFile();
    KZMCreateInstance("CoreDWDrive", drive_);
    player_ = new TAudioDxPlayer4(this);
    player_->OnEndPlay = [this](TObject*) { playerEndPlay(); };
    player_->OnRequestOnLoadArray = [this](TObject*) { playerRequestOnLoadArray(); };
    player_->OnEndArrayPlay = [](TObject*) {};
    player_->OnTimer = [this](TObject* sender, std::int64_t, const KZMSampleArray&) { playerTimer(sender); };
    player_->SetTimerInterval(50);
    player_->SetTimerEnabled(true);
    player_->SetAdditionalParam("VolumeVersion", KZMVariant::fromI4(2));
    player_->set_Volume(100);
    eventTimer_ = new TTimer(this);
    eventTimer_->SetEnabled(false);
    eventTimer_->SetInterval(10);
    eventTimer_->OnTimer = [this](TObject* sender) { timerDoEvents(sender); };
    stopTimer_ = new TTimer(this);
    stopTimer_->SetEnabled(false);
    stopTimer_->SetInterval(kStopPollMs);
    stopTimer_->OnTimer = [this](TObject*) { stopTimerTick(); };
    // Only a message with the current serial reaches trackDetectorTerminate. endDetection bumps
    // the serial, so a message from a detector already joined is dropped.
    detectionWindow_ = AllocateHWnd([this](TMessage& message) {
        if (message.Msg == kDetectionDone && message.WParam == detectionSerial_)
            trackDetectorTerminate(detector_.get());
    });
}

// CloseFile joins any detector before the window goes, so no detection message needs handling
// afterwards.
TKZMAudioPlayer4::~TKZMAudioPlayer4()
{
    Destroying();
    Stop();
    CloseFile();
    DeallocateHWnd(detectionWindow_);
    SetAudioVisualization(nullptr);
    SetAudioVisualization3Type2(nullptr);
    player_->OnEndPlay = nullptr;
    player_->OnRequestOnLoadArray = nullptr;
    player_->OnTimer = nullptr;
}

void TKZMAudioPlayer4::SetAudioVisualization(TAudioVisualization* meter)
{
    if (visualization_)
        visualization_->RemoveFreeNotification(this);
    visualization_ = meter;
    if (meter)
        meter->FreeNotification(this);
}

void TKZMAudioPlayer4::SetAudioVisualization3Type2(TAudioVisualization3Type2* meter)
{
    if (visualization3_)
        visualization3_->RemoveFreeNotification(this);
    visualization3_ = meter;
    if (meter)
        meter->FreeNotification(this);
}

void TKZMAudioPlayer4::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == visualization_)
        visualization_ = nullptr;
    if (component == visualization3_)
        visualization3_ = nullptr;
}

void TKZMAudioPlayer4::DoSeekChange()
{
    if (OnSeekChange)
        OnSeekChange(this);
}
void TKZMAudioPlayer4::DoEndPlay()
{
    if (OnEndPlay)
        OnEndPlay(this);
}
void TKZMAudioPlayer4::DoPlayerInitialized()
{
    if (OnPlayerInitialized)
        OnPlayerInitialized(this);
}
void TKZMAudioPlayer4::DoNotLoad()
{
    if (OnNotLoad)
        OnNotLoad(this);
}
void TKZMAudioPlayer4::DoVolumeChange()
{
    if (OnVolumeChange)
        OnVolumeChange(this);
}
void TKZMAudioPlayer4::DoError()
{
    if (OnError)
        OnError(this);
}

// A CD-audio path becomes a drive letter and track number and is opened asynchronously. It returns
// true before the track is known; OnPlayerInitialized or OnNotLoad tells the outcome later.
bool TKZMAudioPlayer4::OpenFile(const std::string& path)
{
    try {
        if (KZMMediaFileInfo::IsCdaPath(path)) {
            std::string letter;
            int number = 0;
            if (!KZMMediaFileInfo::GetTrack(path, letter, number))
                return false; // what was open stays open
            OpenFile(letter, number);
            fileName_ = path;
            return true;
        }
        // The new file is opened beside the old one, which goes only when the new one is there.
        auto reader = newVideoFile();
        // Seek(0) must also succeed. On any failure the old file and its playback are left
        // untouched.
        if (!reader || FAILED(reader->OpenFile(path)) || FAILED(reader->Seek(0.0)))
            return false;
        Stop();
        CloseFile();
        videoFile_ = reader;
        fileName_ = path;
        startTime_ = 0.0;
        sectorOffset_ = 0;
        playState_ = kOpening;
        // About 10 ms later timerDoEvents sees kOpening for a file that is not a CD and reports
        // OnPlayerInitialized.
        eventTimer_->SetEnabled(true);
        // Picks the first audio track when the file has any.
        if (HRCHECK_GET(videoFile_.get(), IVideoFile3, audioTracksCount) > 0)
            videoFile_->set_audioTrackNumber(0);
        readFileInfo();
        duration_ = HRCHECK_GET(videoFile_.get(), IVideoFile3, audioDuration);
        return true;
    } catch (...) {
        return false;
    }
}

void TKZMAudioPlayer4::OpenFile(const std::string& driveLetter, int trackNumber)
{
    try {
        eventTimer_->SetEnabled(false);
        Stop();
        CloseFile();
        fileInfo_.Clear();
        playState_ = kOpening;
        isCD_ = true;
        fileInfo_ = {1411200, 44100, 2, "CD"};
        // OnDone is set before Start, so a detector that finishes at once still reports.
        detector_ = std::make_unique<TTrackDetectorThread>(true, trackNumber, driveLetter, drive_.get());
        const std::uintptr_t serial = ++detectionSerial_;
        const HWND window = detectionWindow_;
        // OnDone captures only the window handle and the serial, not this, and just posts; the
        // handling runs through the window's message handler.
        detector_->OnDone = [window, serial] { PostMessage(window, kDetectionDone, serial); };
        detector_->Start();
    } catch (...) {
        // On an exception the event timer reports OnNotLoad, because the state is closed.
        playState_ = kClosed;
        eventTimer_->SetEnabled(true);
    }
}

void TKZMAudioPlayer4::trackDetectorTerminate(TObject*)
{
    // On success it reads the track's begin and end sectors from the drive's CD reader (0 and -1
    // when there is no reader), then reports ready; otherwise it reports not loaded.
    endDetection();
    const bool found = lastDetection_;
    if (found) {
        auto reader = KZMComPtr<ICoreDWReaderCD>();
        KZMComPtr<IUnknown> unknown;
        if (drive_ && SUCCEEDED(drive_->get_ICDReader(unknown.put())))
            reader = KZMComPtr<ICoreDWReaderCD>::query(unknown);
        beginSector_ = reader ? HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackBeginSector) : 0;
        endSector_ = reader ? HRCHECK_GET(reader.get(), ICoreDWReaderCD, cdSessionTrackEndSector) : -1;
        playState_ = kReady;
        duration_ = KZMMediaFileInfo::GetTrackDuration(drive_.get());
        DoPlayerInitialized();
    } else {
        playState_ = kClosed;
        duration_ = 0.0;
        DoNotLoad();
    }
}

// Joins the detector, which has ended or ends now, and keeps its result.
void TKZMAudioPlayer4::endDetection()
{
    if (!detector_)
        return;
    // Terminate comes before WaitFor, so a detector still running is asked to end before being
    // joined.
    detector_->Terminate();
    detector_->WaitFor();
    lastDetection_ = detector_->Result();
    detector_.reset();
    ++detectionSerial_; // its message, if still on the way, is stale
}

void TKZMAudioPlayer4::CloseFile()
{
    // The worker uses the drive, so its read finishes before the drive is released.
    dropPrefetch();
    fileInfo_.Clear();
    // Taken before endDetection resets detector_. A CD or a detection in progress releases the
    // drive; otherwise the file reader closes.
    const bool detecting = detector_ != nullptr;
    endDetection();
    if (isCD_ || detecting) {
        if (drive_)
            drive_->ReleaseDrives();
    } else if (videoFile_) {
        videoFile_->CloseFile();
    }
    isCD_ = false;
    playState_ = kClosed;
    duration_ = 0.0;
    startTime_ = 0.0;
    sectorOffset_ = 0;
}

void TKZMAudioPlayer4::timerDoEvents(TObject* sender)
{
    // The event timer runs once per enable and disables itself; its outcome depends on the state
    // at that moment.
    if (!dynamic_cast<TTimer*>(sender))
        return;
    eventTimer_->SetEnabled(false);
    if (playState_ == kOpening && !isCD_) {
        playState_ = kReady;
        DoPlayerInitialized();
    } else if (playState_ == kClosed) {
        DoNotLoad();
    } else if (playState_ == kReady) {
        DoEndPlay();
    }
}

void TKZMAudioPlayer4::readFileInfo()
{
    // Cleared first, so a missing format leaves the info empty.
    fileInfo_.Clear();
    auto format = audioFormatOf(videoFile_.get());
    if (!format)
        return;
    fileInfo_.SampleRate = HRCHECK_GET(format.get(), IKZMAudioFormat, SampleRate);
    fileInfo_.CodecName = HRCHECK_GET(format.get(), IKZMAudioFormat, CodecName);
    fileInfo_.Channels = kzm::channelCount(HRCHECK_GET(format.get(), IKZMAudioFormat, Channels));
    fileInfo_.Bitrate = HRCHECK_GET(format.get(), IKZMAudioFormat, Bitrate);
}

bool TKZMAudioPlayer4::startFileOutput()
{
    auto format = audioFormatOf(videoFile_.get());
    if (!format)
        return false;
    const std::int32_t rate = HRCHECK_GET(format.get(), IKZMAudioFormat, SampleRate);
    const std::int32_t size = HRCHECK_GET(format.get(), IKZMAudioFormat, SampleSize);
    const std::int32_t channels = kzm::channelCount(HRCHECK_GET(format.get(), IKZMAudioFormat, Channels));
    const std::int32_t mask = HRCHECK_GET(format.get(), IKZMAudioFormat, ChannelsMask);
    // Three tries: the overrides when both are set (channels not -1, mask not 0), then the file's
    // own format, then 44100 Hz 16-bit with the file's channels and mask.
    if (channelsOverride_ != -1 && channelsMaskOverride_ != 0 &&
        SUCCEEDED(player_->Start(rate, channelsOverride_, size, channelsMaskOverride_)))
        return true;
    if (SUCCEEDED(player_->Start(rate, channels, size, mask)))
        return true;
    // The output converts every block to what it was started with.
    return SUCCEEDED(player_->Start(44100, channels, 16, mask));
}

bool TKZMAudioPlayer4::startCdOutput()
{
    if (channelsOverride_ != -1 && channelsMaskOverride_ != 0 &&
        SUCCEEDED(player_->Start(44100, channelsOverride_, 16, channelsMaskOverride_)))
        return true;
    // The default is 44100 Hz, 2 channels, 16 bits, mask 3, the same values the CD block headers
    // carry.
    return SUCCEEDED(player_->Start(44100, 2, 16, 3));
}

bool TKZMAudioPlayer4::loadFileBlock()
{
    KZMComPtr<IUnknown> data;
    // False at the end of the audio or on any failure, which Play treats as nothing to play.
    if (!videoFile_ || videoFile_->ReadAudio(kFileBlockMs, data.put()) != S_OK || !data)
        return false;
    return SUCCEEDED(player_->SendAudioArray2(data.get()));
}

// The drive's part of a CD block: what the worker does. It reads only what does not change
// while a read is under way (the drive, the track's sectors).
TKZMAudioPlayer4::CdSectors TKZMAudioPlayer4::readCdSectors(std::int32_t offset) const
{
    // Any failure returns the empty block with count 0, which callers take as the end.
    CdSectors block;
    if (!drive_)
        return block;
    drive_->Refresh();
    // A disc type of 0 means no readable disc, so nothing is read.
    if (!KZMMediaFileInfo::CoreDWWait(drive_.get()) || HRCHECK_GET(drive_.get(), ICoreDWDrive, discType) == 0)
        return block;
    std::int32_t count = kCdBlockSectors;
    const std::int32_t first = beginSector_ + offset;
    // Clipped to the track's end: with begin 1000, end 1100 and offset 60, first is 1060 and count
    // is 40 instead of 75. At or past the end the count is 0 or below and nothing is read.
    if (first + count > endSector_)
        count = endSector_ - first;
    if (count <= 0)
        return block;
    KZMComPtr<IUnknown> unknown;
    if (FAILED(drive_->get_ICDReader(unknown.put())))
        return block;
    auto reader = KZMComPtr<ICoreDWReaderCD>::query(unknown);
    if (!reader)
        return block;
    reader->ReadCDSectors(first, first + count, 1);
    KZMMediaFileInfo::CoreDWWait(drive_.get());
    reader->get_cdSectorsData(&block.sectors);
    KZMMediaFileInfo::CoreDWWait(drive_.get());
    // The count is kept only when sector data came back.
    if (block.sectors.upperBound() >= 0)
        block.count = count;
    return block;
}

// Queues the sectors behind an 18-byte PCM header; the sectors queued (0 for none).
std::int32_t TKZMAudioPlayer4::sendCdSectors(const CdSectors& block)
{
    if (block.count <= 0)
        return 0;
    KZMSampleArray array;
    array.bytes.resize(kzmWaveHeaderSize + block.sectors.bytes.size());
    KZMWriteWaveHeader({44100, 2, 16, 3}, array.bytes.data());
    std::copy(block.sectors.bytes.begin(), block.sectors.bytes.end(),
              array.bytes.begin() + std::ptrdiff_t(kzmWaveHeaderSize));
    // The count is returned only when the output accepted the array.
    return SUCCEEDED(player_->SendAudioArray(array)) ? block.count : 0;
}

std::int32_t TKZMAudioPlayer4::loadCdBlock()
{
    // A read running on a worker is finished first, so two reads never use the drive at once.
    dropPrefetch();
    return sendCdSectors(readCdSectors(sectorOffset_));
}

// The next block is read on a worker while this one plays, so that a slow drive (one
// spinning up) holds up no window; the drive is the worker's until it is done.
void TKZMAudioPlayer4::prefetchCdBlock()
{
    // The offset is copied at launch; Play and deliverPrefetched advance sectorOffset_ before
    // calling this, so the worker reads the next block.
    dropPrefetch();
    const std::int32_t offset = sectorOffset_;
    prefetch_ = std::async(std::launch::async, [this, offset] { return readCdSectors(offset); });
}

// Queues the block read ahead once it is there: true when it was taken (a block of 0
// sectors included: the end, or a read that failed).
bool TKZMAudioPlayer4::deliverPrefetched()
{
    // Does not block: a read still running returns false.
    if (!prefetch_.valid() || prefetch_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    const std::int32_t sectors = sendCdSectors(prefetch_.get());
    sectorOffset_ += sectors;
    // Another read starts only after a block with sectors. A 0-sector block leaves no prefetch,
    // which playerEndPlay takes as the end.
    if (sectors > 0)
        prefetchCdBlock();
    return true;
}

void TKZMAudioPlayer4::dropPrefetch()
{
    // Waits for a running read and discards its block, so no worker outlives a stop, seek or
    // close.
    if (prefetch_.valid())
        prefetch_.wait();
    prefetch_ = {};
    blockOwed_ = false;
}

bool TKZMAudioPlayer4::Play()
{
    // Refuses while closed, while opening, or while the output is still started.
    if (playState_ == kClosed || playState_ == kOpening || player_->IsStarted())
        return false;
    if (Stopping())
        stopTimerTick(); // the player has stopped meanwhile
    if (isCD_) {
        if (!startCdOutput())
            return false;
        const std::int32_t sectors = loadCdBlock();
        sectorOffset_ += sectors;
        // A first block of no sectors means the offset is at or past the track's end, or the read
        // failed.
        if (sectors == 0) {
            Stop();
            return false;
        }
        prefetchCdBlock();
    } else {
        videoFile_->Seek(startTime_);
        if (!startFileOutput())
            return false;
        if (!loadFileBlock()) {
            Stop();
            return false;
        }
    }
    playState_ = kPlaying;
    if (visualization_)
        visualization_->Start();
    return true;
}

void TKZMAudioPlayer4::playerRequestOnLoadArray()
{
    if (playState_ != kPlaying)
        return;
    // For a file, the next block is read now. For a CD, the prefetched block is used if it is
    // ready.
    if (!isCD_)
        loadFileBlock();
    else if (!deliverPrefetched())
        blockOwed_ = prefetch_.valid(); // the player's timer hands it over when it is there
}

void TKZMAudioPlayer4::playerTimer(TObject* sender)
{
    try {
        if (playState_ != kPlaying || sender != player_)
            return;
        // A block owed from an early request is handed over on the first tick after its read
        // finishes.
        if (blockOwed_ && deliverPrefetched())
            blockOwed_ = false;
        if (visualization_ || visualization3_) {
            const KZMSampleArray levels = player_->GetCurrentArray(4096);
            if (visualization3_)
                visualization3_->SendAudioArray(&levels);
            if (visualization_)
                visualization_->Render(&levels);
        }
        // OnSeekChange fires on every tick while playing.
        DoSeekChange();
    } catch (...) {
    }
}

void TKZMAudioPlayer4::playerEndPlay()
{
    // Out of sound while the drive was still reading: play on with the block once it is
    // there (a block of no sectors is the end).
    if (isCD_ && prefetch_.valid()) {
        if (!deliverPrefetched()) {
            blockOwed_ = true;
            return;
        }
        if (prefetch_.valid())
            return;
    }
    // Taken before Stop, which resets sectorOffset_. Ending before the track's end counts as an
    // error: begin 1000, end 1100 and offset 80 give 1080 < 1100, so OnError fires.
    const bool cutShort = isCD_ && beginSector_ + sectorOffset_ < endSector_;
    Stop();
    if (cutShort)
        DoError();
    else
        DoEndPlay();
}

void TKZMAudioPlayer4::Pause()
{
    if (playState_ != kPlaying)
        return;
    dropPrefetch();
    eventTimer_->SetEnabled(false);
    // The output's clock counts from the last start, so it is added to startTime_.
    startTime_ += player_->get_CurrentTime();
    sectorOffset_ =
        isCD_ && duration_ > 0.0 ? static_cast<std::int32_t>(std::trunc(startTime_ / duration_ * trackSectors())) : 0;
    player_->Stop();
    finishStop();
    playState_ = kPaused;
}

void TKZMAudioPlayer4::Stop()
{
    // dropPrefetch runs even when nothing plays. Closed and opening states are otherwise left as
    // they are; the others go back to ready at the start.
    dropPrefetch();
    if (playState_ != kReady && playState_ != kPlaying && playState_ != kPaused)
        return;
    eventTimer_->SetEnabled(false);
    startTime_ = 0.0;
    sectorOffset_ = 0;
    player_->Stop();
    finishStop();
    playState_ = kReady;
}

void TKZMAudioPlayer4::WaitPlayerStop()
{
    for (int i = 0; i < kStopWaitMs / kStopWaitStepMs && player_->IsStarted(); ++i)
        Sleep(kStopWaitStepMs);
}

void TKZMAudioPlayer4::finishStop()
{
    // If the output is still started after the short wait, the stop timer takes over and the meter
    // stops later.
    WaitPlayerStop();
    if (player_->IsStarted()) {
        stopTicks_ = 0;
        stopTimer_->SetEnabled(true);
        return;
    }
    if (visualization_)
        visualization_->Stop();
}

void TKZMAudioPlayer4::stopTimerTick()
{
    // A tick with the output still started returns early until 200 ticks have passed; the meter is
    // stopped either way once the timer ends.
    if (player_->IsStarted() && ++stopTicks_ < kStopGiveUpMs / kStopPollMs)
        return;
    stopTimer_->SetEnabled(false);
    if (visualization_)
        visualization_->Stop();
}

double TKZMAudioPlayer4::GetSeek(int index) const
{
    if (playState_ == kClosed || playState_ == kOpening)
        return 0.0;
    // Index 1 gives the duration; any other index gives 0.
    return index == 1 ? duration_ : 0.0;
}

double TKZMAudioPlayer4::GetSeekValue() const
{
    if (playState_ == kClosed || playState_ == kOpening)
        return 0.0;
    // While playing, the place is the saved start plus the output's clock; otherwise it is the
    // saved start.
    return playState_ == kPlaying ? startTime_ + player_->get_CurrentTime() : startTime_;
}

void TKZMAudioPlayer4::SetSeekValue(double ms)
{
    if (playState_ == kClosed || playState_ == kOpening)
        return;
    const bool wasPlaying = playState_ == kPlaying;
    // Stop resets the place to 0, so a CD with an unknown duration restarts at the beginning.
    Stop();
    if (isCD_) {
        if (duration_ > 0.0) {
            const double sectors = trackSectors();
            // Snapped to whole sectors: with a duration of 60000, 600 sectors and ms 12345, the
            // offset is 123 and startTime_ is 12300.
            sectorOffset_ = static_cast<std::int32_t>(std::clamp(std::trunc(ms / duration_ * sectors), 0.0, sectors));
            startTime_ = sectorOffset_ / sectors * duration_;
        }
    } else {
        startTime_ = std::max(0.0, ms);
        videoFile_->Seek(startTime_);
    }
    // A replay that fails is reported as OnEndPlay.
    if (wasPlaying && !Play())
        DoEndPlay();
}

std::int32_t TKZMAudioPlayer4::GetVolumeValue() const { return player_ ? player_->get_Volume() : 0; }

void TKZMAudioPlayer4::SetVolumeValue(std::int32_t volume)
{
    // An unchanged volume, or one the output refuses, changes nothing and fires no event.
    if (volume == player_->get_Volume() || FAILED(player_->set_Volume(volume)))
        return;
    // Mute is sent again after every volume change.
    SetMute(muteFlag_);
    DoVolumeChange();
}

void TKZMAudioPlayer4::SetMute(bool mute)
{
    muteFlag_ = mute;
    player_->SetAdditionalParam("Mute", KZMVariant::fromBoolValue(mute ? 1 : 0));
}

void TKZMAudioPlayer4::SetCalibratePosition(std::int32_t a, std::int32_t b)
{
    player_->SetAdditionalParam("CalibratePosition", KZMVariant::fromCYPair(a, b));
}

void TKZMAudioPlayer4::SetRoomSize(std::int32_t width, std::int32_t height)
{
    player_->SetAdditionalParam("RoomWidthHeight", KZMVariant::fromCYPair(height, width));
}

void TKZMAudioPlayer4::SetAudioSetting(std::int32_t channels, std::int32_t mask)
{
    channelsOverride_ = channels;
    channelsMaskOverride_ = mask;
    // While playing, playback restarts at the current place so the output starts with the new
    // setting.
    player_->SetAdditionalParam("SetCalibrateEnabled", KZMVariant::fromBool(channels != -1 && mask != 0));
    if (playState_ == kPlaying)
        SetSeekValue(GetSeekValue());
}

std::int32_t TKZMAudioPlayer4::GetTrackCount() const
{
    // A CD, or a file not yet ready, reports 0 tracks.
    if (playState_ == kClosed || playState_ == kOpening || isCD_)
        return 0;
    return HRCHECK_GET(videoFile_.get(), IVideoFile3, audioTracksCount);
}

std::int32_t TKZMAudioPlayer4::GetTrackNumber() const
{
    if (playState_ == kClosed || playState_ == kOpening || isCD_)
        return 0;
    return HRCHECK_GET(videoFile_.get(), IVideoFile3, audioTrackNumber);
}

void TKZMAudioPlayer4::SetTrackNumber(int track)
{
    if (playState_ == kClosed || playState_ == kOpening || isCD_ || !videoFile_)
        return;
    // The file info is read again for the new track.
    if (SUCCEEDED(videoFile_->set_audioTrackNumber(track)))
        readFileInfo();
}
