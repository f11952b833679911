// The timeline controls at 1600 x 900 pixels over one hour in milliseconds. Goals: the
// ruler's repaint during a thumb drag with 500 markers under 4 ms. A plain program that
// prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/timeline/ScaleSlider.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "ui/SkinControlList.h"
#include "ui/StoredSkinsData.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr double kHour = 3600000;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Drags the thumb across the ruler a pixel at a time and repaints it after each move,
// as the window does on every mouse-move frame.
double thumbDragFrame(TKZMScaleSlider3& ruler)
{
    TBitmap image;
    std::vector<double> times;
    const int start = ruler.PosToPixel(ruler.SelectPos(), false);
    ruler.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start, 12));
    for (int x = start + 1; x < kWidth - 20; x += 3) {
        const auto begin = std::chrono::steady_clock::now();
        ruler.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 12));
        ruler.PaintToBitmap(&image);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    ruler.Perform(WM_LBUTTONUP, 0, MAKELPARAM(kWidth - 20, 12));
    return median(times);
}

// Every layer drawn anew: the view scrolls between the repaints.
double fullRepaint(TKZMScaleSlider3& ruler)
{
    TBitmap image;
    std::vector<double> times;
    ruler.SetViewRange(0, kHour / 2);
    for (int i = 0; i < 40; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        ruler.Scrolling(i % 2 ? -1000 : 1000);
        ruler.PaintToBitmap(&image);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    ruler.ZoomFull();
    return median(times);
}

// The ruler's repaint during a thumb drag with 500 markers, plain and in a stored skin.
bool benchRuler()
{
    TKZMScaleSlider3 ruler(nullptr);
    ruler.SetBounds(0, 0, kWidth, 24);
    ruler.SetMaxPos(kHour);
    ruler.ZoomFull();
    ruler.SetSmallAreaSize(kHour / 4);
    ruler.SetBigAreaSize(kHour * 3 / 4);
    ruler.SetCriticalPos(kHour / 2);
    for (int i = 0; i < 500; ++i)
        ruler.Markers.AddMarker(kHour * i / 500 + 1000)->SetCaption("cue " + std::to_string(i));
    ruler.SetSelectPos(10);
    const double plain = thumbDragFrame(ruler);
    const double plainFull = fullRepaint(ruler);

    RegisterSystemSkinKinds();
    const StoredSkinBlob& blob = StoredSkinBlobs().front();
    TspCompressedStoredSkin stored;
    stored.SetData(std::string(reinterpret_cast<const char*>(blob.data), blob.size));
    TspSkinData skin;
    skin.LoadCompressedStoredSkin(stored);
    ruler.SetSkinData(&skin);
    ruler.SetSelectPos(10);
    const double skinned = thumbDragFrame(ruler);
    const double skinnedFull = fullRepaint(ruler);

    std::printf("ruler repaint during a thumb drag, 500 markers: plain %.2f ms, skinned %.2f ms (goal < 4 ms)\n", plain,
                skinned);
    ReportFigure("ruler thumb-drag repaint, 500 markers, plain (median)", Figure(plain, "ms", 2), "< 4 ms");
    ReportFigure("ruler thumb-drag repaint, 500 markers, skinned (median)", Figure(skinned, "ms", 2), "< 4 ms");
    std::printf("ruler repaint of every layer after a scroll, 500 markers: plain %.2f ms, skinned %.2f ms\n", plainFull,
                skinnedFull);
    ReportFigure("ruler repaint after a scroll, 500 markers, plain (median)", Figure(plainFull, "ms", 2), "-");
    ReportFigure("ruler repaint after a scroll, 500 markers, skinned (median)", Figure(skinnedFull, "ms", 2), "-");
    return plain < 4 && skinned < 4;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bool met = true;
    met = benchRuler() && met;
    return met ? 0 : 1;
}
