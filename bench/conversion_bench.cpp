// The converter against the ffmpeg command-line tool doing the same transcode (same codecs,
// bitrates, size and thread count) on generated 1080p and 480p clips, multithreaded and on
// one thread; and the peak memory of a 1080p conversion.
// Goals: the engine within 10% of the tool's time; the 1080p conversion under 300 MB.
//
//   conversion_bench [seconds]        (clip length, 4 by default)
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

struct Clip {
    const char* name;
    int width;
    int height;
    int videoBitrate;
};

struct Codecs {
    const char* name;
    int video; // index in the FLV catalogue
    int audio;
    const char* cliVideo;
    const char* cliAudio;
};

const Clip kClips[] = {{"1080p", 1920, 1080, 6000000}, {"480p", 854, 480, 1500000}};
const Codecs kCodecs[] = {{"H.264/AAC", 1, 1, "libx264", "aac"}, {"Sorenson/MP3", 0, 0, "flv", "libmp3lame"}};
constexpr int kAudioRate = 44100;
constexpr int kAudioBitrate = 128000;

// Runs a program with its output discarded and waits for it: its exit status.
int runProgram(const std::vector<std::string>& args)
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
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This process's peak resident size in kB (VmHWM: of its own memory only, unlike the
// rusage figure, which also counts what a spawning parent had resident).
long peakResidentKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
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

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

kzm::ConverterError convertWithEngine(const std::string& source, const std::string& out, const Clip& clip,
                                      const Codecs& codecs, bool oneThread)
{
    KZMVideoFormatValues video = kzm::videoDefaults(*kzm::videoCatalogue(kzm::kFileTypeFlv).at(codecs.video));
    video.width = clip.width;
    video.height = clip.height;
    video.frameRate = 25;
    video.bitrate = clip.videoBitrate;
    video.aspectX = clip.width;
    video.aspectY = clip.height;
    KZMAudioFormatValues audio = kzm::audioCatalogue(kzm::kFileTypeFlv).at(codecs.audio)->defaults;
    audio.sampleRate = kAudioRate;
    audio.channels = 2;
    audio.bitrate = kAudioBitrate;
    kzm::ConverterSettings settings;
    settings.sourceFile = source;
    settings.destinationFile = out;
    settings.destinationFileType = kzm::kFileTypeFlv;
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

// The same transcode as the engine's: its codecs, bitrates, size and threads, and the bounds
// it keeps above 720p (two decoding threads; H.264 encoding on three threads with a ten-frame
// look-ahead).
std::vector<std::string> cliCommand(const std::string& source, const std::string& out, const Clip& clip,
                                    const Codecs& codecs, bool oneThread)
{
    const bool large = std::int64_t(clip.width) * clip.height > 1280 * 720;
    const bool h264 = std::string(codecs.cliVideo) == "libx264";
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    if (oneThread)
        args.insert(args.end(), {"-threads", "1", "-filter_threads", "1"});
    else if (large)
        args.insert(args.end(), {"-threads", "2"});
    args.insert(args.end(), {"-i", source, "-map", "0:v:0", "-map", "0:a:0", "-c:v", codecs.cliVideo, "-b:v",
                             std::to_string(clip.videoBitrate), "-s",
                             std::to_string(clip.width) + "x" + std::to_string(clip.height), "-r", "25",
                             "-pix_fmt", "yuv420p", "-c:a", codecs.cliAudio, "-b:a", std::to_string(kAudioBitrate),
                             "-ar", std::to_string(kAudioRate), "-ac", "2"});
    if (oneThread)
        args.insert(args.end(), {"-threads", "1"});
    else if (large && h264)
        args.insert(args.end(), {"-threads", "3"});
    if (large && h264)
        args.insert(args.end(), {"-x264-params", "rc-lookahead=10:sync-lookahead=0"});
    args.insert(args.end(), {"-f", "flv", out});
    return args;
}

bool haveCli()
{
    return runProgram({"ffmpeg", "-loglevel", "quiet", "-version"}) == 0;
}

// The best of `runs` wall times of `work`; negative when it failed.
template <typename Work>
double bestTime(int runs, Work work)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!work())
            return -1;
        const double t = seconds(std::chrono::steady_clock::now() - start);
        best = best < 0 ? t : std::min(best, t);
    }
    return best;
}

int compare(double clipSeconds, const std::string& self)
{
    testsupport::TempDir dir;
    const bool cli = haveCli();
    if (!cli)
        std::printf("ffmpeg command-line tool not found: engine times only\n");
    std::printf("%-6s %-13s %-7s %10s %10s %7s\n", "clip", "codecs", "threads", "engine s", "ffmpeg s", "ratio");
    std::string source1080;
    for (const Clip& clip : kClips) {
        testmedia::ClipRecipe recipe;
        recipe.width = clip.width;
        recipe.height = clip.height;
        recipe.seconds = clipSeconds;
        recipe.videoBitrate = clip.videoBitrate * 2;
        const std::string source = dir.file(std::string(clip.name) + ".mp4");
        const std::string made = testmedia::makeClip(source, recipe);
        if (!made.empty()) {
            std::printf("cannot make the %s clip: %s\n", clip.name, made.c_str());
            return 1;
        }
        if (clip.height == 1080)
            source1080 = source;
        for (const Codecs& codecs : kCodecs)
            for (bool oneThread : {false, true}) {
                const std::string out = dir.file("out.flv");
                const double engine = bestTime(2, [&] {
                    return convertWithEngine(source, out, clip, codecs, oneThread) == kzm::kConvertOk;
                });
                const double tool = cli ? bestTime(2, [&] {
                    return runProgram(cliCommand(source, out, clip, codecs, oneThread)) == 0;
                }) : -1;
                std::printf("%-6s %-13s %-7s %10.3f %10.3f %7s\n", clip.name, codecs.name, oneThread ? "one" : "all",
                            engine, tool, engine > 0 && tool > 0 ? std::to_string(engine / tool).substr(0, 5).c_str() : "-");
            }
    }
    // Peak memory: the conversion alone, in a fresh process of this program that reports it.
    const std::string command = "'" + self + "' --convert '" + source1080 + "' '" + dir.file("mem.flv") + "'";
    std::FILE* child = popen(command.c_str(), "r");
    long rssKb = -1;
    if (!child || std::fscanf(child, "%ld", &rssKb) != 1)
        rssKb = -1;
    const int rc = child ? pclose(child) : -1;
    std::printf("peak memory of a 1080p to 1080p H.264/AAC conversion (all threads): %.1f MB%s (goal: under 300 MB)\n",
                rssKb / 1024.0, rc == 0 ? "" : " [conversion failed]");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--convert") {
        const bool ok = convertWithEngine(argv[2], argv[3], kClips[0], kCodecs[0], false) == kzm::kConvertOk;
        std::printf("%ld\n", peakResidentKb());
        return ok ? 0 : 1;
    }
    const double clipSeconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    return compare(clipSeconds > 0 ? clipSeconds : 4.0, argv[0]);
}
