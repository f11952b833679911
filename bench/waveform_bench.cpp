// The waveform source and container over a generated sound of an hour (44.1 kHz stereo; the
// length in minutes may be given): the extremes' build of a WAV file (goal under 3 s) and of
// an MP3 file against decoding it alone (goal at most 1.2 times), and a full repaint of a
// 1920 x 400 waveform container with the waveform and the result rebuilt (goal under 16 ms).
// A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/audio/WaveformContainer.h"
#include "platform/engine/AudioFile3.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Opens the file and handles messages until its extremes are ready; seconds, or -1.
double buildSeconds(TAudioEditor5& editor, const std::string& path)
{
    const auto start = Clock::now();
    if (editor.OpenFile(path) != S_OK)
        return -1;
    while (!editor.Ready()) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return secondsSince(start);
}

// Decoding alone, through the audio-file reader; seconds.
double decodeSeconds(const std::string& path)
{
    KZMComPtr<IAudioFile3> reader;
    KZMCreateInstance("CAudioFile3", reader);
    const auto start = Clock::now();
    reader->OpenFile(path);
    KZMSampleArray block;
    while (reader->ReadFile(1 << 20, &block) == S_OK && !block.empty()) {
    }
    return secondsSince(start);
}

class BenchContainer : public TKZMWaveformContainer {
public:
    using TKZMWaveformContainer::ChangeInternalArea;
    using TKZMWaveformContainer::TKZMWaveformContainer;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const double minutes = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 60.0;
    testsupport::TempDir dir;

    testmedia::ClipRecipe recipe;
    recipe.video = false;
    recipe.seconds = minutes * 60;
    recipe.container = testmedia::Container::Wav;
    const std::string wav = dir.file("long.wav");
    const std::string mp3 = dir.file("long.mp3");
    if (!testmedia::makeClip(wav, recipe).empty())
        return 1;
    recipe.container = testmedia::Container::Mp3;
    if (!testmedia::makeClip(mp3, recipe).empty())
        return 1;
    const std::string length = Figure(minutes, "min", 0);

    TAudioEditor5 editor(nullptr);
    const double wavBuild = buildSeconds(editor, wav);
    ReportFigure("Waveform extremes of a " + length + " 44.1 kHz stereo WAV", Figure(wavBuild, "s", 2), "< 3 s");
    const double mp3Build = buildSeconds(editor, mp3);
    const double mp3Decode = decodeSeconds(mp3);
    ReportFigure("Waveform extremes of a " + length + " MP3, against decoding alone", Figure(mp3Build, "s", 2),
                 "<= 1.2 x decoding", mp3Build / mp3Decode);

    buildSeconds(editor, wav);
    BenchContainer container(nullptr);
    container.SetBounds(0, 0, 1920, 400);
    container.SetLeftScaleVisible(true);
    container.SetBottomScaleVisible(true);
    container.SetScaleXStyle(1);
    container.SetAudioEditor(&editor);
    container.SetShowWaveForm(sdwfTransparent);
    container.SetShowResultWaveForm(sdwfBack);
    container.AddPoint(container.MaxScaleXValue() / 2, 0.8, false);
    TBitmap bitmap;
    std::vector<double> times;
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        container.ChangeInternalArea(2);
        container.PaintToBitmap(&bitmap);
        times.push_back(secondsSince(start) * 1000);
    }
    std::sort(times.begin(), times.end());
    ReportFigure("Waveform container repaint, 1920x400, waveform and result rebuilt", Figure(times[15], "ms", 2),
                 "< 16 ms");
    container.SetAudioEditor(nullptr);
    return 0;
}
