#pragma once
// Large clips that are hard to encode, as cameras and phones make them: fine detail, grain
// that changes with every picture and a hand-held pan, so that an encoder spends the bitrate
// it is given (a flat test pattern at 8 Mbit/s comes out at a twentieth of it). Made, and
// compared with their conversions, by the ffmpeg command-line tool.
#include "bench/Programs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace detailclips {

// A picture panned over, or a pattern that lives, under grain.
enum class Scene {
    Fractal,  // a pan over a still of a fractal's edge, full of detail at every scale
    Cellular, // a coloured cellular automaton, every cell changing
};

struct Recipe {
    const char* what; // "1080p30 10-bit H.265"
    const char* file;
    Scene scene;
    int width, height, fps;
    double seconds;
    const char* codec; // the tool's encoder
    const char* pixelFormat;
    int megabits; // the video bitrate asked for
    int grain;    // the strength of the noise laid over every picture
};

// The room the pan moves in, beyond the picture.
constexpr int kPanWidth = 640;
constexpr int kPanHeight = 520;

// The still the fractal scenes pan over: a view of the set's edge (2560 x 1600).
inline bool makeFractalStill(const std::string& path, std::string& error)
{
    return programs::runCapturing({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                   "mandelbrot=size=2560x1600:maxiter=512:start_scale=0.02:end_pts=1:rate=1",
                                   "-frames:v", "1", path},
                                  error);
}

// The tool's options for a recipe's moving picture.
inline std::vector<std::string> sceneInput(const Recipe& r, const std::string& fractalStill)
{
    const std::string fps = std::to_string(r.fps);
    if (r.scene == Scene::Fractal)
        return {"-loop", "1", "-framerate", fps, "-i", fractalStill};
    return {"-f", "lavfi", "-i",
            "life=size=640x400:mold=10:rate=" + fps +
                ":ratio=0.1:seed=7:death_color=#C83232:life_color=#00ff00:mold_color=#1234ff:stitch=1"};
}

// The scene scaled to the picture and the room of the pan, a slow pan across it with the
// wobble of a hand, grain, and the recipe's pixel format.
inline std::string sceneFilters(const Recipe& r)
{
    const std::string d = std::to_string(r.seconds);
    return "scale=" + std::to_string(r.width + kPanWidth) + ":" + std::to_string(r.height + kPanHeight) +
           ":flags=bicubic,crop=" + std::to_string(r.width) + ":" + std::to_string(r.height) + ":x='40+560*t/" + d +
           "+12*sin(2.1*t)':y='60+400*t/" + d + "+9*sin(2.9*t)',noise=alls=" + std::to_string(r.grain) +
           ":allf=t:all_seed=7,format=" + r.pixelFormat;
}

// Makes the clip (from fixed seeds, the same bytes of picture every time), with a stereo tone
// at 48 kHz as its sound; false with the tool's complaint in `error`.
inline bool makeClip(const Recipe& r, const std::string& path, const std::string& fractalStill, std::string& error)
{
    const std::string rate = std::to_string(r.megabits) + "M";
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    const std::vector<std::string> input = sceneInput(r, fractalStill);
    args.insert(args.end(), input.begin(), input.end());
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000"});
    args.insert(args.end(), {"-filter_complex", "[0:v]" + sceneFilters(r) + "[v]", "-map", "[v]", "-map", "1:a"});
    args.insert(args.end(), {"-c:v", r.codec, "-b:v", rate, "-maxrate", rate, "-bufsize", rate});
    args.insert(args.end(), {"-ac", "2", "-c:a", "aac", "-b:a", "192k", "-t", std::to_string(r.seconds)});
    // references and B-frames as in a camera's files, at a speed that keeps the making short;
    // on one thread, as the rate's limit makes threaded encoders write a different clip each
    // time (their threads' timing moves the quantisers), and every run must measure the same
    if (std::string(r.codec) == "libx265")
        args.insert(args.end(), {"-preset", "ultrafast", "-x265-params", "log-level=error:pools=1:frame-threads=1"});
    else
        args.insert(args.end(), {"-preset", "veryfast", "-threads:v", "1"});
    args.push_back(path);
    return programs::runCapturing(args, error);
}

