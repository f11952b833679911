// The converter against the ffmpeg command-line tool doing the same transcode (same codecs,
// bitrates, sizes, rates and thread count) for the five kinds of output the shipped profiles
// make, on all threads and on one, from a 720p clip long enough that the tool's start-up does
// not flatter it; and the peak memory of 1080p conversions from an 8-bit H.264 source and a
// 10-bit H.265 one; and a 1080p 10-bit H.265 clip converted with the "same as source" H.264
// profile beside the tool, wall time and peak memory of each side.
// Goals: the engine at least at parity with the tool, the Sorenson rows (whose encoder works
// on one thread) at 0.9 or better; every 1080p conversion under 300 MB.
//
//   conversion_bench [seconds]        (length of the 720p clip, 60 by default)
#include "bench/BenchFigure.h"

#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/ConverterParams.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/private/TranscodeRequest.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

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

// The memory rows: 1080p to 1080p H.264/AAC.
const OutputKind kLarge = {
    "FLV H.264 1920x1080", kFlv, 1, 1920, 1080, 25, 6000000, 1, 44100, 2, 128000, "flv", "libx264", "aac"};
// The shipped "Same as source - H.264" profile: the source's size, rate and sound format.
const OutputKind kSameAsSource = {
    "FLV H.264 same as source", kFlv, 1, 0, 0, 0, 2000000, 1, 0, 0, 128000, "flv", "libx264", "aac"};

