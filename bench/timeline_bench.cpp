// The timeline controls at 1600 x 900 pixels over one hour in milliseconds: 1,000 lines in
// 50 groups, 20 selections a line, a 50-point Bezier envelope on every fifth selection.
// Goals: building it all in one update under 1 s, a ruler zoom step (the rows in view
// placed again and rendered, the others when reached) under 33 ms, a vertical scroll step
// from the cached images under 8 ms, a mouse-move frame while a selection is dragged
// across lines under 16 ms, and the ruler's repaint during a thumb drag with 500 markers
// under 4 ms. A plain program that prints its numbers.
#include "bench/BenchFigure.h"
#include "bench/TimelineScene.h"

#include "controls/timeline/ScaleSlider.h"
#include "platform/skin/SkinScrollBar.h"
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

constexpr int kWidth = kTimelineWidth;
constexpr double kHour = kTimelineHour;
constexpr int kGroups = 50;
constexpr int kLinesPerGroup = 20;
constexpr int kSelectionsPerLine = 20;
constexpr int kEnvelopePoints = 50;

using Scene = TimelineScene;

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Every row, selection and envelope added inside one update, then the first picture.
double buildInOneUpdate(Scene& scene)
{
    const auto begin = std::chrono::steady_clock::now();
    scene.Build(kGroups, kLinesPerGroup, kSelectionsPerLine, kEnvelopePoints);
    scene.PaintLines();
    return millisecondsSince(begin);
}

// The vertical bar moves by its small step: the rows move and are copied from their
// cached images.
double scrollStep(Scene& scene)
{
    TspSkinScrollBar* bar = scene.timeline->VScrollBar();
    scene.PaintLines();
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        bar->SetPosition(bar->Position() + bar->SmallChange);
        scene.PaintLines();
        times.push_back(millisecondsSince(begin));
    }
    bar->SetPosition(0);
    return BenchMedian(times);
}

// A selection pressed in the middle of its body and dragged down and right across lines,
// the lines area painted after every mouse move.
double selectionDragFrame(Scene& scene)
{
    TKZMLineContainer3* lines = scene.timeline->Container();
    scene.PaintLines();
    TKZMLine3* line = scene.timeline->GetLines(1);
    TKZMSelection3* selection = line->GetSelection(2);
    const double middle = (selection->StartPos() + selection->EndPos()) / 2;
    int x = lines->HeadWidth() + static_cast<int>(scene.timeline->GetParentParametr(ipPosToPixel, middle));
    int y = (line->DrawRect().top + line->DrawRect().bottom) / 2;
    lines->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        x += 3;
        y += 4;
        const auto begin = std::chrono::steady_clock::now();
        lines->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        scene.PaintLines();
        times.push_back(millisecondsSince(begin));
    }
    lines->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return BenchMedian(times);
}

bool benchTimeline()
{
    Scene scene;
    const double build = buildInOneUpdate(scene);
    const double zoom = scene.ZoomStep();
    const double scroll = scrollStep(scene);
    const double drag = selectionDragFrame(scene);
    std::printf("timeline, 1000 lines in 50 groups, 20 selections a line: build %.1f ms (goal < 1000 ms), zoom step "
                "%.2f ms (< 33 ms), scroll step %.2f ms (< 8 ms), selection drag frame %.2f ms (< 16 ms)\n",
                build, zoom, scroll, drag);
    ReportFigure("timeline build in one update, 1000 lines, 20000 selections", Figure(build, "ms"), "< 1000 ms");
    ReportFigure("timeline ruler zoom step (median)", Figure(zoom, "ms", 2), "< 33 ms");
    ReportFigure("timeline vertical scroll step (median)", Figure(scroll, "ms", 2), "< 8 ms");
    ReportFigure("timeline mouse-move frame during a selection drag (median)", Figure(drag, "ms", 2), "< 16 ms");
    return build < 1000 && zoom < 33 && scroll < 8 && drag < 16;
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
    return BenchMedian(times);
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
    return BenchMedian(times);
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
    met = benchTimeline() && met;
    met = benchRuler() && met;
    return met ? 0 : 1;
}
