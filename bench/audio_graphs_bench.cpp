// The video-data helpers the list views run per preview frame: VideoDataToBitmap and
// BitmapToVideoData of a 1080p frame. Goal: under 5 ms each. A plain program that prints
// its numbers.
#include "bench/BenchFigure.h"

#include "controls/audio/Mediautils.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The median of a number of runs, in milliseconds.
double medianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    KZMComPtr<IKZMUncompressedVideoFrame> frame;
    ZQ3::CreateVideoData(1920, 1080, 16, 9, frame);
    const KZMFrameView view = KZMViewFrame(frame.get());
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            view.row(y)[x] = 0xFF000000u | std::uint32_t(x * 7 + y * 13);

    std::unique_ptr<TBitmap> bitmap;
    const double toBitmap = medianMs(30, [&] { ZQ3::VideoDataToBitmap(frame.get(), bitmap); });
    ReportFigure("VideoDataToBitmap, 1920x1080 frame", Figure(toBitmap, "ms", 2), "< 5 ms");
    KZMComPtr<IUnknown> back;
    const double toFrame = medianMs(30, [&] { ZQ3::BitmapToVideoData(bitmap.get(), back, true, false); });
    ReportFigure("BitmapToVideoData, 1920x1080 bitmap", Figure(toFrame, "ms", 2), "< 5 ms");
    return 0;
}
