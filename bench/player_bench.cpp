// The player control on generated clips (a plain program; measured and printed, not
// asserted):
// - seek to shown frame: Seek of random times of a 1080p H.264 clip while paused, until
//   the frame shows (goal: median under 80 ms, 95th percentile under 200 ms);
// - playback of a 720p 30 fps clip with sound: frames shown against the source's frames
//   (goal: under 1 % dropped) and the processor time spent (goal: under 150 % of one
//   core); without an audio output the system clock paces the picture.
// For reference, the ffmpeg tool's decode-only time of each clip.
//
//   player_bench [seeks]        (60 by default)
#include "bench/BenchFigure.h"
#include "platform/engine/PlayerCtrl.h"
#include "platform/engine/VideoFile3.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <QApplication>
#include <QEventLoop>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

// The process environment, passed to posix_spawnp so the ffmpeg tool inherits it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User plus system processor time in milliseconds, e.g. 1 s and 500,000 us of user time with no
// system time gives 1500 ms.
double cpuMs(const rusage& usage)
{
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuMs(usage);
}

// ok is set only when the tool exited with status 0; both times stay 0 when spawning or waiting
// fails.
struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
};

// The ffmpeg tool decoding the clip to nothing: its wall and processor time.
Run ffmpegDecode(const std::string& clip)
{
    // "-f null -" decodes every frame and writes nothing, and -nostdin keeps the tool from reading
    // the terminal.
    const std::vector<std::string> args{"ffmpeg", "-v", "error", "-nostdin", "-i", clip, "-f", "null", "-"};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 fills in the child's own resource usage, so cpuMs is the tool's processor time and not
    // this program's.
    if (wait4(pid, &status, 0, &usage) < 0)
        return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wallMs = msSince(start);
    run.cpuMs = cpuMs(usage);
    return run;
}

// gop is the key-frame interval in frames: seekBench passes 50 at 25 fps, a key frame every 2 s.
// Prints the error and returns false when the clip cannot be made.
bool makeClip(const std::string& path, int width, int height, int fps, double seconds, int gop, bool audio)
{
    testmedia::ClipRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.fpsNum = fps;
    recipe.seconds = seconds;
    recipe.gopFrames = gop;
    recipe.audio = audio;
    std::printf("making a %dx%d H.264 clip of %.0f s at %d fps ...\n", width, height, seconds, fps);
    const std::string error = testmedia::makeClip(path, recipe);
    if (!error.empty())
        std::fprintf(stderr, "cannot make the clip: %s\n", error.c_str());
    return error.empty();
}

// The frame's timestamp, or -1 when the frame does not expose IKZMUncompressedVideoFrame.
double frameTime(IUnknown* frame)
{
    double t = -1;
    if (auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(KZMComPtr<IUnknown>(frame)))
        f->get_Timestamp(&t);
    return t;
}

// A player that notes each frame it paints.
class CountingPlayer : public TCVideoFilePlayerCtrl {
public:
    using TCVideoFilePlayerCtrl::TCVideoFilePlayerCtrl;
    // Timestamps kept as a set, so repeated paints of one frame count once; its size is the number
    // of distinct frames shown.
    std::set<double> painted;

protected:
    void Paint() override
    {
        TCVideoFilePlayerCtrl::Paint();
        if (ShownFrame())
            painted.insert(frameTime(ShownFrame().get()));
    }
};

// Opens the clip in a new reader, hands the reader to the player, then pumps messages until the
// player reports paused, up to 10 s; returns false on any failure or on timeout.
bool load(TCVideoFilePlayerCtrl& player, KZMComPtr<IVideoFile3>& reader, const std::string& clip)
{
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)) || reader->OpenFile(clip) != S_OK ||
        !player.SetVideoFileTemplate(reader.get())) {
        std::fprintf(stderr, "cannot load %s\n", clip.c_str());
        return false;
    }
    const auto start = Clock::now();
    while (player.State() != kzmPlayerPaused && msSince(start) < 10000)
        Application->ProcessMessages();
    return player.State() == kzmPlayerPaused;
}

Run printReference(const std::string& clip, int frames)
{
    const Run tool = ffmpegDecode(clip);
    if (!tool.ok)
        std::printf("  reference: the ffmpeg tool did not run\n");
    else
        std::printf("  reference, ffmpeg decode only: %.0f ms wall, %.0f ms processor (%.2f ms per frame)\n",
                    tool.wallMs, tool.cpuMs, tool.wallMs / frames);
    return tool;
}

