// The panel list view in virtual mode with a million rows: one paint scrolled to the
// middle, and how many rows it asks OnData for. Goal: a paint under 16 ms, OnData asked
// only for the rows in view. A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/lists/PanelListView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    TKZMPanelListView list(nullptr);
    list.SetBounds(0, 0, 640, 480);
    list.AddSection("Size");
    list.AddSection("Date");
    list.SetOwnerData(true);
    list.Items()->SetCount(1000000);
    list.ScrollBar()->SetPosition(500000 * list.ItemHeight());
    int asked = 0;
    list.OnData = [&](TObject*, int index, TKZMPanelListItem* item) {
        ++asked;
        item->SetText("clip_" + std::to_string(index) + ".mp4");
        item->AddSubItem(std::to_string(index * 37 % 9000) + " KB");
        item->AddSubItem("2026-12-13");
    };

    TBitmap image;
    list.PaintToBitmap(&image); // warm the fonts
    asked = 0;
    constexpr int kPaints = 20;
    double best = 1e9;
    for (int i = 0; i < kPaints; ++i) {
        const auto start = std::chrono::steady_clock::now();
        list.PaintToBitmap(&image);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const int rowsInView = list.ClientArea().Height() / list.ItemHeight() + 2;
    ReportFigure("panel list paint, 1,000,000 virtual rows", Figure(best, "ms", 2), "< 16 ms");
    ReportFigure("panel list rows asked per paint", std::to_string(asked / kPaints),
                 "<= " + std::to_string(rowsInView));
    return 0;
}
