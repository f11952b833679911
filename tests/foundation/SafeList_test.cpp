/*
 * Checks that KZMSafeList owns the pointers it holds: items are deleted on Delete, Clear and
 * destruction, in index order, while null slots are kept and skipped. Get and Delete answer an
 * out-of-range index with null or with nothing. Insert throws std::out_of_range and leaves the
 * pointer with the caller. Item destructors record names in destroyed so the deletions can be
 * checked.
 */
#include "foundation/SafeList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Cleared in SetUp so that each test sees only its own deletions.
std::vector<std::string> destroyed;

struct Item {
    explicit Item(std::string name) : name(std::move(name)) {}
    // Virtual, so deleting through Item* runs ~DerivedItem first, recording "derived c" before
    // "c".
    virtual ~Item() { destroyed.push_back(name); }
    std::string name;
};

struct DerivedItem : Item {
    using Item::Item;
    ~DerivedItem() override { destroyed.push_back("derived " + name); }
};

class KZMSafeListTest : public ::testing::Test {
protected:
    void SetUp() override { destroyed.clear(); }
};

} // namespace

TEST_F(KZMSafeListTest, OwnsItsItemsAndDeletesThemInOrder)
{
    {
        KZMSafeList<Item> list;
        EXPECT_EQ(list.Add(new Item("a")), 0);
        EXPECT_EQ(list.Add(nullptr), 1);
        EXPECT_EQ(list.Add(new DerivedItem("c")), 2);
        list.Insert(0, new Item("first"));
        // Inserting at the count, here 4, appends.
        list.Insert(4, new Item("last"));
        EXPECT_EQ(list.GetCount(), 5);
        EXPECT_EQ(list.Get(0)->name, "first");
        EXPECT_EQ(list.Get(2), nullptr);
        EXPECT_EQ(list.Get(4)->name, "last");
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "a", "derived c", "c", "last"}));
}

TEST_F(KZMSafeListTest, OutOfRangeIndexesAreAnsweredSoftly)
{
    KZMSafeList<Item> list;
    list.Add(new Item("a"));
    list.Add(new Item("b"));
    for (int index : {-1, 2, 100}) {
        list.Delete(index);
        EXPECT_EQ(list.Get(index), nullptr) << index;
    }
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(destroyed.empty());

    Item* refused = new Item("refused");
    // Insert accepts positions from 0 to the count; 3 with two items, and -1, both throw.
    EXPECT_THROW(list.Insert(3, refused), std::out_of_range);
    EXPECT_THROW(list.Insert(-1, refused), std::out_of_range);
    EXPECT_EQ(list.GetCount(), 2);
    delete refused; // still the caller's
}

TEST_F(KZMSafeListTest, DeleteAndClear)
{
    KZMSafeList<Item> list;
    list.Add(new Item("a"));
    list.Add(nullptr);
    list.Add(new Item("c"));
    list.Delete(1); // a null slot is removed without deleting anything
    EXPECT_TRUE(destroyed.empty());
    list.Delete(0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(list.Get(0)->name, "c");
    list.Add(new Item("d"));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "c", "d"}));
    // Clear on an empty list deletes nothing more.
    list.Clear();
    EXPECT_EQ(destroyed.size(), 3u);
}
