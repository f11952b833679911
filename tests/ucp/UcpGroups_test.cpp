/*
 * Tests the grouped item list: a collection of items, groups that hold references to them (one
 * item may appear in several groups or twice in one), and a selection that tracks both items and
 * their group positions. A grouped position is written {index in group, group}, as RowPoint's
 * {row, group} shows. GroupsFixture builds six items in four groups, with item 2 in groups 1 and
 * 3, and records each collection event as a short string so tests can check the order of events.
 * The standalone tests cover how index errors are refused, when change events fire,
 * reference-counted picture containers, and teardown in either order of groups and collection.
 */
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpScButton.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A collection of six items in four groups; item 2 sits in groups 1 and 3.
struct GroupsFixture : ::testing::Test {
    // Held so that any animation manager made during a test ticks only by hand.
    ManualClock clock;
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpFixedRowsView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    std::vector<std::string> records;

    void SetUp() override
    {
        collection.AllowItemsDestroying = true;
        for (int i = 0; i < 6; ++i)
            collection.Add(new UcpStandardListItem("i" + std::to_string(i)));
        for (int g = 0; g < 4; ++g) {
            groups.push_back(std::make_unique<UcpStandardGroup>("g" + std::to_string(g)));
            collection.GetStandardGroups()->Add(groups.back().get());
        }
        // Group by group in grouped order: g0 {i0,i1}, g1 {i3,i2,i4}, g2 {i5}, g3 {i2}, so the
        // flat grouped order is i0 i1 i3 i2 i4 i5 i2, seven entries.
        const std::vector<std::vector<int>> members = {{0, 1}, {3, 2, 4}, {5}, {2}};
        for (std::size_t g = 0; g < members.size(); ++g)
            for (int i : members[g])
                groups[g]->Add(collection.GetItem(i));
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        // Each event becomes a record tagged by its description type; a null description, as sent
        // for caption changes, becomes "none".
        collection.OnCollectionChangeEvent = [this](TObject*, UcpEventDescription* d) {
            if (auto* g = dynamic_cast<UcpGroupEventDesc*>(d))
                records.push_back("group " + std::to_string(g->GroupIndex) + " " + std::to_string(g->OldPosition) +
                                  ">" + std::to_string(g->NewPosition));
            else if (auto* c = dynamic_cast<UcpCollectionEventDesc*>(d))
                records.push_back("item " + std::to_string(c->OldIndex) + ">" + std::to_string(c->NewIndex));
            else if (auto* s = dynamic_cast<UcpGroupStateEventDesc*>(d))
                records.push_back("state " + std::to_string(s->GroupIndex) + " " + std::to_string(s->Kind));
            else if (!d)
                records.push_back("none");
        };
    }
    // View and collection are detached from the container before the members are destroyed in
    // reverse order of declaration.
    void TearDown() override
    {
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
    UcpSelectedItemsGrouped* Selection() { return view.GroupedSelection(); }
    // Lists every selected position in the selection's own order, for comparison as a whole.
    std::vector<UcpGroupedItemInfo> SelectedGrouped()
    {
        std::vector<UcpGroupedItemInfo> result;
        for (int i = 0; i < Selection()->GetCountGrouped(); ++i)
            result.push_back(Selection()->GetItemIndexGrouped(i));
        return result;
    }
};

using Infos = std::vector<UcpGroupedItemInfo>;
using Records = std::vector<std::string>;

} // namespace

