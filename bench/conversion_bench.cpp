// The converter against the ffmpeg command-line tool doing the same transcode (same codecs,
// bitrates, sizes, rates and thread count):
// - the five kinds of output the shipped profiles make, on all threads and on one, from a 720p
//   clip long enough that the tool's start-up does not flatter it. Goals: parity with the
//   tool; the Sorenson rows (whose encoder works on one thread) 0.9 or better.
// - large sources with detail, grain and camera-like motion (1080p30 10-bit H.265, 1080p60
//   H.264 in MP4 and in Matroska, whose clock counts whole milliseconds, the same under heavy
//   grain, 1440p60 H.264 with grain, 2160p30 H.264) converted with
//   the shipped "Same as source - H.264" profile, each side in processes of its own, in turns,
//   on the processors this program may use and again on two of them. Goals: the tool's wall
//   time or less (the median of the rounds' ratios), an SSIM against the source (picture by
//   picture) at most 0.002 below the tool's, at most the tool's peak memory.
// A run that fails misses its goals and is printed as such.
//
//   conversion_bench [seconds]   every row (the 720p clip lasts `seconds`, 60 by default)
//   conversion_bench --large [WHAT]  the large-source rows alone (those whose name holds WHAT)
#include "bench/BenchFigure.h"
#include "bench/DetailClips.h"
#include "bench/EngineConversion.h"
#include "bench/Programs.h"

#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/ConverterParams.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/private/TranscodeRequest.h"
#include "tests/support/ProcessorMask.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFlv = kzm::kFileTypeFlv;
constexpr std::int32_t kSwf = kzm::kFileTypeSwf;

// An output the shipped profiles make, as the engine's catalogue and as the tool's options.
struct OutputKind {
    const char* name;
    std::int32_t fileType;
    int video; // catalogue position
    int width, height;
    double frameRate; // 0: the source's
    int videoBitrate;
    int audio; // catalogue position
    int sampleRate, channels, audioBitrate;
    const char* muxer; // the tool's names
    const char* cliVideo;
    const char* cliAudio;
};

const OutputKind kKinds[] = {
    {"FLV Sorenson 640x480", kFlv, 0, 640, 480, 0, 1200000, 0, 44100, 2, 128000, "flv", "flv", "libmp3lame"},
    {"FLV Sorenson 176x144 15 fps", kFlv, 0, 176, 144, 15, 150000, 0, 22050, 1, 32000, "flv", "flv", "libmp3lame"},
    {"FLV H.264 854x480", kFlv, 1, 854, 480, 0, 1500000, 1, 44100, 2, 128000, "flv", "libx264", "aac"},
    {"FLV H.264 1280x720", kFlv, 1, 1280, 720, 0, 2500000, 1, 44100, 2, 160000, "flv", "libx264", "aac"},
    {"SWF Sorenson 320x240", kSwf, 0, 320, 240, 0, 400000, 0, 44100, 2, 96000, "swf", "flv", "libmp3lame"},
};

// The shipped "Same as source - H.264" profile: the source's size, rate and sound format.
const OutputKind kSameAsSource = {
    "FLV H.264 same as source", kFlv, 1, 0, 0, 0, 2000000, 1, 0, 0, 128000, "flv", "libx264", "aac"};