bool seekBench(const std::string& dir, int seeks)
{
    const std::string clip = dir + "/clip1080.mp4";
    if (!makeClip(clip, 1920, 1080, 25, 10.0, 50, false))
        return false;
    TCVideoFilePlayerCtrl player(nullptr);
    player.SetSoundEnabled(false);
    KZMComPtr<IVideoFile3> reader;
    if (!load(player, reader, clip))
        return false;
    // A fixed seed, so every run seeks the same sequence of times.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> when(0.0, player.Duration());
    std::vector<double> ms;
    for (int i = 0; i < seeks; ++i) {
        const KZMComPtr<IUnknown> before = player.ShownFrame();
        const auto start = Clock::now();
        player.Seek(when(random));
        // Waits until the shown frame object changes; a seek that shows nothing new within 10 s is
        // recorded as about 10000 ms.
        while (player.ShownFrame() == before && msSince(start) < 10000)
            Application->ProcessMessages();
        ms.push_back(msSince(start));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("seek to shown frame, 1080p H.264 (a key frame every 2 s), %d random times:\n", seeks);
    std::printf("  median %.1f ms, 95th percentile %.1f ms, slowest %.1f ms (goals: median < 80 ms, 95th < 200 ms)\n",
                ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back());
    // 250 frames: 10 s at 25 fps.
    printReference(clip, 250);
    ReportFigure("player seek to shown frame, 1080p, median", Figure(ms[ms.size() / 2], "ms"), "< 80 ms");
    ReportFigure("player seek to shown frame, 1080p, 95th percentile",
                 Figure(ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], "ms"), "< 200 ms");
    return true;
}

bool playbackBench(const std::string& dir)
{
    constexpr int kFps = 30;
    constexpr double kSeconds = 10.0;
    const std::string clip = dir + "/clip720.mp4";
    if (!makeClip(clip, 1280, 720, kFps, kSeconds, 0, true))
        return false;
    TForm form(nullptr); // shown: each frame is painted as on screen
    form.SetClientSize(1280, 720);
    CountingPlayer player(&form);
    player.SetParent(&form);
    player.SetAlign(alClient);
    form.Show();
    KZMComPtr<IVideoFile3> reader;
    if (!load(player, reader, clip))
        return false;
    // The local loop runs until OnPlayStop quits it, so the wall time spans the whole playback.
    QEventLoop loop;
    player.OnPlayStop = [&](TObject*) { loop.quit(); };
    const double cpuBefore = processCpuMs();
    const auto start = Clock::now();
    player.Play();
    loop.exec();
    const double wall = msSince(start);
    const double cpu = processCpuMs() - cpuBefore;
    // 300 source frames; max turns a count of more shown than source frames into 0 dropped.
    const int frames = int(kSeconds * kFps);
    const int shown = int(player.painted.size());
    std::printf("playback, 720p H.264 at %d fps with AAC sound, %.0f s:\n", kFps, kSeconds);
    std::printf("  %d of %d frames shown (%.2f %% dropped; goal < 1 %%) in %.0f ms\n", shown, frames,
                100.0 * std::max(0, frames - shown) / frames, wall);
    // Processor time over wall time, e.g. 15,000 ms of processor in 10,000 ms is 150 %, one and a
    // half cores busy.
    std::printf("  processor %.0f ms: %.0f %% of one core (goal < 150 %%)\n", cpu, 100.0 * cpu / wall);
    const Run tool = printReference(clip, frames);
    ReportFigure("player 720p 30 fps, frames dropped", Figure(100.0 * std::max(0, frames - shown) / frames, "%", 2),
                 "< 1 %");
    // The extra value is the player's processor time over the tool's decode-only processor time,
    // or -1 when the tool failed or reported none.
    ReportFigure("player 720p 30 fps, processor (ratio: to ffmpeg decoding)",
                 Figure(100.0 * cpu / wall, "% of a core", 0), "< 150 %",
                 tool.ok && tool.cpuMs > 0 ? cpu / tool.cpuMs : -1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is chosen only when no platform is set at all.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The optional first argument is the seek count; atoi gives 0 for non-numbers and max raises
    // that to 1.
    const int seeks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    testsupport::TempDir dir;
    // The && skips playback when the seek part fails; both clips are written into the one
    // temporary folder.
    const bool ok = seekBench(dir.path(), seeks) && playbackBench(dir.path());
    return ok ? 0 : 1;
}
