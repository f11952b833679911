#pragma once
// A non-visual component that plays one audio file: the audio-file reader decodes it block
// by block, the sound player plays the blocks and every 50 ms reports the position (in
// thousandths of the file's length) and hands what plays to the level meters.
#include "platform/engine/AudioFile3.h"
#include "platform/engine/AudioPlayers.h"
#include "platform/engine/AudioVisualization.h"
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <string>

class TKZMAudioPlayer : public TComponent {
public:
    using TChangePlayPosEvent = std::function<void(TObject* Sender, std::int32_t SeekMode)>;
    using TNotLoadEvent = std::function<void(TObject* Sender, const std::string& DirName)>;

    // Status values.
    static constexpr std::int32_t kStopped = 0;
    static constexpr std::int32_t kPlaying = 1;
    static constexpr std::int32_t kPaused = 2;

    explicit TKZMAudioPlayer(TComponent* owner);
    ~TKZMAudioPlayer() override;

    // The meters are not owned; a meter that is freed is forgotten.
    TAudioVisualization3Type2* Visualization() const { return visualization_; }
    void SetVisualization(TAudioVisualization3Type2* meter);
    TAudioVisualization* Visualization1() const { return visualization1_; }
    void SetVisualization1(TAudioVisualization* meter);

    const std::string& FileName() const { return fileName_; }
    // A different name stops playback first.
    void SetFileName(const std::string& name);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    std::uint16_t Volume() const { return volume_; }
    void SetVolume(std::uint16_t volume);
    std::int32_t CountMSec() const { return countMSec_; }
    std::int32_t CurrentTime() const;
    std::int32_t Status() const { return status_; }
    // Above 0: the file is read as raw VOX sound at this rate.
    std::int32_t VoxFrequency() const { return voxFrequency_; }
    void SetVoxFrequency(std::int32_t frequency) { voxFrequency_ = frequency; }

    // Plays from `position` thousandths of the length: 0 when playing, else the failure
    // (KZM_E_NOTFOUND for a missing file, the open's result after OnNotLoad, the output's).
    HRESULT Play(std::int32_t position);
    // Pauses while playing; resumes while paused.
    void Pause();
    void Stop();
    // Moves to `position` thousandths while playing or paused (0 otherwise, changing
    // nothing); the output's result. An output that cannot restart ends playback.
    HRESULT Seek(std::int32_t position);
    // Channels and speaker mask for the output (-1: the file's own).
    void SetAudioSetting(std::int32_t channels, std::int32_t mask);
    void SetCalibratePosition(std::int32_t a, std::int32_t b);
    void SetRoomSize(std::int32_t width, std::int32_t height);
    std::int32_t GetCurTime() const { return CurrentTime(); }

    // The sound player inside (the Sender of OnPlayBegin, OnChangePlayPos, OnStopPlay).
    TAudioDXPlayer3* Player() const { return player_; }

    TNotifyEvent OnPlayBegin;
    TChangePlayPosEvent OnChangePlayPos;
    TNotifyEvent OnStopPlay;
    TNotLoadEvent OnNotLoad;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    HRESULT startOutput(bool fallback);
    HRESULT startWithFallback();
    void loadPlayBuffer();
    void timer(TObject* sender);
    void endPlay();
    void applyChangedSetting();
    // The output is gone while the component still plays: close the file and stop.
    void abandon();
    double durationMs() const;
    std::int32_t positionPermille() const;
    KZMComPtr<IAudioFile3> reader() const { return file_->DefaultInterface(); }

    TAudioFile3* file_ = nullptr;
    TAudioDXPlayer3* player_ = nullptr;
    TAudioVisualization3Type2* visualization_ = nullptr;
    TAudioVisualization* visualization1_ = nullptr;
    std::string fileName_;
    bool mute_ = false;
    std::uint16_t volume_ = 50000;
    std::int32_t countMSec_ = 0;
    std::int32_t status_ = kStopped;
    std::int32_t voxFrequency_ = -1;
    std::int32_t startPosition_ = 0; // ms at which the current playback started
    std::int64_t playedTime_ = 0;    // ms played since then
    std::int32_t blockLength_ = 0;
    std::int32_t channelsOverride_ = -1;
    std::int32_t channelsMaskOverride_ = -1;
    bool restartOnResume_ = false;
    HRESULT lastResult_ = S_OK;
};
