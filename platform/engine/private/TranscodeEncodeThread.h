#pragma once
// Video encoding on a thread of its own (private to the engine): the thread that decodes and
// scales hands finished pictures over through a short queue, so that an encoder that keeps
// its caller until each picture is done never waits for the decoding and scaling, nor they
// for it.
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kzm::transcode {

class EncodeThread {
public:
    // Encodes one picture (nullptr: flushes the encoder).
    using Encode = std::function<ConverterError(AVFrame* frame)>;

    // Starts the thread; throws std::system_error when it cannot.
    EncodeThread(Encode encode, std::size_t capacity);
    // Drops what is still queued and waits for the thread.
    ~EncodeThread();
    EncodeThread(const EncodeThread&) = delete;
    EncodeThread& operator=(const EncodeThread&) = delete;

    // Queues a reference to the picture, waiting while the queue is full; the encoder's
    // error once it has failed.
    ConverterError push(const AVFrame* frame);
    // Encodes what is queued, flushes the encoder and waits for the thread: the result.
    ConverterError finish();
    // Drops what is queued and waits for the thread (after a failure elsewhere).
    void abandon();

private:
    void run();
    void stop(bool dropQueued);

    Encode encode_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FramePtr> queue_;
    bool closing_ = false;  // no more pictures: flush once the queue is empty
    bool dropping_ = false; // stop without encoding what is queued
    bool running_ = true;
    ConverterError error_ = kConvertOk;
    std::thread thread_; // last: starts once the rest is ready
};

} // namespace kzm::transcode
