/*
 * Tests the selection and marker lists a trim bar holds, with no drawing. It covers how Insert,
 * Delete and Split place items and report them. It also covers how every setter keeps a
 * selection's start, fade-in end, fade-out start and end in order, and refuses a write that would
 * break that order. OneSelection builds a list with one selection and zeroes its change counter
 * afterwards, so a count covers only the step under test. Each table row names a step, the four
 * positions expected after it, and whether exactly one change was reported.
 */
#include "app/preview/MultyTrimSelections.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Positions = std::array<int, 4>; // SPos, EPos, FIN, FOUT

// The order SPos, EPos, FIN, FOUT matches the Positions alias, so literals in the tables read
// start, end, fade-in end, fade-out start.
Positions positions(const TKZMMTSelection& s) { return {s.SPos(), s.EPos(), s.FIN(), s.FOUT()}; }

// A list with one selection at (start, end, fin, fout), counting the change callbacks.
struct OneSelection {
    explicit OneSelection(bool fades, Positions p = {100, 900, 300, 700})
    {
        list.OnChange = [this] { ++changes; };
        list.SetUseFade(fades);
        list.Insert(0)->SetPositions(p[0], p[1], p[2], p[3]);
        changes = 0;
    }
    TKZMMTSelection& s() { return *list.GetSelection(0); }
    TKZMMTSelections list;
    int changes = 0;
};

} // namespace

TEST(TrimBarSelections, InsertDeleteAndIndexes)
{
    TKZMMTSelections list;
    std::vector<std::string> log;
    list.OnChange = [&] { log.push_back("change"); };
    list.OnInserted = [&](int i) { log.push_back("insert " + std::to_string(i)); };
    list.OnDeleted = [&](int i) { log.push_back("delete " + std::to_string(i)); };
    TKZMMTSelection* first = list.Insert(0);
    // A new selection starts at 0 in all four positions, with no part locked.
    EXPECT_EQ(positions(*first), (Positions{0, 0, 0, 0}));
    EXPECT_FALSE(first->LockSPos || first->LockEPos || first->LockFIN || first->LockFOUT);
    list.Insert(99); // beyond the end: appended
    list.Insert(-5); // before the start: first
    EXPECT_EQ(list.GetCount(), 3);
    // After the insert at the front, the first selection has moved to index 1. Indexes past the
    // end or below zero answer null.
    EXPECT_EQ(list.GetSelection(1), first);
    EXPECT_EQ(list.GetSelection(3), nullptr);
    EXPECT_EQ(list.GetSelection(-1), nullptr);
    // Deleting an index past the end changes neither the list nor the log.
    list.Delete(7);
    list.Delete(1);
    EXPECT_EQ(list.GetCount(), 2);
    // Every insert and every delete logs "change" before its own entry, and the delete at 1 is the
    // only delete entry.
    EXPECT_EQ(log, (std::vector<std::string>{"change", "insert 0", "change", "insert 1", "change", "insert 0", "change",
                                             "delete 1"}));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TrimBarSelections, SettersKeepThePartsInOrder)
{
    struct Case {
        const char* name;
        bool fades;
        std::function<void(TKZMMTSelection&)> change;
        Positions expected;
        bool changed;
    };
    // With fades, the start may not pass the fade-in end, the end may not drop below the fade-out
    // start, and the fade-in may not pass the fade-out. A refused or equal write reports no
    // change. Without fades, the fade points follow the edges and SetFadeIn is ignored.
    const Case cases[] = {
        {"range", true, [](auto& s) { EXPECT_TRUE(s.SetRange(10, 20)); }, {10, 20, 10, 20}, true},
        {"reversed range refused",
         true,
         [](auto& s) { EXPECT_FALSE(s.SetRange(20, 10)); },
         {100, 900, 300, 700},
         false},
        {"positions out of order refused",
         true,
         [](auto& s) { EXPECT_FALSE(s.SetPositions(0, 10, 8, 5)); },
         {100, 900, 300, 700},
         false},
        {"start up to the fade-in end", true, [](auto& s) { s.SetStart(300); }, {300, 900, 300, 700}, true},
        {"start past the fade-in end refused", true, [](auto& s) { s.SetStart(301); }, {100, 900, 300, 700}, false},
        {"equal start changes nothing", true, [](auto& s) { s.SetStart(100); }, {100, 900, 300, 700}, false},
        {"end down to the fade-out start", true, [](auto& s) { s.SetEnd(700); }, {100, 700, 300, 700}, true},
        {"end below the fade-out start refused", true, [](auto& s) { s.SetEnd(699); }, {100, 900, 300, 700}, false},
        {"fade-in up to the fade-out", true, [](auto& s) { s.SetFadeIn(700); }, {100, 900, 700, 700}, true},
        {"fade-out down to the fade-in", true, [](auto& s) { s.SetFadeOut(300); }, {100, 900, 300, 300}, true},
        {"fade-out below the fade-in refused", true, [](auto& s) { s.SetFadeOut(299); }, {100, 900, 300, 700}, false},
        // Without fades the fade points follow the edges.
        {"start moves the fade-in", false, [](auto& s) { s.SetStart(500); }, {500, 900, 500, 900}, true},
        {"end moves the fade-out", false, [](auto& s) { s.SetEnd(200); }, {100, 200, 100, 200}, true},
        {"start past the end refused", false, [](auto& s) { s.SetStart(901); }, {100, 900, 100, 900}, false},
        {"fade-in ignored", false, [](auto& s) { s.SetFadeIn(150); }, {100, 900, 100, 900}, false},
    };
    for (const Case& c : cases) {
        // A fade-less selection begins with its fade points on its edges, 100 and 900.
        OneSelection one(c.fades, c.fades ? Positions{100, 900, 300, 700} : Positions{100, 900, 100, 900});
        c.change(one.s());
        EXPECT_EQ(positions(one.s()), c.expected) << c.name;
        EXPECT_EQ(one.changes, c.changed ? 1 : 0) << c.name;
    }
}