// A process's peak resident size in kB (VmHWM: of its own memory only, unlike the rusage
// figure, which also counts what a spawning parent had resident); -1 once it has ended.
long peakResidentKb(pid_t process)
{
    std::FILE* status = std::fopen(("/proc/" + std::to_string(process) + "/status").c_str(), "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}

struct Run {
    bool ok = false;
    double seconds = 0;   // wall time
    double processor = 0; // processor time of all its threads, user and system
    long peakKb = -1;
};

double secondsOf(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }

// Runs a program to its end, reading its peak memory as it goes (the high-water mark only
// rises, so the last reading before the end misses at most the last few milliseconds).
Run runMeasured(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = programs::start(args);
    if (pid < 0)
        return {};
    Run run;
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    while ((waited = wait4(pid, &status, WNOHANG, &usage)) == 0 || (waited < 0 && errno == EINTR)) {
        run.peakKb = std::max(run.peakKb, peakResidentKb(pid));
        usleep(5000);
    }
    // a wait that failed tells nothing of how the program ended
    run.ok = waited == pid && programs::exitStatus(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processor = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    return run;
}

kzm::ConverterError convertWithEngine(const std::string& source, const std::string& out, const OutputKind& kind,
                                      bool oneThread)
{
    KZMVideoFormatValues video = kzm::videoDefaults(*kzm::videoCatalogue(kind.fileType).at(kind.video));
    video.width = kind.width;
    video.height = kind.height;
    video.frameRate = kind.frameRate;
    video.bitrate = kind.videoBitrate;
    video.aspectX = kind.width;
    video.aspectY = kind.height;
    KZMAudioFormatValues audio = kzm::audioCatalogue(kind.fileType).at(kind.audio)->defaults;
    audio.sampleRate = kind.sampleRate;
    audio.channels = kind.channels;
    audio.bitrate = kind.audioBitrate;
    return ConvertWithEngine(source, out, kind.fileType, video, audio, oneThread);
}

// The same transcode as the engine's: its codecs, bitrates, size, rate and threads.
std::vector<std::string> cliCommand(const std::string& source, const std::string& out, const OutputKind& kind,
                                    bool oneThread)
{
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    if (oneThread)
        args.insert(args.end(), {"-threads", "1", "-filter_threads", "1"});
    args.insert(args.end(), {"-i", source, "-map", "0:v:0", "-map", "0:a:0", "-c:v", kind.cliVideo, "-b:v",
                             std::to_string(kind.videoBitrate), "-pix_fmt", "yuv420p", "-c:a", kind.cliAudio, "-b:a",
                             std::to_string(kind.audioBitrate)});
    // a size, sample rate or channel count of 0 keeps the source's
    if (kind.width > 0)
        args.insert(args.end(), {"-s", std::to_string(kind.width) + "x" + std::to_string(kind.height)});
    if (kind.sampleRate > 0)
        args.insert(args.end(), {"-ar", std::to_string(kind.sampleRate)});
    if (kind.channels > 0)
        args.insert(args.end(), {"-ac", std::to_string(kind.channels)});
    if (kind.frameRate > 0)
        args.insert(args.end(), {"-r", std::to_string(kind.frameRate)});
    if (oneThread)
        args.insert(args.end(), {"-threads", "1"});
    args.insert(args.end(), {"-f", kind.muxer, out});
    return args;
}

bool haveCli() { return programs::run({"ffmpeg", "-loglevel", "quiet", "-version"}) == 0; }

// The wall time of `work` in seconds; negative when it failed.
template <typename Work>
double timeOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool make(const std::string& path, const testmedia::ClipRecipe& recipe, const char* what)
{
    std::printf("making %s ...\n", what);
    std::fflush(stdout);
    const std::string error = testmedia::makeClip(path, recipe);
    if (!error.empty())
        std::printf("cannot make %s: %s\n", what, error.c_str());
    return error.empty();
}

std::string mib(double kb) { return Figure(kb / 1024.0, "MiB", 0); }

std::string verdict(const std::string& goal, bool met) { return goal + (met ? " (met)" : " (MISSED)"); }

double loadAverage()
{
    double load = -1;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// Processor time the whole machine has spent busy so far, in seconds.
double machineBusySeconds()
{
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (!file)
        return 0;
    const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                                 &iowait, &irq, &softirq, &steal);
    std::fclose(file);
    return read == 8 ? double(user + nice + system + irq + softirq + steal) / double(sysconf(_SC_CLK_TCK)) : 0;
}

// Processor time of this program and of every program it has waited for, in seconds.
double ownBusySeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return secondsOf(self.ru_utime) + secondsOf(self.ru_stime) + secondsOf(children.ru_utime) +
           secondsOf(children.ru_stime);
}

// How busy other programs keep the machine while the benchmark runs: the processors they use
// on average (the load average would count the benchmark's own conversions as well).
class OthersLoad {
public:
    double processors() const
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double others = (machineBusySeconds() - machine_) - (ownBusySeconds() - own_);
        return wall > 0 ? std::max(0.0, others / wall) : 0;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double machine_ = machineBusySeconds();
    double own_ = ownBusySeconds();
};

constexpr int kLargeRounds = 5; // after one round that warms the caches up

const detailclips::Recipe kLargeSources[] = {
    {"1080p30 10-bit H.265", "fractal-1080p30-hevc10.mp4", detailclips::Scene::Fractal, 1920, 1080, 30, 8, "libx265",
     "yuv420p10le", 12, 10},
    {"1080p60 H.264", "cellular-1080p60-h264.mp4", detailclips::Scene::Cellular, 1920, 1080, 60, 10, "libx264",
     "yuv420p", 16, 8},
    {"1080p60 H.264 in Matroska", "cellular-1080p60-h264.mkv", detailclips::Scene::Cellular, 1920, 1080, 60, 10,
     "libx264", "yuv420p", 16, 8},
    // fine grain over moving detail, which the encoder can afford at the profile's bitrate only
    // where it sees far enough ahead
    {"1080p60 H.264 heavy grain", "grain-1080p60-h264.mp4", detailclips::Scene::Fractal, 1920, 1080, 60, 10, "libx264",
     "yuv420p", 20, 28},
    // grain over a living pattern, where the encoder's finest subpixel search is worth most
    {"1440p60 H.264 with grain", "cellular-1440p60-h264.mp4", detailclips::Scene::Cellular, 2560, 1440, 60, 6,
     "libx264", "yuv420p", 24, 12},
    {"2160p30 H.264", "fractal-2160p30-h264.mp4", detailclips::Scene::Fractal, 3840, 2160, 30, 4, "libx264", "yuv420p",
     50, 6},
};

std::string processorsText(const cpu_set_t& processors)
{
    return std::to_string(CPU_COUNT(&processors)) + " processors";
}

// Every round of one side of a comparison.
struct Side {
    std::vector<double> seconds, processor, peakKb;
    int failed = 0;

    void add(const Run& run)
    {
        if (!run.ok) {
            ++failed;
            return;
        }
        seconds.push_back(run.seconds);
        processor.push_back(run.processor);
        peakKb.push_back(double(run.peakKb));
    }
    bool complete() const { return failed == 0 && !seconds.empty(); }
    std::string summary() const
    {
        if (!complete())
            return "failed in " + std::to_string(failed) + " of " + std::to_string(failed + seconds.size()) + " runs";
        return Figure(BenchMedian(seconds), "s", 2) + " wall, " + Figure(BenchMedian(processor), "s") + " processor, " +
               mib(BenchMedian(peakKb));
    }
};

// The rounds of one comparison: each side's runs, and the ratio of each round's wall times
// (the engine's run and the tool's run after it see much the same load).
struct Rounds {
    Side engine, tool;
    std::vector<double> ratios;
};

Rounds runRounds(const std::string& self, const std::string& source, const std::string& engineOut,
                 const std::string& toolOut, const cpu_set_t& processors)
{
    Rounds rounds;
    const testsupport::ProcessorMask mask(processors);
    if (!mask.applied()) {
        std::printf("cannot keep the conversions on %s\n", processorsText(processors).c_str());
        rounds.engine.failed = rounds.tool.failed = 1;
        return rounds;
    }
    for (int round = 0; round <= kLargeRounds; ++round) {
        const Run ours = runMeasured({self, "--convert", source, engineOut});
        const Run theirs = runMeasured(cliCommand(source, toolOut, kSameAsSource, false));
        if (round == 0)
            continue;
        rounds.engine.add(ours);
        rounds.tool.add(theirs);
        if (ours.ok && theirs.ok)
            rounds.ratios.push_back(ours.seconds / theirs.seconds);
    }
    return rounds;
}

constexpr double kSsimBelowTool = 0.002;

// The start of a large-source row's figure names.
std::string rowName(const detailclips::Recipe& recipe, const cpu_set_t& processors)
{
    return std::string("conversion of ") + recipe.what + " to H.264 same as source on " + processorsText(processors) +
           ", ";
}

// One large source to the "same as source" H.264 profile on the given processors: the engine
// (in a process of this program) and the tool in turns; the medians of each side's rounds and
// the SSIM of each side's last output against the source.
void compareLarge(const std::string& self, const testsupport::TempDir& dir, const detailclips::Recipe& recipe,
                  const std::string& source, const cpu_set_t& processors)
{
    const std::string engineOut = dir.file("large-engine.flv");
    const std::string toolOut = dir.file("large-tool.flv");
    const Rounds rounds = runRounds(self, source, engineOut, toolOut, processors);
    const Side& engine = rounds.engine;
    const Side& tool = rounds.tool;
    const double engineSsim = engine.complete() ? detailclips::ssimAgainst(engineOut, source) : -1;
    const double toolSsim = tool.complete() ? detailclips::ssimAgainst(toolOut, source) : -1;
    // Pictures paired one off must score lower, or the pairing is not by picture.
    const double shiftedSsim = engine.complete() ? detailclips::ssimAgainst(engineOut, source, 1) : -1;
    std::printf("%s, %.0f s, on %s: engine %s, SSIM %.4f (%.4f against the next source picture); ffmpeg %s, "
                "SSIM %.4f\n",
                recipe.what, recipe.seconds, processorsText(processors).c_str(), engine.summary().c_str(), engineSsim,
                shiftedSsim, tool.summary().c_str(), toolSsim);
    std::fflush(stdout);

    const std::string what = rowName(recipe, processors);
    const bool both = engine.complete() && tool.complete();
    const double ratio = both ? BenchMedian(rounds.ratios) : -1;
    ReportFigure(what + "time",
                 both ? Figure(BenchMedian(engine.seconds), "s", 2) + " (ffmpeg " +
                            Figure(BenchMedian(tool.seconds), "s", 2) + ")"
                      : "engine " + engine.summary() + ", ffmpeg " + tool.summary(),
                 verdict("median of the rounds' ratios <= 1", both && ratio <= 1), ratio);
    const bool measured = engineSsim >= 0 && toolSsim >= 0 && shiftedSsim >= 0 && shiftedSsim < engineSsim;
    char ssimText[64] = "failed";
    if (measured)
        std::snprintf(ssimText, sizeof ssimText, "%.4f (ffmpeg %.4f)", engineSsim, toolSsim);
    ReportFigure(what + "SSIM", ssimText,
                 verdict("at most 0.002 below ffmpeg's", measured && engineSsim >= toolSsim - kSsimBelowTool));
    const double peak = both ? BenchMedian(engine.peakKb) : -1;
    const double toolPeak = both ? BenchMedian(tool.peakKb) : -1;
    ReportFigure(what + "peak memory", both ? mib(peak) + " (ffmpeg " + mib(toolPeak) + ")" : "failed",
                 verdict("<= ffmpeg's", both && peak <= toolPeak), both ? peak / toolPeak : -1);
}

// The large-source rows, on the processors this program may use and again on two of them;
// they need the tool, which makes the clips and is the reference.
void compareLargeSources(const std::string& self, const testsupport::TempDir& dir, bool cli, const std::string& only)
{
    const double loadBefore = loadAverage();
    const OthersLoad others;
    const cpu_set_t all = testsupport::allowedProcessors();
    std::vector<cpu_set_t> processorSets{all};
    if (CPU_COUNT(&all) > 2)
        processorSets.push_back(testsupport::firstOf(all, 2));
    std::string error;
    const std::string still = dir.file("fractal.png");
    if (cli)
        detailclips::makeFractalStill(still, error);
    for (const detailclips::Recipe& recipe : kLargeSources) {
        if (std::string(recipe.what).find(only) == std::string::npos)
            continue;
        const std::string source = dir.file(recipe.file);
        std::printf("making a %s clip of %.0f s ...\n", recipe.what, recipe.seconds);
        std::fflush(stdout);
        if (!cli || !detailclips::makeClip(recipe, source, still, error)) {
            const std::string why = cli ? "the clip could not be made: " + error : "no ffmpeg command-line tool";
            std::printf("%s\n", why.c_str());
            for (const cpu_set_t& processors : processorSets)
                for (const char* figure : {"time", "SSIM", "peak memory"})
                    ReportFigure(rowName(recipe, processors) + figure, "failed",
                                 verdict("compared with ffmpeg", false));
            continue;
        }
        std::printf("  %.1f Mbit/s in all (video asked %d Mbit/s, sound 0.2)\n",
                    detailclips::megabitsOf(source, recipe.seconds), recipe.megabits);
        for (const cpu_set_t& processors : processorSets)
            compareLarge(self, dir, recipe, source, processors);
    }
    const double busy = others.processors();
    std::printf("load average %.2f before the large-source rows; other programs kept %.2f processors busy "
                "during them\n",
                loadBefore, busy);
    char loads[96];
    std::snprintf(loads, sizeof loads, "load average %.2f before, other programs on %.2f processors", loadBefore, busy);
    ReportFigure("machine load around the large-source rows", loads,
                 verdict("<= 4 for the figures to count", std::max(loadBefore, busy) <= 4));
}

// The 720p rows: each output kind on all threads and on one, the engine in this process.
void compareOutputKinds(double clipSeconds, const testsupport::TempDir& dir, bool cli)
{
    testmedia::ClipRecipe recipe;
    recipe.width = 1280;
    recipe.height = 720;
    recipe.seconds = clipSeconds;
    recipe.videoBitrate = 4000000;
    const std::string source = dir.file("720p.mp4");
    const std::string length = std::to_string(int(clipSeconds)) + " s";
    if (!make(source, recipe, ("a 720p H.264/AAC clip of " + length).c_str()))
        return;
    std::printf("\nfrom the 720p clip of %s:\n%-28s %-7s %10s %10s %7s\n", length.c_str(), "output", "threads",
                "engine s", "ffmpeg s", "ratio");
    for (const OutputKind& kind : kKinds)
        for (bool oneThread : {false, true}) {
            const std::string out = dir.file(kind.fileType == kSwf ? "out.swf" : "out.flv");
            const double engine =
                timeOf([&] { return convertWithEngine(source, out, kind, oneThread) == kzm::kConvertOk; });
            const double tool =
                cli ? timeOf([&] { return programs::run(cliCommand(source, out, kind, oneThread)) == 0; }) : -1;
            const bool compared = engine > 0 && tool > 0;
            const std::string ratio = compared ? std::to_string(engine / tool).substr(0, 5) : "-";
            std::printf("%-28s %-7s %10.2f %10.2f %7s\n", kind.name, oneThread ? "one" : "all", engine, tool,
                        ratio.c_str());
            std::fflush(stdout);
            // an encoder that works on one thread gains most from the engine's own thread
            const double goal = std::string(kind.cliVideo) == "flv" && !oneThread ? 0.9 : 1.0;
            const std::string value = engine < 0 ? "failed"
                                      : tool < 0 ? Figure(engine, "s", 2) + " (ffmpeg failed)"
                                                 : Figure(engine, "s", 2);
            ReportFigure(std::string("conversion of 720p ") + length + " to " + kind.name + ", " +
                             (oneThread ? "one thread" : "all threads"),
                         value, verdict(goal < 1 ? "ratio <= 0.9" : "ratio <= 1", compared && engine / tool <= goal),
                         compared ? engine / tool : -1);
        }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // --convert SOURCE OUT: one conversion to the "same as source" H.264 profile in a process
    // of its own
    if (argc == 4 && std::string(argv[1]) == "--convert")
        return convertWithEngine(argv[2], argv[3], kSameAsSource, false) == kzm::kConvertOk ? 0 : 1;
    const bool largeOnly = argc > 1 && std::string(argv[1]) == "--large";
    const double clipSeconds = argc > 1 && !largeOnly ? std::atof(argv[1]) : 60.0;
    testsupport::TempDir dir;
    const bool cli = haveCli();
    if (!cli)
        std::printf("ffmpeg command-line tool not found: no comparison can be made\n");
    if (!largeOnly)
        compareOutputKinds(clipSeconds > 0 ? clipSeconds : 60.0, dir, cli);
    compareLargeSources(argv[0], dir, cli, largeOnly && argc > 2 ? argv[2] : "");
    return 0;
}
