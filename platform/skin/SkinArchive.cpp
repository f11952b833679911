/*
 * Builds and reads the skin container. Packing writes each file as a length-prefixed name and data
 * into one buffer, deflates it, and puts a header with the magic, version and both sizes in front.
 * Unpacking checks that header against the limits before allocating anything, inflates to exactly
 * the declared size, and then walks the plain bytes with a bounds-checked Reader. It yields files
 * only when every entry parses, every name is plain and no bytes are left over.
 */
#include "platform/skin/SkinArchive.h"

#include <zlib.h>

namespace skin {
namespace {

constexpr char kMagic[4] = {'R', 'F', 'S', 'K'};
constexpr std::uint8_t kVersion = 1;
// The magic takes 4 bytes, the version 1, the unpacked size 4 and the packed size 4: 13 bytes
// before the packed data.
constexpr std::size_t kHeaderSize = 4 + 1 + 4 + 4;
// Deflate turns at most 2 bits into 258 bytes, so no zlib stream unpacks to more than
// 1032 times its packed size.
constexpr std::uint64_t kZlibMaxRatio = 1032;

void putU16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Reads from a byte string without ever running past its end.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t position = 0) : bytes_(bytes), pos_(position) {}

    bool u8(std::uint8_t& value)
    {
        return take(1, [&](const unsigned char* p) { value = p[0]; });
    }
    bool u16(std::uint16_t& value)
    {
        return take(2, [&](const unsigned char* p) { value = static_cast<std::uint16_t>(p[0] | (p[1] << 8)); });
    }
    bool u32(std::uint32_t& value)
    {
        return take(4, [&](const unsigned char* p) {
            value = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                    (std::uint32_t(p[3]) << 24);
        });
    }
    bool text(std::size_t length, std::string& value)
    {
        // Comparing against the remaining count, rather than adding to pos_, keeps a huge length
        // read from the data from wrapping around.
        if (bytes_.size() - pos_ < length)
            return false;
        value.assign(bytes_, pos_, length);
        pos_ += length;
        return true;
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

private:
    template <class Fn>
    bool take(std::size_t count, Fn fn)
    {
        if (bytes_.size() - pos_ < count)
            return false;
        fn(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_));
        pos_ += count;
        return true;
    }
    const std::string& bytes_;
    std::size_t pos_;
};

// Refuses empty names, "." and "..", and any name holding a slash, backslash or NUL, so each entry
// is a single file name.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

std::string PackSkinArchive(const std::vector<SkinArchiveFile>& files)
{
    std::string plain;
    putU32(plain, static_cast<std::uint32_t>(files.size()));
    for (const SkinArchiveFile& file : files) {
        putU16(plain, static_cast<std::uint16_t>(file.name.size()));
        plain += file.name;
        putU32(plain, static_cast<std::uint32_t>(file.data.size()));
        plain += file.data;
    }
    // compressBound is zlib's worst-case size, so one compress2 call fits; packedSize is then cut
    // to the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(plain.data()),
                  static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(kVersion));
    putU32(out, static_cast<std::uint32_t>(plain.size()));
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    return out + packed;
}

std::optional<std::vector<SkinArchiveFile>> UnpackSkinArchive(const std::string& bytes)
{
    if (bytes.size() < kHeaderSize || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    Reader header(bytes, sizeof kMagic);
    std::uint8_t version = 0;
    std::uint32_t plainSize = 0, packedSize = 0;
    header.u8(version);
    header.u32(plainSize);
    header.u32(packedSize);
    // The packed size must equal the bytes after the header exactly, so truncated or padded input
    // is refused.
    if (version != kVersion || plainSize > kMaxArchiveUnpackedSize || packedSize != header.remaining())
        return std::nullopt;
    // A declared size the packed bytes cannot hold is refused before its buffer is made.
    if (plainSize > packedSize * kZlibMaxRatio)
        return std::nullopt;

    // Example: 100 packed bytes may declare at most 103200 unpacked bytes; the buffer is then
    // sized to the declared amount.
    std::string plain(plainSize, '\0');
    // A stream that unpacks to fewer bytes than declared fails the length check, and one that
    // unpacks to more fails with a zlib error.
    uLongf actual = plainSize;
    const int rc = uncompress(reinterpret_cast<Bytef*>(plain.data()), &actual,
                              reinterpret_cast<const Bytef*>(bytes.data() + kHeaderSize), packedSize);
    if (rc != Z_OK || actual != plainSize)
        return std::nullopt;

    Reader body(plain);
    std::uint32_t count = 0;
    // The count is capped before reserve, so a damaged count cannot reserve more than 4096
    // entries.
    if (!body.u32(count) || count > kMaxArchiveFiles)
        return std::nullopt;
    std::vector<SkinArchiveFile> files;
    files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t nameLength = 0;
        std::uint32_t dataLength = 0;
        SkinArchiveFile file;
        // The || chain stops at the first short field, and the name test runs only after all four
        // fields are read; any failure refuses the whole archive.
        if (!body.u16(nameLength) || !body.text(nameLength, file.name) || !body.u32(dataLength) ||
            !body.text(dataLength, file.data) || !isPlainName(file.name))
            return std::nullopt;
        files.push_back(std::move(file));
    }
    if (body.remaining() != 0)
        return std::nullopt;
    return files;
}

// Searches linearly in archive order, so with duplicate names the first one wins; the pointer
// points into files.
const SkinArchiveFile* FindArchiveFile(const std::vector<SkinArchiveFile>& files, const std::string& name)
{
    for (const SkinArchiveFile& file : files)
        if (file.name == name)
            return &file;
    return nullptr;
}

} // namespace skin
