#pragma once
// The picture side of playback (private to the engine): a worker thread that reads the
// frames of the player's own media-file reader into a queue, from where a seek asks.
#include "platform/engine/VideoFile3.h"
#include "platform/engine/private/PlaybackQueue.h"

#include <cstddef>
#include <string>
#include <thread>

namespace kzm {

struct VideoItem {
    KZMComPtr<IUnknown> frame; // empty: the stream ends here
    double timeMs = 0.0;
    int serial = 0;
};

class PlaybackVideo {
public:
    struct Source {
        KZMComPtr<IVideoFile3> reader; // open; from now on used by the worker alone
        std::string path;              // read again from the start when it cannot seek
        bool canSeek = true;
        bool indexBeforeSeek = false; // a Windows Media file to index before its first seek
    };

    PlaybackVideo(Source source, std::size_t capacity);
    // Stops the worker (after the frame it is reading) and waits for it.
    ~PlaybackVideo();
    PlaybackVideo(const PlaybackVideo&) = delete;
    PlaybackVideo& operator=(const PlaybackVideo&) = delete;

    PlaybackQueue<VideoItem>& queue() { return queue_; }

private:
    void run();
    // Reads and queues the next frame; false at the end (an empty item queued).
    bool readNext(int serial);
    void moveTo(double ms);

    Source source_;
    PlaybackQueue<VideoItem> queue_;
    bool readSinceOpen_ = false;
    std::thread worker_;
};

} // namespace kzm
