// The bytes a media file's first element declares it holds.
#include "platform/engine/private/ContainerExtent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kzm::transcode::ContainerExtent;
using Kind = ContainerExtent::Kind;

// An EBML header of four bytes (an ID and a size of one byte, its DocType "webm") before the
// Segment's ID: the Segment's size follows at offset 12.
const std::string kEbml = std::string("\x1A\x45\xDF\xA3\x87\x42\x82\x84webm", 12) + "\x18\x53\x80\x67";

struct ExtentCase {
    const char* name;
    std::string head;
    Kind kind;
    std::int64_t end;
};

const ExtentCase kExtents[] = {
    {"segment_size_in_one_byte", kEbml + "\x85", Kind::Segment, 17 + 5},
    {"segment_size_in_eight_bytes", kEbml + std::string("\x01\x00\x00\x00\x12\x34\x56\x78", 8), Kind::Segment,
     24 + 0x12345678},
    {"segment_of_unknown_size", kEbml + "\xFF", Kind::None, -1},
    {"segment_of_unknown_size_in_eight_bytes", kEbml + std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), Kind::None,
     -1},
    {"segment_size_cut_off", kEbml + std::string("\x01\x00", 2), Kind::None, -1},
    {"ebml_header_longer_than_the_head", std::string("\x1A\x45\xDF\xA3\x8F\x42\x82", 7), Kind::None, -1},
    {"no_segment_after_the_header", std::string("\x1A\x45\xDF\xA3\x80\x1F\x43\xB6\x75\x85", 10), Kind::None, -1},
    {"size_without_a_length_marker", std::string("\x1A\x45\xDF\xA3\x00\x00", 6), Kind::None, -1},
    {"riff_file", std::string("RIFF\x10\x00\x01\x00", 8) + "AVI ", Kind::RiffFile, 8 + 0x10010},
    {"riff_size_never_filled_in", std::string("RIFF\xFF\xFF\xFF\xFF", 8) + "AVI ", Kind::RiffFile, 8 + 0xFFFFFFFFll},
    {"riff_header_cut_off", std::string("RIFF\x10\x00", 6), Kind::None, -1},
    {"neither", std::string("\x00\x00\x00\x20", 4) + "ftypisom", Kind::None, -1},
    {"nothing", std::string(), Kind::None, -1},
};

class ContainerExtentOf : public testing::TestWithParam<ExtentCase> {};

TEST_P(ContainerExtentOf, TheHead)
{
    const ExtentCase& c = GetParam();
    const ContainerExtent extent =
        kzm::transcode::containerExtent(reinterpret_cast<const std::uint8_t*>(c.head.data()), c.head.size());
    EXPECT_EQ(extent.kind, c.kind);
    EXPECT_EQ(extent.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Heads, ContainerExtentOf, testing::ValuesIn(kExtents),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
