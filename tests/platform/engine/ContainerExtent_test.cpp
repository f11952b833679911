// What the engine reads of a media file's header itself: the size it states, read from its
// first bytes; whether an ASF file's tag lists have room for the entries they count, before a
// tag reader walks them.
#include "platform/engine/private/AsfHeader.h"
#include "platform/engine/private/ContainerExtent.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using kzm::transcode::ContainerExtent;
using Kind = ContainerExtent::Kind;

// An EBML header of four bytes (an ID and a size of one byte, its DocType "webm") before the
// Segment's ID: the Segment's size follows at offset 12.
const std::string kEbml = std::string("\x1A\x45\xDF\xA3\x87\x42\x82\x84webm", 12) + "\x18\x53\x80\x67";

// Writes the low `bytes` bytes of `value`, most significant first; bigEndian(9, 4) gives 00 00 00
// 09, and higher bits are dropped.
std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// Writes the same bytes least significant first, as ASF and RIFF store them: littleEndian(30, 8)
// gives 1E and then seven zero bytes.
std::string littleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// An AMF string without its type marker: a two-byte big-endian length, then the characters, so
// amfKey("duration") is 10 bytes. The same form serves as a property name and, after a 0x02
// marker, as a string value.
std::string amfKey(const std::string& key) { return bigEndian(key.size(), 2) + key; }
// An AMF number: marker 0 followed by the double's IEEE bits in big-endian order, 9 bytes in all;
// memcpy takes the bits without breaking aliasing rules.
std::string amfNumber(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return '\0' + bigEndian(bits, 8);
}

// An FLV header and a metadata tag holding `properties` (keys and AMF values) in an array.
std::string flvHead(const std::string& properties)
{
    // The 9-byte FLV header (which states its size as 9) is followed by a previous-tag size of 0
    // and a script tag whose size, timestamp and stream ID bytes are left zero. The tag holds
    // "onMetaData" and an ECMA array stating 3 entries, closed by 00 00 09.
    return std::string("FLV\x01\x05", 5) + bigEndian(9, 4) + bigEndian(0, 4) + '\x12' + std::string(10, '\0') + '\x02' +
           amfKey("onMetaData") + '\x08' + bigEndian(3, 4) + properties + std::string("\0\0\x09", 3);
}

// The duration of 4.0 that the FLV cases expect back as their seconds.
const std::string kFlvLength = amfKey("duration") + amfNumber(4.0);
// Properties before the size that the reader passes over: a string, an object, an array.
const std::string kFlvOthers = amfKey("encoder") + '\x02' + amfKey("Lavf") + amfKey("keyframes") + '\x03' +
                               amfKey("times") + '\x0A' + bigEndian(2, 4) + amfNumber(0) + amfNumber(2) +
                               std::string("\0\0\x09", 3);

// Raw IDs of the header object, which opens every ASF head here, and of the file properties
// object.
const std::string kAsfHeaderId("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kAsfPropertiesId("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);

// An ASF header whose file properties, after an object of another kind, state `bytes` and
// 4 seconds (4.1 to play, 0.1 of it the preroll) with `flags` (1: a broadcast).
std::string asfHead(std::uint64_t bytes, std::uint32_t flags)
{
    // An object of another kind, which the reader must skip by its stated size: 16 ID bytes, 8
    // size bytes and 6 zero bytes make the 30 it states.
    const std::string other = std::string(16, '\x55') + littleEndian(30, 8) + std::string(6, '\0');
    // 104 bytes: ID 16, size 8, sixteen of 0x11, file size 8, 16 zeros, play duration 8, 8 zeros,
    // preroll 8, flags 4, and 12 zeros. 41,000,000 units of 100 ns are 4.1 s, and taking away the
    // 100 ms preroll gives 4.0 s.
    const std::string properties = kAsfPropertiesId + littleEndian(104, 8) + std::string(16, '\x11') +
                                   littleEndian(bytes, 8) + std::string(16, '\0') + littleEndian(41'000'000, 8) +
                                   std::string(8, '\0') + littleEndian(100, 8) + littleEndian(flags, 4) +
                                   std::string(12, '\0');
    // The header's size counts its own 30 bytes (ID, size, the object count 2 and the two bytes
    // after it) plus both objects.
    return kAsfHeaderId + littleEndian(30 + other.size() + properties.size(), 8) + littleEndian(2, 4) + "\x01\x02" +
           other + properties;
}