// Starts a program with its output discarded: its process id, or -1.
pid_t startProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs a program with its output discarded and waits for it: its exit status.
int runProgram(const std::vector<std::string>& args)
{
    const pid_t pid = startProgram(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return exitStatus(status);
}

// A process's peak resident size in kB (VmHWM: of its own memory only, unlike the rusage
// figure, which also counts what a spawning parent had resident); -1 once it has ended.
long peakResidentKb(const std::string& process = "self")
{
    std::FILE* status = std::fopen(("/proc/" + process + "/status").c_str(), "r");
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
    double seconds = -1; // negative when the program failed
    long peakKb = -1;
};

// Runs a program to its end, reading its peak memory as it goes (the high-water mark only
// rises, so the last reading before the end misses at most the last few milliseconds).
Run runMeasured(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startProgram(args);
    if (pid < 0)
        return {};
    Run run;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        run.peakKb = std::max(run.peakKb, peakResidentKb(std::to_string(pid)));
        usleep(5000);
    }
    if (exitStatus(status) == 0)
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    kzm::ConverterSettings settings;
    settings.sourceFile = source;
    settings.destinationFile = out;
    settings.destinationFileType = kind.fileType;
    settings.videoFormat = KZMComPtr<IUnknown>(KZMNewVideoFormat(video).get());
    settings.audioFormat = KZMComPtr<IUnknown>(KZMNewAudioFormat(audio).get());
    settings.oneThread = oneThread;
    kzm::TranscodeRequest request;
    const kzm::ConverterError rc = kzm::buildRequest(settings, kzm::ConverterParams{}, request);
    if (rc != kzm::kConvertOk)
        return rc;
    std::atomic<bool> stop{false};
    return kzm::runTranscode(request, {}, stop);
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

bool haveCli() { return runProgram({"ffmpeg", "-loglevel", "quiet", "-version"}) == 0; }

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

// Peak memory of one 1080p conversion, in a fresh process of this program that reports it.
void printPeakMemory(const std::string& self, const std::string& source, const std::string& out, const char* what)
{
    const std::string command = "'" + self + "' --convert large '" + source + "' '" + out + "'";
    std::FILE* child = popen(command.c_str(), "r");
    long rssKb = -1;
    if (!child || std::fscanf(child, "%ld", &rssKb) != 1)
        rssKb = -1;
    const int rc = child ? pclose(child) : -1;
    std::printf("peak memory, %s to 1080p H.264/AAC (all threads): %.1f MiB%s (goal: under 300 MB)\n", what,
                rssKb / 1024.0, rc == 0 ? "" : " [conversion failed]");
    if (rc == 0)
        ReportFigure(std::string("conversion peak memory, ") + what + " to 1080p H.264", Figure(rssKb / 1024.0, "MiB"),
                     "< 300 MB");
}

std::string mib(long kb) { return Figure(kb / 1024.0, "MiB"); }

// A 1080p 10-bit H.265 clip of a few seconds, as cameras and phones make them, to the
// "same as source" H.264 profile: the engine (in a process of its own, as the tool is) and
// the tool in turns, five runs each; the medians of their wall times and peak memory.
void compareSameAsSource(const std::string& self, const std::string& source, const std::string& out, bool cli)
{
    constexpr int kRuns = 5;
    std::vector<double> engineSeconds, toolSeconds, enginePeak, toolPeak;
    for (int i = 0; i < kRuns; ++i) {
        const Run engine = runMeasured({self, "--convert", "same", source, out});
        if (engine.seconds > 0) {
            engineSeconds.push_back(engine.seconds);
            enginePeak.push_back(double(engine.peakKb));
        }
        const Run tool = cli ? runMeasured(cliCommand(source, out, kSameAsSource, false)) : Run{};
        if (tool.seconds > 0) {
            toolSeconds.push_back(tool.seconds);
            toolPeak.push_back(double(tool.peakKb));
        }
    }
    if (engineSeconds.empty()) {
        std::printf("1080p 10-bit H.265 to H.264 same as source: the conversion failed\n");
        return;
    }
    const double engine = BenchMedian(engineSeconds);
    const double tool = toolSeconds.empty() ? -1 : BenchMedian(toolSeconds);
    const long engineKb = long(BenchMedian(enginePeak));
    const long toolKb = toolPeak.empty() ? -1 : long(BenchMedian(toolPeak));
    std::printf("1080p 10-bit H.265 to H.264 same as source (medians of %d runs): engine %.2f s, %s; ffmpeg "
                "%.2f s, %s\n",
                kRuns, engine, mib(engineKb).c_str(), tool, mib(toolKb).c_str());
    const std::string what = "conversion of 1080p 10-bit H.265 to H.264 same as source";
    ReportFigure(what + ", all threads", Figure(engine, "s", 2), "ratio <= 1", tool > 0 ? engine / tool : -1);
    ReportFigure(what + ", peak memory", mib(engineKb) + " (ffmpeg " + mib(toolKb) + ")", "< 300 MB");
}

int compare(double clipSeconds, const std::string& self)
{
    testsupport::TempDir dir;
    const bool cli = haveCli();
    if (!cli)
        std::printf("ffmpeg command-line tool not found: engine times only\n");

    testmedia::ClipRecipe speed;
    speed.width = 1280;
    speed.height = 720;
    speed.seconds = clipSeconds;
    speed.videoBitrate = 4000000;
    const std::string source = dir.file("720p.mp4");
    testmedia::ClipRecipe large = speed;
    large.width = 1920;
    large.height = 1080;
    large.seconds = 6;
    large.videoBitrate = 8000000;
    const std::string source1080 = dir.file("1080p.mp4");
    testmedia::ClipRecipe hevc = large;
    hevc.videoCodec = "libx265";
    hevc.pixelFormat = "yuv420p10le";
    hevc.preset = "fast"; // references and B-pyramid as cameras and encoding tools use them
    const std::string hevc1080 = dir.file("1080p-hevc10.mp4");
    testmedia::ClipRecipe camera = hevc;
    camera.seconds = 4;
    camera.fpsNum = 30;
    const std::string camera1080 = dir.file("1080p-hevc10-camera.mp4");
    const std::string length = std::to_string(int(clipSeconds)) + " s";
    if (!make(source, speed, ("a 720p H.264/AAC clip of " + length).c_str()) ||
        !make(source1080, large, "a 1080p H.264/AAC clip of 6 s") ||
        !make(hevc1080, hevc, "a 1080p 10-bit H.265/AAC clip of 6 s") ||
        !make(camera1080, camera, "a 1080p 10-bit H.265/AAC clip of 4 s at 30 fps"))
        return 1;

    std::printf("\nfrom the 720p clip of %s:\n%-28s %-7s %10s %10s %7s\n", length.c_str(), "output", "threads",
                "engine s", "ffmpeg s", "ratio");
    for (const OutputKind& kind : kKinds)
        for (bool oneThread : {false, true}) {
            const std::string out = dir.file(kind.fileType == kSwf ? "out.swf" : "out.flv");
            const double engine =
                timeOf([&] { return convertWithEngine(source, out, kind, oneThread) == kzm::kConvertOk; });
            const double tool =
                cli ? timeOf([&] { return runProgram(cliCommand(source, out, kind, oneThread)) == 0; }) : -1;
            const std::string ratio = engine > 0 && tool > 0 ? std::to_string(engine / tool).substr(0, 5) : "-";
            std::printf("%-28s %-7s %10.2f %10.2f %7s\n", kind.name, oneThread ? "one" : "all", engine, tool,
                        ratio.c_str());
            std::fflush(stdout);
            // an encoder that works on one thread gains most from the engine's own thread
            const bool sorenson = std::string(kind.cliVideo) == "flv" && !oneThread;
            if (engine > 0)
                ReportFigure(std::string("conversion of 720p ") + length + " to " + kind.name + ", " +
                                 (oneThread ? "one thread" : "all threads"),
                             Figure(engine, "s", 2), sorenson ? "ratio <= 0.9" : "ratio <= 1",
                             tool > 0 ? engine / tool : -1);
        }
    std::printf("\n");
    printPeakMemory(self, source1080, dir.file("mem.flv"), "1080p 8-bit H.264");
    printPeakMemory(self, hevc1080, dir.file("mem.flv"), "1080p 10-bit H.265");
    compareSameAsSource(self, camera1080, dir.file("same.flv"), cli);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --convert large|same SOURCE OUT: one conversion in a process of its own
    if (argc == 5 && std::string(argv[1]) == "--convert") {
        const OutputKind& kind = std::string(argv[2]) == "same" ? kSameAsSource : kLarge;
        const bool ok = convertWithEngine(argv[3], argv[4], kind, false) == kzm::kConvertOk;
        std::printf("%ld\n", peakResidentKb());
        return ok ? 0 : 1;
    }
    const double clipSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    return compare(clipSeconds > 0 ? clipSeconds : 60.0, argv[0]);
}
