/*
 * Tests the composed-picture cache. Picture(key, composer) returns the bitmap kept for a key and
 * runs the composer only when none is kept. Keys differ by source stamp, part, client, corner
 * points, size and look. Kept pixels stay within a byte limit counted at four bytes per pixel, and
 * the least recently used go first. A picture larger than the whole limit is composed each time
 * and never kept. CountingComposer counts the paint calls, which tells hits from misses.
 */
#include "platform/skin/SkinPictureCache.h"

#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 10x10 picture at four bytes per pixel is 400 bytes, the unit the limits below are built from.
constexpr std::size_t kTenByTenBytes = 10 * 10 * 4;

// Only size and stamp vary; part and client stay fixed, so two keys differ only where a test
// changes them.
TspComposedPictureKey keyOfSize(int width, int height, std::uint64_t stamp = 1)
{
    TspComposedPictureKey key;
    key.SourceStamp = stamp;
    key.Part = TRect(0, 0, 9, 9);
    key.Client = TRect(3, 3, 6, 6);
    key.Size = TSize(width, height);
    return key;
}

// Composes by filling the picture with a colour and counts the compositions.
struct CountingComposer {
    int compositions = 0;
    std::shared_ptr<TBitmap> operator()(TspComposedPictureCache& cache, const TspComposedPictureKey& key)
    {
        // The lambda runs only on a miss, and gets a bitmap already sized to key.Size, as the
        // width check of 10 confirms.
        return cache.Picture(key, [this](TBitmap& picture) {
            ++compositions;
            picture.Canvas()->Brush()->SetColor(clRed);
            picture.Canvas()->FillRect(TRect(0, 0, picture.Width(), picture.Height()));
        });
    }
};

} // namespace

TEST(SkinPictureCache, ThePictureOfAKeyIsComposedOnceAndEveryOtherKeyGetsItsOwn)
{
    // A limit of 1 MB, so nothing is evicted in this test.
    TspComposedPictureCache cache(1 << 20);
    CountingComposer compose;
    const TspComposedPictureKey base = keyOfSize(10, 10);
    const std::shared_ptr<TBitmap> first = compose(cache, base);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 10);
    EXPECT_EQ(first->Canvas()->Pixel(5, 5), clRed);
    // A hit returns the same shared bitmap, so the pointers compare equal.
    EXPECT_EQ(compose(cache, base), first);
    EXPECT_EQ(compose.compositions, 1);

    // Each key differs from the first in one thing: a changed source, another part,
    // middle, corner, size or look.
    std::vector<TspComposedPictureKey> others(7, base);
    others[0].SourceStamp = 2;
    others[1].Part = TRect(9, 0, 18, 9);
    others[2].Client = TRect(2, 2, 7, 7);
    others[3].RightTop = TPoint(6, 2);
    others[4].Size = TSize(11, 10);
    others[5].Size = TSize(10, 11);
    others[6].Look = 1;
    for (const TspComposedPictureKey& key : others)
        EXPECT_NE(compose(cache, key), first);
    // One first miss plus seven new keys gives 8 compositions and 8 kept entries.
    EXPECT_EQ(compose.compositions, 8);
    EXPECT_EQ(cache.Count(), 8u);
    for (const TspComposedPictureKey& key : others)
        compose(cache, key);
    EXPECT_EQ(compose.compositions, 8);

    // A zero width yields null without calling the composer.
    EXPECT_EQ(compose(cache, keyOfSize(0, 10)), nullptr);
    EXPECT_EQ(compose.compositions, 8);
}

TEST(SkinPictureCache, TheKeptPixelsStayWithinTheLimitAndTheOldestGoFirst)
{
    // A limit of 1200 bytes holds three 10x10 pictures.
    TspComposedPictureCache cache(3 * kTenByTenBytes);
    CountingComposer compose;
    for (std::uint64_t stamp = 1; stamp <= 5; ++stamp)
        compose(cache, keyOfSize(10, 10, stamp));
    // Stamps 1 and 2 were evicted; 3, 4 and 5 remain.
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), 3 * kTenByTenBytes);
    compose(cache, keyOfSize(10, 10, 3)); // kept: now the most recently used
    EXPECT_EQ(compose.compositions, 5);
    compose(cache, keyOfSize(10, 10, 6)); // pushes out 4, the oldest left
    compose(cache, keyOfSize(10, 10, 3));
    EXPECT_EQ(compose.compositions, 6);
    // Stamp 4 was evicted, so it is composed again (7), and this pushes out 5, now the oldest of
    // 5, 6 and 3.
    compose(cache, keyOfSize(10, 10, 4));
    EXPECT_EQ(compose.compositions, 7);

    // Larger than the whole limit: composed every time, nothing pushed out.
    const std::shared_ptr<TBitmap> large = compose(cache, keyOfSize(40, 10));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->Width(), 40);
    compose(cache, keyOfSize(40, 10));
    EXPECT_EQ(compose.compositions, 9);
    EXPECT_EQ(cache.Count(), 3u);

    // 401 bytes fits just one 400-byte picture, so lowering the limit evicts down to one.
    cache.SetByteLimit(kTenByTenBytes + 1);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_LE(cache.Bytes(), cache.ByteLimit());
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Count(), 0u);
}
