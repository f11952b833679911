/*
 * Checks the thread-safe pointer list. Filled from two threads at once, it keeps one entry per
 * pointer by default. It accepts or refuses duplicates according to Duplicates, and its contents
 * are read only between LockList and UnlockList.
 */
#include "platform/vcl/Threads.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

TEST(ThreadListTest, SharedBetweenThreadsOneEntryPerItem)
{
    TThreadList list;
    int items[4] = {};
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i)
            list.Add(&items[i % 2]);
    });
    for (int i = 0; i < 1000; ++i)
        list.Add(&items[2 + i % 2]);
    other.join();
    EXPECT_EQ(list.LockList()->size(), 4u);
    list.UnlockList();
    list.Remove(&items[0]);
    list.Duplicates = dupAccept;
    list.Add(&items[1]);
    EXPECT_EQ(list.LockList()->size(), 4u);
    list.UnlockList();
    list.Duplicates = dupError;
    EXPECT_THROW(list.Add(&items[1]), std::invalid_argument);
    list.Clear();
    EXPECT_TRUE(list.LockList()->empty());
    list.UnlockList();
}
