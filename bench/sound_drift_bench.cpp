// Ten minutes of sound whose clock runs 0.1 % fast, and 0.1 % slow, against the pictures (MP4,
// AAC at 44.1 kHz under a steady pilot tone), converted to FLV with MP3 at 44.1 kHz as the
// default profile does. Goals: the output's sound as long as the source's samples (within one
// sound frame of 600 s), and not one jump of the pilot's phase or dip of its level.
//
//   sound_drift_bench [seconds]   the clips last `seconds`, 600 by default
#include "bench/BenchFigure.h"

#include "bench/EngineConversion.h"

#include "platform/engine/CodecCatalogue.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/PilotTone.h"
#include "tests/support/media/TestClip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int32_t kFlv = kzm::kFileTypeFlv;
constexpr double kPilotHz = 440;
constexpr int kOutRate = 44100;

kzm::ConverterError convert(const std::string& source, const std::string& out)
{
    KZMVideoFormatValues video = kzm::videoDefaults(*kzm::videoCatalogue(kFlv).at(0));
    video.width = 160;
    video.height = 120;
    video.aspectX = 160;
    video.aspectY = 120;
    KZMAudioFormatValues audio = kzm::audioCatalogue(kFlv).at(0)->defaults;
    audio.sampleRate = kOutRate;
    audio.channels = 2;
    return ConvertWithEngine(source, out, kFlv, video, audio);
}

void measure(const char* name, double clockScale, double seconds)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe clip;
    clip.container = testmedia::Container::Mp4;
    clip.fpsNum = 5;
    clip.seconds = seconds;
    clip.pilotHz = kPilotHz;
    clip.toneHz = 1000;
    clip.toneFromSeconds = 1;
    clip.beepEverySecond = true;
    clip.soundClockScale = clockScale;
    const std::string source = dir.file("source.mp4");
    const std::string out = dir.file("out.flv");
    const std::string made = testmedia::makeClip(source, clip);
    const kzm::ConverterError rc = made.empty() ? convert(source, out) : kzm::kConvertInternal;
    const testmedia::PilotReading pilot = testmedia::readPilot(testmedia::decodeAudio(out), kPilotHz);
    const double frame = 1152.0 / kOutRate;
    const bool whole = rc == kzm::kConvertOk && std::fabs(pilot.seconds() - seconds) <= frame;
    ReportFigure(std::string("sound of ") + name + ": its length", Figure(pilot.seconds(), "s", 3),
                 GoalVerdict("within " + Figure(frame * 1000, "ms") + " of " + Figure(seconds, "s", 0), whole));
    const std::size_t faults = pilot.jumps.size() + pilot.dips.size();
    ReportFigure(std::string("sound of ") + name + ": jumps and dips", std::to_string(faults),
                 GoalVerdict("0", rc == kzm::kConvertOk && faults == 0));
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    measure("a clock 0.1 % fast", 0.999, seconds);
    measure("a clock 0.1 % slow", 1.001, seconds);
    return 0;
}
