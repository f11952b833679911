#include "platform/skin/SkinArchive.h"

#include <gtest/gtest.h>

using namespace skin;

namespace {
std::vector<SkinArchiveFile> sample()
{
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
