/*
 * Gives the item-view framework degenerate skin rectangles, a million items, INT_MAX geometry, and
 * event handlers that delete items, clear the collection or destroy the view, container or
 * collection while a report is under way. It checks that each case ends with consistent counts and
 * a view that can still paint.
 */
#include "platform/skin/SkinScrollBar.h"
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpSkinData.h"
#include "ucp/UcpSkinPainter.h"

#include <gtest/gtest.h>

#include <climits>

TEST(UcpBadInput, SkinElementsWithBrokenRectanglesDrawNothing)
{
    auto skin = LoadStoredSkin();
    auto* entry = skin->FindControl<UcpSkinData>("UcpItemView");
    ASSERT_NE(entry, nullptr);
    // Names after every letter keep the list in order.
    entry->AddRect("~Inverted", TRect(40, 40, 10, 10), TRect(2, 2, 8, 8));
    entry->AddRect("~Outside", TRect(100000, 100000, 100040, 100020), TRect(3, 3, 37, 17));
    // The client rectangle reaches 30 × 17 inside a 20 × 20 source.
    entry->AddRect("~ClientOutside", TRect(0, 0, 20, 20), TRect(3, 3, 30, 17));
    entry->AddRect("~Zero", TRect(0, 0, 0, 0), TRect(0, 0, 0, 0));
    TBitmap target(60, 40);
    // "~Outside" is left out here and checked separately, where the target pixel can be inspected.
    // Each bad rectangle is tried in both plain and RGBA modes.
    for (const char* name : {"~Inverted", "~ClientOutside", "~Zero"}) {
        for (const bool rgba : {false, true}) {
            UcpSkinPainter painter;
            painter.SetSkinData(skin.get());
            painter.SetSkinDataName("UcpItemView");
            painter.SetRgbaModeEnabled(rgba);
            painter.SetRectName(name);
            UcpDrawDescriptor descriptor(&target, TRect(0, 0, 60, 40), nullptr);
            EXPECT_FALSE(painter.DrawSkinRect(&descriptor)) << name;
        }
    }
    // Outside the picture: nothing of it shows.
    UcpSkinPainter painter;
    painter.SetSkinData(skin.get());
    painter.SetSkinDataName("UcpItemView");
    painter.SetRectName("~Outside");
    UcpDrawDescriptor descriptor(&target, TRect(0, 0, 60, 40), nullptr);
    EXPECT_FALSE(painter.DrawSkinRect(&descriptor));
    // The centre of the target is still white, so no pixel was copied.
    EXPECT_EQ(target.Canvas()->Pixel(30, 20), clWhite);
}

TEST(UcpBadInput, AMillionItemsAndAHundredThousandGroups)
{
    ManualClock clock;
    // The groups outlive the collection that lists them.
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    UcpStandardListCollection collection(nullptr);
    collection.AllowItemsDestroying = true;
    UcpContainer container(nullptr);
    container.SetBounds(0, 0, 300, 200);
    UcpFixedRowsView view(nullptr);
    UcpExampleItemView itemView(nullptr);
    container.SetCollection(&collection);
    container.SetItemView(&itemView);
    container.SetView(&view);
    collection.BeginUpdate();
    for (int i = 0; i < 1000000; ++i)
        collection.Add(new UcpStandardListItem());
    // Each group holds one item, every tenth: items 0, 10, …, 999990. Only grouped items are
    // counted, so the grouped count is 100000, not 1000000.
    for (int g = 0; g < 100000; ++g) {
        groups.push_back(std::make_unique<UcpStandardGroup>());
        collection.GetStandardGroups()->Add(groups.back().get());
        groups.back()->Add(collection.GetItem(g * 10));
    }
    collection.EndUpdate();
    EXPECT_EQ(collection.ComputeGroupedItemsCount(), 100000);
    EXPECT_TRUE(container.VerticalScrollBar()->Visible());
    // Scrolls to the far end of the tall content. Painting there must still reach the item view.
    container.VerticalScrollBar()->SetPosition(INT_MAX);
    view.StopSoftScrollAnimation();
    TBitmap picture;
    container.PaintToBitmap(&picture);
    EXPECT_GT(itemView.DrawCount, 0);
    view.GetSelectedItems()->SetMultiSelect(true);
    view.GetSelectedItems()->SelectAll();
    EXPECT_EQ(view.GetSelectedItems()->GetCount(), 1000000);
    // Item 0 is selected, so deleting it must also drop it from the selection.
    collection.Delete(0);
    EXPECT_EQ(view.GetSelectedItems()->GetCount(), 999999);
    // The view and collection are detached while every local still exists, before destruction in
    // reverse order begins.
    container.SetView(nullptr);
    container.SetCollection(nullptr);
}