// An MP4 box: a big-endian size that counts its own 8 bytes of size and type, then the contents;
// box("mvhd", 100 zeros) is 108 bytes.
std::string box(const std::string& type, const std::string& contents)
{
    return bigEndian(8 + contents.size(), 4) + type + contents;
}

const std::string kFtyp = box("ftyp", "isom" + bigEndian(512, 4));
const std::string kMvhd = box("mvhd", std::string(100, '\0'));

// `seconds` defaults to NaN for heads that state no duration.
struct ExtentCase {
    const char* name;
    std::string head;
    Kind kind;
    std::int64_t end;
    double seconds = std::nan("");
};

const ExtentCase kExtents[] = {
    {"segment_size_in_one_byte", kEbml + "\x85", Kind::Stated, 17 + 5},
    {"segment_size_in_eight_bytes", kEbml + std::string("\x01\x00\x00\x00\x12\x34\x56\x78", 8), Kind::Stated,
     24 + 0x12345678},
    {"segment_of_unknown_size", kEbml + "\xFF", Kind::LeftOpen, -1},
    {"segment_of_unknown_size_in_eight_bytes", kEbml + std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8),
     Kind::LeftOpen, -1},
    {"segment_size_cut_off", kEbml + std::string("\x01\x00", 2), Kind::None, -1},
    {"ebml_header_longer_than_the_head", std::string("\x1A\x45\xDF\xA3\x8F\x42\x82", 7), Kind::None, -1},
    {"no_segment_after_the_header", std::string("\x1A\x45\xDF\xA3\x80\x1F\x43\xB6\x75\x85", 10), Kind::None, -1},
    {"size_without_a_length_marker", std::string("\x1A\x45\xDF\xA3\x00\x00", 6), Kind::None, -1},
    {"riff_file", std::string("RIFF\x10\x00\x01\x00", 8) + "AVI ", Kind::Stated, 8 + 0x10010},
    {"avi_main_header",
     std::string("RIFF\x10\x00\x01\x00", 8) + "AVI LIST" + littleEndian(200, 4) + "hdrlavih" + littleEndian(56, 4) +
         littleEndian(40000, 4) + std::string(12, '\0') + littleEndian(100, 4),
     Kind::Stated, 8 + 0x10010, 4.0},
    {"riff_size_never_filled_in", std::string("RIFF\xFF\xFF\xFF\xFF", 8) + "AVI ", Kind::LeftOpen, -1},
    {"riff_size_left_at_zero", std::string("RIFF\x00\x00\x00\x00", 8) + "AVI ", Kind::LeftOpen, -1},
    {"riff_header_cut_off", std::string("RIFF\x10\x00", 6), Kind::None, -1},
    {"flv_file_size", flvHead(kFlvLength + kFlvOthers + amfKey("filesize") + amfNumber(153879)), Kind::Stated, 153879,
     4.0},
    {"flv_file_size_before_the_length", flvHead(amfKey("filesize") + amfNumber(153879) + kFlvOthers + kFlvLength),
     Kind::Stated, 153879, 4.0},
    {"flv_file_size_never_filled_in", flvHead(kFlvLength + amfKey("filesize") + amfNumber(0)), Kind::LeftOpen, -1},
    {"flv_without_a_file_size", flvHead(kFlvLength + kFlvOthers), Kind::None, -1},
    {"flv_metadata_cut_off", flvHead(kFlvLength + kFlvOthers).substr(0, 60), Kind::None, -1},
    {"flv_value_of_no_known_type", flvHead(amfKey("odd") + "\x42" + amfKey("filesize") + amfNumber(99)), Kind::None,
     -1},
    {"asf_file_size", asfHead(199319, 2), Kind::Stated, 199319, 4.0},
    {"asf_file_size_never_filled_in", asfHead(0, 2), Kind::LeftOpen, -1},
    {"asf_broadcast", asfHead(148009, 3), Kind::LeftOpen, -1},
    {"asf_header_cut_off", asfHead(199319, 2).substr(0, 80), Kind::None, -1},
    {"mp4_in_fragments", kFtyp + box("moov", kMvhd + box("mvex", box("trex", std::string(24, '\0')))), Kind::LeftOpen,
     -1},
    {"mp4_with_its_index", kFtyp + box("moov", kMvhd + box("trak", std::string(40, '\0'))), Kind::None, -1},
    {"mp4_box_of_that_name_after_its_movie",
     kFtyp + box("moov", kMvhd) + box("mvex", box("trex", std::string(24, '\0'))), Kind::None, -1},
    {"mp4_index_at_the_end", kFtyp + box("mdat", std::string(64, '\0')), Kind::None, -1},
    {"neither", std::string("\x00\x00\x00\x20", 4) + "ftypisom", Kind::None, -1},
    {"nothing", std::string(), Kind::None, -1},
};

