/*
 * Tests the marker list and its markers: a new list's and marker's defaults, where InsertMarker
 * places a marker, which changes fire the list's change callback, and deletion, moving, clearing
 * and the active index. Also covers lookups out of range, the callback reaching markers added
 * before it was set, and a large list. LoggedMarkers turns each callback into text, so a test can
 * compare the whole sequence of notifications.
 */
#include "controls/timeline/Markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A list that logs its change callbacks: the marker's value, or "list" for null.
struct LoggedMarkers {
    LoggedMarkers()
    {
        list.SetOnChange([this](TKZMMarker3* m) { log.push_back(m ? text(m->Value()) : "list"); });
    }
    // NaN gets its own text; other values are truncated to int, so 12.5 would log as "12".
    static std::string text(double value) { return std::isnan(value) ? "nan" : std::to_string(int(value)); }
    std::vector<double> values() const
    {
        std::vector<double> v;
        for (int i = 0; i < list.Count(); ++i)
            v.push_back(list.GetMarker(i)->Value());
        return v;
    }
    TKZMMarkers3 list;
    std::vector<std::string> log;
};

} // namespace

TEST(Markers, DefaultsOfAMarkerAndAList)
{
    TKZMMarkers3 list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActivedMarker(), -1);
    EXPECT_FALSE(list.HintsEnabled);
    TKZMMarker3* m = list.AddMarker(12.5);
    EXPECT_EQ(m->Value(), 12.5);
    EXPECT_TRUE(m->Visible());
    EXPECT_FALSE(m->Fixed || m->FullDraw());
    EXPECT_TRUE(m->Hint.empty() && m->Caption().empty());
}

TEST(Markers, AddAndInsertPlaces)
{
    struct Case {
        int index;
        std::vector<double> expected;
    };
    // On a list of 1, 2, 3 (inserting 9).
    const Case cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}},  {2, {1, 2, 3, 9}}, // the last index appends
        {3, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}}, {1000, {1, 2, 3, 9}},
    };
    // Each case builds a fresh list, so neither markers nor log entries carry over between cases.
    for (const Case& c : cases) {
        LoggedMarkers m;
        for (double v : {1, 2, 3})
            m.list.AddMarker(v);
        // Drops the three AddMarker notifications so only the insert's single callback is checked.
        m.log.clear();
        TKZMMarker3* added = m.list.InsertMarker(c.index, 9);
        EXPECT_EQ(m.values(), c.expected) << "index " << c.index;
        EXPECT_EQ(m.log, std::vector<std::string>{"9"}) << "index " << c.index;
        EXPECT_EQ(added->Value(), 9);
    }
}

TEST(Markers, SettersTellOnlyRealChanges)
{
    LoggedMarkers m;
    TKZMMarker3* marker = m.list.AddMarker(5);
    m.log.clear();
    // Setting a value a marker already has fires no callback.
    marker->SetValue(5);
    marker->SetCaption("");
    marker->SetVisible(true);
    marker->SetFullDraw(false);
    EXPECT_TRUE(m.log.empty());
    marker->SetValue(7);
    marker->SetCaption("cue");
    marker->SetVisible(false);
    marker->SetFullDraw(true);
    // Each real change reports the marker itself, whose value is 7 by then.
    EXPECT_EQ(m.log, (std::vector<std::string>{"7", "7", "7", "7"}));
    // Hint and Fixed are plain fields, so writing them bypasses the callback.
    marker->Hint = "plain field";
    marker->Fixed = true;
    EXPECT_EQ(m.log.size(), 4u);
    m.log.clear();
    marker->SetValue(std::nan(""));
    // NaN never equals NaN in a comparison, yet the second call is expected to stay silent.
    marker->SetValue(std::nan(""));
    EXPECT_EQ(m.log.size(), 1u);
}

TEST(Markers, DeleteMoveClearAndActive)
{
    LoggedMarkers m;
    for (double v : {1, 2, 3})
        m.list.AddMarker(v);
    m.log.clear();
    // Indices at Count or below zero are ignored without a callback.
    m.list.DeleteMarker(3);
    m.list.DeleteMarker(-1);
    EXPECT_TRUE(m.log.empty());
    EXPECT_EQ(m.list.Count(), 3);

    // Moving index 0 to 2 turns 1, 2, 3 into 2, 3, 1.
    m.list.Move(0, 2);
    EXPECT_EQ(m.values(), (std::vector<double>{2, 3, 1}));
    m.list.Move(0, 3);
    m.list.Move(-1, 0);
    EXPECT_EQ(m.values(), (std::vector<double>{2, 3, 1}));

    m.list.DeleteMarker(1);
    EXPECT_EQ(m.values(), (std::vector<double>{2, 1}));
    // The moves logged nothing; the deletion reports the list with a null marker.
    EXPECT_EQ(m.log, std::vector<std::string>{"list"});

    m.log.clear();
    m.list.SetActivedMarker(7); // any integer is kept
    // Repeating the same active index fires no second callback.
    m.list.SetActivedMarker(7);
    EXPECT_EQ(m.list.ActivedMarker(), 7);
    EXPECT_EQ(m.log, std::vector<std::string>{"list"});

    m.log.clear();
    m.list.Clear();
    EXPECT_EQ(m.list.Count(), 0);
    EXPECT_EQ(m.log, std::vector<std::string>{"list"});
}

TEST(Markers, IndexOfAndGetMarkerOutOfRange)
{
    TKZMMarkers3 list;
    TKZMMarker3* a = list.AddMarker(1);
    TKZMMarker3* b = list.AddMarker(2);
    EXPECT_EQ(list.IndexOf(a), 0);
    EXPECT_EQ(list.IndexOf(b), 1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    TKZMMarker3 stranger;
    // A marker the list does not hold is not found, like null.
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    EXPECT_EQ(list.GetMarker(2), nullptr);
    EXPECT_EQ(list.GetMarker(-1), nullptr);
}

TEST(Markers, CallbackHandedToExistingAndNewMarkers)
{
    TKZMMarkers3 list;
    TKZMMarker3* before = list.AddMarker(1);
    std::vector<TKZMMarker3*> seen;
    // The callback set after a marker was added still reaches that marker.
    list.SetOnChange([&](TKZMMarker3* m) { seen.push_back(m); });
    before->SetValue(2);
    TKZMMarker3* after = list.AddMarker(3);
    after->SetCaption("x");
    EXPECT_EQ(seen, (std::vector<TKZMMarker3*>{before, after, after}));
}

TEST(Markers, TenThousandMarkers)
{
    TKZMMarkers3 list;
    for (int i = 0; i < 10000; ++i)
        list.AddMarker(i);
    EXPECT_EQ(list.IndexOf(list.GetMarker(0)), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
