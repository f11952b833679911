#pragma once
// The video player control: plays the source of an open media-file reader, picture and
// sound. It opens its own reading of the reader's file, decodes on worker threads and
// shows each frame when the clock reaches it: the sound output's clock while sound plays,
// else a monotonic clock (which a test may replace).
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>

// Milliseconds of a monotonic clock.
using KZMPlayerClock = std::function<double()>;

// The player's states (property kzmPlayerPropState).
enum KZMPlayerState : std::int32_t {
    kzmPlayerStopped = 0, // nothing loaded, or playback ran to the end
    kzmPlayerPlaying = 1,
    kzmPlayerPaused = 2,  // loaded and holding still
    kzmPlayerOpening = 3, // loaded, its first frame still on the way (then paused)
};

// Dispatch ids of the player's read-only properties.
constexpr std::int32_t kzmPlayerPropState = 10;       // VT_I4, a KZMPlayerState
constexpr std::int32_t kzmPlayerPropPosition = 170;   // VT_R8, milliseconds
constexpr std::int32_t kzmPlayerPropDuration = 180;   // VT_R8, milliseconds
constexpr std::int32_t kzmPlayerPropVideoWidth = 200; // VT_I4, pixels of the upright picture
constexpr std::int32_t kzmPlayerPropVideoHeight = 201;

namespace kzm {
class PlaybackSession;
}

class TCVideoFilePlayerCtrl : public TCustomControl {
public:
    using TPlayerMouseEvent = std::function<void(TObject* Sender, int X, int Y)>;

    explicit TCVideoFilePlayerCtrl(TComponent* owner);
    ~TCVideoFilePlayerCtrl() override;

    // Loads the file open in a media-file reader (IVideoFile3), with the reader's audio
    // track. False, and nothing loaded, when the object is no reader, has no file open or
    // the file cannot be read again. On success the player is opening, then paused at 0.
    bool SetVideoFileTemplate(IUnknown* videoFile);
    // Unloads; the state becomes stopped.
    void CloseFile();
    // Plays from the position (also after the end was reached); nothing when not loaded.
    void Play();
    // Holds at the position; a stopped player becomes paused there. Nothing when not loaded.
    void Pause();
    // Moves to the time, clamped to 0 .. duration, keeping the state; the frame shown at that
    // time follows. A source that cannot seek only goes back to its start (other times are
    // ignored).
    void Seek(double ms);

    // A property by dispatch id; empty for an unknown id.
    KZMVariant GetProperty(std::int32_t dispId) const;
    KZMPlayerState State() const { return state_; }
    double Position() const;
    double Duration() const;
    std::int32_t VideoWidth() const;
    std::int32_t VideoHeight() const;
    // The frame shown now (its Timestamp tells which); null when none.
    KZMComPtr<IUnknown> ShownFrame() const { return shown_; }

    // The clock that paces playback without sound (empty: the steady clock). Both settings
    // take effect at the next load.
    void SetClock(KZMPlayerClock clock);
    // Sound through the default audio output (on at creation). A machine without an output
    // device plays silently.
    void SetSoundEnabled(bool on) { soundEnabled_ = on; }

    // Playback reached the end (the state is stopped when it comes).
    TNotifyEvent OnPlayStop;
    // The state changed.
    TNotifyEvent OnStateChange;
    TPlayerMouseEvent OnLButtonDown;
    TPlayerMouseEvent OnRButtonDown;
    TPlayerMouseEvent OnLButtonDblClk;

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    void SetState(KZMPlayerState state);
    void Tick();
    void ScheduleTick(double delayMs);
    void ShowFrame(KZMComPtr<IUnknown> frame);
    void RaiseMouse(const TPlayerMouseEvent& event, const TMessage& message);

    std::unique_ptr<kzm::PlaybackSession> session_;
    KZMPlayerState state_ = kzmPlayerStopped;
    KZMComPtr<IUnknown> shown_;
    KZMPlayerClock clock_;
    bool soundEnabled_ = true;
    struct TickTimer;
    std::unique_ptr<TickTimer> timer_;
};
