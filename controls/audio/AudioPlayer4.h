#pragma once
// A non-visual component that plays the sound of any media file the reader opens, in
// blocks of a second, or an audio-CD track given as a ".cda" path (see MediaFileInfo.h),
// in blocks of 75 raw sectors, through the sound player 4. Finding a CD track runs on a
// track detector thread; its end, like a file's open, is told by an event after OpenFile
// has returned.
#include "controls/audio/TrackDetector.h"
#include "platform/engine/AudioPlayers.h"
#include "platform/engine/AudioVisualization.h"
#include "platform/engine/CoreDWDrive.h"
#include "platform/engine/VideoFile3.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

struct AudioPlayerFileInfo {
    std::int32_t Bitrate = -1;
    std::int32_t SampleRate = -1;
    std::int32_t Channels = -1; // a count of channels
    std::string CodecName;
    void Clear() { *this = AudioPlayerFileInfo(); }
    bool operator==(const AudioPlayerFileInfo&) const = default;
};

class TKZMAudioPlayer4 : public TComponent {
public:
    // PlayState values.
    static constexpr std::int8_t kClosed = 0;
    static constexpr std::int8_t kOpening = 1;
    static constexpr std::int8_t kReady = 2;
    static constexpr std::int8_t kPlaying = 3;
    static constexpr std::int8_t kPaused = 4;

    explicit TKZMAudioPlayer4(TComponent* owner);
    ~TKZMAudioPlayer4() override;

    // The meters are not owned; a meter that is freed is forgotten.
    TAudioVisualization* AudioVisualization() const { return visualization_; }
    void SetAudioVisualization(TAudioVisualization* meter);
    TAudioVisualization3Type2* AudioVisualization3Type2() const { return visualization3_; }
    void SetAudioVisualization3Type2(TAudioVisualization3Type2* meter);

    // A media file opens at once (true; OnPlayerInitialized follows from a timer); a ".cda"
    // path starts the track's detection (true; OnPlayerInitialized or OnNotLoad follows).
    // False, with what was open left as it was, for a path that cannot be opened.
    bool OpenFile(const std::string& path);
    void OpenFile(const std::string& driveLetter, int trackNumber);
    void CloseFile();
    bool Play();
    // Pauses while playing.
    void Pause();
    // Stops while ready, playing or paused: back to the start; the duration and the file
    // info stay.
    void Stop();
    // 1: the duration in milliseconds; other indexes 0 (0 too while closed or opening).
    double GetSeek(int index) const;
    double GetSeekValue() const;
    void SetSeekValue(double ms);
    std::int32_t GetVolumeValue() const;
    void SetVolumeValue(std::int32_t volume);
    void SetMute(bool mute);
    void SetCalibratePosition(std::int32_t a, std::int32_t b);
    void SetRoomSize(std::int32_t width, std::int32_t height);
    void SetAudioSetting(std::int32_t channels, std::int32_t mask);
    std::int32_t GetTrackCount() const;
    std::int32_t GetTrackNumber() const;
    void SetTrackNumber(int track);
    void GetCurrentFileInfo(AudioPlayerFileInfo& info) const { info = fileInfo_; }
    // Waits a moment (up to 100 ms) until the player has stopped. A stop or pause whose
    // player takes longer finishes from a timer (the meter is stopped once the player has,
    // or after 10 s), so the window is never held.
    void WaitPlayerStop();
    bool Stopping() const { return stopTimer_->Enabled(); }

    std::int8_t PlayState() const { return playState_; }
    bool IsCD() const { return isCD_; }
    const std::string& FileName() const { return fileName_; }
    std::int32_t SectorOffset() const { return sectorOffset_; }
    // The sound player inside.
    TAudioDxPlayer4* Player() const { return player_; }

    TNotifyEvent OnSeekChange;
    TNotifyEvent OnEndPlay;
    TNotifyEvent OnPlayerInitialized;
    TNotifyEvent OnNotLoad;
    TNotifyEvent OnVolumeChange;
    TNotifyEvent OnError;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual void DoSeekChange();
    virtual void DoEndPlay();
    virtual void DoPlayerInitialized();
    virtual void DoNotLoad();
    virtual void DoVolumeChange();
    virtual void DoError();

private:
    bool startFileOutput();
    bool startCdOutput();
    struct CdSectors {
        std::int32_t count = 0; // sectors read; 0 when none could be
        KZMSampleArray sectors;
    };
    bool loadFileBlock();
    CdSectors readCdSectors(std::int32_t offset) const;
    std::int32_t sendCdSectors(const CdSectors& block);
    std::int32_t loadCdBlock();
    void prefetchCdBlock();
    bool deliverPrefetched();
    void dropPrefetch();
    bool loadBlock();
    void readFileInfo();
    void timerDoEvents(TObject* sender);
    void finishStop();
    void stopTimerTick();
    void playerEndPlay();
    void playerRequestOnLoadArray();
    void playerTimer(TObject* sender);
    void trackDetectorTerminate(TObject* sender);
    void endDetection();
    std::int32_t trackSectors() const { return endSector_ - beginSector_ + 1; }

    KZMComPtr<IVideoFile3> videoFile_;
    TAudioDxPlayer4* player_ = nullptr;
    KZMComPtr<ICoreDWDrive> drive_;
    std::unique_ptr<TTrackDetectorThread> detector_;
    HWND detectionWindow_ = nullptr;     // where the detector's end is posted
    std::uintptr_t detectionSerial_ = 0; // of the detection running
    bool lastDetection_ = false;
    TTimer* eventTimer_ = nullptr;
    TTimer* stopTimer_ = nullptr; // finishes a stop the player is slow to make
    int stopTicks_ = 0;
    TAudioVisualization* visualization_ = nullptr;
    TAudioVisualization3Type2* visualization3_ = nullptr;
    std::string fileName_;
    std::int8_t playState_ = kClosed;
    double startTime_ = 0.0;
    std::int32_t sectorOffset_ = 0;
    bool isCD_ = false;
    bool muteFlag_ = false;
    std::int32_t channelsOverride_ = -1;
    std::int32_t channelsMaskOverride_ = 0;
    double duration_ = 0.0;
    AudioPlayerFileInfo fileInfo_;
    std::int32_t beginSector_ = 0; // of the CD track, once detected
    std::int32_t endSector_ = -1;
    std::future<CdSectors> prefetch_; // the next CD block, read while this one plays
    bool blockOwed_ = false;          // the player asked for it before it was there
};
