#include "platform/engine/private/ContainerExtent.h"

#include "platform/engine/private/AsfHeader.h"
#include "platform/engine/private/ByteCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kzm::transcode {

namespace {

constexpr std::uint32_t kEbmlId = 0x1A45DFA3;
constexpr std::uint32_t kSegmentId = 0x18538067;
constexpr std::size_t kRiffHeader = 8; // "RIFF" and the little-endian size of what follows
constexpr std::uint64_t kFlvScriptTag = 18;
constexpr std::uint8_t kAsfFilePropertiesId[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                   0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr std::uint64_t kAsfBroadcast = 0x01;
enum AmfType {
    kAmfNumber = 0,
    kAmfBoolean = 1,
    kAmfString = 2,
    kAmfObject = 3,
    kAmfNull = 5,
    kAmfUndefined = 6,
    kAmfEcmaArray = 8,
    kAmfObjectEnd = 9,
    kAmfStrictArray = 10,
    kAmfDate = 11,
    kAmfLongString = 12,
};
constexpr int kAmfDepth = 16; // nesting deeper than metadata has is taken as damage

// A cursor over the head that also reads EBML's variable-length numbers.
class EbmlCursor : public ByteCursor {
public:
    using ByteCursor::ByteCursor;

    // An element ID, its length marker kept (IDs are one to four bytes long).
    std::uint32_t id()
    {
        const int length = lengthOf(4);
        return ok() ? std::uint32_t(bigEndian(length)) : 0;
    }

    // An element's size (one to eight bytes); `unknown` when every bit of its value is set.
    std::uint64_t size(bool& unknown)
    {
        const int length = lengthOf(8);
        unknown = false;
        if (!ok())
            return 0;
        const std::uint64_t valueBits = (std::uint64_t(1) << (7 * length)) - 1;
        const std::uint64_t value = bigEndian(length) & valueBits;
        unknown = value == valueBits;
        return value;
    }

private:
    // The number's length in bytes, from the leading zero bits of its first byte; fails when
    // it exceeds `longest` or the head ends before the number does.
    int lengthOf(int longest)
    {
        if (!has(1)) {
            fail();
            return 0;
        }
        int length = 1;
        for (std::uint8_t mark = 0x80; length <= 8 && !(peek() & mark); mark >>= 1)
            ++length;
        if (length > longest || !has(std::size_t(length)))
            fail();
        return length;
    }
};

ContainerExtent stated(std::uint64_t end)
{
    if (end > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return {};
    return {ContainerExtent::Kind::Stated, std::int64_t(end)};
}

const ContainerExtent kLeftOpen{ContainerExtent::Kind::LeftOpen, -1};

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
    if (!cursor.ok())
        return {};
    return unknown ? kLeftOpen : stated(cursor.offset() + length);
}

// "RIFF" and the little-endian size of what follows.
ContainerExtent riffFile(const std::uint8_t* head, std::size_t size)
{
    ByteCursor cursor(head, size);
    if (!cursor.matches("RIFF", 4))
        return {};
    const std::uint64_t length = cursor.littleEndian(4);
    if (!cursor.ok())
        return {};
    if (length == 0 || length == 0xFFFFFFFFu)
        return kLeftOpen;
    ContainerExtent extent = stated(kRiffHeader + length);
    // An AVI file's main header: the time a frame shows, in microseconds, and the frames.
    if (cursor.matches("AVI LIST", 8) && (cursor.skip(4), cursor.matches("hdrlavih", 8))) {
        cursor.skip(4);
        const std::uint64_t frameMicroseconds = cursor.littleEndian(4);
        cursor.skip(12);
        const std::uint64_t frames = cursor.littleEndian(4);
        if (cursor.ok() && frames > 0)
            extent.seconds = double(frames) * double(frameMicroseconds) / 1e6;
    }
    return extent;
}

// AMF0, the encoding of an FLV file's metadata: skips one value of `type`, nested ones included.
bool skipAmfValue(ByteCursor& cursor, int type, int depth);

bool skipAmfProperties(ByteCursor& cursor, int depth)
{
    while (cursor.ok()) {
        const std::uint64_t keyLength = cursor.bigEndian(2);
        cursor.skip(keyLength);
        const int type = int(cursor.bigEndian(1));
        if (keyLength == 0 && type == kAmfObjectEnd)
            return cursor.ok();
        if (!skipAmfValue(cursor, type, depth + 1))
            return false;
    }
    return false;
}

bool skipAmfValue(ByteCursor& cursor, int type, int depth)
{
    if (depth > kAmfDepth)
        return false;
    switch (type) {
    case kAmfNumber: cursor.skip(8); break;
    case kAmfBoolean: cursor.skip(1); break;
    case kAmfString: cursor.skip(cursor.bigEndian(2)); break;
    case kAmfLongString: cursor.skip(cursor.bigEndian(4)); break;
    case kAmfDate: cursor.skip(10); break;
    case kAmfNull:
    case kAmfUndefined: break;
    case kAmfObject: return skipAmfProperties(cursor, depth);
    case kAmfEcmaArray: cursor.skip(4); return skipAmfProperties(cursor, depth);
    case kAmfStrictArray:
        for (std::uint64_t count = cursor.bigEndian(4); cursor.ok() && count > 0; --count)
            if (!skipAmfValue(cursor, int(cursor.bigEndian(1)), depth + 1))
                return false;
        break;
    default: return false;
    }
    return cursor.ok();
}

double amfNumber(ByteCursor& cursor)
{
    const std::uint64_t bits = cursor.bigEndian(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The FLV header, the first tag's back pointer, then a script tag "onMetaData" whose object
// or array of properties holds "filesize", a number (a double).
ContainerExtent flvFile(const std::uint8_t* head, std::size_t size)
{
    ByteCursor cursor(head, size);
    if (!cursor.matches("FLV", 3))
        return {};
    cursor.skip(2);
    const std::uint64_t headerLength = cursor.bigEndian(4);
    if (!cursor.ok() || headerLength > size)
        return {};
    cursor = ByteCursor(head, size, std::size_t(headerLength));
    cursor.skip(4);
    if (cursor.bigEndian(1) != kFlvScriptTag)
        return {};
    cursor.skip(10);
    if (cursor.bigEndian(1) != kAmfString || cursor.bigEndian(2) != 10 || !cursor.matches("onMetaData", 10))
        return {};
    const int type = int(cursor.bigEndian(1));
    if (type == kAmfEcmaArray)
        cursor.skip(4);
    else if (type != kAmfObject)
        return {};
    double seconds = std::nan("");
    double bytes = std::nan("");
    while (cursor.ok()) {
        const std::uint64_t keyLength = cursor.bigEndian(2);
        const bool fileSize = keyLength == 8 && cursor.matches("filesize", 8);
        const bool duration = !fileSize && keyLength == 8 && cursor.matches("duration", 8);
        if (!fileSize && !duration)
            cursor.skip(keyLength);
        const int valueType = int(cursor.bigEndian(1));
        if (keyLength == 0 && valueType == kAmfObjectEnd)
            break;
        if ((fileSize || duration) && valueType == kAmfNumber)
            (fileSize ? bytes : seconds) = amfNumber(cursor);
        else if (!skipAmfValue(cursor, valueType, 1))
            return {};
    }
    if (!cursor.ok() || std::isnan(bytes))
        return {};
    ContainerExtent extent = bytes >= 1 && bytes < 9e18 ? stated(std::uint64_t(bytes)) : kLeftOpen;
    if (seconds > 0 && extent.kind == ContainerExtent::Kind::Stated)
        extent.seconds = seconds;
    return extent;
}

// An ASF header object, whose children include the file properties: after its ID and size,
// the file's ID, then its size; the flags after the times tell a broadcast, whose size and
// length the writer never knew.
ContainerExtent asfFile(const std::uint8_t* head, std::size_t size)
{
    ByteCursor cursor(head, size);
    if (!cursor.matches(kAsfHeaderId, 16))
        return {};
    cursor.skip(8 + 4 + 2);
    while (cursor.has(24)) {
        const std::size_t object = cursor.offset();
        const bool properties = cursor.matches(kAsfFilePropertiesId, 16);
        if (!properties)
            cursor.skip(16);
        const std::uint64_t length = cursor.littleEndian(8);
        if (properties) {
            cursor.skip(16);
            const std::uint64_t bytes = cursor.littleEndian(8);
            cursor.skip(8 * 2);
            const std::uint64_t playTicks = cursor.littleEndian(8); // 100 ns, the preroll included
            cursor.skip(8);
            const std::uint64_t prerollMs = cursor.littleEndian(8);
            const std::uint64_t flags = cursor.littleEndian(4);
            if (!cursor.ok())
                return {};
            if (bytes == 0 || (flags & kAsfBroadcast))
                return kLeftOpen;
            ContainerExtent extent = stated(bytes);
            if (const double seconds = double(playTicks) / 1e7 - double(prerollMs) / 1e3; seconds > 0)
                extent.seconds = seconds;
            return extent;
        }
        if (length < 24)
            return {};
        cursor = ByteCursor(head, size, object);
        cursor.skip(length);
    }
    return {};
}

// The MP4 box at `at`: its type, where its contents start and where it ends; false when its
// header does not fit in the head or it claims less than its header.
bool boxAt(const std::uint8_t* head, std::size_t size, std::size_t at, char type[4], std::size_t& contents,
           std::uint64_t& end)
{
    ByteCursor cursor(head, size, at);
    std::uint64_t length = cursor.bigEndian(4);
    for (int i = 0; i < 4; ++i)
        type[i] = char(cursor.bigEndian(1));
    if (length == 1)
        length = cursor.bigEndian(8);
    else if (length == 0)
        length = size - at;
    contents = cursor.offset();
    end = at + length;
    return cursor.ok() && length >= contents - at;
}

// Whether a box of `type` lies among the boxes from `at` to `limit`; its contents from
// `contents` to `end` (no further than `limit`).
bool holdsBox(const std::uint8_t* head, std::size_t limit, std::size_t at, const char* type, std::size_t& contents,
              std::size_t& end)
{
    char found[4];
    std::uint64_t boxEnd = 0;
    while (at < limit && boxAt(head, limit, at, found, contents, boxEnd)) {
        end = std::size_t(std::min<std::uint64_t>(boxEnd, limit));
        if (std::memcmp(found, type, 4) == 0)
            return true;
        at = end;
    }
    return false;
}

// An MP4 file ("ftyp" first) whose movie box announces fragments ("mvex").
ContainerExtent mp4Fragments(const std::uint8_t* head, std::size_t size)
{
    char first[4];
    std::size_t contents = 0;
    std::uint64_t end = 0;
    if (!boxAt(head, size, 0, first, contents, end) || std::memcmp(first, "ftyp", 4) != 0)
        return {};
    std::size_t movie = 0;
    std::size_t movieEnd = 0;
    if (!holdsBox(head, size, 0, "moov", movie, movieEnd))
        return {};
    std::size_t extends = 0;
    std::size_t extendsEnd = 0;
    return holdsBox(head, movieEnd, movie, "mvex", extends, extendsEnd) ? kLeftOpen : ContainerExtent{};
}

} // namespace

ContainerExtent containerExtent(const std::uint8_t* head, std::size_t size)
{
    for (auto reader : {matroskaSegment, riffFile, flvFile, asfFile, mp4Fragments}) {
        const ContainerExtent extent = reader(head, size);
        if (extent.kind != ContainerExtent::Kind::None)
            return extent;
    }
    return {};
}

} // namespace kzm::transcode
