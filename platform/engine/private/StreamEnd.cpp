/*
 * Follows where one stream's packets end in presentation time. add keeps the three latest distinct
 * times, the told duration of the latest, and a sorted window of recent times. addAsRead feeds
 * packets in decode order and holds a picture that has no presentation time until the next
 * reference picture places it after what is shown. Each reading method works on a copy with that
 * picture placed, so reading never changes the state.
 */
#include "platform/engine/private/StreamEnd.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/common.h>
}

#include <algorithm>
#include <cmath>

namespace kzm::transcode {

void StreamEnd::add(std::int64_t ts, std::int64_t duration, double secondsPerTick)
{
    secondsPerTick_ = secondsPerTick;
    // latest_ stays sorted and free of duplicates. When it grows past kLatestKept the smallest
    // time is dropped, so a time older than all those kept is inserted and dropped at once.
    const auto at = std::lower_bound(latest_.begin(), latest_.end(), ts);
    if (at == latest_.end() || *at != ts)
        latest_.insert(at, ts);
    if (latest_.size() > kLatestKept)
        latest_.erase(latest_.begin());
    if (ts > last_) {
        beforeThat_ = before_;
        before_ = last_;
        last_ = ts;
        duration_ = duration;
    } else if (ts == last_) {
        duration_ = std::max(duration_, duration);
    } else if (ts > before_) {
        beforeThat_ = before_;
        before_ = ts;
    } else if (ts < before_ && ts > beforeThat_) {
        beforeThat_ = ts;
    }
}

void StreamEnd::addAsRead(std::int64_t pts, std::int64_t dts, std::int64_t duration, bool key, double secondsPerTick)
{
    // The held picture is placed only when a reference picture follows, so the pictures between
    // them, shown at their decode time, come before it. A packet with neither time still places it
    // but stores nothing.
    const bool reference = pts == AV_NOPTS_VALUE || key || pts != dts;
    if (reference && untimed_)
        placeUntimed();
    secondsPerTick_ = secondsPerTick;
    if (dts != AV_NOPTS_VALUE)
        lastDts_ = std::max(lastDts_, dts);
    if (pts != AV_NOPTS_VALUE)
        add(pts, duration, secondsPerTick);
    else if (dts != AV_NOPTS_VALUE)
        untimed_ = Untimed{dts, duration};
}

void StreamEnd::placeUntimed()
{
    const Untimed picture = *untimed_;
    untimed_.reset();
    // This runs after the reset, so lastLengthTicks measures without the held picture. Example:
    // last_ 1000, before_ 960, beforeThat_ 920 and duration 40 give 1040, so a dts of 1000 is
    // placed at 1040.
    const std::int64_t after = last_ == INT64_MIN ? picture.dts : av_sat_add64(last_, lastLengthTicks());
    add(std::max(picture.dts, after), picture.duration, secondsPerTick_);
}

StreamEnd StreamEnd::placed() const
{
    StreamEnd copy = *this;
    if (copy.untimed_)
        copy.placeUntimed();
    return copy;
}

std::int64_t StreamEnd::lastLengthTicks() const
{
    if (untimed_)
        return placed().lastLengthTicks();
    if (last_ == INT64_MIN)
        return 0;
    const std::int64_t gap = before_ == INT64_MIN ? 0 : av_sat_sub64(last_, before_);
    const std::int64_t gapBefore = beforeThat_ == INT64_MIN ? gap : av_sat_sub64(before_, beforeThat_);
    // A told duration stands unless it is shorter than both of the latest gaps, in which case the
    // gap is used. Example: a duration of 1 with gaps of 40 and 40 gives 40.
    const bool told = duration_ > 0 && (gap == 0 || duration_ >= std::min(gap, gapBefore));
    return told ? duration_ : std::max<std::int64_t>(gap, duration_);
}

double StreamEnd::lastLength() const { return double(lastLengthTicks()) * secondsPerTick_; }

double StreamEnd::wholeRunEnd(int placesLost) const
{
    if (untimed_)
        return placed().wholeRunEnd(placesLost);
    // Times up to the latest decode time are whole, and checking starts at the first later one.
    // Example: with times 0, 40, 80, 120, 200 and lastDts_ 80, closest is 40 and 120 passes. 200
    // is 80 apart, so the run ends at 160 ticks, or at end() when one lost place is allowed.
    const auto firstUnsure = std::upper_bound(latest_.begin(), latest_.end(), lastDts_);
    if (latest_.size() < 2 || lastDts_ == INT64_MIN || firstUnsure == latest_.begin())
        return end();
    auto apart = [](auto it) { return double(av_sat_sub64(*it, *(it - 1))); };
    double closest = HUGE_VAL;
    for (auto it = latest_.begin() + 1; it != latest_.end(); ++it)
        closest = std::min(closest, apart(it));
    for (auto it = firstUnsure; it != latest_.end(); ++it) {
        if (apart(it) <= 1.5 * closest)
            continue;
        if (placesLost > 0 && apart(it) <= 2.5 * closest) {
            --placesLost; // the place of a picture known lost
            continue;
        }
        return (double(*(it - 1)) + closest) * secondsPerTick_;
    }
    return end();
}

double StreamEnd::end() const
{
    if (untimed_)
        return placed().end();
    return seen() ? double(last_) * secondsPerTick_ + lastLength() : -HUGE_VAL;
}

} // namespace kzm::transcode
