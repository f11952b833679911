// The list views: a static list view of 10,000 items in icon view laid out and painted at
// 1024 x 768 (goal under 16 ms), and an owner-data report of 1,000,000 rows scrolled to the
// middle, with how many rows one paint fetches (goal: only the rows in view). A plain
// program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/lists/StaticListView.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The best of a few runs, in milliseconds.
double Best(int runs, const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

class FetchCounter : public TCustomListView {
public:
    using TCustomListView::TCustomListView;
    int fetched = 0;

protected:
    bool OwnerDataFetch(TListItem* item, TItemRequest) override
    {
        ++fetched;
        item->SetCaption("clip_" + std::to_string(item->Index()) + ".mp4");
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    TImageList large(nullptr);
    large.SetSize(48, 36);
    TBitmap picture(48, 36);
    large.Add(&picture, nullptr);
    TStaticListView icons(nullptr);
    icons.SetBounds(0, 0, 1024, 768);
    icons.SetLargeImages(&large);
    icons.BeginUpdate();
    for (int i = 0; i < 10000; ++i) {
        TListItem* item = icons.Items()->Add();
        item->SetCaption("transition " + std::to_string(i));
        item->SetImageIndex(0);
    }
    icons.EndUpdate();
    TBitmap image(1024, 768);
    icons.PaintTo(image.Canvas(), 0, 0); // warm the fonts
    const double iconPaint = Best(10, [&] {
        icons.SetWidth(icons.Width() == 1024 ? 1023 : 1024); // a new layout
        icons.ScrollTo(0, icons.ContentHeight() / 2);
        icons.PaintTo(image.Canvas(), 0, 0);
    });
    ReportFigure("icon view layout and paint, 10,000 items", Figure(iconPaint, "ms", 2), "< 16 ms");

    FetchCounter rows(nullptr);
    rows.SetBounds(0, 0, 640, 480);
    rows.SetViewStyle(vsReport);
    rows.Columns()->Add()->SetWidth(300);
    rows.SetOwnerData(true);
    rows.Items()->SetCount(1000000);
    rows.ScrollTo(0, rows.ContentHeight() / 2);
    TBitmap rowsImage(640, 480);
    rows.PaintTo(rowsImage.Canvas(), 0, 0);
    int first = 0, last = -1;
    rows.VisibleRange(first, last);
    rows.fetched = 0;
    rows.ScrollTo(0, rows.ContentHeight() / 2 + 5000); // a new page
    const double rowsPaint = Best(1, [&] { rows.PaintTo(rowsImage.Canvas(), 0, 0); });
    rows.VisibleRange(first, last);
    ReportFigure("owner-data report paint, 1,000,000 rows", Figure(rowsPaint, "ms", 2), "< 16 ms");
    ReportFigure("owner-data rows fetched for a new page", std::to_string(rows.fetched),
                 "<= " + std::to_string(last - first + 1));
    return 0;
}