TEST(TrimBarSelections, SplitKeepsFadeInFirstAndFadeOutSecond)
{
    struct Case {
        int value;
        Positions first, second;
    };
    // The selection 100..900 with the fade-in ending at 300 and the fade-out starting at 700.
    const Case cases[] = {
        {200, {100, 200, 200, 200}, {200, 900, 300, 700}}, // inside the fade-in
        {500, {100, 500, 300, 500}, {500, 900, 500, 700}}, // between the fades
        {800, {100, 800, 300, 700}, {800, 900, 800, 800}}, // inside the fade-out
    };
    for (const Case& c : cases) {
        OneSelection one(true);
        ASSERT_TRUE(one.list.Split(0, c.value)) << c.value;
        ASSERT_EQ(one.list.GetCount(), 2);
        EXPECT_EQ(positions(*one.list.GetSelection(0)), c.first) << c.value;
        EXPECT_EQ(positions(*one.list.GetSelection(1)), c.second) << c.value;
    }
    OneSelection one(true);
    // Splitting on an edge, or on an index past the last, is refused and leaves one selection.
    EXPECT_FALSE(one.list.Split(0, 100));
    EXPECT_FALSE(one.list.Split(0, 900));
    EXPECT_FALSE(one.list.Split(1, 500));
    EXPECT_EQ(one.list.GetCount(), 1);
}

TEST(TrimBarSelections, FadeSettingReachesEverySelection)
{
    TKZMMTSelections list;
    list.Insert(0);
    list.SetUseFade(true);
    // The list's fade setting reaches both selections that already exist and ones inserted later.
    EXPECT_TRUE(list.Insert(1)->UseFade());
    EXPECT_TRUE(list.GetSelection(0)->UseFade());
}

TEST(TrimBarMarkers, ListAndChanges)
{
    TKZMMTMarkers markers;
    int changes = 0;
    markers.OnChange = [&] { ++changes; };
    TKZMMTMarker* m = markers.Insert(0);
    EXPECT_EQ(m->Value(), 0);
    EXPECT_FALSE(m->Fixed());
    m->SetValue(40);
    m->SetValue(40);
    m->SetFixed(true);
    // The count reaches three over the insert and the four calls after it, and the Delete brings
    // it to four.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(markers.GetMarker(1), nullptr);
    markers.Delete(0);
    EXPECT_EQ(markers.GetCount(), 0);
    EXPECT_EQ(changes, 4);
}
