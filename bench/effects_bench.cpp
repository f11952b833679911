// The preview list views' hover tick: one text preview and one transition rendered by the
// engine at 128 x 96 and turned into a bitmap, as the views do every 15 ms. Goal: under
// 10 ms each. A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/audio/Mediautils.h"
#include "controls/lists/TextPreviewScript.h"
#include "platform/engine/ImageTransforms.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The size the preview list views render at; the pictures and the preview script both use it, so
// the two match.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// Builds a kWidth x kHeight picture of 4 bytes per pixel: the first byte grows with x, the second
// with y, the third is the shift and the fourth is 255. The uint8 casts wrap, so with shift 128
// the pixel at x = 127 gets (254 + 128) mod 256 = 126.
KZMComPtr<IUnknown> gradientPicture(int shift)
{
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &bytes[(std::size_t(y) * kWidth + x) * 4];
            p[0] = std::uint8_t(x * 2 + shift);
            p[1] = std::uint8_t(y * 2);
            p[2] = std::uint8_t(shift);
            p[3] = 255;
        }
    KZMComPtr<IUnknown> frame;
    ZQ3::ByteArrayToVideoData(bytes.data(), kWidth, kHeight, frame, true);
    return frame;
}

// The median time of one render at each step of a hover animation.
double medianRender(IImageTransforms* engine, const std::string& script, double from, double to)
{
    // Each timed step covers SetTime, Transform, GetResult and the conversion to a bitmap; SetXml
    // runs once before the loop and is not timed.
    VARIANT_BOOL ok = VARIANT_FALSE;
    engine->SetXml(script, &ok);
    std::vector<double> times;
    // One render per whole time unit from 'from' to 'to' inclusive, so 'from' must not exceed 'to'
    // or times stays empty; -20 to 120 gives 141 renders.
    for (double time = from; time <= to; time += 1.0) {
        const auto start = std::chrono::steady_clock::now();
        engine->SetTime(time);
        engine->Transform(&ok);
        KZMVariant result;
        engine->GetResult(0, &result);
        std::unique_ptr<TBitmap> bitmap;
        ZQ3::VideoDataToBitmap(result.unknown(), bitmap);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The middle element after sorting: for 141 times that is index 70, and for an even count the
    // upper of the two middle values.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment; otherwise the offscreen
    // one lets the program run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    KZMComPtr<IImageTransforms> engine;
    KZMCreateInstance("ImageTransforms", engine);
    const KZMComPtr<IUnknown> first = gradientPicture(0);
    const KZMComPtr<IUnknown> second = gradientPicture(128);

    engine->SetSource(0, KZMVariant::fromUnknown(first.get()));
    TextListView::PreviewText preview;
    preview.pictureWidth = kWidth;
    preview.pictureHeight = kHeight;
    const std::string textScript = TextListView::BuildPreviewScript(Text::Settings(), preview);
    // A single render at time 40, since 'from' equals 'to'; its time is thrown away so the first
    // font loading stays out of the figure below.
    medianRender(engine.get(), textScript, 40, 40); // warm the fonts
    const double text = medianRender(engine.get(), textScript, -20, 120);
    ReportFigure("text preview render, 128 x 96", Figure(text, "ms", 2), "< 10 ms");

    engine->SetSource(1, KZMVariant::fromUnknown(first.get()));
    engine->SetSource(2, KZMVariant::fromUnknown(second.get()));
    const std::string composeScript =
        R"(<transforms><ImageCompose-Render effectid="301" tileswidth="8" tilesheight="6"> )"
        R"(<timeline type="1" begin="0" end="80" fadein="60" fadeout="0" completeness="1.0" />)"
        R"(</ImageCompose-Render></transforms>)";
    // 101 steps from -10 to 90, so the stretches before the timeline's begin of 0 and after its
    // end of 80 are timed as well.
    const double transition = medianRender(engine.get(), composeScript, -10, 90);
    ReportFigure("transition render, 128 x 96", Figure(transition, "ms", 2), "< 10 ms");
    return 0;
}
