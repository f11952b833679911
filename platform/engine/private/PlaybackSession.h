#pragma once
// One loaded source of the player (private to the engine): its own media-file reader of
// the source, the picture and sound workers, the sound output and the clock, and the
// choice of the frame to show at each step.
#include "platform/engine/Com.h"
#include "platform/engine/PlayerCtrl.h"
#include "platform/engine/private/PlaybackAudio.h"
#include "platform/engine/private/PlaybackClock.h"
#include "platform/engine/private/PlaybackVideo.h"
#include "platform/engine/private/SoundOutput.h"

#include <cstdint>
#include <memory>
#include <string>

class IKZMVideoFormat;
class IVideoFile3;

namespace kzm {

class PlaybackSession {
public:
    struct Options {
        KZMPlayerClock clock; // empty: the steady clock
        bool sound = true;
    };

    // A session over the file open in the reader (IVideoFile3), at its selected audio
    // track, awaiting its first frame at 0; null when the object is no reader with a file
    // open or the file cannot be opened again.
    static std::unique_ptr<PlaybackSession> open(IUnknown* videoFile, const Options& options);
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    double durationMs() const { return durationMs_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // Display width over height.
    double aspect() const { return aspect_; }
    bool canSeek() const { return canSeek_; }

    void play();
    void pause();
    // Clamped to 0 .. the duration; the frame at the target is awaited. A source that cannot
    // seek goes back to its start for any target.
    void seek(double ms);
    double position() const;

    struct Step {
        KZMComPtr<IUnknown> frame; // the frame to show now; empty: keep the one shown
        bool settled = false;      // the frame awaited after opening or a seek came (or none will)
        bool ended = false;        // playing reached the end (the session now holds there)
        double nextMs = -1;        // when to step again, in milliseconds; negative: only after a call
    };
    // What to show now: the frame awaited, or while playing the latest frame due by the clock.
    Step step();

private:
    PlaybackSession() = default;
    void takePicture(IKZMVideoFormat* video);
    void openSound(IVideoFile3* reader, const std::string& path, std::int32_t track);
    Step await();
    bool reachedEnd(double now) const;
    void followSound(double& now);
    void startClock();

    std::unique_ptr<PlaybackVideo> video_;
    std::unique_ptr<PlaybackAudio> audio_;
    std::unique_ptr<SoundOutput> sound_; // pulls from the audio queue: goes first
    PlaybackClock clock_;
    double durationMs_ = 0.0;
    double frameMs_ = 40.0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    double aspect_ = 1.0;
    bool canSeek_ = false;
    bool playing_ = false;
    bool awaiting_ = false; // the frame of the last seek has not been shown
    double targetMs_ = 0.0; // the last seek's target
    bool videoEnded_ = false;
    double lastFrameMs_ = 0.0;
};

} // namespace kzm