TEST(UcpBadInput, HugeAndNegativeSizesInGeometry)
{
    ManualClock clock;
    // Row and header heights of INT_MAX make the two rows' content height exceed int. The items
    // bound must still come out non-negative.
    UcpFixedRowsView view(nullptr, INT_MAX, INT_MAX);
    UcpContainer container(nullptr);
    UcpStandardGroup group("g"); // outlives the collection that lists it
    UcpStandardListCollection collection(nullptr);
    collection.GetStandardGroups()->Add(&group);
    UcpStandardListItem a("a"), b("b");
    collection.Add(&a);
    collection.Add(&b);
    group.Add(&a);
    group.Add(&b);
    container.SetCollection(&collection);
    container.SetView(&view);
    EXPECT_GE(view.GetItemsBound().cy, 0);
    // Points at both ends of the int range must hit no item and give an empty info.
    EXPECT_EQ(view.GetItemAtGrouped(INT_MAX, INT_MAX, nullptr), UcpGroupedItemInfo{});
    EXPECT_EQ(view.GetItemAtGrouped(INT_MIN, INT_MIN, nullptr), UcpGroupedItemInfo{});
    view.SetScrollsPosHard(INT_MAX, INT_MAX);
    view.SetScrollsPosHard(INT_MIN, INT_MIN);
    view.UpdateAutoScrollState(INT_MAX, INT_MIN);
    view.StopAutoScroll();
    container.SetView(nullptr);
    container.SetCollection(nullptr);
    // The items live on the stack, so they are extracted, index 1 before 0 so the second index
    // stays valid.
    collection.Extract(1);
    collection.Extract(0);
}

TEST(UcpBadInput, HandlersThatDeleteItemsInsideSelectionReports)
{
    ItemViewHarness h;
    h.Selection()->SetMultiSelect(true);
    // The handler deletes the very item whose selection is being reported.
    h.view->OnSelectionChange = [&](TObject*, UcpEventDescription* d) {
        auto* flat = dynamic_cast<UcpSelectionChangeEventDesc*>(d);
        if (flat && flat->Kind == sckSelect && h.collection->GetCount() > 0)
            h.collection->Delete(flat->Index);
    };
    h.Selection()->Select(3);
    h.Click(h.RowPoint(0, 0));
    h.view->OnSelectionChange = nullptr;
    EXPECT_LT(h.collection->GetCount(), 10);
    // After the deletions, every index left in the selection must still name an existing item.
    for (int i = 0; i < h.Selection()->GetCount(); ++i)
        EXPECT_LT(h.Selection()->GetItemIndex(i), h.collection->GetCount());
    h.Paint();
}

TEST(UcpBadInput, HandlersThatClearTheCollectionInsideItsChangeReport)
{
    ItemViewHarness h;
    bool cleared = false;
    // Clear fires another change report from inside this one. The flag stops the handler from
    // clearing again.
    h.collection->OnCollectionChangeEvent = [&](TObject*, UcpEventDescription*) {
        if (!cleared) {
            cleared = true;
            h.collection->Clear();
        }
    };
    h.collection->Add(new UcpStandardListItem("late"));
    // The item whose addition started the report is cleared as well.
    EXPECT_EQ(h.collection->GetCount(), 0);
    h.Paint();
}

TEST(UcpBadInput, HandlersThatDestroyTheViewOrContainerInsideReports)
{
    {
        ItemViewHarness h;
        // The view destroys itself during its own selection report, so the container must forget
        // it.
        h.view->OnSelectionChange = [&](TObject*, UcpEventDescription*) { h.view.reset(); };
        h.Click(h.RowPoint(0, 1));
        EXPECT_EQ(h.container->GetView(), nullptr);
        h.Paint();
    }
    {
        ItemViewHarness h;
        h.view->OnSelectionChange = [&](TObject*, UcpEventDescription*) { h.container.reset(); };
        h.Selection()->Select(2);
        EXPECT_EQ(h.view->GetContainer(), nullptr);
    }
    {
        ItemViewHarness h;
        // The container goes during the collection's own change report and must be unlisted from
        // it.
        h.collection->OnCollectionChangeEvent = [&](TObject*, UcpEventDescription*) { h.container.reset(); };
        h.collection->Delete(0);
        EXPECT_EQ(h.collection->GetContainerCount(), 0);
    }
    {
        ItemViewHarness h;
        h.view->OnIdle = [&](TObject*) { h.view.reset(); };
        h.view->SetIdleInterval(0);
        h.view->ResetIdle();
        // The idle handler frees the view. The second tick checks that nothing runs on the freed
        // view.
        h.clock.last->Tick();
        EXPECT_EQ(h.view, nullptr);
        h.clock.last->Tick();
    }
    {
        ItemViewHarness h;
        // The collection destroys itself from its own change report.
        h.collection->OnCollectionChangeEvent = [&](TObject*, UcpEventDescription*) { h.collection.reset(); };
        h.collection->Delete(0);
        EXPECT_EQ(h.container->GetCollection(), nullptr);
        h.Paint();
    }
}