class ContainerExtentOf : public testing::TestWithParam<ExtentCase> {};

TEST_P(ContainerExtentOf, TheHead)
{
    const ExtentCase& c = GetParam();
    const ContainerExtent extent =
        kzm::transcode::containerExtent(reinterpret_cast<const std::uint8_t*>(c.head.data()), c.head.size());
    // LeftOpen is expected where the head marks its size as unknown or unfinished (all ones, zero,
    // an ASF broadcast flag, an mvex inside moov); None is expected where nothing usable is stated
    // or the head is cut off.
    EXPECT_EQ(extent.kind, c.kind);
    EXPECT_EQ(extent.end, c.end);
    // NaN equals nothing, not even itself, so a missing duration is checked with isnan rather than
    // by equality.
    if (std::isnan(c.seconds))
        EXPECT_TRUE(std::isnan(extent.seconds)) << extent.seconds;
    else
        EXPECT_NEAR(extent.seconds, c.seconds, 1e-9);
}

// Each case's name becomes its test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Heads, ContainerExtentOf, testing::ValuesIn(kExtents),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an ASF header's tag lists ----------------------------------------------------------

using kzm::transcode::asfHeaderBytes;
using kzm::transcode::asfTagListsFit;

// Raw IDs of the header extension object and of the three tag lists whose entry counts are
// checked.
const std::string kExtensionId("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kExtendedContentId("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
const std::string kMetadataId("\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 16);
const std::string kMetadataLibraryId("\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);

// An object: its ID, its size, what it holds.
std::string object(const std::string& id, const std::string& body)
{
    // 24 bytes of ID and size come before the body, so an empty body makes a 24-byte object.
    return id + littleEndian(24 + body.size(), 8) + body;
}

// A tag list counting `count` entries, holding `entries`.
std::string tagList(const std::string& id, int count, const std::string& entries)
{
    // The two-byte count is written as given and never checked against `entries`, so a case can
    // count more entries than it holds.
    return object(id, littleEndian(count, 2) + entries);
}

// A tag list of 24 bytes and `body`, too short to hold its count, before an object of another
// kind whose ID, read as that count, says 0xFFFF.
std::string listTooShortForItsCount(const std::string& id, const std::string& body)
{
    // The first object is all header, with no room for a count, so a count read anyway would take
    // its bytes from the next object's 0xFF ID. With a one-byte body, only the count's second byte
    // comes from there.
    return object(id, body) + object(std::string(16, '\xFF'), "");
}

std::string extension(const std::string& objects)
{
    // The extension body is 16 zero bytes, a two-byte 6 and a four-byte length of the objects it
    // nests, then those objects.
    return object(kExtensionId, std::string(16, '\0') + littleEndian(6, 2) + littleEndian(objects.size(), 4) + objects);
}

std::string header(const std::string& objects)
{
    // The same 30-byte frame as asfHead, stating an object count of 1 whatever `objects` holds.
    return kAsfHeaderId + littleEndian(30 + objects.size(), 8) + littleEndian(1, 4) + "\x01\x02" + objects;
}

bool fits(const std::string& bytes)
{
    return asfTagListsFit(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A descriptor named "A" of one word; a metadata record named "A" (two bytes of UTF-16) of one word.
const std::string kDescriptor =
    littleEndian(2, 2) + std::string("A\0", 2) + littleEndian(3, 2) + littleEndian(2, 2) + "xx";
// 16 bytes: four zero bytes, the name's length 2, type 3, a four-byte data length 2, the name, and
// the two data bytes.
const std::string kRecord =
    std::string(4, '\0') + littleEndian(2, 2) + littleEndian(3, 2) + littleEndian(2, 4) + std::string("A\0", 2) + "xx";

struct HeaderCase {
    const char* name;
    std::string bytes;
    bool fits;
};

// In "library_counted_past_its_list" a correct list comes first, so the count of 300 in the second
// list makes the check fail only if every list is walked.
const HeaderCase kHeaders[] = {
    {"no_tags", header(""), true},
    {"one_descriptor", header(tagList(kExtendedContentId, 1, kDescriptor)), true},
    {"descriptors_counted_past_their_list", header(tagList(kExtendedContentId, 0xFFFF, kDescriptor)), false},
    {"one_metadata_record", header(extension(tagList(kMetadataId, 1, kRecord))), true},
    {"metadata_listing_nothing", header(extension(tagList(kMetadataId, 0, ""))), true},
    {"metadata_counted_past_its_list", header(extension(tagList(kMetadataId, 0xFFFF, ""))), false},
    {"library_counted_past_its_list",
     header(extension(tagList(kMetadataLibraryId, 1, kRecord) + tagList(kMetadataLibraryId, 300, kRecord))), false},
    {"descriptors_in_a_list_of_24_bytes", header(listTooShortForItsCount(kExtendedContentId, "")), false},
    {"descriptors_in_a_list_of_25_bytes", header(listTooShortForItsCount(kExtendedContentId, "\xFF")), false},
    {"metadata_in_a_list_of_24_bytes", header(extension(listTooShortForItsCount(kMetadataId, ""))), false},
    {"metadata_in_a_list_of_25_bytes", header(extension(listTooShortForItsCount(kMetadataId, "\xFF"))), false},
    {"library_in_a_list_of_24_bytes", header(extension(listTooShortForItsCount(kMetadataLibraryId, ""))), false},
    {"library_in_a_list_of_25_bytes", header(extension(listTooShortForItsCount(kMetadataLibraryId, "\xFF"))), false},
    {"object_running_past_the_header", header(std::string(16, 'x') + littleEndian(1000, 8)), false},
};

class AsfHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(AsfHeader, TagListsFitWhereTheyHaveRoomForTheirEntries)
{
    const HeaderCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    // header() states the whole string's length, so the size read back must equal c.bytes.size().
    EXPECT_EQ(asfHeaderBytes(bytes, c.bytes.size()), 30 + (c.bytes.size() - 30)) << "the header's own size";
    EXPECT_EQ(fits(c.bytes), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Headers, AsfHeader, testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

// The header of a file as a writer makes it, its tags included, passes.
TEST(AsfHeaderOfAFile, AWrittenFileFitsAndAnythingElseIsNoAsfHeader)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe clip;
    clip.container = testmedia::Container::Wmv;
    clip.tags = {{"title", "A title"}, {"artist", "Someone"}, {"album", "An album"}, {"track", "3"}};
    ASSERT_EQ(testmedia::makeClip(dir.file("tagged.wmv"), clip), "");
    std::ifstream file(dir.file("tagged.wmv"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The header's stated size must lie past its 30 fixed bytes and within the file before only
    // those bytes are checked.
    const std::uint64_t size = asfHeaderBytes(data, bytes.size());
    ASSERT_GT(size, 30u);
    ASSERT_LE(size, bytes.size());
    EXPECT_TRUE(asfTagListsFit(data, std::size_t(size)));
    // Bytes that do not start with the ASF header ID give a size of 0.
    EXPECT_EQ(asfHeaderBytes(reinterpret_cast<const std::uint8_t*>("RIFF...."), 8), 0u);
}

} // namespace
