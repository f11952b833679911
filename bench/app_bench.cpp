// The whole program: the time from start to the visible main window, a conversion started
// with the Start button against the ffmpeg command-line tool doing the same transcode (same
// codecs, bitrates, size and rate, all threads), and the time from Stop to the window ready
// again.
// Goals: the main window visible within 500 ms; the conversion within 10% of the tool; the
// window ready again within a second of a click on Stop. Each figure is printed with whether it
// met its goal; a run that fails misses it.
//
//   app_bench [seconds]        (clip length, 10 by default)
#include "BenchFigure.h"
#include "Programs.h"
#include "app/MainForm.h"
#include "app/StartUp.h"
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kProfile = "H.264 - medium (640 x 360)";
constexpr int kStartRuns = 5;
constexpr double kStartGoalMs = 500;
constexpr double kConversionGoalRatio = 1.10;
constexpr double kStopGoalMs = 1000;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The program's settings and the user's folders in a scratch folder, "AppPath" on the
// build tree's data folder.
void useScratchSettings(const testsupport::TempDir& dir)
{
    ::setenv("REELFORM_SETTINGS_DIR", dir.file("settings").c_str(), 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.file(".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.file(".local/share").c_str(), 1);
    KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).WriteString("AppPath", std::string(REELFORM_BUILD_DATA_DIR) + "/");
}

// Makes the windows and shows the main window; the time until it is on the screen.
double startToVisibleWindow(Clock::time_point start, const std::vector<std::string>& arguments = {})
{
    CreateProgramWindows(std::string(REELFORM_BUILD_DATA_DIR) + "/");
    frmMain->Arguments = arguments;
    frmMain->Show();
    pumpUntil([] { return IsWindowVisible(frmMain->Handle()); }, 10000);
    frmMain->Repaint();
    return msSince(start);
}

// The profile's transcode with the tool: H.264 900 kbit/s at 640 x 360, AAC 128 kbit/s
// at 44.1 kHz stereo, the source's 25 frames per second.
std::vector<std::string> cliCommand(const std::string& source, const std::string& out)
{
    return {"ffmpeg",  "-nostdin", "-loglevel", "error",    "-y",      "-i",   source,   "-map",
            "0:v:0",   "-map",     "0:a:0",     "-c:v",     "libx264", "-b:v", "900000", "-s",
            "640x360", "-r",       "25",        "-pix_fmt", "yuv420p", "-c:a", "aac",    "-b:a",
            "128000",  "-ar",      "44100",     "-ac",      "2",       "-f",   "flv",    out};
}

struct ProgramTimes {
    double conversion = -1; // the Start button to the converter's end
    double total = -1;      // the Start button to the window ready again (finished dialog answered)
};

// The main window on the clip, the benchmark's profile chosen, every question answered Yes.
TfrmMain& openWithProfile(const std::string& clip)
{
    startToVisibleWindow(Clock::now(), {"-th:2", clip});
    TfrmMain& window = *frmMain;
    window.AskUser = [](const std::string&, int, TMsgDlgButtons, tagTKZMMsgDlgParams*) { return mrYes; };
    pumpUntil([&] { return !window.StartTimer->Enabled(); }, 10000);
    TStrings* profiles = window.cmbFormatProfile->Items();
    for (int i = 0; i < profiles->Count(); ++i)
        if ((*profiles)[i] == kProfile)
            window.SetItemIndexSilently(window.cmbFormatProfile, i, true);
    return window;
}

// A click on the Start button, which reads Stop while converting; the time of the click.
Clock::time_point clickStart(TfrmMain& window)
{
    TspSkinButton* start = window.btnStartConvert;
    const TPoint centre(start->Width() / 2, start->Height() / 2);
    const TPoint screen = start->ClientToScreen(centre);
    SetCursorPos(screen.x, screen.y);
    const Clock::time_point clicked = Clock::now();
    start->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    start->Perform(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    return clicked;
}

// One conversion through the main window, from a click on the Start button.
ProgramTimes convertThroughProgram(const std::string& clip)
{
    TfrmMain& window = openWithProfile(clip);
    ProgramTimes times;
    const Clock::time_point clicked = clickStart(window);
    if (window.ConversionState() == TfrmMain::csConverting &&
        pumpUntil([&] { return window.ConversionState() != TfrmMain::csConverting; }, 600000)) {
        times.conversion = msSince(clicked) / 1000;
        if (pumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }, 60000))
            times.total = msSince(clicked) / 1000;
    }
    window.Close();
    DestroyProgramWindows();
    return times;
}

