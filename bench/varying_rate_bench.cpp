// Sources whose rate varies, converted "Same as source" to FLV (every picture kept once at its
// own time), against the ffmpeg command-line tool keeping each picture's time the same way, at
// the same bitrate: a screen recording at 5 pictures a second that bursts to 30 for 3 s, and a
// phone's 24 a second with 5 s at 30, both with detail that changes in every picture, in
// Matroska (a clock of whole milliseconds). Goals: every source picture once; an SSIM against
// the source (picture by picture) at most 0.002 below the tool's; a bitrate within 10 % of the
// tool's.
//
//   varying_rate_bench
#include "bench/BenchFigure.h"
#include "bench/DetailClips.h"
#include "bench/EngineConversion.h"
#include "bench/Programs.h"

#include "platform/engine/CodecCatalogue.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFlv = kzm::kFileTypeFlv;
constexpr double kSeconds = 20;
constexpr int kVideoBitrate = 700000;

struct Source {
    const char* what;
    const char* keep; // the select filter's expression: which of 30 pictures a second stay
};

const Source kSources[] = {
    {"screen recording at 5 a second, 30 from 8 to 11 s", "if(between(t,8,11),1,not(mod(n,6)))"},
    {"phone at 24 a second, 30 from 5 to 10 s", "if(between(t,5,10),1,lt(mod(n,5),4))"},
};

struct Encoder {
    const char* what;
    int catalogueIndex; // in the FLV video catalogue
    const char* cli;
};

const Encoder kEncoders[] = {{"H.264", 1, "libx264"}, {"Sorenson", 0, "flv"}};

// A living pattern under grain at 30 a second, thinned to the source's pictures (each keeping
// its own time), with a tone.
bool makeSource(const Source& s, const std::string& path, std::string& error)
{
    return programs::runCapturing(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
         "life=size=640x360:mold=10:rate=30:ratio=0.1:seed=7:death_color=#C83232:life_color=#00ff00:mold_color=#1234ff",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-filter_complex",
         std::string("[0:v]noise=alls=12:allf=t:all_seed=7,select='") + s.keep + "',format=yuv420p[v]", "-map", "[v]",
         "-map", "1:a", "-fps_mode", "vfr", "-c:v", "libx264", "-crf", "14", "-preset", "veryfast", "-threads:v", "1",
         "-c:a", "aac", "-t", std::to_string(kSeconds), path},
        error);
}

kzm::ConverterError convertWithEngine(const std::string& source, const std::string& out, const Encoder& e)
{
    KZMVideoFormatValues video = kzm::videoDefaults(*kzm::videoCatalogue(kFlv).at(std::size_t(e.catalogueIndex)));
    video.width = 0;
    video.height = 0;
    video.frameRate = 0;
    video.bitrate = kVideoBitrate;
    KZMAudioFormatValues audio = kzm::audioCatalogue(kFlv).at(0)->defaults;
    return ConvertWithEngine(source, out, kFlv, video, audio);
}

bool convertWithTool(const std::string& source, const std::string& out, const Encoder& e)
{
    return programs::run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-map", "0:v:0", "-map",
                          "0:a:0", "-c:v", e.cli, "-b:v", std::to_string(kVideoBitrate), "-pix_fmt", "yuv420p",
                          "-fps_mode", "passthrough", "-c:a", "libmp3lame", "-ar", "44100", "-f", "flv", out}) == 0;
}

void compare(const Source& s, const Encoder& e, const std::string& source, const testsupport::TempDir& dir)
{
    const std::string engineOut = dir.file("engine.flv");
    const std::string toolOut = dir.file("tool.flv");
    const bool engineDone = convertWithEngine(source, engineOut, e) == kzm::kConvertOk;
    const bool toolDone = convertWithTool(source, toolOut, e);
    const std::string what = std::string(s.what) + ", " + e.what + ": ";
    const int pictures = detailclips::pictureCount(source);
    const int converted = engineDone ? detailclips::pictureCount(engineOut) : -1;
    ReportFigure(what + "pictures", std::to_string(converted) + " of " + std::to_string(pictures),
                 GoalVerdict("every picture once", converted == pictures));
    const double engineSsim = engineDone ? detailclips::ssimAgainst(engineOut, source) : -1;
    const double toolSsim = toolDone ? detailclips::ssimAgainst(toolOut, source) : -1;
    char ssimText[64];
    std::snprintf(ssimText, sizeof ssimText, "%.4f (ffmpeg %.4f)", engineSsim, toolSsim);
    ReportFigure(what + "SSIM", ssimText,
                 GoalVerdict("at most 0.002 below ffmpeg", engineSsim >= 0 && engineSsim >= toolSsim - 0.002));
    const double engineRate = detailclips::megabitsOf(engineOut, kSeconds);
    const double toolRate = detailclips::megabitsOf(toolOut, kSeconds);
    char rateText[64];
    std::snprintf(rateText, sizeof rateText, "%.3f Mbit/s (ffmpeg %.3f)", engineRate, toolRate);
    ReportFigure(what + "bitrate", rateText,
                 GoalVerdict("within 10 % of ffmpeg", toolRate > 0 && engineRate > 0.9 * toolRate &&
                                                          engineRate < 1.1 * toolRate));
}

} // namespace

int main()
{
    for (const Source& s : kSources) {
        testsupport::TempDir dir;
        const std::string source = dir.file("source.mkv");
        std::string error;
        if (!makeSource(s, source, error)) {
            std::fprintf(stderr, "the source could not be made: %s\n", error.c_str());
            return 1;
        }
        for (const Encoder& e : kEncoders)
            compare(s, e, source, dir);
    }
    return 0;
}
