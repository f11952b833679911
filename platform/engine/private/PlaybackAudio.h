#pragma once
// The sound side of playback (private to the engine): a worker thread that decodes one
// audio stream of the source, through the converter's demuxer and decoder, into 16-bit
// interleaved samples of the output's rate and channel count, from where a seek asks.
#include "platform/engine/private/PlaybackQueue.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kzm {

struct AudioItem {
    std::vector<std::int16_t> samples; // interleaved; empty: the sound ends here
    double timeMs = 0.0;               // of the first sample, on the video's clock
    int serial = 0;
};

class PlaybackAudio {
public:
    struct Format {
        int rate = 44100;
        int channels = 2;
    };

    // The `track`-th audio stream of the file (counted as the media-file reader counts its
    // audio tracks) in the format; null when the file has no such stream or it cannot be
    // decoded.
    static std::unique_ptr<PlaybackAudio> open(const std::string& path, int track, Format format, std::size_t capacity);
    // Stops the worker and waits for it.
    ~PlaybackAudio();
    PlaybackAudio(const PlaybackAudio&) = delete;
    PlaybackAudio& operator=(const PlaybackAudio&) = delete;

    PlaybackQueue<AudioItem>& queue() { return queue_; }
    Format format() const { return format_; }

private:
    PlaybackAudio(std::string path, int track, Format format, std::size_t capacity);
    bool openSource();
    void start();
    void run();
    // Reads and decodes the next packet; false at the end (the end mark queued).
    bool readNext(int serial);
    void moveTo(double ms);
    // Decodes what the packet completes (null: the rest at the end); false when the
    // queue refused a chunk (a seek came in, or it closed).
    bool decode(const AVPacket* packet, int serial);
    bool deliver(const AVFrame* frame, int serial);
    bool resamplerFits(const AVFrame* frame);

    const std::string path_;
    const int track_;
    const Format format_;
    std::unique_ptr<transcode::Source> source_;
    bool atStart_ = false;  // nothing read since the source was opened
    double originMs_ = 0.0; // where the video's clock starts, on the file's clock
    double skipBeforeMs_ = 0.0;
    double nextMs_ = 0.0;
    transcode::SwrPtr resampler_;
    int resamplerRate_ = 0;
    int resamplerFormat_ = -1;
    AVChannelLayout resamplerLayout_{};
    transcode::FramePtr frame_ = transcode::newFrame();
    transcode::PacketPtr packet_ = transcode::newPacket();
    PlaybackQueue<AudioItem> queue_;
    std::thread worker_;
};

} // namespace kzm
