/*
 * Checks the string list: splitting and joining text by lines, name=value entries with case-blind
 * lookups, sorted lists with their duplicate rules and insertion-point search, and change notices
 * that BeginUpdate and EndUpdate gather into one. Each test builds its own lists, so the tests
 * share no state.
 */
#include "platform/vcl/Strings.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(StringsTest, TextSplitsOnEveryLineEnd)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Any of \n, \r\n or \r ends a line. A line end at the very end adds no empty last line, two
    // in a row leave an empty line between them, and empty text gives no lines.
    for (const Case& c : {Case{"a\nb", {"a", "b"}}, Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\rb\r", {"a", "b"}},
                          Case{"a\n\nb", {"a", "", "b"}}, Case{"", {}}}) {
        TStringList list;
        list.SetText(c.text);
        ASSERT_EQ(list.Count(), static_cast<int>(c.lines.size())) << c.text;
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list[i], c.lines[static_cast<std::size_t>(i)]);
    }
    TStringList list;
    list.Add("x");
    list.Add("y");
    EXPECT_EQ(list.Text(), "x\ny\n");
}

TEST(StringsTest, NameValuePairsAndCaseBlindLookups)
{
    TStringList list;
    list.SetValue("Width", "10");
    list.SetValue("height", "20");
    list.Add("plain");
    EXPECT_EQ(list.Values("WIDTH"), "10");
    EXPECT_EQ(list.Names(1), "height");
    EXPECT_EQ(list.IndexOf("PLAIN"), 2);
    // An empty value removes the whole entry, so the count drops from 3 to 2.
    list.SetValue("width", "");
    EXPECT_EQ(list.IndexOfName("Width"), -1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringsTest, SortedListsKeepOrderAndHandleDuplicates)
{
    struct Case {
        TDuplicates duplicates;
        int count;
        bool throws;
    };
    // Apple and apple count as duplicates. Accepting keeps 4 entries, ignoring keeps 3, and the
    // error rule throws and also leaves 3.
    for (const Case& c : {Case{dupAccept, 4, false}, Case{dupIgnore, 3, false}, Case{dupError, 3, true}}) {
        TStringList list;
        list.SetSorted(true);
        list.Duplicates = c.duplicates;
        list.Add("pear");
        list.Add("Apple");
        list.Add("fig");
        if (c.throws)
            EXPECT_THROW(list.Add("apple"), std::invalid_argument);
        else
            list.Add("apple");
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list[0].substr(1), "pple");
        EXPECT_EQ(list[list.Count() - 1], "pear");
        int index = -1;
        EXPECT_TRUE(list.Find("FIG", index));
        EXPECT_EQ(list[index], "fig");
        EXPECT_FALSE(list.Find("kiwi", index));
        // kiwi's insertion point is just before pear. That is index 3 in Apple, apple, fig, pear,
        // or 2 when only three entries are kept.
        EXPECT_EQ(index, c.count - 1); // where it would go
        EXPECT_THROW(list.Insert(0, "x"), std::logic_error);
    }
}

TEST(StringsTest, ChangeEventsAreGatheredByUpdates)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TStrings*) { ++changes; };
    list.Add("a");
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    // The three edits inside the update give one notice between them, and the first Add gave the
    // other. Exchange turns a, b, c into c, b, a.
    list.Exchange(0, 2);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list[0], "c");
    // c moves from index 0 to index 2, giving b, a, c.
    list.Move(0, 2);
    EXPECT_EQ(list[2], "c");
    TStringList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Text(), list.Text());
    EXPECT_THROW(list.Delete(5), std::out_of_range);
}
