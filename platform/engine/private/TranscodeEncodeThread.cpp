/*
 * Runs encode_ on a worker thread that takes frames from a deque bounded by capacity_. push queues
 * a new reference to each frame, finish lets the queue drain and then flushes, and abandon drops
 * what is queued. Both sides share the queue and flags under mutex_, and one condition variable
 * wakes waiters on either side.
 */
#include "platform/engine/private/TranscodeEncodeThread.h"

namespace kzm::transcode {

EncodeThread::EncodeThread(Encode encode, std::size_t capacity)
    : encode_(std::move(encode)), capacity_(capacity), thread_(&EncodeThread::run, this)
{
}

EncodeThread::~EncodeThread() { abandon(); }

ConverterError EncodeThread::push(const AVFrame* frame)
{
    FramePtr copy = newFrame();
    if (!copy || av_frame_ref(copy.get(), frame) < 0)
        return kConvertInternal;
    std::unique_lock lock(mutex_);
    // This waits for room or for the worker to have ended. Once it has ended, push answers the
    // encoder's error, or kConvertInternal when the encoder never failed.
    changed_.wait(lock, [&] { return queue_.size() < capacity_ || !running_; });
    if (error_ != kConvertOk)
        return error_;
    if (!running_)
        return kConvertInternal;
    queue_.push_back(std::move(copy));
    changed_.notify_all();
    return kConvertOk;
}

ConverterError EncodeThread::finish()
{
    stop(false);
    return error_;
}

void EncodeThread::abandon() { stop(true); }

void EncodeThread::stop(bool dropQueued)
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        // dropping_ stays set, so a finish after an abandon does not flush. joinable() keeps a
        // second stop from joining again.
        dropping_ = dropping_ || dropQueued;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void EncodeThread::run()
{
    ConverterError rc = kConvertOk;
    for (;;) {
        FramePtr frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
            // A closing worker stops at an empty queue, but a dropping one stops even with frames
            // still queued.
            if (dropping_ || queue_.empty())
                break;
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        // This wakes a push that is waiting for room.
        changed_.notify_all();
        if ((rc = encode_(frame.get())) != kConvertOk)
            break;
    }
    bool flush = false;
    {
        const std::lock_guard lock(mutex_);
        flush = rc == kConvertOk && !dropping_;
    }
    if (flush)
        rc = encode_(nullptr);
    {
        const std::lock_guard lock(mutex_);
        error_ = rc;
        running_ = false;
        // running_ false with the queue cleared releases any push that is still blocked.
        queue_.clear();
    }
    changed_.notify_all();
}

} // namespace kzm::transcode
