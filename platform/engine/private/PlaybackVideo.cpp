/*
 * Runs a worker thread that reads frames from the source's reader and pushes them, each tagged
 * with a serial, into queue_. The queue's produce loop is handed moveTo to reposition the reader
 * and readNext to read each frame, so the reader is used only on that thread.
 */
#include "platform/engine/private/PlaybackVideo.h"

#include "platform/engine/VideoFrame.h"

namespace kzm {

// worker_ is declared after source_ and queue_, so both exist before the thread starts calling
// run.
PlaybackVideo::PlaybackVideo(Source source, std::size_t capacity)
    : source_(std::move(source)), queue_(capacity), worker_([this] { run(); })
{
}

PlaybackVideo::~PlaybackVideo()
{
    // The queue is closed before the join, since the worker runs inside queue_.produce until then.
    queue_.close();
    worker_.join();
}

void PlaybackVideo::run()
{
    queue_.produce([this](double ms) { moveTo(ms); }, [this](int serial) { return readNext(serial); });
}

bool PlaybackVideo::readNext(int serial)
{
    VideoItem item;
    item.serial = serial;
    // Marks the reader as moved past where the file opens, so a later move on a source that cannot
    // seek reopens the file.
    readSinceOpen_ = true;
    const bool read = source_.reader->ReadVideo(item.frame.put()) == S_OK;
    if (read) {
        auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(item.frame);
        if (frame)
            frame->get_Timestamp(&item.timeMs);
    } else {
        // A failed read still queues an item, with an empty frame as the end mark.
        item.frame = nullptr;
    }
    queue_.push(std::move(item));
    return read;
}

void PlaybackVideo::moveTo(double ms)
{
    if (source_.canSeek) {
        // Indexing is switched on once, just before the first seek past 0.
        if (source_.indexBeforeSeek && ms > 0) {
            source_.indexBeforeSeek = false;
            KZMComPtr<IUnknown> inner;
            source_.reader->GetInternalInterface(inner.put());
            if (auto wmv = KZMComPtr<IWMVFile3>::query(inner))
                wmv->set_IndexingEnabled(VARIANT_TRUE);
        }
        source_.reader->Seek(ms);
    } else if (readSinceOpen_) {
        // Nothing to seek by: the start is where the file opens.
        source_.reader->OpenFile(source_.path);
        // Reopening puts the reader back at the start, so a second move to the start needs no
        // reopen.
        readSinceOpen_ = false;
    }
}

} // namespace kzm
