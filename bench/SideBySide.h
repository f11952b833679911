#pragma once
// What the side-by-side benchmark of our views and Qt's shares: the window size, timing,
// the figure lines with their ratio, the saved pictures, and one measurement of each side
// (a full repaint scrolled to the middle, a one-row scroll with its repaint).
#include "bench/BenchFigure.h"

#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRuns = 15;

// Where the last picture of each side goes ("--pictures DIR"), or empty.
inline std::string picturesFolder;

inline double medianMilliseconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return BenchMedian(times);
}

inline std::string countText(int rows)
{
    return rows >= 100000 ? "100,000" : rows >= 10000 ? "10,000" : "1,000";
}

struct Measured {
    double ours = 0, qt = 0;
};

inline void reportPair(const std::string& what, const Measured& m)
{
    ReportFigure(what, Figure(m.ours, "ms", 2) + " (Qt " + Figure(m.qt, "ms", 2) + ")", "<= 2x Qt",
                 m.qt > 0 ? m.ours / m.qt : -1);
}

inline void savePicture(const std::string& name, const QImage& image)
{
    if (!picturesFolder.empty())
        image.save(ToQString(picturesFolder + "/" + name + ".png"));
}

inline void savePicture(const std::string& name, TBitmap& bitmap)
{
    if (!picturesFolder.empty() && bitmap.Surface())
        savePicture(name, *bitmap.Surface());
}

// The view scrolled to the middle, a full repaint, then a step of the vertical bar by
// `step` with its repaint.
template <class View>
void measureQt(View& view, int step, Measured& full, Measured& scroll, const std::string& picture)
{
    view.resize(kWidth, kHeight);
    view.show();
    QApplication::processEvents();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    view.render(&image); // warm the fonts and layouts
    full.qt = medianMilliseconds(kRuns, [&] { view.render(&image); });
    int direction = 1;
    scroll.qt = medianMilliseconds(kRuns, [&] {
        direction = -direction;
        bar->setValue(bar->value() + direction * step);
        view.render(&image);
    });
    savePicture(picture + "-qt", image);
    view.hide();
}

// ---------------------------------------------------------------- our side

// The control scrolled to the middle: a full repaint after `invalidate`, then a scroll by a
// row with its repaint.
inline void measureOurs(TWinControl& control, const std::function<void()>& invalidate,
                 const std::function<void(int)>& scrollBy, Measured& full, Measured& scroll, const std::string& picture)
{
    TBitmap image(control.Width(), control.Height());
    control.PaintTo(image.Canvas(), 0, 0); // warm the fonts and layouts
    full.ours = medianMilliseconds(kRuns, [&] {
        invalidate();
        control.PaintTo(image.Canvas(), 0, 0);
    });
    int direction = 1;
    scroll.ours = medianMilliseconds(kRuns, [&] {
        direction = -direction;
        scrollBy(direction);
        control.PaintTo(image.Canvas(), 0, 0);
    });
    savePicture(picture + "-ours", image);
}

// The icon list view against a QListView in icon mode (its own file: the list view's and the
// tree's headers do not go together).
void BenchIconListView(int rows, TspSkinData* skin, const std::string& look);
