#pragma once
// The sound of playback through the machine's default audio output (private to the
// engine): plays the audio queue and tells the media time being heard, which paces the
// picture while sound flows.
#include "platform/engine/private/PlaybackAudio.h"

#include <memory>

namespace kzm {

class SoundOutput {
public:
    // The default output for a source of this rate and channel count, in a 16-bit format
    // it takes (mono or stereo); null when the machine has no output device or it takes
    // none of them. A missing device is no error: playback goes on without sound.
    static std::unique_ptr<SoundOutput> open(int sampleRate, int channels);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    PlaybackAudio::Format format() const;
    // Plays from the queue, which must outlive the output's playing (until stop()).
    void play(PlaybackQueue<AudioItem>& queue);
    void pause();
    // Forgets what the output holds (after a seek: the queue dropped the rest).
    void stop();
    // The media time being heard; NaN while no sound of the current serial flows.
    double position() const;
    // The sound's end mark was reached and everything before it was played.
    bool finished() const;

private:
    SoundOutput();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kzm
