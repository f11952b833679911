/*
 * An in-memory byte stream over a std::string with a single position shared by reads and writes.
 * Reads stop at the end of the data, writes past the end grow the buffer, and a seek may leave the
 * position beyond the end.
 */
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    // A position at or past the end reads nothing.
    if (count <= 0 || !buffer || position_ >= Size())
        return 0;
    // With size 10, position 7 and count 5, three bytes are copied.
    const std::int64_t n = std::min(count, Size() - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0 || !buffer)
        return 0;
    // Writing 4 bytes at position 12 into 10 bytes resizes the buffer to 16, and the gap bytes 10
    // and 11 become zero.
    if (position_ + count > Size())
        data_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    // A negative target is clamped to 0. There is no upper limit, so the position can sit past the
    // end.
    position_ = std::max<std::int64_t>(0, base + offset);
    return position_;
}

void TMemoryStream::SetSize(std::int64_t size)
{
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
    // Shrinking the buffer pulls the position back to the new end.
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

bool TMemoryStream::LoadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The whole file replaces the contents and the position returns to 0. If the file fails to
    // open, the contents are left as they were.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    position_ = 0;
    return true;
}

bool TMemoryStream::SaveToFile(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
    // The result is the stream's state after the write, so a failure to open also gives false.
    return static_cast<bool>(out);
}
