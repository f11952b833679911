/*
 * Plays one audio file by pairing a TAudioFile3 reader with a TAudioDXPlayer3 output. Play opens
 * the file, sizes a read block from its format, starts the output and queues two blocks. After
 * that, the output's data callbacks pull each next block through loadPlayBuffer. A 50 ms player
 * timer refreshes the played time, feeds the meters and reports the position in thousandths of the
 * length. status_ moves between stopped, playing and paused. restartOnResume_ makes a resume after
 * a setting change restart the output instead of continuing it.
 */
#include "controls/audio/AudioPlayer.h"

#include "platform/engine/HRCheck.h"

#include <sys/stat.h>

#include <cmath>

namespace {

// True only for a non-empty path that stat finds as a regular file; a directory or a failing stat
// gives false.
bool fileExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The format requested when starting the output with the file's own rate and sample size is not
// accepted.
constexpr std::int32_t kFallbackRate = 44100;
constexpr std::int32_t kFallbackBits = 16;

} // namespace

// The reader and the output are both created with this component as owner. The output's
// request-for-data and end-of-array callbacks both call loadPlayBuffer, so each block that plays
// asks for the next one.
TKZMAudioPlayer::TKZMAudioPlayer(TComponent* owner) : TComponent(owner)
{
    file_ = new TAudioFile3(this);
    // The reader interface can be absent, so its settings are applied only when it exists.
    if (auto r = reader()) {
        r->set_VariantTypeRangeMode(1);
        r->set_wmaFormatEnabled(VARIANT_TRUE);
    }
    player_ = new TAudioDXPlayer3(this);
    player_->VariantTypeRangeMode = 1;
    player_->SetTimerInterval(50);
    player_->OnRequestOnLoadArray = [this](TObject*) { loadPlayBuffer(); };
    player_->OnEndArrayPlay = [this](TObject*) { loadPlayBuffer(); };
    player_->OnEndPlay = [this](TObject*) { endPlay(); };
    player_->OnTimer = [this](TObject* sender, std::int64_t, const KZMSampleArray&) { timer(sender); };
    player_->SetAdditionalParam("VolumeVersion", KZMVariant::fromI4(2));
    Tag = -1;
}

// Stop runs while the callbacks are still set, so abandon's position and stop events still fire.
// Both meters are detached so they stop notifying this component. Clearing the callbacks keeps the
// output from calling into a component being destroyed.
TKZMAudioPlayer::~TKZMAudioPlayer()
{
    Destroying();
    Stop();
    SetVisualization(nullptr);
    SetVisualization1(nullptr);
    player_->OnRequestOnLoadArray = nullptr;
    player_->OnEndArrayPlay = nullptr;
    player_->OnEndPlay = nullptr;
    player_->OnTimer = nullptr;
}

// The old meter's free notification is removed before registering with the new one, so
// Notification only ever clears the meter currently held.
void TKZMAudioPlayer::SetVisualization(TAudioVisualization3Type2* meter)
{
    if (visualization_)
        visualization_->RemoveFreeNotification(this);
    visualization_ = meter;
    if (meter)
        meter->FreeNotification(this);
}

void TKZMAudioPlayer::SetVisualization1(TAudioVisualization* meter)
{
    if (visualization1_)
        visualization1_->RemoveFreeNotification(this);
    visualization1_ = meter;
    if (meter)
        meter->FreeNotification(this);
}

// Only removal matters: a freed meter is forgotten so later timer ticks and abandon do not touch
// it.
void TKZMAudioPlayer::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == visualization_)
        visualization_ = nullptr;
    if (component == visualization1_)
        visualization1_ = nullptr;
}

// The same name leaves playback running. The name is only stored here; the next Play opens it.
void TKZMAudioPlayer::SetFileName(const std::string& name)
{
    if (name != fileName_)
        Stop();
    fileName_ = name;
}

void TKZMAudioPlayer::SetMute(bool mute)
{
    mute_ = mute;
    player_->SetAdditionalParam("Mute", KZMVariant::fromBoolValue(mute ? 1 : 0));
}