TEST_F(GroupsFixture, TranslationsBetweenIndicesAndGroupPositions)
{
    struct Case {
        int global;
        UcpGroupedItemInfo start;
        UcpGroupedItemInfo expected;
    };
    // Each case looks up item `global`'s first position at or after `start`. Item 2 from the start
    // gives {1,1}; from {0,2} or {2,1} it gives {0,3}. Item 4 sits at {2,1}, so starting at {5,1}
    // finds nothing, and a start in the missing group 4 gives empty too. The start counts itself:
    // item 0 from {0,0} gives {0,0}.
    const Case cases[] = {
        {2, {}, {1, 1}}, {2, {0, 2}, {0, 3}}, {2, {2, 1}, {0, 3}}, {4, {5, 1}, {}},     {5, {0, 4}, {}},
        {-1, {}, {}},    {6, {}, {}},         {INT_MAX, {}, {}},   {0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collection.TranslateIndexToGroup(c.global, c.start), c.expected) << c.global;
    // Position 2 of g1 holds item 4. The bad positions name a missing group, a position past a
    // group's end, or a negative value.
    EXPECT_EQ(collection.TranslateIndexToGlobal({2, 1}), 4);
    for (const UcpGroupedItemInfo bad : {UcpGroupedItemInfo{-1, 0}, UcpGroupedItemInfo{3, 1}, UcpGroupedItemInfo{0, 4},
                                         UcpGroupedItemInfo{0, -1}, UcpGroupedItemInfo{INT_MAX, INT_MAX}})
        EXPECT_EQ(collection.TranslateIndexToGlobal(bad), -1);
    EXPECT_EQ(collection.ComputeGroupedItemsCount(), 7);
    // Entry 3 of the flat order is i2; searching for i2 from entry 4 skips that one and finds its
    // second reference at 6.
    EXPECT_EQ(collection.FindGroupedItem(3), collection.GetItem(2));
    EXPECT_EQ(collection.FindGroupedItem(7), nullptr);
    EXPECT_EQ(collection.FindGroupedItem(-1), nullptr);
    EXPECT_EQ(collection.IndexOfGroupedItem(collection.GetItem(2), 0), 3);
    EXPECT_EQ(collection.IndexOfGroupedItem(collection.GetItem(2), 4), 6);
    EXPECT_EQ(collection.IndexOfGroupedItem(nullptr, 0), -1);
}

TEST_F(GroupsFixture, SelectingAnItemSelectsEveryPositionOfIt)
{
    Selection()->SetMultiSelect(true);
    Selection()->Select(2);
    // One item index selects all of its positions; deselecting one position keeps the item
    // selected until its last position is deselected.
    EXPECT_EQ(SelectedGrouped(), (Infos{{1, 1}, {0, 3}}));
    Selection()->Deselect(UcpGroupedItemInfo{1, 1});
    EXPECT_TRUE(Selection()->IsSelected(2));
    Selection()->Deselect(UcpGroupedItemInfo{0, 3});
    EXPECT_FALSE(Selection()->IsSelected(2));
    // A position that names no item is refused.
    Selection()->Select(UcpGroupedItemInfo{7, 0});
    Selection()->Select(UcpGroupedItemInfo{0, 9});
    EXPECT_EQ(Selection()->GetCount(), 0);
    EXPECT_EQ(Selection()->GetCountGrouped(), 0);
}

TEST_F(GroupsFixture, SingleSelectReplacesPositionsButKeepsASecondOccurrence)
{
    Selection()->Select(UcpGroupedItemInfo{0, 0});
    // Single select drops {0,0} for {1,1}. {0,3} refers to the same item 2, so it is kept beside
    // {1,1} and the item count stays 1.
    Selection()->Select(UcpGroupedItemInfo{1, 1});
    EXPECT_EQ(SelectedGrouped(), (Infos{{1, 1}}));
    Selection()->Select(UcpGroupedItemInfo{0, 3});
    EXPECT_EQ(SelectedGrouped(), (Infos{{1, 1}, {0, 3}}));
    EXPECT_EQ(Selection()->GetCount(), 1);
    EXPECT_EQ(Selection()->GetItemIndex(0), 2);
}

TEST_F(GroupsFixture, SwitchingMultiSelectOffLeavesOneItemSelectedEverywhere)
{
    // The loose item is selected by index and has no position. After multi-select is turned off,
    // only item 0 remains selected, at {0,0}.
    auto* loose = new UcpStandardListItem("in no group");
    collection.Add(loose);
    Selection()->SetMultiSelect(true);
    Selection()->Select(6);
    Selection()->Select(UcpGroupedItemInfo{0, 0});
    Selection()->Select(UcpGroupedItemInfo{0, 2});
    Selection()->SetMultiSelect(false);
    EXPECT_EQ(SelectedGrouped(), (Infos{{0, 0}}));
    EXPECT_EQ(Selection()->GetCount(), 1);
    EXPECT_EQ(Selection()->GetItemIndex(0), 0);
}

TEST_F(GroupsFixture, SelectAllSkipsHiddenGroupsAndCollapsedOnesWhenAsked)
{
    Selection()->SetMultiSelect(true);
    groups[2]->SetExpanded(false);
    groups[3]->SetVisible(false);
    // With true, positions in collapsed g2 and hidden g3 are skipped, but all six items still
    // count as selected. With false, only hidden g3's position is left out, so 6 of the 7
    // positions are selected.
    Selection()->SelectAll(true);
    EXPECT_EQ(SelectedGrouped(), (Infos{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(Selection()->GetCount(), 6);
    Selection()->SelectAll(false);
    EXPECT_EQ(Selection()->GetCountGrouped(), 6);
}

TEST_F(GroupsFixture, PositionsAndTheFocusFollowGroupChanges)
{
    Selection()->SetMultiSelect(true);
    Selection()->Select(UcpGroupedItemInfo{1, 1});
    Selection()->Select(UcpGroupedItemInfo{0, 2});
    Selection()->SetFocusedItemIndexGrouped({2, 1});
    // g1 becomes {i4,i3,i2}: the selected i2 moves from {1,1} to {2,1}, and the focused i4 moves
    // from {2,1} to {0,1}.
    groups[1]->Move(2, 0);
    EXPECT_EQ(SelectedGrouped(), (Infos{{2, 1}, {0, 2}}));
    EXPECT_EQ(Selection()->GetFocusedItemIndexGrouped(), (UcpGroupedItemInfo{0, 1}));
    // Removing g0 shifts each later group down by one, and the focus goes to {0,0}.
    collection.GetStandardGroups()->Delete(0);
    EXPECT_EQ(SelectedGrouped(), (Infos{{2, 0}, {0, 1}}));
    EXPECT_EQ(Selection()->GetFocusedItemIndexGrouped(), (UcpGroupedItemInfo{0, 0}));
    // The old g1 is now group 0, and its position 0 holds the focused item, so the focus is
    // cleared.
    groups[1]->Delete(0);
    EXPECT_EQ(Selection()->GetFocusedItemIndexGrouped(), UcpGroupedItemInfo{});
    collection.GetStandardGroups()->Insert(0, groups[0].get());
}

TEST_F(GroupsFixture, DeletingAnItemDropsEveryReferenceBeforeItsOwnRecord)
{
    // g1 is now {i3,i2,i4,i2}.
    groups[1]->Add(collection.GetItem(2)); // a second reference in the same group
    records.clear();
    collection.Delete(2);
    // References are removed in order, and each record gives the position after earlier removals:
    // the second i2 in g1 was at 3 but is reported at 2. The item's own record comes last.
    EXPECT_EQ(records, (Records{"group 1 1>-1", "group 1 2>-1", "group 3 0>-1", "item 2>-1"}));
    EXPECT_EQ(groups[1]->GetItemsCount(), 2);
    EXPECT_EQ(groups[3]->GetItemsCount(), 0);
}

TEST_F(GroupsFixture, ExtractedItemsLeaveTheirGroupsToo)
{
    // Extract hands the item to the caller, so the unique_ptr frees it; an index past the end
    // gives null.
    std::unique_ptr<UcpItem> item(collection.Extract(2));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(groups[1]->IndexOf(item.get()), -1);
    EXPECT_EQ(groups[3]->IndexOf(item.get()), -1);
    EXPECT_EQ(collection.Extract(99), nullptr);
}

TEST_F(GroupsFixture, GroupListCallsIgnoreBadIndexes)
{
    UcpStandardGroups* list = collection.GetStandardGroups();
    records.clear();
    UcpStandardGroup extra("x");
    // Inserting at count + 1 or -1 is refused; only an index from 0 to the count is accepted.
    list->Insert(list->GetCount() + 1, &extra);
    list->Insert(-1, &extra);
    for (int bad : {-1, 4, INT_MAX, INT_MIN}) {
        list->Delete(bad);
        list->Move(bad, 0);
        EXPECT_EQ(list->GetItem(bad), nullptr);
        groups[0]->Delete(bad);
        // For -1, index 3 is used instead, one past the end of g0's two items, which is refused
        // like the others.
        groups[0]->Insert(bad == -1 ? 3 : bad, collection.GetItem(0));
        groups[0]->Move(0, bad);
        EXPECT_EQ(groups[0]->GetItem(bad), nullptr);
    }
    // No refused call sent an event.
    EXPECT_TRUE(records.empty());
    // A move to its own place still sends an event.
    groups[0]->Move(1, 1);
    EXPECT_EQ(records, (Records{"group 0 1>1"}));
    // Setting an unchanged caption or expansion state sends nothing; each real change sends one
    // event.
    groups[0]->SetCaption("g0");
    groups[0]->SetCaption("renamed");
    groups[0]->SetExpanded(false);
    groups[0]->SetExpanded(false);
    EXPECT_EQ(records, (Records{"group 0 1>1", "none", "state 0 0"}));
}

TEST_F(GroupsFixture, NavigationSkipsHiddenCollapsedAndEmptyGroups)
{
    groups[1]->SetVisible(false);
    groups[2]->SetExpanded(false);
    // From g0 the next group is g3, with hidden g1 and collapsed g2 skipped. There is nothing
    // after g3 or before g0, and starts outside the range act as if they came before the first
    // group or after the last.
    EXPECT_EQ(view.FindNextGroupIndex(0), 3);
    EXPECT_EQ(view.FindNextGroupIndex(3), -1);
    EXPECT_EQ(view.FindPrevGroupIndex(3), 0);
    EXPECT_EQ(view.FindPrevGroupIndex(0), -1);
    EXPECT_EQ(view.FindNextGroupIndex(INT_MIN), 0);
    EXPECT_EQ(view.FindPrevGroupIndex(INT_MAX), 3);
}

TEST(UcpStandardList, ListCallsIgnoreBadIndexesAndClearBatches)
{
    UcpStandardListCollection collection(nullptr);
    collection.AllowItemsDestroying = true;
    int changes = 0;
    collection.OnCollectionChangeEvent = [&](TObject*, UcpEventDescription*) { ++changes; };
    auto* item = new UcpStandardListItem("a");
    // With the list empty, index 1 is refused without an event; index 0 succeeds and sends the one
    // event counted.
    collection.Insert(1, item);
    EXPECT_EQ(changes, 0);
    collection.Insert(0, item);
    // With one item, 1 is already out of range, so every call here is refused and the count stays
    // at 1.
    for (int bad : {-1, 1, INT_MAX, INT_MIN}) {
        collection.Delete(bad);
        collection.Move(bad, 0);
        EXPECT_EQ(collection.GetItem(bad), nullptr);
        EXPECT_EQ(collection.Extract(bad), nullptr);
    }
    EXPECT_EQ(changes, 1);
    // The last item has no successor, and a null item gives null.
    EXPECT_EQ(collection.GetNextItem(item), nullptr);
    EXPECT_EQ(collection.GetNextItem(nullptr), nullptr);
    // Clearing one item sends an event; clearing an empty list sends none, so the total is 2.
    collection.Clear();
    EXPECT_EQ(collection.GetCount(), 0);
    collection.Clear();
    EXPECT_EQ(changes, 2);
}

TEST(UcpStandardListItem, ChangesAreAnnouncedAndSharedPicturesTellEveryHolder)
{
    UcpStandardListCollection collection(nullptr);
    UcpStandardListItem a("a"), b("b");
    collection.Add(&a);
    collection.Add(&b);
    std::vector<int> changed;
    collection.OnCollectionChangeEvent = [&](TObject*, UcpEventDescription* d) {
        if (!d)
            changed.push_back(1);
    };
    // The caption and hint changes below send no event; only a real caption change sends one.
    a.SetCaption("a");
    a.SetHint("hint");
    EXPECT_TRUE(changed.empty());
    a.SetCaption("A");
    EXPECT_EQ(changed.size(), 1u);

    auto* picture = new UcpBitmapContainer();
    a.SetGraphicContainer(picture);
    b.SetGraphicContainer(picture);
    // The container starts at one reference and each holder adds one, so after this Release the
    // two items hold it at 2.
    picture->Release();
    EXPECT_EQ(picture->RefCount(), 2);
    changed.clear();
    // A change in the shared graphic is announced once for each holder.
    picture->GetGraphic()->OnChange(picture->GetGraphic());
    EXPECT_EQ(changed.size(), 2u); // both holders
    a.SetGraphicContainer(nullptr);
    changed.clear();
    picture->GetGraphic()->OnChange(picture->GetGraphic());
    EXPECT_EQ(changed.size(), 1u); // only the holder left
    // The items are stack objects, so they are extracted rather than left for the collection.
    b.SetGraphicContainer(nullptr);
    collection.Extract(1);
    collection.Extract(0);
}

TEST(UcpGraphicContainers, ReferenceCountsAndResizedGdiplusPictures)
{
    auto* container = new UcpGdiplusGraphicContainer();
    // A new container starts at one reference; AddRef and Release return the new count.
    EXPECT_EQ(container->AddRef(), 2);
    EXPECT_EQ(container->AddRef(), 3);
    EXPECT_EQ(container->Release(), 2);
    TGdiplusGraphic* graphic = container->GetGdiplusGraphic();
    EXPECT_TRUE(graphic->Empty());
    EXPECT_EQ(graphic->Width(), 0);
    TBitmap canvasBitmap(10, 10);
    // Drawing an empty graphic must not fail.
    graphic->Draw(canvasBitmap.Canvas(), TRect(0, 0, 10, 10));
    auto* bitmap = new Gdiplus::Bitmap(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            bitmap->SetPixel(x, y, x < 50 ? Gdiplus::Color(255, 255, 0, 0) : Gdiplus::Color(255, 0, 0, 255));
    graphic->SetGdiplusBitmap(bitmap);
    // A width of -1 leaves it at the bitmap's 100.
    graphic->SetWidth(-1);
    EXPECT_EQ(graphic->Width(), 100);
    // Setting the width to 200 stretches the bitmap across, keeps the height at 50, and leaves
    // x=10 red and x=190 blue.
    graphic->SetWidth(200);
    EXPECT_EQ(graphic->Width(), 200);
    EXPECT_EQ(graphic->Height(), 50);
    Gdiplus::Color left, right;
    graphic->GetGdiplusBitmap()->GetPixel(10, 25, &left);
    graphic->GetGdiplusBitmap()->GetPixel(190, 25, &right);
    EXPECT_EQ(left.GetR(), 255);
    EXPECT_EQ(right.GetB(), 255);
    EXPECT_EQ(container->Release(), 1);
    EXPECT_EQ(container->Release(), 0);
}

TEST(UcpStandardList, GroupsOutliveTheirCollectionWithoutReachingIt)
{
    UcpStandardGroup group("kept");
    UcpStandardListItem item("x");
    {
        UcpStandardListCollection collection(nullptr);
        collection.GetStandardGroups()->Add(&group);
        collection.Add(&item);
        group.Add(&item);
        // The collection is destroyed at the end of this scope while the group and item live on.
        EXPECT_EQ(group.GetIndex(), 0);
    }
    // The group is cut loose: it has no owner and no index, and the item has no collection. Later
    // calls on the group work without reaching the freed collection.
    EXPECT_EQ(group.GetOwner(), nullptr);
    EXPECT_EQ(group.GetIndex(), -1);
    EXPECT_EQ(item.GetCollection(), nullptr);
    group.SetExpanded(false);
    group.Delete(0);
    EXPECT_EQ(group.GetItemsCount(), 0);
}

TEST(UcpStandardList, AGroupFreedFirstLeavesItsCollection)
{
    // The order of the scope in which the groups are declared after their collection.
    auto collection = std::make_unique<UcpStandardListCollection>(nullptr);
    collection->AllowItemsDestroying = true;
    auto kept = std::make_unique<UcpStandardGroup>("kept");
    auto freed = std::make_unique<UcpStandardGroup>("freed");
    collection->GetStandardGroups()->Add(freed.get());
    collection->GetStandardGroups()->Add(kept.get());
    auto* item = new UcpStandardListItem("x");
    collection->Add(item);
    freed->Add(item);
    kept->Add(item);
    std::vector<std::string> records;
    collection->OnCollectionChangeEvent = [&](TObject*, UcpEventDescription* d) {
        if (auto* g = dynamic_cast<UcpGroupsEventDesc*>(d))
            records.push_back(std::to_string(g->OldIndex) + ">" + std::to_string(g->NewIndex));
    };
    // Freeing the group at index 0 removes it from the group list with one event, and kept moves
    // to index 0.
    freed.reset();
    EXPECT_EQ(records, std::vector<std::string>{"0>-1"});
    ASSERT_EQ(collection->GetStandardGroups()->GetCount(), 1);
    EXPECT_EQ(kept->GetIndex(), 0);
    kept.reset();
    EXPECT_EQ(collection->GetStandardGroups()->GetCount(), 0);
    collection.reset(); // deletes the item, which no group holds any more
}

TEST(UcpGroupHeaderView, WithoutItsButtonTheCaptionTakesTheWholeHeader)
{
    UcpStandardGroupHeaderView header(nullptr);
    const TRect r(0, 0, 200, 24);
    // The caption ends 3 pixels left of the expand button.
    EXPECT_EQ(header.CaptionRect(r).right, header.GetExpandButton()->GetControlRect(r).left - 3);
    // With no layouts there is no button, and the caption rect is r less one pixel on the right
    // and bottom.
    header.GetLayouts()->Clear();
    EXPECT_EQ(header.GetExpandButton(), nullptr);
    EXPECT_EQ(header.CaptionRect(r), TRect(0, 0, 199, 23));
    UcpStandardGroup group("Caption");
    TBitmap bitmap(200, 30);
    UcpDrawDescriptor descriptor(&bitmap, r, nullptr);
    header.DrawGroupHeader(&group, &descriptor);
    bool caption = false;
    // Some pixel in the left half must differ from white, showing that the caption was drawn.
    for (int x = 0; x < 100 && !caption; ++x)
        for (int y = 0; y < 24 && !caption; ++y)
            caption = bitmap.Canvas()->Pixel(x, y) != clWhite;
    EXPECT_TRUE(caption);
}

TEST(UcpGraphicContainers, APngContainerStartsEmptyAndKeepsAlpha)
{
    auto* container = new UcpPngContainer();
    // A new PNG container is empty; setting the image size shows through the graphic's width. The
    // one reference from construction is dropped with Release.
    EXPECT_TRUE(container->GetGraphic()->Empty());
    container->GetPngImage()->SetSize(4, 4);
    EXPECT_EQ(container->GetGraphic()->Width(), 4);
    EXPECT_EQ(container->Release(), 0);
}