// The clip's bitrate in all (picture and sound), in Mbit/s.
inline double megabitsOf(const std::string& path, double seconds)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || seconds <= 0)
        return 0;
    return double(info.st_size) * 8 / seconds / 1e6;
}

// How many pictures a file's first video stream holds (its packets, counted); -1 when the tool
// cannot tell.
inline int pictureCount(const std::string& path)
{
    std::string count;
    if (!programs::runCapturing({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                 "stream=nb_read_packets", "-of", "csv=p=0", path},
                                count))
        return -1;
    return count.empty() ? -1 : std::atoi(count.c_str());
}

// Whether each pair the SSIM filter compared was of the two inputs' pictures of the same index,
// from the log of the showinfo filter before each input ("[Parsed_showinfo_2 @ 0x..] n:   0
// pts:      0 ..."): the filter pairs pictures of equal times, so it is when every picture of
// both inputs reached it with its index as its time. Each input must have logged pictures.
inline bool pairedByIndex(const std::string& log)
{
    static const std::regex picture(R"(\[(Parsed_showinfo_\d+) @ [^\]]*\] n: *(\d+) pts: *(\S+))");
    std::set<std::string> inputs; // the showinfo filters that logged a picture
    for (auto it = std::sregex_iterator(log.begin(), log.end(), picture); it != std::sregex_iterator(); ++it) {
        if ((*it)[2].str() != (*it)[3].str())
            return false;
        inputs.insert((*it)[1].str());
    }
    return inputs.size() == 2;
}

// The mean SSIM of a conversion's pictures against its source's, both as 8-bit 4:2:0, each
// picture paired with the source's picture of the same index (`shift` pictures later in the
// source: a check that the pairing matters). Times would pair them wrongly: a file that keeps
// milliseconds (FLV) puts pictures at 33 and 67 ms where the source has 33.3 and 66.7, and
// the filter pairs each with the newest source picture not later than it; at 30 fps every
// picture but the first is then off by one, and the mean still looks plausible. -1 when the
// tool cannot tell, when the pairs are not the pictures of both, one for one, or when a pair is
// not of the same index.
inline double ssimAgainst(const std::string& output, const std::string& source, int shift = 0)
{
    const int pictures = pictureCount(output);
    if (pictures <= 0 || pictureCount(source) != pictures)
        return -1;
    const std::string skip = shift > 0 ? "trim=start_frame=" + std::to_string(shift) + "," : "";
    std::string log;
    // (-nostats: the progress line ends in a carriage return, which would hide the pair after it)
    if (!programs::runCapturing({"ffmpeg", "-nostdin", "-nostats", "-i", output, "-i", source, "-lavfi",
                                 "[0:v]format=yuv420p,settb=1,setpts=N,showinfo[a];[1:v]" + skip +
                                     "format=yuv420p,settb=1,setpts=N,showinfo[b];[a][b]ssim=stats_file=-",
                                 "-f", "null", "-"},
                                log))
        return -1;
    // one line a pair ("n:1 Y:..."), then the mean in the filter's summary ("SSIM Y:... All:...")
    int pairs = log.compare(0, 2, "n:") == 0 ? 1 : 0;
    for (std::size_t at = log.find("\nn:"); at != std::string::npos; at = log.find("\nn:", at + 1))
        ++pairs;
    const std::size_t summary = log.rfind("SSIM Y:");
    const std::size_t all = summary == std::string::npos ? summary : log.find(" All:", summary);
    if (pairs != pictures || all == std::string::npos || !pairedByIndex(log))
        return -1;
    return std::atof(log.c_str() + all + 5);
}

} // namespace detailclips
