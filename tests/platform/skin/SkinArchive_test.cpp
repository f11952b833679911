#include "platform/skin/SkinArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace skin;

// The largest single allocation of this program while a probe watches, so that a test can
// tell how much memory a call asked for.
namespace {
std::atomic<bool> probeWatching{false};
std::atomic<std::size_t> probeLargest{0};

void* allocate(std::size_t size) noexcept
{
    if (probeWatching.load(std::memory_order_relaxed)) {
        std::size_t largest = probeLargest.load(std::memory_order_relaxed);
        while (size > largest && !probeLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

class AllocationProbe {
public:
    AllocationProbe()
    {
        probeLargest = 0;
        probeWatching = true;
    }
    ~AllocationProbe() { probeWatching = false; }
    std::size_t largest() const { return probeLargest; }
};
} // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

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
        AllocationProbe probe;
        EXPECT_FALSE(UnpackSkinArchive(bytes)) << item.what;
        EXPECT_LT(probe.largest(), item.plainSize) << item.what;
    }
}
