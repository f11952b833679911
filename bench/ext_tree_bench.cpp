// The extended tree view with 100,000 nodes: building them inside BeginUpdate/EndUpdate,
// expanding them all, one paint scrolled to the middle and a hit test there. Goals:
// building under 300 ms, a paint under 16 ms, a hit test under 1 ms. A plain program
// that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    TKZMExtTreeView tree(nullptr);
    tree.SetBounds(0, 0, 400, 600);
    tree.SetShowCheckBoxes(true);
    tree.AddSection("size");
    tree.SetSectionWidth(0, 250);
    tree.SetSectionWidth(1, 120);
    TKZMExtTreeViewNodes* nodes = tree.Nodes();

    // 1,000 folders of 99 files each.
    constexpr int kFolders = 1000, kFiles = 99;
    auto start = std::chrono::steady_clock::now();
    nodes->BeginUpdate();
    for (int f = 0; f < kFolders; ++f) {
        TKZMExtTreeViewNode* folder = nodes->Add(nullptr, "folder " + std::to_string(f));
        for (int i = 0; i < kFiles; ++i)
            nodes->AddChild(folder, "file " + std::to_string(i))->SubItems()->Add(std::to_string(i * 7) + " KB");
    }
    nodes->EndUpdate();
    ReportFigure("tree: 100,000 nodes added", Figure(millisecondsSince(start), "ms"), "300 ms");

    start = std::chrono::steady_clock::now();
    tree.FullExpand();
    ReportFigure("tree: FullExpand of 100,000 nodes", Figure(millisecondsSince(start), "ms"), "-");

    tree.VScrollBar()->SetPosition(tree.VScrollBar()->Max() / 2);
    TBitmap image(tree.Width(), tree.Height());
    constexpr int kPaints = 20;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPaints; ++i)
        tree.DrawItems(&image);
    ReportFigure("tree: one paint scrolled to the middle", Figure(millisecondsSince(start) / kPaints, "ms", 2),
                 "16 ms");

    constexpr int kHits = 200;
    int found = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kHits; ++i) {
        const int y = 100 + i % 300;
        if (TKZMExtTreeViewNode* node = tree.GetItemAt(60, y))
            found += tree.GetHitTestInfo(60, y, node) != 4 ? 1 : 0;
    }
    ReportFigure("tree: one hit test in the middle", Figure(millisecondsSince(start) / kHits, "ms", 3), "1 ms");
    return found > 0 ? 0 : 1;
}