// A conversion stopped with the button a tenth of the way in: the time from the click on Stop
// to the window ready for the next one (its half-second pause on the progress included); -1
// when it does not get there (a run that missed its goal).
double stopThroughProgram(const std::string& clip)
{
    TfrmMain& window = openWithProfile(clip);
    double ms = -1;
    clickStart(window);
    if (pumpUntil([&] { return window.btnStartConvert->Enabled() && window.LastProgress() >= 1000; }, 600000)) {
        const Clock::time_point clicked = clickStart(window);
        if (pumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }, 60000))
            ms = msSince(clicked);
    }
    window.Close();
    DestroyProgramWindows();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point processStart = Clock::now();
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const double clipSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    testsupport::TempDir dir;
    useScratchSettings(dir);
    QApplication qt(argc, argv);
    Application->Title = kApplicationTitle;

    // Start-up: the first run pays for loading the skins and fonts; the others show the rest.
    std::vector<double> starts{startToVisibleWindow(processStart)};
    frmMain->Close();
    DestroyProgramWindows();
    for (int i = 1; i < kStartRuns; ++i) {
        starts.push_back(startToVisibleWindow(Clock::now()));
        frmMain->Close();
        DestroyProgramWindows();
    }
    std::printf("start to visible main window (ms):");
    for (double ms : starts)
        std::printf(" %.1f", ms);
    std::printf("\n");
    ReportFigure("program start to visible main window, first", Figure(starts.front(), "ms"),
                 GoalVerdict("< 500 ms", starts.front() < kStartGoalMs));
    std::sort(starts.begin() + 1, starts.end());
    const double again = starts[starts.size() / 2];
    ReportFigure("program start to visible main window, again", Figure(again, "ms"),
                 GoalVerdict("< 500 ms", again < kStartGoalMs));

    testmedia::ClipRecipe recipe;
    recipe.width = 854;
    recipe.height = 480;
    recipe.seconds = clipSeconds;
    recipe.videoBitrate = 3000000;
    const std::string clip = dir.file("clip.mp4");
    const std::string made = testmedia::makeClip(clip, recipe);
    if (!made.empty()) {
        std::printf("cannot make the clip: %s\n", made.c_str());
        return 1;
    }
    ProgramTimes best;
    for (int run = 0; run < 2; ++run) {
        const ProgramTimes times = convertThroughProgram(clip);
        if (times.conversion < 0) {
            std::printf("the conversion through the program failed\n");
            return 1;
        }
        if (best.conversion < 0 || times.conversion < best.conversion)
            best = times;
    }
    double tool = -1;
    if (programs::run({"ffmpeg", "-loglevel", "quiet", "-version"}) == 0)
        for (int run = 0; run < 2; ++run) {
            const Clock::time_point start = Clock::now();
            if (programs::run(cliCommand(clip, dir.file("tool.flv"))) != 0)
                break;
            const double t = msSince(start) / 1000;
            tool = tool < 0 ? t : std::min(tool, t);
        }
    std::printf("%.0f s 480p clip, %s: program %.3f s (%.3f s until ready again), ffmpeg %.3f s\n", clipSeconds,
                kProfile, best.conversion, best.total, tool);
    // Without the tool there is nothing to compare with: the goal is not shown to be met.
    const double ratio = tool > 0 ? best.conversion / tool : -1;
    ReportFigure("conversion through the program (480p to H.264 360p)", Figure(best.conversion, "s", 2),
                 GoalVerdict("within 10% of ffmpeg", ratio >= 0 && ratio <= kConversionGoalRatio), ratio);
    ReportFigure("program ready again after the conversion",
                 best.total < 0 ? std::string("missed: never ready") : Figure(best.total, "s", 2), "-");

    // A run that never got the window ready is a missed goal, not a time of its own.
    constexpr int kStopRuns = 3;
    std::vector<double> stops;
    std::printf("Stop to the window ready again:");
    for (int run = 0; run < kStopRuns; ++run) {
        const double ms = stopThroughProgram(clip);
        if (ms < 0) {
            std::printf(" never ready");
            continue;
        }
        std::printf(" %.1f ms", ms);
        stops.push_back(ms);
    }
    std::printf("\n");
    const int missed = kStopRuns - static_cast<int>(stops.size());
    ReportFigure("Stop to the window ready again",
                 missed > 0
                     ? "missed: " + std::to_string(missed) + " of " + std::to_string(kStopRuns) + " runs never ready"
                     : Figure(BenchMedian(stops), "ms"),
                 GoalVerdict("< 1000 ms", missed == 0 && BenchMedian(stops) < kStopGoalMs));
    return 0;
}
