#include "platform/engine/private/ContainerExtent.h"

#include <cstring>
#include <limits>

namespace kzm::transcode {

namespace {

constexpr std::uint32_t kEbmlId = 0x1A45DFA3;
constexpr std::uint32_t kSegmentId = 0x18538067;
constexpr std::size_t kRiffHeader = 8; // "RIFF" and the little-endian size of what follows

// A cursor over the head that reads EBML's variable-length numbers and fails once, for good,
// when the bytes end or break the rules.
class EbmlCursor {
public:
    EbmlCursor(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t offset() const { return at_; }

    // An element ID, its length marker kept (IDs are one to four bytes long).
    std::uint32_t id()
    {
        const int length = lengthOf(4);
        std::uint32_t value = 0;
        for (int i = 0; ok_ && i < length; ++i)
            value = value << 8 | bytes_[at_++];
        return ok_ ? value : 0;
    }

    // An element's size (one to eight bytes); `unknown` when every bit of its value is set.
    std::uint64_t size(bool& unknown)
    {
        const int length = lengthOf(8);
        unknown = false;
        if (!ok_)
            return 0;
        std::uint64_t value = bytes_[at_++] & (0xFFu >> length);
        for (int i = 1; i < length; ++i)
            value = value << 8 | bytes_[at_++];
        unknown = value == (std::uint64_t(1) << (7 * length)) - 1;
        return value;
    }

    void skip(std::uint64_t count)
    {
        if (!ok_ || count > size_ - at_)
            ok_ = false;
        else
            at_ += std::size_t(count);
    }

private:
    // The number's length in bytes, from the leading zero bits of its first byte; fails when
    // it exceeds `longest` or the head ends before the number does.
    int lengthOf(int longest)
    {
        if (!ok_ || at_ >= size_) {
            ok_ = false;
            return 0;
        }
        int length = 1;
        for (std::uint8_t mark = 0x80; length <= 8 && !(bytes_[at_] & mark); mark >>= 1)
            ++length;
        if (length > longest || std::size_t(length) > size_ - at_)
            ok_ = false;
        return length;
    }

    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

ContainerExtent matroskaSegment(const std::uint8_t* head, std::size_t size)
{
    EbmlCursor cursor(head, size);
    bool unknown = false;
    if (cursor.id() != kEbmlId)
        return {};
    const std::uint64_t header = cursor.size(unknown);
    if (unknown)
        return {};
    cursor.skip(header);
    if (cursor.id() != kSegmentId)
        return {};
    const std::uint64_t length = cursor.size(unknown);
    if (!cursor.ok() || unknown || length > std::uint64_t(std::numeric_limits<std::int64_t>::max()) - cursor.offset())
        return {};
    return {ContainerExtent::Kind::Segment, std::int64_t(cursor.offset() + length)};
}

// (A writer that stopped before it went back to fill in the size left every bit of it set,
// beyond any file it wrote.)
ContainerExtent riffFile(const std::uint8_t* head, std::size_t size)
{
    if (size < kRiffHeader || std::memcmp(head, "RIFF", 4) != 0)
        return {};
    const std::uint32_t length = std::uint32_t(head[4]) | std::uint32_t(head[5]) << 8 | std::uint32_t(head[6]) << 16 |
                                 std::uint32_t(head[7]) << 24;
    return {ContainerExtent::Kind::RiffFile, std::int64_t(kRiffHeader) + length};
}

} // namespace

ContainerExtent containerExtent(const std::uint8_t* head, std::size_t size)
{
    const ContainerExtent segment = matroskaSegment(head, size);
    return segment.kind != ContainerExtent::Kind::None ? segment : riffFile(head, size);
}

} // namespace kzm::transcode