void TKZMAudioPlayer::SetVolume(std::uint16_t volume)
{
    volume_ = volume;
    player_->set_Volume(volume);
}

// Start plus played time, passed through uint32 to fit int32. For example, a start of 7500 ms with
// 2500 ms played gives 10000.
std::int32_t TKZMAudioPlayer::CurrentTime() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(startPosition_ + playedTime_));
}

// Returns 0 when there is no audio info or the duration query fails; callers treat 0 as an unknown
// length.
double TKZMAudioPlayer::durationMs() const
{
    auto info = file_->AudioInfo();
    KZMVariant duration;
    if (!info || FAILED(HRCHECK(info->get_Duration(&duration))))
        return 0.0;
    return duration.toDouble();
}

// The result is truncated: 7500 ms of a 30000 ms file gives 250. An unknown length gives 0 instead
// of dividing by zero.
std::int32_t TKZMAudioPlayer::positionPermille() const
{
    const double duration = durationMs();
    if (duration <= 0.0)
        return 0;
    return static_cast<std::int32_t>(std::trunc(double(playedTime_ + startPosition_) / duration * 1000.0));
}

// Starts the output for the file's format (or the overrides); the fallback asks for
// 44100 Hz 16-bit instead, and the output converts the file's blocks to it.
HRESULT TKZMAudioPlayer::startOutput(bool fallback)
{
    // With no audio info (no file open) the output is not started. An override of -1 means the
    // file's own channel count or mask, and the overrides apply to both attempts.
    auto info = file_->AudioInfo();
    if (!info)
        return KZM_E_NOTOPEN;
    const std::int32_t channels =
        channelsOverride_ != -1 ? channelsOverride_ : HRCHECK_GET(info.get(), IAudioInfo, Channels);
    const std::int32_t mask =
        channelsMaskOverride_ != -1 ? channelsMaskOverride_ : HRCHECK_GET(info.get(), IAudioInfo, ChannelsMask);
    const std::int32_t rate = fallback ? kFallbackRate : HRCHECK_GET(info.get(), IAudioInfo, SampleRate);
    const std::int32_t bits = fallback ? kFallbackBits : HRCHECK_GET(info.get(), IAudioInfo, SampleSize);
    return player_->Start(rate, channels, bits, mask);
}

// There is one retry: any result other than S_OK triggers the fallback attempt, whose result is
// returned as it is.
HRESULT TKZMAudioPlayer::startWithFallback()
{
    const HRESULT hr = startOutput(false);
    return hr == S_OK ? hr : startOutput(true);
}

