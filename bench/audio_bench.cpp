// The sound side of the audio players: the time of one ReadAudio(1000) block, which runs on
// the user-interface thread while a player plays, for MP3, AAC, FLAC and WMA at 44.1 kHz
// stereo (goal: median under 5 ms); and the user-interface thread's busy share while a
// player plays a 10 s file in real time on the null output (goal: under 2 %).
#include "bench/BenchFigure.h"

#include "controls/audio/AudioPlayer4.h"
#include "platform/engine/SoundDevice.h"
#include "platform/engine/VideoFile3.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

bool makeSound(const std::string& path, testmedia::Container container, double seconds)
{
    testmedia::ClipRecipe recipe;
    recipe.container = container;
    recipe.video = false;
    recipe.seconds = seconds;
    recipe.audioBitrate = container == testmedia::Container::Flac ? 0 : 128000;
    const std::string error = testmedia::makeClip(path, recipe);
    if (!error.empty())
        std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), error.c_str());
    return error.empty();
}

// Median time of ReadAudio(1000) over the file's blocks (read twice over).
double medianBlockMs(const std::string& path)
{
    KZMComPtr<IVideoFile3> reader;
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)))
        return -1;
    reader->SetAdditionalParam("SoundOnly", KZMVariant::fromBool(true));
    if (reader->OpenFile(path) != S_OK)
        return -1;
    std::vector<double> ms;
    for (int pass = 0; pass < 2; ++pass) {
        reader->Seek(0.0);
        for (;;) {
            const auto start = Clock::now();
            KZMComPtr<IUnknown> block;
            if (reader->ReadAudio(1000.0, block.put()) != S_OK)
                break;
            ms.push_back(msSince(start));
        }
    }
    if (ms.empty())
        return -1;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    testsupport::TempDir dir;
    const std::pair<const char*, testmedia::Container> formats[] = {{"mp3", testmedia::Container::Mp3},
                                                                    {"m4a", testmedia::Container::M4a},
                                                                    {"flac", testmedia::Container::Flac},
                                                                    {"wma", testmedia::Container::Wma}};
    for (const auto& [name, container] : formats) {
        const std::string path = dir.file(std::string("tone30.") + name);
        if (!makeSound(path, container, 30.0))
            return 1;
        const double median = medianBlockMs(path);
        std::printf("ReadAudio(1000), %s 44.1 kHz stereo: median %.2f ms (goal < 5 ms)\n", name, median);
        ReportFigure(std::string("ReadAudio(1000) block, ") + name + " (median)", Figure(median, "ms", 2), "< 5 ms");
    }

    // Real-time playback on the null output (the steady clock), as on a machine without a device.
    KZMSetSoundDeviceFactory([](const KZMPcmFormat& wanted) {
        return KZMNewNullSoundDevice(
            wanted, [] { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); });
    });
    const std::string path = dir.file("tone10.mp3");
    if (!makeSound(path, testmedia::Container::Mp3, 10.0))
        return 1;
    TKZMAudioPlayer4 player(nullptr);
    bool ended = false, ready = false;
    player.OnPlayerInitialized = [&](TObject*) { ready = true; };
    player.OnEndPlay = [&](TObject*) { ended = true; };
    if (!player.OpenFile(path))
        return 1;
    while (!ready) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    if (!player.Play())
        return 1;
    // Sleeps until the player's timers and messages wake the thread, as a message loop does.
    while (!ended && msSince(start) < 15000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double wall = msSince(start);
    // Only the thread's processor time counts, not its waits.
    const double busy = (threadCpuMs() - cpuStart) / wall * 100.0;
    std::printf("playing 10 s of MP3 on the null output: %.0f ms, user-interface thread busy %.2f %% (goal < 2 %%)\n",
                wall, busy);
    ReportFigure("user-interface thread busy while playing 10 s", Figure(busy, "%", 2), "< 2 %");
    KZMSetSoundDeviceFactory({});
    return ended ? 0 : 1;
}
