// Seek plus ReadVideo of random frames of a generated 1080p H.264 clip: prints the median
// and the slowest time of the exact-frame read (the goal is a median under 50 ms).
#include "bench/BenchFigure.h"

#include "platform/engine/VideoFile3.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    // An optional first argument sets the number of reads: a non-number or anything below 1 gives
    // 1, so ms is never empty when indexed below; the default is 60.
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    testsupport::TempDir dir;
    const std::string clip = dir.file("clip1080.mp4");
    testmedia::ClipRecipe recipe;
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.seconds = 10.0;
    recipe.gopFrames = 50; // a key frame every two seconds, as usual for such files
    recipe.audio = false;
    std::printf("making a %dx%d H.264 clip of %.0f s ...\n", recipe.width, recipe.height, recipe.seconds);
    // makeClip gives an empty string on success and the error text otherwise.
    if (const std::string error = testmedia::makeClip(clip, recipe); !error.empty()) {
        std::fprintf(stderr, "cannot make the clip: %s\n", error.c_str());
        return 1;
    }

    KZMComPtr<IVideoFile3> reader;
    // OpenFile must return exactly S_OK; any other result, success codes included, ends the
    // program.
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)) || reader->OpenFile(clip) != S_OK) {
        std::fprintf(stderr, "cannot open the clip\n");
        return 1;
    }
    double duration = 0;
    reader->get_videoDuration(&duration);

    // A fixed seed gives the same seek times on every run, so runs can be compared.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> when(0.0, duration);
    std::vector<double> ms;
    for (int i = 0; i < reads; ++i) {
        // Each timing spans the seek and the read of the frame that follows it.
        const auto start = std::chrono::steady_clock::now();
        reader->Seek(when(random));
        KZMComPtr<IUnknown> frame;
        if (reader->ReadVideo(frame.put()) != S_OK) {
            std::fprintf(stderr, "read %d failed\n", i);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // After sorting, ms[size/2] is the median and the last entry the slowest; with 60 reads the
    // median is ms[30], the upper of the two middle values.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "seek + ReadVideo, 1080p H.264, %d random frames: median %.1f ms, slowest %.1f ms (goal: median < 50 ms)\n",
        reads, ms[ms.size() / 2], ms.back());
    ReportFigure("seek + ReadVideo, 1080p H.264 (median)", Figure(ms[ms.size() / 2], "ms"), "< 50 ms");
    ReportFigure("seek + ReadVideo, 1080p H.264 (slowest)", Figure(ms.back(), "ms"), "-");
    return 0;
}
