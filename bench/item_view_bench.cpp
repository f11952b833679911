// The item-view framework on a 1024 x 768 container over 100,000 items in two groups:
// a full repaint, a one-item partial repaint and a full repaint with every item selected
// (goals 16 ms, 1 ms, 16 ms), and inserting 100,000 items in one batch into a shown
// collection with 1,000 selected (goal 200 ms). A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "platform/vcl/Bitmap.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpSelectedItemsGrouped.h"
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

constexpr int kItems = 100000;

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

struct Scene {
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpFixedRowsView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    UcpStandardGroup first{"First half"}, second{"Second half"};

    Scene()
    {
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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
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
        scene.Fill(2000);
        scene.view.GetSelectedItems()->SetMultiSelect(true);
        for (int i = 0; i < 1000; ++i)
            scene.view.GetSelectedItems()->Select(i * 2);
        const double insert = millisecondsOf([&] { scene.Fill(kItems); }, 1);
        ReportFigure("item view: insert 100,000 items, 1,000 selected", Figure(insert, "ms"), "200 ms");
    }
    return 0;
}
