/*
 * Reads up to 64 KiB from the start of a local file through FFmpeg's I/O layer, passes those bytes
 * to containerExtent and hashes them.
 */
#include "platform/engine/private/FileHead.h"

#include "platform/engine/private/TranscodeFFmpeg.h"

#include <vector>

namespace kzm::transcode {

namespace {

// The first bytes of a file, where it states the bytes it holds.
constexpr int kHeadBytes = 64 * 1024;

std::uint64_t hashOfBytes(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

} // namespace

FileHead readHead(const std::string& path)
{
    FileHead head;
    AVIOContext* io = nullptr;
    AVDictionary* options = nullptr;
    // Only the file protocol is allowed, so the "file:" path is never taken as another protocol's
    // address.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avio_open2(&io, ("file:" + path).c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return head;
    // avio_size can be negative when the size is not known.
    head.size = avio_size(io);
    std::vector<std::uint8_t> bytes(kHeadBytes);
    const int got = avio_read(io, bytes.data(), kHeadBytes);
    // When nothing is read, the extent stays None and the hash stays 0.
    if (got > 0) {
        head.extent = containerExtent(bytes.data(), std::size_t(got));
        head.hash = hashOfBytes(bytes.data(), std::size_t(got));
    }
    avio_closep(&io);
    return head;
}

} // namespace kzm::transcode
