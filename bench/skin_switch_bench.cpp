// Switching between two stored skins with a main window's worth of skinned controls
// open: the load, every control's lookup of its entry and a repaint of each into its
// bitmap. Goal: under 100 ms per switch. A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "ui/SkinDataModule.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The skin module reads its settings; keep it away from the user's.
    const auto settings = std::filesystem::temp_directory_path() / "reelform-skin-bench";
    std::filesystem::create_directories(settings);
    setenv("REELFORM_SETTINGS_DIR", settings.c_str(), 1);
    QApplication app(argc, argv);

    TSkinData module(nullptr);
    TComponent owner(nullptr);
    std::vector<TspSkinControl*> controls;
    constexpr int kControls = 80;
    for (int i = 0; i < kControls; ++i) {
        TspSkinControl* control = nullptr;
        switch (i % 5) {
        case 0: control = new TspSkinButton(&owner); break;
        case 1: control = new TspSkinPanel(&owner); break;
        case 2: control = new TspSkinCheckRadioBox(&owner); break;
        case 3: control = new TspSkinGauge(&owner); break;
        default: control = new TspSkinStdLabel(&owner); break;
        }
        control->SetCaption("Control " + std::to_string(i));
        control->SetSkinData(&module.GlobalSkinData);
        controls.push_back(control);
    }

    constexpr int kSwitches = 20;
    std::vector<double> times;
    TBitmap image;
    for (int i = 0; i < kSwitches; ++i) {
        const auto start = std::chrono::steady_clock::now();
        module.GlobalSkinData.SetCompressedSkinIndex(i % 2 ? 4 : 7);
        for (TspSkinControl* control : controls)
            control->PaintToBitmap(&image);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("skin switch with %d controls: mean %.1f ms, median %.1f ms, max %.1f ms (goal < 100 ms)\n", kControls,
                sum / times.size(), times[times.size() / 2], times.back());
    ReportFigure("skin switch, " + std::to_string(kControls) + " controls (median)",
                 Figure(times[times.size() / 2], "ms"), "< 100 ms");
    std::filesystem::remove_all(settings);
    return times[times.size() / 2] < 100 ? 0 : 1;
}
