#include "platform/engine/private/AsfHeader.h"

#include "platform/engine/private/ByteCursor.h"

#include <cstring>

namespace kzm::transcode {

namespace {

constexpr std::uint8_t kHeaderExtensionId[16] = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                                 0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr std::uint8_t kExtendedContentId[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr std::uint8_t kMetadataId[16] = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                                          0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
constexpr std::uint8_t kMetadataLibraryId[16] = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                                 0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};

constexpr std::size_t kObjectHeader = 24;       // its ID and its size
constexpr std::size_t kHeaderObjectStart = 30;  // the header's ID, size, object count, reserved
constexpr std::size_t kExtensionDataStart = 46; // the extension's ID, size, reserved, data size
// The fewest bytes an entry takes: a descriptor's name, type and value lengths; a metadata
// record's language or reserved word, stream, name length, type and data length.
constexpr std::uint64_t kDescriptorBytes = 6;
constexpr std::uint64_t kRecordBytes = 12;

bool is(const std::uint8_t* object, const std::uint8_t (&id)[16]) { return std::memcmp(object, id, 16) == 0; }

// The fewest bytes an entry of the object takes; 0 for an object of no tag list.
std::uint64_t entryBytes(const std::uint8_t* object)
{
    if (is(object, kExtendedContentId))
        return kDescriptorBytes;
    if (is(object, kMetadataId) || is(object, kMetadataLibraryId))
        return kRecordBytes;
    return 0;
}

// Whether the tag list of `length` bytes at `at` holds its entry count and has room after it for
// the entries it counts, `each` bytes or more apiece. The count is read within the list, so a
// list too short to hold one does not fit, whatever bytes follow it.
bool listFits(const std::uint8_t* header, std::size_t at, std::size_t length, std::uint64_t each)
{
    ByteCursor list(header, at + length, at + kObjectHeader);
    const std::uint64_t count = list.littleEndian(2);
    return list.has(std::size_t(count * each));
}

// Whether the objects from `at` to `end` of the header are whole and their tag lists have room
// for their entries.
bool objectsFit(const std::uint8_t* header, std::size_t end, std::size_t at)
{
    while (at < end) {
        ByteCursor cursor(header, end, at + 16);
        const std::uint64_t length = cursor.littleEndian(8);
        if (!cursor.ok() || length < kObjectHeader || length > end - at)
            return false;
        const std::uint8_t* object = header + at;
        if (is(object, kHeaderExtensionId)) {
            if (!objectsFit(header, at + std::size_t(length), at + kExtensionDataStart))
                return false;
        } else if (const std::uint64_t each = entryBytes(object); each > 0 && !listFits(header, at, length, each)) {
            return false;
        }
        at += std::size_t(length);
    }
    return true;
}

} // namespace

std::uint64_t asfHeaderBytes(const std::uint8_t* head, std::size_t size)
{
    ByteCursor cursor(head, size);
    if (!cursor.matches(kAsfHeaderId, 16))
        return 0;
    const std::uint64_t length = cursor.littleEndian(8);
    return cursor.ok() && length >= kHeaderObjectStart ? length : 0;
}

bool asfTagListsFit(const std::uint8_t* header, std::size_t size)
{
    return objectsFit(header, size, kHeaderObjectStart);
}

} // namespace kzm::transcode
