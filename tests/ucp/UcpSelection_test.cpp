/*
 * Tests the selection model a view exposes through GetSelectedItems: its change reports, its range
 * checks, the multi-select switch, how indices follow collection edits, the focus, and sharing
 * through the collection's global selection. The last tests cover nesting of collection updates,
 * item and container membership, and what a dying collection leaves behind. SelectionFixture
 * attaches a ten-item collection to a container with a fixed-rows view and records each flat
 * selection event as an index and kind pair. SelectInOrder turns multi-select on, selects, then
 * clears the record, so a test sees only the changes that follow.
 */
#include "tests/ucp/UcpFixture.h"

#include <gtest/gtest.h>

namespace {

// A collection with `count` items and a listening container/view of its own.
struct SelectionFixture : ::testing::Test {
    ManualClock clock;
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpFixedRowsView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    std::vector<std::pair<int, UcpSelectionChangeKind>> reports;

    void SetUp() override
    {
        // Set before items made with new are added, since the test never deletes them itself.
        collection.AllowItemsDestroying = true;
        for (int i = 0; i < 10; ++i)
            collection.Add(new UcpStandardListItem("i" + std::to_string(i)));
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        // Only UcpSelectionChangeEventDesc events are recorded; any other event fails the
        // dynamic_cast and is skipped.
        Model()->OnChange = [this](TObject*, UcpEventDescription* d) {
            if (auto* flat = dynamic_cast<UcpSelectionChangeEventDesc*>(d))
                reports.emplace_back(flat->Index, flat->Kind);
        };
    }
    void TearDown() override
    {
        // Detaches view and collection while every member still exists; the members are then
        // destroyed in reverse declaration order, the view before the container.
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
    UcpSelectedItems* Model() { return view.GetSelectedItems(); }
    // Lists selected indices in the model's own order, which is selection order as the move test
    // shows, not sorted.
    std::vector<int> Selected()
    {
        std::vector<int> result;
        for (int i = 0; i < Model()->GetCount(); ++i)
            result.push_back(Model()->GetItemIndex(i));
        return result;
    }
    void SelectInOrder(std::initializer_list<int> indices)
    {
        Model()->SetMultiSelect(true);
        for (int i : indices)
            Model()->Select(i);
        reports.clear();
    }
};

using Reports = std::vector<std::pair<int, UcpSelectionChangeKind>>;

} // namespace

TEST_F(SelectionFixture, SelectingReportsOnceAndSingleSelectReplaces)
{
    Model()->Select(2);
    Model()->Select(2);
    Model()->Select(5);
    // Selecting 2 a second time reports nothing; selecting 5 with multi-select off first deselects
    // 2, so there are three reports in all.
    EXPECT_EQ(reports, (Reports{{2, sckSelect}, {2, sckDeselect}, {5, sckSelect}}));
    EXPECT_EQ(Selected(), std::vector<int>{5});
    // With multi-select off, SelectAll leaves the single selection as it is.
    Model()->SelectAll();
    EXPECT_EQ(Selected(), std::vector<int>{5});
    // One past the last selected position gives -1, like a negative one.
    EXPECT_EQ(Model()->GetItemIndex(Model()->GetCount()), -1);
}

TEST_F(SelectionFixture, OutOfRangeCallsAreIgnored)
{
    // Every negative index, down to INT32_MIN, must be a no-op for each call and raise no report.
    for (int bad : {-1, -100, INT32_MIN}) {
        Model()->Select(bad);
        Model()->Deselect(bad);
        EXPECT_FALSE(Model()->IsSelected(bad));
        EXPECT_EQ(Model()->GetItemIndex(bad), -1);
        EXPECT_EQ(Model()->GetItem(bad), nullptr);
        Model()->RemoveAt(bad);
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Model()->GetFirstSelectedItem(), nullptr);
}

TEST_F(SelectionFixture, SwitchingMultiSelectOffKeepsTheFirstSelected)
{
    SelectInOrder({7, 3, 9});
    Model()->SetMultiSelect(false);
    // Deselects from the latest selected back, 9 and then 3, and keeps 7, the first one selected.
    EXPECT_EQ(reports, (Reports{{9, sckDeselect}, {3, sckDeselect}}));
    EXPECT_EQ(Selected(), std::vector<int>{7});
}

TEST_F(SelectionFixture, IndicesFollowInsertionsRemovalsAndMoves)
{
    SelectInOrder({2, 4, 6});
    // Deleting 4 drops it with one deselect report; 6 shifts down to 5 and 2 stays.
    collection.Delete(4);
    EXPECT_EQ(reports, (Reports{{4, sckDeselect}}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 5}));
    // Inserting at 0 shifts every selected index up by one, so {2, 5} becomes {3, 6}.
    collection.Insert(0, new UcpStandardListItem("new"));
    EXPECT_EQ(Selected(), (std::vector<int>{3, 6}));

    Model()->Clear();
    SelectInOrder({1, 2, 3});
    // Moving 1 to 3 puts 1 at 3 and shifts 2 and 3 down to 1 and 2; kept in selection order, that
    // gives {3, 1, 2}.
    collection.Move(1, 3);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 1, 2}));
    Model()->Clear();
    SelectInOrder({1, 2, 3});
    // Moving 3 to 1 puts 3 at 1 and shifts 1 and 2 up to 2 and 3, giving {2, 3, 1}; the first
    // selected item is then the moved one, at index 1.
    collection.Move(3, 1);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Model()->GetFirstSelectedItem(), collection.GetItem(1));
}