// There are three paths. Paused with no pending restart continues the output. Paused after a
// setting change restarts the output at the saved place. Otherwise the file is opened and played
// from `position` thousandths. lastResult_ records each outcome.
HRESULT TKZMAudioPlayer::Play(std::int32_t position)
{
    try {
        if (status_ == kPaused && !restartOnResume_) {
            // Continue resumes the paused output with what it still holds; the reader and the
            // positions stay as they are.
            player_->SetAdditionalParam("Continue", KZMVariant());
            status_ = kPlaying;
            return lastResult_ = S_OK;
        }
        if (status_ == kPaused) {
            // If the restart fails, abandon closes the file and reports the stop.
            lastResult_ = startWithFallback();
            if (lastResult_ != S_OK) {
                abandon();
                return lastResult_;
            }
            // The reader went on ahead of what was heard: read on from the paused place.
            if (auto r = reader())
                r->SeekFileToMs(KZMVariant::fromI4(startPosition_), 3, nullptr);
            player_->set_Volume(volume_);
            restartOnResume_ = false;
            // Two blocks are queued so that one plays while the next waits; later blocks come from
            // the output's callbacks.
            loadPlayBuffer();
            loadPlayBuffer();
            status_ = kPlaying;
            return lastResult_;
        }
        if (status_ == kPlaying) {
            Stop();
            // Playing again while playing ignores `position`.
            position = 0; // playing again always starts at the beginning
        }
        if (!fileExists(fileName_))
            return lastResult_ = KZM_E_NOTFOUND;
        auto r = reader();
        if (!r)
            return lastResult_ = E_FAIL;
        // Values of 0 or below are passed as 0.
        r->SetFormatVOX(voxFrequency_ > 0 ? voxFrequency_ : 0);
        const HRESULT opened = r->OpenFile(fileName_);
        // After a failed open, status stays stopped, and OnNotLoad gets the file name.
        if (opened != S_OK) {
            if (OnNotLoad)
                OnNotLoad(this, fileName_);
            return lastResult_ = opened;
        }
        // The length is rounded to whole ms. The start is that length times position/1000,
        // truncated: a 30000 ms file at position 250 starts at 7500 ms.
        countMSec_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::llround(durationMs())));
        startPosition_ = static_cast<std::int32_t>(std::trunc(countMSec_ * 0.001 * position));
        playedTime_ = 0;
        if (startPosition_ > 0)
            r->SeekFileToMs(KZMVariant::fromI4(startPosition_), 3, nullptr);
        auto info = file_->AudioInfo();
        const std::int32_t rate = HRCHECK_GET(info.get(), IAudioInfo, SampleRate);
        const std::int32_t channels = HRCHECK_GET(info.get(), IAudioInfo, Channels);
        const std::int32_t bits = HRCHECK_GET(info.get(), IAudioInfo, SampleSize);
        // A compress rate of 0 or below counts as 1, which keeps the division below defined.
        double compress = HRCHECK_GET(info.get(), IAudioInfo, CompressRate);
        if (compress <= 0.0)
            compress = 1.0;
        // For PCM at 44100 Hz, 2 channels and 16 bits with a compress rate of 1: 44100*2*16/8 =
        // 176400, one second of that audio in bytes.
        blockLength_ = static_cast<std::int32_t>(std::trunc(double(rate) * channels * bits / (compress * 8.0)));
        // OnPlayBegin fires before the output starts, with the output as sender.
        if (OnPlayBegin)
            OnPlayBegin(player_);
        lastResult_ = startWithFallback();
        if (lastResult_ != S_OK) {
            r->CloseFile(); // nothing plays: the file is not kept open
            return lastResult_;
        }
        player_->set_Volume(volume_);
        status_ = kPlaying;
        restartOnResume_ = false;
        // This is the same double queue as on resume.
        loadPlayBuffer();
        loadPlayBuffer();
        return lastResult_ = S_OK;
    } catch (...) {
        // An earlier failure code is kept; otherwise the result is E_FAIL.
        return FAILED(lastResult_) ? lastResult_ : (lastResult_ = E_FAIL);
    }
}

// Reads blockLength_ through the reader and queues the result, doing nothing once stopped. If the
// output rejects the block, it is restarted in the fallback format and the same block is sent once
// more. Exceptions end the refill silently.
void TKZMAudioPlayer::loadPlayBuffer()
{
    try {
        auto r = reader();
        if (!r || status_ == kStopped)
            return;
        KZMSampleArray samples;
        r->ReadFile(blockLength_, &samples);
        // An upper bound below 1 counts as the end of the file, so nothing more is queued.
        if (samples.upperBound() < 1)
            return; // the end of the file
        if (FAILED(player_->SendAudioArray(samples))) {
            player_->Stop();
            if (startOutput(true) == S_OK)
                player_->SendAudioArray(samples);
        }
    } catch (...) {
    }
}

// Each tick takes the output's clock as playedTime_. It hands the output's current array to
// visualization_, starts visualization1_ if it is not running, and reports the position in
// thousandths.
void TKZMAudioPlayer::timer(TObject* sender)
{
    try {
        KZMVariant played = player_->get_CurrentTime();
        playedTime_ = played.toInt64();
        const std::int32_t position = positionPermille();
        const KZMSampleArray levels = player_->GetCurrentArray(4096);
        if (visualization_)
            visualization_->SendAudioArray(&levels);
        if (visualization1_ && !visualization1_->IsStarted())
            visualization1_->Start();
        if (OnChangePlayPos)
            OnChangePlayPos(sender, position);
    } catch (...) {
    }
}

