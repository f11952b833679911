#pragma once
// The queue between a playback worker (the producer) and what consumes its output
// (private to the engine). Every seek starts a new serial number: the queue drops what it
// holds, the producer learns the target, and items made under an older serial are refused,
// so nothing decoded before a seek is handed out after it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace kzm {

template <class Item> // Item has a member `int serial`
class PlaybackQueue {
public:
    struct SeekRequest {
        int serial;
        double targetMs;
    };

    explicit PlaybackQueue(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}

    // Consumer side.

    // Starts a new serial: drops the queued items and asks the producer to seek.
    int seek(double targetMs)
    {
        std::lock_guard lock(mutex_);
        items_.clear();
        request_ = SeekRequest{++serial_, targetMs};
        changed_.notify_all();
        return serial_;
    }
    int serial() const
    {
        std::lock_guard lock(mutex_);
        return serial_;
    }
    // The first item, left queued; empty when none is waiting.
    std::optional<Item> peek() const
    {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return std::nullopt;
        return items_.front();
    }
    // The first item, taken out; empty when none is waiting.
    std::optional<Item> pop()
    {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return std::nullopt;
        Item item = std::move(items_.front());
        items_.pop_front();
        changed_.notify_all();
        return item;
    }
    // Wakes the producer for good: it stops at its next call.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        items_.clear();
        changed_.notify_all();
    }

    // Producer side.

    // The seek asked for since the last call, once.
    std::optional<SeekRequest> takeSeek()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(request_, std::nullopt);
    }
    // Waits for room and queues the item; false (the item dropped) when a seek came in
    // meanwhile, the item is of an older serial, or the queue is closed.
    bool push(Item item)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || request_ || items_.size() < capacity_; });
        if (closed_ || request_ || item.serial != serial_)
            return false;
        items_.push_back(std::move(item));
        return true;
    }
    // Waits until a seek is asked for or the queue closes; false when closed.
    bool waitForSeek()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || request_; });
        return !closed_;
    }
    bool closed() const
    {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // The producer's loop, until the queue closes: idle until a seek says where to start,
    // `moveTo(targetMs)` at each seek, then `step(serial)` for item after item; a step
    // answering false (the stream has ended) idles the producer until the next seek.
    template <class MoveTo, class Step>
    void produce(MoveTo moveTo, Step step)
    {
        int current = serial();
        bool idle = true;
        while (!closed()) {
            if (const auto seek = takeSeek()) {
                current = seek->serial;
                moveTo(seek->targetMs);
                idle = false;
            }
            if (idle) {
                waitForSeek();
                continue;
            }
            idle = !step(current);
        }
    }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::optional<SeekRequest> request_;
    int serial_ = 0;
    bool closed_ = false;
};

} // namespace kzm
