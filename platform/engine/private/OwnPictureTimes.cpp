#include "platform/engine/private/OwnPictureTimes.h"

#include <algorithm>

namespace kzm::transcode {

std::int64_t OwnPictureTimes::givenFor(std::int64_t time) const
{
    const std::int64_t given = av_rescale_q(time, kTimeBase, encoderBase_);
    return pictures_.empty() ? given : std::max(given, pictures_.back().given + 1);
}

std::int64_t OwnPictureTimes::add(std::int64_t time)
{
    const std::lock_guard lock(mutex_);
    if (!pictures_.empty())
        time = std::max(time, pictures_.back().time + 1);
    const Picture picture{givenFor(time), time};
    if (!added_)
        first_ = picture;
    added_ = true;
    pictures_.push_back(picture);
    return picture.given;
}

void OwnPictureTimes::end(std::int64_t time)
{
    const std::lock_guard lock(mutex_);
    end_ = pictures_.empty() ? time : std::max(time, pictures_.back().time + 1);
}

std::int64_t OwnPictureTimes::givenAtTheEnd() const
{
    const std::lock_guard lock(mutex_);
    return givenFor(std::max<std::int64_t>(0, end_));
}

std::int64_t OwnPictureTimes::endOf(std::int64_t given) const
{
    const std::lock_guard lock(mutex_);
    const std::optional<std::size_t> place = placeOf(given);
    return place ? endAfter(*place) : -1;
}

std::optional<std::size_t> OwnPictureTimes::placeOf(std::int64_t given) const
{
    const auto at = std::lower_bound(pictures_.begin(), pictures_.end(), given,
                                     [](const Picture& p, std::int64_t g) { return p.given < g; });
    if (at == pictures_.end() || at->given != given)
        return std::nullopt;
    return std::size_t(at - pictures_.begin());
}

std::int64_t OwnPictureTimes::endAfter(std::size_t place) const
{
    return place + 1 < pictures_.size() ? pictures_[place + 1].time : end_;
}

// A decoding time is a picture's, or one before the first picture: the time of the last picture
// given at or before it, which keeps decoding times in order and never after their pictures.
// Those before the first picture lie a millisecond apart before it, so that the file's clock
// (which starts at the first decoding time) starts as near its first picture as it may.
std::int64_t OwnPictureTimes::decodingTime(std::int64_t given) const
{
    if (given < first_.given)
        return first_.time - (first_.given - given);
    const auto after = std::upper_bound(pictures_.begin(), pictures_.end(), given,
                                        [](std::int64_t g, const Picture& p) { return g < p.given; });
    return after == pictures_.begin() ? first_.time : std::prev(after)->time;
}

void OwnPictureTimes::stamp(AVPacket& packet)
{
    const std::lock_guard lock(mutex_);
    const std::int64_t given = packet.pts, decodes = packet.dts;
    const std::optional<std::size_t> place = given != AV_NOPTS_VALUE ? placeOf(given) : std::nullopt;
    if (given != AV_NOPTS_VALUE)
        packet.pts = place ? pictures_[*place].time : av_rescale_q(given, encoderBase_, kTimeBase);
    if (decodes != AV_NOPTS_VALUE)
        packet.dts = decodingTime(decodes);
    packet.duration = 0;
    if (place) {
        const std::int64_t ends = endAfter(*place);
        if (ends > packet.pts)
            packet.duration = ends - packet.pts;
    }
    // Later packets decode at or after this one, and show at or after they decode.
    while (decodes != AV_NOPTS_VALUE && pictures_.size() > 1 && pictures_[1].given <= decodes)
        pictures_.pop_front();
}

} // namespace kzm::transcode
