// Selections of large collections in a stack view: one Ctrl+click that deselects a row of a
// grouped view with 100,000 selected (goal 16 ms), a Shift range over 1,000,000 rows (goal
// 100 ms), and a folder losing 500 of its 20,000 selected files (goal 50 ms). A plain program
// that prints its numbers.
#include "bench/BenchFigure.h"

#include "platform/vcl/Input.h"
#include "platform/vcl/Messages.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStandardGroups.h"
#include "ucp/UcpStandardList.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wall time of one call to work, in milliseconds, on the steady clock so that changes to the
// system clock don't skew it.
double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A stack view over `count` rows, in groups of `groupSize` rows (none for 0).
struct Scene {
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpStackView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    // Owns the groups; the collection's group list gets raw pointers to them, so they live as long
    // as the scene.
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;

    // With groupSize above 0 a group starts at every multiple of it: Scene(100000, 100) makes
    // Group 0 to Group 999, with row i in group i / 100.
    Scene(int count, int groupSize)
    {
        collection.AllowItemsDestroying = true;
        container.SetBounds(0, 0, 1024, 768);
        view.SetAllowSoftScroll(false);
        view.SetShowInGroups(groupSize > 0);
        collection.BeginUpdate();
        for (int i = 0; i < count; ++i) {
            if (groupSize > 0 && i % groupSize == 0) {
                groups.push_back(std::make_unique<UcpStandardGroup>("Group " + std::to_string(i / groupSize)));
                collection.GetStandardGroups()->Add(groups.back().get());
            }
            auto* item = new UcpStandardListItem("Row " + std::to_string(i));
            collection.Add(item);
            if (groupSize > 0)
                groups.back()->Add(item);
        }
        collection.EndUpdate();
        // The collection and item view are attached before the view; the destructor detaches the
        // view first.
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        // Multi-select is switched on before any measurement selects rows.
        view.GetSelectedItems()->SetMultiSelect(true);
    }
    ~Scene()
    {
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
    // Sends a move, a press and a release straight to the container at one point; the modifier
    // flags go with all three, the press adds MK_LBUTTON, and MAKELPARAM packs x in the low word
    // and y in the high.
    void Click(int x, int y, WPARAM keys)
    {
        container.Perform(WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
        container.Perform(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
        container.Perform(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    }
};

void ctrlClickInAGroupedView()
{
    Scene scene(100000, 100);
    scene.view.GetSelectedItems()->SelectAll();
    const TRect row = scene.view.GetItemRectGrouped({2, 0});
    std::vector<double> times;
    for (int run = 0; run < 7; ++run)
        times.push_back(millisecondsOf([&] { scene.Click(30, row.top + 2, MK_CONTROL); }));
    ReportFigure("Ctrl+click in a grouped view, 100,000 selected", Figure(BenchMedian(times), "ms", 2), "16 ms");
}

// Row 0 clicked, then Shift+click on the last row (Shift+End only moves the focus).
void shiftRangeOverAMillionRows()
{
    constexpr int kRows = 1000000;
    Scene scene(kRows, 0);
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        // The anchor row is scrolled into view first so its rectangle lies in the window when
        // clicked.
        scene.view.MakeVisible(0, true);
        scene.Click(30, scene.view.GetItemRect(0).top + 2, 0); // the anchor
        scene.view.MakeVisible(kRows - 1, true);
        const TRect last = scene.view.GetItemRect(kRows - 1);
        times.push_back(millisecondsOf([&] { scene.Click(30, last.top + 2, MK_SHIFT); }));
        // The range from row 0 to the last should hold all 1,000,000 rows; any other count is
        // printed.
        if (scene.view.GetSelectedItems()->GetCount() != kRows)
            std::printf("the Shift range selected %d rows\n", scene.view.GetSelectedItems()->GetCount());
    }
    ReportFigure("Shift range over 1,000,000 rows", Figure(BenchMedian(times), "ms"), "100 ms");
}

void folderLosingSelectedFiles()
{
    Scene scene(20000, 0);
    scene.view.GetSelectedItems()->SelectAll();
    const double removal = millisecondsOf([&] {
        scene.collection.BeginUpdate();
        for (int i = 0; i < 500; ++i)
            scene.collection.Delete(i * 39);
        scene.collection.EndUpdate();
    });
    ReportFigure("500 of 20,000 selected files removed", Figure(removal, "ms"), "50 ms");
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen only if none is set already, and it is set before
    // QApplication starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ctrlClickInAGroupedView();
    shiftRangeOverAMillionRows();
    folderLosingSelectedFiles();
    ResetKeyState();
    return 0;
}
