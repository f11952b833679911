// The audio graph family: the video-data helpers the list views run per preview frame
// (VideoDataToBitmap and BitmapToVideoData of a 1080p frame, goal under 5 ms each) and one
// drag step of an envelope point with 1,000 points, repaint included (goal under 8 ms). A
// plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/Mediautils.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Messages.h"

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

    TKZMEnvelopeContainer envelope(nullptr);
    envelope.SetBounds(0, 0, 1920, 400);
    envelope.SetMaxScaleXValue(1000);
    for (int i = 1; i < 999; ++i)
        envelope.AddPoint(i, (i % 7) / 7.0, false);
    const int x = envelope.XValueToPixel(500);
    const int y = static_cast<int>(envelope.YValueToPixel(envelope.GetPointYValue(500, true)));
    envelope.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    TBitmap frameBitmap;
    int step = 0;
    const double drag = medianMs(30, [&] {
        envelope.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 1 - step++ % 20));
        envelope.PaintToBitmap(&frameBitmap);
    });
    ReportFigure("Envelope drag step, 1,000 points, 1920x400", Figure(drag, "ms", 2), "< 8 ms");
    return 0;
}
