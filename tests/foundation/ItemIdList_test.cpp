/*
 * Checks the KZMUTILS helpers for item identifier lists, which are built from paths with fromPath
 * and freed through Pidl. As the expected bytes show, a list is a run of items, each led by a
 * 2-byte little-endian size that counts itself, and ends with a zero size; PIDLSize includes those
 * 2 end bytes. The tests cover path conversion, null and empty lists, a size too small to be an
 * item, and copying, joining, walking and truncating lists.
 */
#include "foundation/ItemIdList.h"
#include "tests/foundation/PidlHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace pidltest;

namespace {

std::string bytesOf(LPCITEMIDLIST pidl)
{
    // Copies exactly PIDLSize bytes, end marker included, so embedded zero bytes take part in the
    // comparisons.
    return std::string(reinterpret_cast<const char*>(pidl), KZMUTILS::PIDLSize(pidl));
}

TEST(ItemIdList, PathsRoundTripAsSizePrefixedItems)
{
    struct Case {
        std::string path;
        unsigned size;
        std::string back;
    };
    // "//home//x y/z/" drops the empty components and the trailing slash: items of 6, 5 and 3
    // bytes plus 2 end bytes give 16, and converting back gives the normalised path.
    const Case cases[] = {
        {"/", 2, "/"},
        {"/a/bc", 2 + 3 + 4, "/a/bc"},
        {"//home//x y/z/", 2 + 6 + 5 + 3, "/home/x y/z"},
    };
    for (const Case& c : cases) {
        Pidl pidl = fromPath(c.path);
        ASSERT_TRUE(pidl) << c.path;
        EXPECT_EQ(KZMUTILS::PIDLSize(pidl.get()), c.size) << c.path;
        EXPECT_EQ(KZMUTILS::PIDLToPath(pidl.get()), c.back) << c.path;
    }
    // The literal is split so that \x00 is not read together with the following hex letter a, and
    // the explicit length 9 keeps the zero bytes.
    const std::string ab("\x03\x00"
                         "a"
                         "\x04\x00"
                         "bc"
                         "\x00\x00",
                         9);
    EXPECT_EQ(bytesOf(fromPath("/a/bc").get()), ab);
    // Empty and relative paths give a null list.
    EXPECT_FALSE(fromPath(""));
    EXPECT_FALSE(fromPath("relative/path"));
}

TEST(ItemIdList, NullAndEmptyListsGiveNeutralResults)
{
    EXPECT_EQ(KZMUTILS::PIDLSize(nullptr), 0u);
    EXPECT_EQ(KZMUTILS::StripLastID(nullptr), nullptr);
    EXPECT_EQ(KZMUTILS::CopyPIDL(nullptr), nullptr);
    EXPECT_EQ(KZMUTILS::CopyITEMID(nullptr), nullptr);
    EXPECT_EQ(KZMUTILS::NextPIDL(nullptr), nullptr);
    EXPECT_EQ(KZMUTILS::ConcatPIDLs(nullptr, nullptr), nullptr);
    // Disposing null must be harmless.
    KZMUTILS::DisposePIDL(nullptr);

    Pidl empty(KZMUTILS::CreatePIDL(0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(KZMUTILS::PIDLSize(empty.get()), 2u);
    // On a list that holds only the end marker, StripLastID answers the list itself.
    EXPECT_EQ(KZMUTILS::StripLastID(empty.get()), empty.get());
    EXPECT_EQ(KZMUTILS::PIDLToPath(empty.get()), "/");
}

TEST(ItemIdList, MalformedCountEndsTheList)
{
    // An item claiming one byte cannot hold its own count: the list ends there.
    alignas(2) std::uint8_t bytes[] = {3, 0, 'a', 1, 0, 'x', 'y', 0, 0};
    auto* pidl = reinterpret_cast<LPITEMIDLIST>(bytes);
    // The item for a takes 3 bytes and the 2 end bytes are counted, giving 5; the copy writes a
    // real zero end marker in place of the count of 1.
    EXPECT_EQ(KZMUTILS::PIDLSize(pidl), 5u);
    EXPECT_EQ(KZMUTILS::PIDLToPath(pidl), "/a");
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(KZMUTILS::StripLastID(pidl)), bytes);
    Pidl copy(KZMUTILS::CopyPIDL(pidl));
    EXPECT_EQ(bytesOf(copy.get()), std::string("\x03\x00"
                                               "a"
                                               "\x00\x00",
                                               5));
}

TEST(ItemIdList, CopyConcatAndStripWorkOnWholeLists)
{
    Pidl abc = fromPath("/a/bb/ccc");
    Pidl copy(KZMUTILS::CopyPIDL(abc.get()));
    EXPECT_NE(copy.get(), abc.get());
    EXPECT_EQ(bytesOf(copy.get()), bytesOf(abc.get()));

    // Item a takes 3 bytes and bb takes 4, so ccc starts at offset 7; StripLastID points into the
    // list at its last item rather than copying it.
    auto* third = reinterpret_cast<std::uint8_t*>(abc.get()) + 3 + 4;
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(KZMUTILS::StripLastID(abc.get())), third);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(KZMUTILS::NextPIDL(abc.get())),
              reinterpret_cast<std::uint8_t*>(abc.get()) + 3);

    // The fromPath temporaries live until the end of the full expression, so ConcatPIDLs reads
    // them before they are freed.
    Pidl joined(KZMUTILS::ConcatPIDLs(fromPath("/a/bb").get(), fromPath("/x").get()));
    EXPECT_EQ(KZMUTILS::PIDLToPath(joined.get()), "/a/bb/x");
    // A null first list, or an empty second list, gives a copy of the other list.
    Pidl alone(KZMUTILS::ConcatPIDLs(nullptr, abc.get()));
    EXPECT_EQ(bytesOf(alone.get()), bytesOf(abc.get()));
    Pidl withEmpty(KZMUTILS::ConcatPIDLs(abc.get(), fromPath("/").get()));
    EXPECT_EQ(bytesOf(withEmpty.get()), bytesOf(abc.get()));

    // CopyITEMID copies one item and adds an end marker: 5 bytes for ccc plus 2.
    Pidl last(KZMUTILS::CopyITEMID(reinterpret_cast<const SHITEMID*>(KZMUTILS::StripLastID(abc.get()))));
    EXPECT_EQ(KZMUTILS::PIDLToPath(last.get()), "/ccc");
    EXPECT_EQ(KZMUTILS::PIDLSize(last.get()), 5u + 2u);
}

TEST(ItemIdList, ParentByCuttingTheLastItem)
{
    Pidl abc = fromPath("/a/bb/ccc");
    Pidl parent(KZMUTILS::CopyPIDL(abc.get()));
    // A zero size turns the last item into the end marker, so the copy becomes the parent while
    // the original list stays whole.
    KZMUTILS::SetItemIDSize(KZMUTILS::StripLastID(parent.get()), 0); // the last item starts at an odd address
    EXPECT_EQ(KZMUTILS::PIDLToPath(parent.get()), "/a/bb");
    EXPECT_EQ(KZMUTILS::PIDLToPath(abc.get()), "/a/bb/ccc");
}

} // namespace