// Pause while paused calls Play(0), whose paused branch ignores the position and resumes at the
// paused place.
void TKZMAudioPlayer::Pause()
{
    try {
        if (status_ == kPlaying) {
            player_->SetAdditionalParam("Pause", KZMVariant());
            if (visualization1_ && visualization1_->IsStarted())
                visualization1_->Stop();
            status_ = kPaused;
        } else if (status_ == kPaused) {
            Play(0);
        }
    } catch (...) {
    }
}

// Already stopped does nothing, so OnStopPlay is not repeated.
void TKZMAudioPlayer::Stop()
{
    try {
        if (status_ == kStopped)
            return;
        abandon();
    } catch (...) {
    }
}

// Resets to stopped whatever the state. The output stops, the file closes, the meters are cleared,
// and the positions go to 0. Listeners then get position 0 and OnStopPlay, with the output as
// sender.
void TKZMAudioPlayer::abandon()
{
    player_->Stop();
    if (auto r = reader())
        r->CloseFile();
    if (visualization_)
        visualization_->SendAudioArray(nullptr);
    if (visualization1_)
        visualization1_->Stop();
    status_ = kStopped;
    startPosition_ = 0;
    playedTime_ = 0;
    restartOnResume_ = false;
    if (OnChangePlayPos)
        OnChangePlayPos(player_, 0);
    if (OnStopPlay)
        OnStopPlay(player_);
}

// At the output's end the listeners get -1 after Stop's 0. The -1 is sent even if the component
// was already stopped.
void TKZMAudioPlayer::endPlay()
{
    Stop();
    if (OnChangePlayPos)
        OnChangePlayPos(player_, -1);
}

// Seek from paused resumes playing. Only the file's own format is tried here; if it fails, abandon
// ends playback.
HRESULT TKZMAudioPlayer::Seek(std::int32_t position)
{
    try {
        if (status_ == kStopped)
            return S_OK;
        player_->Stop();
        startPosition_ = static_cast<std::int32_t>(std::trunc(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(std::llround(durationMs()))) * 0.001 * position));
        playedTime_ = 0;
        if (auto r = reader())
            r->SeekFileToMs(KZMVariant::fromI4(startPosition_), 3, nullptr);
        lastResult_ = startOutput(false);
        if (lastResult_ != S_OK) {
            abandon();
            return lastResult_;
        }
        player_->set_Volume(volume_);
        restartOnResume_ = false;
        loadPlayBuffer();
        loadPlayBuffer();
        status_ = kPlaying;
        return lastResult_;
    } catch (...) {
        return lastResult_;
    }
}

// While playing, re-seeks to the current place so the output restarts with the new settings. While
// paused, the played time is folded into the start: a start of 7500 with 2500 played becomes
// 10000. restartOnResume_ is then set, so the next Play restarts the output there instead of
// continuing it.
void TKZMAudioPlayer::applyChangedSetting()
{
    if (status_ == kPlaying) {
        const double duration = durationMs();
        Seek(duration > 0.0
                 ? static_cast<std::int32_t>(std::trunc(double(playedTime_ + startPosition_) / duration * 1000.0))
                 : 0);
    } else if (status_ == kPaused) {
        startPosition_ += static_cast<std::int32_t>(playedTime_);
        playedTime_ = 0;
        restartOnResume_ = true;
    }
    player_->set_Volume(volume_);
}

void TKZMAudioPlayer::SetAudioSetting(std::int32_t channels, std::int32_t mask)
{
    channelsOverride_ = channels;
    channelsMaskOverride_ = mask;
    // Cleared first because applyChangedSetting sets it again only when paused.
    restartOnResume_ = false;
    applyChangedSetting();
}

void TKZMAudioPlayer::SetCalibratePosition(std::int32_t a, std::int32_t b)
{
    restartOnResume_ = false;
    player_->SetAdditionalParam("CalibratePosition", KZMVariant::fromCYPair(a, b));
    applyChangedSetting();
}

void TKZMAudioPlayer::SetRoomSize(std::int32_t width, std::int32_t height)
{
    restartOnResume_ = false;
    player_->SetAdditionalParam("RoomWidthHeight", KZMVariant::fromCYPair(width, height));
    applyChangedSetting();
}
