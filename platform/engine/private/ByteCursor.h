#pragma once
// A cursor over the first bytes of a file, for the headers the engine reads itself (private to
// the engine).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kzm::transcode {

// Reads fixed-size numbers from the head, failing for good once the bytes end.
class ByteCursor {
public:
    ByteCursor(const std::uint8_t* bytes, std::size_t size, std::size_t at = 0)
        : bytes_(bytes), size_(size), at_(std::min(at, size)), ok_(at <= size)
    {
    }

    bool ok() const { return ok_; }
    std::size_t offset() const { return at_; }
    bool has(std::size_t count) const { return ok_ && count <= size_ - at_; }

    std::uint64_t bigEndian(int count) { return read(count, false); }
    std::uint64_t littleEndian(int count) { return read(count, true); }
    bool matches(const void* text, std::size_t count)
    {
        const bool same = has(count) && std::memcmp(bytes_ + at_, text, count) == 0;
        if (same)
            at_ += count;
        return same;
    }
    void skip(std::uint64_t count)
    {
        if (!ok_ || count > size_ - at_)
            ok_ = false;
        else
            at_ += std::size_t(count);
    }

protected:
    // The next byte, not read yet; the head must hold one.
    std::uint8_t peek() const { return bytes_[at_]; }
    void fail() { ok_ = false; }

private:
    std::uint64_t read(int count, bool little)
    {
        if (!has(std::size_t(count))) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = little ? value | std::uint64_t(bytes_[at_ + i]) << (8 * i) : value << 8 | bytes_[at_ + i];
        at_ += std::size_t(count);
        return value;
    }

    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_;
    bool ok_;
};

} // namespace kzm::transcode
