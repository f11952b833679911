/*
 * Tests packing named files into a skin archive and unpacking them again, and the input the
 * unpacker must refuse: cut or lengthened bytes, changed contents, a wrong header or declared
 * size, and entries with an empty name or a parent-directory name. FindArchiveFile matches names
 * with exact case.
 */
#include "platform/skin/SkinArchive.h"
#include "tests/support/LargestAllocation.h"

#include <gtest/gtest.h>

using namespace skin;

namespace {
std::vector<SkinArchiveFile> sample()
{
    // The second file ends in raw bytes that include a zero byte, so the round trip is checked on
    // binary data as well as text.
    return {{"skin.ini", "[SKIN]\nname=x\n"}, {"main.png", std::string(1000, '\x7f') + std::string("\0\1\2", 3)}};
}
} // namespace

TEST(SkinArchive, RoundTripKeepsNamesAndBytes)
{
    const auto files = UnpackSkinArchive(PackSkinArchive(sample()));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[1].name, "main.png");
    EXPECT_EQ((*files)[1].data, sample()[1].data);
    EXPECT_EQ(FindArchiveFile(*files, "skin.ini")->data, "[SKIN]\nname=x\n");
    EXPECT_EQ(FindArchiveFile(*files, "SKIN.INI"), nullptr);
}

TEST(SkinArchive, DamagedArchivesAreRefused)
{
    const std::string good = PackSkinArchive(sample());
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;
    std::string badSize = good;
    // Bytes 5 to 8 of the header hold the unpacked size, least significant byte first, the same
    // place withSizes writes it below.
    badSize[5] = '\x7f'; // the unpacked size no longer matches
    const std::string cases[] = {
        "",
        "RFSK",
        good.substr(0, good.size() - 1),
        good + "x",
        flipped,
        badSize,
        "XXXX" + good.substr(4),
        PackSkinArchive({{"../evil", "x"}}),
        PackSkinArchive({{"", "x"}}),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(UnpackSkinArchive(bytes)) << bytes.size();
}

TEST(SkinArchive, EmptyArchiveHoldsNoFile)
{
    const auto files = UnpackSkinArchive(PackSkinArchive({}));
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->empty());
}

// A tiny archive that claims a huge unpacked block is refused without making that block:
// no zlib stream unpacks to more than 1032 times its packed size.
TEST(SkinArchive, DeclaredSizeBeyondThePackedDataIsRefusedBeforeAllocating)
{
    const std::string good = PackSkinArchive(sample());
    const auto withSizes = [](std::string bytes, std::uint32_t plainSize) {
        for (int i = 0; i < 4; ++i)
            bytes[5 + i] = static_cast<char>((plainSize >> (8 * i)) & 0xFF);
        return bytes;
    };
    const struct {
        const char* what;
        std::string archive;
        std::uint32_t plainSize;
    } cases[] = {
        {"header only", std::string("RFSK\1\0\0\0\0\0\0\0\0", 13), kMaxArchiveUnpackedSize},
        {"a real stream", good, static_cast<std::uint32_t>((good.size() - 13) * 1032 + 1)},
    };
    for (const auto& item : cases) {
        const std::string bytes = withSizes(item.archive, item.plainSize);
        const testsupport::LargestAllocation largest;
        EXPECT_FALSE(UnpackSkinArchive(bytes)) << item.what;
        // LargestAllocation records the biggest allocation made while it lives, and that
        // allocation must stay below the claimed size.
        EXPECT_LT(largest.bytes(), item.plainSize) << item.what;
    }
}
