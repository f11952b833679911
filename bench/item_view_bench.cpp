// The item-view framework on a 1024 x 768 container over 100,000 items in two groups:
// a full repaint, a one-item partial repaint and a full repaint with every item selected
// (goals 16 ms, 1 ms, 16 ms), and inserting 100,000 items in one batch into a shown
// collection with 1,000 selected (goal 200 ms). Then the stack view as a report with 5
// columns over 100,000 rows in 1,000 groups: a full repaint and a soft-scroll frame
// (goals 16 ms) and a hit test (goal 10 us). A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStandardGroups.h"
#include "ucp/UcpStandardList.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The item count of both scenes and, divided by 100, the report's group count.
constexpr int kItems = 100000;

// Runs work the given number of times and returns the median, so runs must be at least 1; with 21
// runs it is the 11th fastest.
double millisecondsOf(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A fixed-rows view over a standard list split into two groups; members are destroyed in reverse
// order, so the destructor first detaches the view and the collection from the container.
struct Scene {
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpFixedRowsView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    UcpStandardGroup first{"First half"}, second{"Second half"};

    Scene()
    {
        // Lets the collection destroy the items that Fill creates with new; no other code shown
        // here deletes them.
        collection.AllowItemsDestroying = true;
        container.SetBounds(0, 0, 1024, 768);
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        view.SetAllowSoftScroll(false);
        collection.GetStandardGroups()->Add(&first);
        collection.GetStandardGroups()->Add(&second);
    }
    ~Scene()
    {
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
    // Adds count new items inside one update: the first half go to the first group and the rest to
    // the second, e.g. Fill(2000) puts items 0 to 999 in the first. A second call appends more
    // items and splits its own items the same way.
    void Fill(int count)
    {
        collection.BeginUpdate();
        for (int i = 0; i < count; ++i) {
            auto* item = new UcpStandardListItem("Item " + std::to_string(i));
            collection.Add(item);
            (i < count / 2 ? first : second).Add(item);
        }
        collection.EndUpdate();
    }
    void Paint(TBitmap* picture) { container.PaintToBitmap(picture); }
};

// A grouped report: 5 columns, 1,000 groups of 100 rows, with group headers.
struct ReportScene {
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpStackView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    UcpStandardGroupHeaderView header{nullptr};
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    std::vector<std::unique_ptr<UcpColumn>> columns;

    // Unlike Scene, columns, groups and all 100,000 rows are built before the collection is
    // attached to the container.
    ReportScene()
    {
        collection.AllowItemsDestroying = true;
        container.SetBounds(0, 0, 1024, 768);
        view.SetUseColumns(true);
        view.SetShowColumnHeader(true);
        view.SetShowInGroups(true);
        for (int c = 0; c < 5; ++c) {
            columns.push_back(std::make_unique<UcpColumn>("Column " + std::to_string(c)));
            // Five columns of 240 make 1200 pixels, wider than the 1024-pixel container.
            columns.back()->SetWidth(240);
            view.GetColumns()->Add(columns.back().get());
        }
        header.SetView(&view);
        collection.BeginUpdate();
        // 1,000 groups, each holding rows g * 100 to g * 100 + 99, e.g. group 3 holds Row 300 to
        // Row 399.
        for (int g = 0; g < kItems / 100; ++g) {
            groups.push_back(std::make_unique<UcpStandardGroup>("Group " + std::to_string(g)));
            collection.GetStandardGroups()->Add(groups.back().get());
            for (int i = 0; i < 100; ++i) {
                auto* item = new UcpStandardListItem("Row " + std::to_string(g * 100 + i));
                collection.Add(item);
                groups.back()->Add(item);
            }
        }
        collection.EndUpdate();
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
    }
    ~ReportScene()
    {
        header.SetView(nullptr);
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
};

void reportBench(TBitmap& picture)
{
    ReportScene scene;
    // Scrolls to the offset of group 500, the middle of the 1,000, then stops any soft-scroll
    // animation before the timings start.
    scene.container.VerticalScrollBar()->SetPosition(scene.view.GetGroupOffset(500));
    scene.view.StopSoftScrollAnimation();
    ReportFigure("stack view report: full repaint, 100,000 rows in 1,000 groups",
                 Figure(millisecondsOf(
                            [&] {
                                scene.container.Invalidate();
                                scene.container.PaintToBitmap(&picture);
                            },
                            21),
                        "ms", 2),
                 "16 ms");
    // One step of a soft scroll towards a target a page further, and its repaint.
    ReportFigure("stack view report: soft-scroll frame",
                 Figure(millisecondsOf(
                            [&] {
                                TspSkinScrollBar* bar = scene.container.VerticalScrollBar();
                                // Each frame asks for the current offset plus 700 and runs one
                                // soft-scroll step before painting, so across the 21 runs the
                                // target keeps moving further down.
                                bar->SetPosition(scene.view.GetScrollOffsetY() + 700);
                                scene.view.OnSoftScroll();
                                scene.container.PaintToBitmap(&picture);
                            },
                            21),
                        "ms", 2),
                 "16 ms");
    constexpr int kHits = 100000;
    int found = 0;
    const double hits = millisecondsOf(
        [&] {
            // Each run probes 100,000 points over x 40 to 939 and y 30 to 729; the median run in
            // milliseconds * 1000 / 100,000 gives microseconds per hit.
            for (int i = 0; i < kHits; ++i) {
                TRect rect;
                found += scene.view.GetItemAt(40 + i % 900, 30 + i % 700, &rect) != nullptr;
            }
        },
        5);
    ReportFigure("stack view report: hit test", Figure(hits * 1000.0 / kHits, "us", 3), "10 us");
    // found adds up over all five runs and is only checked for zero.
    if (found == 0)
        std::printf("no row was hit\n");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // One bitmap reused by every paint in both parts and by the report scene.
    TBitmap picture;
    {
        Scene scene;
        scene.Fill(kItems);
        ReportFigure("item view: full repaint, 100,000 items",
                     Figure(millisecondsOf(
                                [&] {
                                    scene.container.Invalidate();
                                    scene.Paint(&picture);
                                },
                                21),
                            "ms", 2),
                     "16 ms");
        // The rectangle of item 3 in group 0, reused by every partial invalidate below.
        const TRect row = scene.view.GetItemRectGrouped({3, 0});
        ReportFigure("item view: one-item partial repaint",
                     Figure(millisecondsOf(
                                [&] {
                                    auto info = UcpInvalidateInfoItem::Create(3, row);
                                    scene.container.PartialInvalidate(info.get());
                                    scene.Paint(&picture);
                                },
                                21),
                            "ms", 3),
                     "1 ms");
        // Multi-select is turned on before all items are selected.
        scene.view.GetSelectedItems()->SetMultiSelect(true);
        scene.view.GetSelectedItems()->SelectAll();
        ReportFigure("item view: full repaint, all selected",
                     Figure(millisecondsOf(
                                [&] {
                                    scene.container.Invalidate();
                                    scene.Paint(&picture);
                                },
                                21),
                            "ms", 2),
                     "16 ms");
    }
    {
        Scene scene;
        // 2,000 items with every even one of them selected, then one timed run of Fill appends
        // 100,000 more in a single batch.
        scene.Fill(2000);
        scene.view.GetSelectedItems()->SetMultiSelect(true);
        for (int i = 0; i < 1000; ++i)
            scene.view.GetSelectedItems()->Select(i * 2);
        const double insert = millisecondsOf([&] { scene.Fill(kItems); }, 1);
        ReportFigure("item view: insert 100,000 items, 1,000 selected", Figure(insert, "ms"), "200 ms");
    }
    reportBench(picture);
    return 0;
}