TEST_F(SelectionFixture, TheFocusFollowsItsItemAndGoesWithIt)
{
    // Traced: focus 5, insert at 0 gives 6, move 6 to 2 gives 2, delete 0 gives 1, and deleting
    // the focused item gives -1, with that the only report.
    Model()->SetFocusedItemIndex(5);
    reports.clear();
    collection.Insert(0, new UcpStandardListItem("new"));
    EXPECT_EQ(Model()->GetFocusedItemIndex(), 6);
    collection.Move(6, 2);
    EXPECT_EQ(Model()->GetFocusedItemIndex(), 2);
    collection.Delete(0);
    EXPECT_EQ(Model()->GetFocusedItemIndex(), 1);
    collection.Delete(1);
    EXPECT_EQ(Model()->GetFocusedItemIndex(), -1);
    EXPECT_EQ(reports, (Reports{{-1, sckFocusChanged}}));
}

TEST_F(SelectionFixture, GlobalModelsShareTheCollectionWideSelection)
{
    UcpContainer second(nullptr);
    UcpFixedRowsView secondView(nullptr);
    second.SetCollection(&collection);
    second.SetView(&secondView);
    // With both models global, a selection made in one shows in the other and in the collection's
    // own model, yet it is reported only once here.
    Model()->SetGlobal(true);
    secondView.GetSelectedItems()->SetGlobal(true);
    Model()->Select(4);
    EXPECT_TRUE(secondView.GetSelectedItems()->IsSelected(4));
    EXPECT_TRUE(collection.GetSelectedItems()->IsSelected(4));
    EXPECT_EQ(reports, (Reports{{4, sckSelect}}));
    // Switching back keeps a private copy.
    secondView.GetSelectedItems()->SetGlobal(false);
    Model()->Deselect(4);
    EXPECT_TRUE(secondView.GetSelectedItems()->IsSelected(4));
    second.SetView(nullptr);
    second.SetCollection(nullptr);

    // A model with no view has no collection to share, so going global and selecting leaves it
    // empty.
    UcpSelectedItems orphan(static_cast<UcpView*>(nullptr));
    orphan.SetGlobal(true);
    orphan.Select(1);
    EXPECT_EQ(orphan.GetCount(), 0);
}

TEST(UcpCollection, UnbalancedEndUpdateIsIgnored)
{
    struct Counting : UcpStandardListCollection {
        using UcpStandardListCollection::UcpStandardListCollection;
        void CollectionBeginUpdate() override { ++begins; }
        void CollectionEndUpdate() override { ++ends; }
        int begins = 0, ends = 0;
    } collection(nullptr);
    // Nested BeginUpdate calls fire CollectionBeginUpdate only on the first, and
    // CollectionEndUpdate fires only when the matching last EndUpdate closes; an EndUpdate with
    // nothing open, before or after, changes nothing.
    collection.EndUpdate();
    EXPECT_FALSE(collection.IsCollectionUpdating());
    collection.BeginUpdate();
    collection.BeginUpdate();
    EXPECT_TRUE(collection.IsCollectionUpdating());
    collection.EndUpdate();
    collection.EndUpdate();
    collection.EndUpdate();
    EXPECT_EQ(collection.begins, 1);
    EXPECT_EQ(collection.ends, 1);
    EXPECT_FALSE(collection.IsCollectionUpdating());
}

TEST(UcpCollection, ItemsBelongToOneCollectionAndContainersAttachOnce)
{
    ManualClock clock;
    UcpStandardListCollection a(nullptr), b(nullptr);
    UcpStandardListItem item("x");
    // Add returns the new index, or -1 for null or for an item already in this or any other
    // collection.
    EXPECT_EQ(a.Add(&item), 0);
    EXPECT_EQ(a.Add(&item), -1);
    EXPECT_EQ(b.Add(&item), -1);
    EXPECT_EQ(a.Add(nullptr), -1);
    EXPECT_EQ(item.GetIndex(), 0);
    UcpContainer container(nullptr);
    // Attaching the same container twice counts it once; attaching it to b then takes it off a.
    a.AttachContainer(&container);
    a.AttachContainer(&container);
    EXPECT_EQ(a.GetContainerCount(), 1);
    EXPECT_EQ(container.GetCollection(), &a);
    b.AttachContainer(&container);
    EXPECT_EQ(a.GetContainerCount(), 0);
    EXPECT_EQ(container.GetCollection(), &b);
    // Extract hands the item back and clears its collection link.
    EXPECT_EQ(a.Extract(0), &item);
    EXPECT_EQ(item.GetCollection(), nullptr);
}

TEST(UcpCollection, DestroyingTheCollectionDetachesItsContainersFirst)
{
    ManualClock clock;
    UcpContainer container(nullptr);
    UcpFixedRowsView view(nullptr);
    container.SetView(&view);
    {
        UcpStandardListCollection collection(nullptr);
        collection.Add(new UcpStandardListItem("a"));
        collection.AllowItemsDestroying = true;
        container.SetCollection(&collection);
        view.GetSelectedItems()->SetGlobal(true);
        collection.GetSelectedItems()->Select(0);
        EXPECT_TRUE(view.GetSelectedItems()->IsSelected(0));
    }
    EXPECT_EQ(container.GetCollection(), nullptr);
    EXPECT_FALSE(view.GetSelectedItems()->IsSelected(0));
    container.SetView(nullptr);
}
