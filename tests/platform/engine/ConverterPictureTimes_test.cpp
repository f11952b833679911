// The converter's pictures against the source's: every source picture once, in order, at its
// own time, whatever the container's clock, wherever it starts, restarts or jumps, however
// its rate varies; an even choice where the rates differ; a trim's first picture the one the
// window shows at its start, and the window's picture at any time the one converted there;
// every beep of the sound with the picture it was recorded with, through holes in the sound and
// damage in the file.
#include "platform/engine/VideoFile3.h"
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

using namespace testmedia;
using namespace convtest;

namespace {

constexpr double kBeepSeconds = 1.0; // the first beep; one every second after it
// Where the bytes of a damaged file are zeroed, and the seconds of its media that holds: its
// pictures and sound there are whatever the decoders make of the damage.
constexpr double kZeroedFrom = 0.45, kZeroedTo = 0.55;
constexpr double kDamagedFromSeconds = 3.5, kDamagedToSeconds = 8.0;

// A second recording appended to the first, its pictures numbered on, as joined end to end.
enum class Joined {
    No,
    ClockRestarting, // its clock starts where the first's did
    Clock20sOn,      // its clock starts 20 s later
};

struct PictureCase {
    const char* name;
    Container container;
    const char* extension;
    int fpsNum = 30, fpsDen = 1;
    int codec = kH264;   // kSorenson or kH264
    double outFps = 0;   // 0: "Same as source", every picture at its own time
    double wanderMs = 0; // each picture's time off the grid by up to this, either way
    int slowFps = 0;     // from `slowFrom` seconds to `slowUntil` (0: the end), pictures come at this rate
    double slowFrom = 2.0;
    double slowUntil = 0;
    double seconds = 3.0;
    double lastPictureMs = 0;    // the last picture lasts this long, as a recorder stopped after it (0: as the others)
    const char* videoCodec = ""; // the container's own when empty
    int gopFrames = 0;           // pictures from one key picture to the next; 0: a second
    const char* audioCodec = "";
    bool audio = true;
    double startSeconds = 0; // where the file's clock starts (a transport stream's writer adds 1.4 s)
    int firstPicture = 0;    // the number its first picture shows
    Joined joined = Joined::No;
    double holeFrom = 0, holeTo = 0; // seconds of the sound's packets left out
    double stillFrom = 0, stillSeconds = 0; // the picture at `stillFrom` stays this much longer
    bool zeroed = false;             // its bytes from kZeroedFrom to kZeroedTo of its size zeroed
    bool indexFirst = false;         // MP4: its index ahead of its data, so that it opens when cut
    int cutBytes = 0;                // the file's last bytes cut off once written
    double beginMs = 0, endMs = 0;   // the range converted; 0, 0: the whole source
    // Authored into a DVD-Video title (PAL), each recording a cell of its own.
    bool dvdTitle = false;
    // The window's picture at each of kPreviewedSeconds checked against the one converted there.
    bool previewed = false;
};

// In the order the trim bar may be moved to them: back and forth, far and near.
const std::vector<double> kPreviewedSeconds = {11, 1, 8, 4};

ClipRecipe recipeOf(const PictureCase& c)
{
    ClipRecipe clip = c.dvdTitle ? ClipRecipe::dvd(true) : ClipRecipe{};
    clip.container = c.container;
    clip.fpsNum = c.fpsNum;
    clip.fpsDen = c.fpsDen;
    clip.seconds = c.seconds;
    clip.videoCodec = c.videoCodec;
    clip.gopFrames = c.gopFrames;
    clip.audioCodec = c.audioCodec;
    clip.audio = c.audio;
    clip.wanderMs = c.wanderMs;
    clip.lastPictureMs = c.lastPictureMs;
    clip.slowFps = c.slowFps;
    clip.slowAfterSeconds = c.slowFps ? c.slowFrom : 0;
    clip.slowUntilSeconds = c.slowUntil;
    clip.startSeconds = c.startSeconds;
    clip.firstPicture = c.firstPicture;
    clip.toneFromSeconds = kBeepSeconds;
    clip.beepEverySecond = true;
    clip.soundHoleFrom = c.holeFrom;
    clip.soundHoleTo = c.holeTo;
    clip.stillFromSeconds = c.stillFrom;
    clip.stillSeconds = c.stillSeconds;
    clip.indexFirst = c.indexFirst;
    return clip;
}

// The source as a viewer knows it: the recordings joined are one of twice the length.
ClipRecipe shownRecipeOf(const PictureCase& c)
{
    ClipRecipe clip = recipeOf(c);
    if (c.joined != Joined::No)
        clip.seconds *= 2;
    return clip;
}

// What the converter and the window open, and the file of its media, which the test reads: the
// same but for a DVD title, whose media are its recordings joined, as its VOB files hold them.
struct Source {
    std::string opened;
    std::string media;
};

Source makeSource(const PictureCase& c, const testsupport::TempDir& dir)
{
    const ClipRecipe clip = recipeOf(c);
    const std::string path = dir.file(std::string("source.") + c.extension);
    EXPECT_EQ(makeClip(path, clip), "");
    Source source{path, path};
    if (c.joined != Joined::No) {
        ClipRecipe second = clip;
        second.firstPicture = clip.firstPicture + int(frameCount(clip));
        second.startSeconds = c.joined == Joined::Clock20sOn ? clip.startSeconds + 20 : clip.startSeconds;
        const std::string secondPath = dir.file(std::string("second.") + c.extension);
        EXPECT_EQ(makeClip(secondPath, second), "");
        if (c.dvdTitle) {
            EXPECT_EQ(authorDvdTitle(dir.file("disc"), {path, secondPath}), "");
            source.opened = dir.file("disc/VIDEO_TS/VIDEO_TS.IFO");
        }
        EXPECT_TRUE(appendFile(path, secondPath));
    }
    if (c.zeroed)
        EXPECT_TRUE(zeroBetween(path, kZeroedFrom, kZeroedTo));
    if (c.cutBytes > 0)
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - std::uintmax_t(c.cutBytes));
    return source;
}

bool damaged(const PictureCase& c, double seconds)
{
    return c.zeroed && seconds >= kDamagedFromSeconds && seconds < kDamagedToSeconds;
}

// Which of the clip's pictures the source holds whole, by their place in it: those the ffmpeg
// libraries decode from a source cut short, each at its time; empty for every picture.
std::vector<bool> picturesHeld(const PictureCase& c, const ClipRecipe& clip, const std::string& source)
{
    if (c.cutBytes == 0)
        return {};
    std::vector<bool> held(std::size_t(frameCount(clip)));
    const double halfAPicture = 0.5 * c.fpsDen / c.fpsNum;
    for (const DecodedFrame& f : decodeVideo(source))
        for (int64_t i = 0; i < frameCount(clip); ++i)
            if (frameNumber(f) == int((clip.firstPicture + i) % 256) && std::fabs(f.time - frameTime(clip, i)) < halfAPicture)
                held[std::size_t(i)] = true;
    return held;
}

// The source picture on screen at `seconds`: the last of those `held` (empty: of all) whose time
// on its even grid (where a recorder meant it) is not after it.
int64_t pictureOnScreenAt(ClipRecipe clip, double seconds, const std::vector<bool>& held = {})
{
    clip.wanderMs = 0;
    int64_t shown = 0;
    for (int64_t i = 1; i < frameCount(clip) && frameTime(clip, i) <= seconds + 1e-6; ++i)
        if (held.empty() || held[std::size_t(i)])
            shown = i;
    return clip.firstPicture + shown;
}

// The source's pictures on screen from `begin` to `end` seconds, by their place in it: the one
// on screen at `begin`, then each of those `held` (empty: all) due before `end`.
std::vector<int64_t> picturesShownBetween(const ClipRecipe& clip, double begin, double end,
                                          const std::vector<bool>& held)
{
    std::vector<int64_t> shown = {pictureOnScreenAt(clip, begin, held) - clip.firstPicture};
    ClipRecipe grid = clip;
    grid.wanderMs = 0;
    for (int64_t i = shown.front() + 1; i < frameCount(grid) && frameTime(grid, i) < end - 1e-6; ++i)
        if (held.empty() || held[std::size_t(i)])
            shown.push_back(i);
    return shown;
}

// How long the source picture on screen at `seconds` has been there (a picture that stands
// still, for seconds).
double pictureShownFor(ClipRecipe clip, double seconds)
{
    clip.wanderMs = 0;
    return seconds - frameTime(clip, pictureOnScreenAt(clip, seconds) - clip.firstPicture);
}

// Where the sound rises above a whisper after half a second of quiet, on the file's clock.
std::vector<double> beepOnsets(const DecodedAudio& sound)
{
    std::vector<double> onsets = soundOnsets(sound, 0.1);
    for (double& onset : onsets)
        onset += sound.streamStart + sound.firstTime;
    return onsets;
}

// The sound's first beep less the time the picture shown with it appears, in seconds.
double beepAgainstItsPicture(const std::string& path, int64_t beepPicture)
{
    const std::vector<DecodedFrame> frames = decodeVideo(path);
    const double videoStart = videoStreamStart(path);
    const std::vector<double> onsets = beepOnsets(decodeAudio(path));
    for (const DecodedFrame& f : frames)
        if (frameNumber(f) == int(beepPicture % 256) && !onsets.empty())
            return onsets.front() - (videoStart + f.time);
    return std::nan("");
}

// The seconds of the source whose beep the output holds: one at each whole second of each
// recording but its first, within the range, outside the sound's hole and the damage.
std::vector<int> beepsConverted(const PictureCase& c, double beginSeconds, double endSeconds)
{
    std::vector<int> seconds;
    for (int k = int(std::ceil(beginSeconds)); k < endSeconds; ++k)
        if (int(std::fmod(k, c.seconds)) >= kBeepSeconds && !(k >= c.holeFrom && k < c.holeTo) && !damaged(c, k))
            seconds.push_back(k);
    return seconds;
}

// The rate and the length the window shows for the source's pictures.
struct WindowShows {
    double rate = 0;
    double lengthMs = 0;
};
WindowShows whatTheWindowShows(const std::string& source)
{
    KZMComPtr<IVideoFile3> reader = readertest::newReader();
    KZMComPtr<IUnknown> format;
    WindowShows shows;
    if (reader && reader->OpenFile(source) == S_OK && reader->get_videoFormat(format.put()) == S_OK) {
        KZMComPtr<IKZMVideoFormat>::query(format)->get_FrameRate(&shows.rate);
        reader->get_videoDuration(&shows.lengthMs);
    }
    return shows;
}

// The numbers of the pictures the window shows at each of `seconds` of the source, one after
// another, as the trim bar shows them while it is moved (-1 for none).
std::vector<int> picturesTheWindowShowsAt(const std::string& source, const std::vector<double>& seconds)
{
    std::vector<int> shown;
    KZMComPtr<IVideoFile3> reader = readertest::newReader();
    const bool opened = reader && reader->OpenFile(source) == S_OK;
    for (const double at : seconds) {
        KZMComPtr<IUnknown> frame;
        const bool read = opened && reader->Seek(at * 1000) == S_OK && reader->ReadVideo(frame.put()) == S_OK;
        shown.push_back(read ? readertest::patternFrameNumber(frame.get()) : -1);
    }
    return shown;
}

int pictureTheWindowShowsAt(const std::string& source, double ms)
{
    return picturesTheWindowShowsAt(source, {ms / 1000}).front();
}

// A second of a six-second clip of three groups of pictures, from `beginMs` on.
constexpr PictureCase trimmed(const char* name, Container container, const char* extension, double beginMs,
                              int fps = 30)
{
    return {.name = name,
            .container = container,
            .extension = extension,
            .fpsNum = fps,
            .seconds = 6,
            .gopFrames = 2 * fps,
            .beginMs = beginMs,
            .endMs = beginMs + 1000};
}

// The same clip from `beginMs` to its end.
constexpr PictureCase trimmedToItsEnd(const char* name, Container container, const char* extension, double beginMs,
                                      int fps = 30)
{
    PictureCase c = trimmed(name, container, extension, beginMs, fps);
    c.endMs = 0;
    return c;
}

// A ten-second clip whose sound lacks 4.5-6.5 s, as a recorder that lost it for a moment leaves it.
constexpr PictureCase lackingSound(const char* name, Container container, const char* extension)
{
    return {
        .name = name, .container = container, .extension = extension, .seconds = 10, .holeFrom = 4.5, .holeTo = 6.5};
}

// A ten-second clip with a tenth of its bytes zeroed in its middle.
constexpr PictureCase damagedInItsMiddle(const char* name, Container container, const char* extension)
{
    return {.name = name, .container = container, .extension = extension, .seconds = 10, .zeroed = true};
}

// A transport stream at 25 pictures a second whose picture 124 stands still for 12 s: 22 s long.
constexpr PictureCase standingStill(const char* name, bool audio)
{
    return {.name = name,
            .container = Container::MpegTs,
            .extension = "ts",
            .fpsNum = 25,
            .seconds = 22,
            .audio = audio,
            .stillFrom = 4.96,
            .stillSeconds = 12};
}

// A phone's 24 pictures a second, at 30 from 2 to 6 s, `seconds` long.
constexpr PictureCase phoneAt24With4sAt30(const char* name, Container container, const char* extension, double seconds)
{
    return {.name = name,
            .container = container,
            .extension = extension,
            .fpsNum = 24,
            .wanderMs = 1.0,
            .slowFps = 30,
            .slowFrom = 2,
            .slowUntil = 6,
            .seconds = seconds};
}

// Two recordings of 25 pictures a second joined end to end, their clock restarting: in a
// transport stream, or authored into a DVD title (a program stream's container), each a cell;
// converted whole, with the window's picture checked at kPreviewedSeconds, or in the range given.
// (A DVD's recordings last whole frames of their sound, so that, their sound as long as their
// pictures, the second follows on where the first one's pictures end, as it does its sound.)
constexpr PictureCase recordingsJoined(const char* name, Container container, const char* extension, double seconds,
                                       double beginMs = 0, double endMs = 0)
{
    return {.name = name,
            .container = container,
            .extension = extension,
            .fpsNum = 25,
            .seconds = seconds,
            .joined = Joined::ClockRestarting,
            .beginMs = beginMs,
            .endMs = endMs,
            .dvdTitle = container == Container::MpegPs,
            .previewed = beginMs == 0};
}

const PictureCase kCases[] = {
    // each container at 30 pictures a second, on its own clock
    {.name = "mp4", .container = Container::Mp4, .extension = "mp4"},
    {.name = "mov", .container = Container::Mov, .extension = "mov"},
    {.name = "mpeg_ts", .container = Container::MpegTs, .extension = "ts"},
    {.name = "matroska", .container = Container::Mkv, .extension = "mkv"},
    {.name = "webm", .container = Container::Webm, .extension = "webm"},
    {.name = "flv", .container = Container::Flv, .extension = "flv"},
    {.name = "wmv", .container = Container::Wmv, .extension = "wmv"},
    {.name = "avi", .container = Container::Avi, .extension = "avi"},
    // and at 29.97, whose pictures fall between a clock's ticks
    {.name = "mp4_29_97", .container = Container::Mp4, .extension = "mp4", .fpsNum = 30000, .fpsDen = 1001},
    {.name = "flv_29_97", .container = Container::Flv, .extension = "flv", .fpsNum = 30000, .fpsDen = 1001},
    {.name = "wmv_29_97", .container = Container::Wmv, .extension = "wmv", .fpsNum = 30000, .fpsDen = 1001},
    // Matroska's whole milliseconds at each common rate
    {.name = "matroska_23_976",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 24000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_24", .container = Container::Mkv, .extension = "mkv", .fpsNum = 24, .codec = kSorenson},
    {.name = "matroska_25", .container = Container::Mkv, .extension = "mkv", .fpsNum = 25, .codec = kSorenson},
    {.name = "matroska_29_97",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 30000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_30", .container = Container::Mkv, .extension = "mkv", .codec = kSorenson},
    {.name = "matroska_50", .container = Container::Mkv, .extension = "mkv", .fpsNum = 50, .codec = kSorenson},
    {.name = "matroska_59_94",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 60000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_60", .container = Container::Mkv, .extension = "mkv", .fpsNum = 60, .codec = kSorenson},
    // a slideshow whose sound goes on for 50 ms after its last picture, and whose pictures
    // AAC's start delay moves 23 ms off whole seconds
    {.name = "matroska_one_picture_a_second",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 1,
     .codec = kSorenson,
     .seconds = 10.05},
    // H.264 in FLV, whose clock starts as late as its B-frames delay its first picture, and
    // whose "duration" is where its media ends on that clock
    {.name = "flv_of_h264_starting_late",
     .container = Container::Flv,
     .extension = "flv",
     .fpsNum = 25,
     .videoCodec = "libx264"},
    {.name = "flv_of_h264_one_picture_a_second_starting_late",
     .container = Container::Flv,
     .extension = "flv",
     .fpsNum = 1,
     .codec = kSorenson,
     .seconds = 10.0,
     .videoCodec = "libx264",
     .gopFrames = 10},
    // a phone's clock, each picture up to 2 ms off the grid either way
    {.name = "mp4_wandering_by_2ms", .container = Container::Mp4, .extension = "mp4", .wanderMs = 2.0},
    {.name = "mp4_wandering_by_a_fifth_of_a_ms",
     .container = Container::Mp4,
     .extension = "mp4",
     .codec = kSorenson,
     .wanderMs = 0.2},
    // other output rates: the picture on screen at each output time
    {.name = "matroska_30_to_15", .container = Container::Mkv, .extension = "mkv", .codec = kSorenson, .outFps = 15},
    {.name = "matroska_30_to_25", .container = Container::Mkv, .extension = "mkv", .outFps = 25},
    {.name = "mp4_wandering_30_to_25",
     .container = Container::Mp4,
     .extension = "mp4",
     .codec = kSorenson,
     .outFps = 25,
     .wanderMs = 2.0},
    {.name = "matroska_variable_rate_to_30",
     .container = Container::Mkv,
     .extension = "mkv",
     .outFps = 30,
     .slowFps = 10},
    // transport and program streams as they come: a key picture only at the start, and a clock
    // that starts late (the writer of a transport stream starts it at 1.4 s)
    {.name = "mpeg_ts_of_one_key_picture", .container = Container::MpegTs, .extension = "ts", .gopFrames = 250},
    {.name = "mpeg_ts_of_one_key_picture_at_59_94_without_sound",
     .container = Container::MpegTs,
     .extension = "ts",
     .fpsNum = 60000,
     .fpsDen = 1001,
     .gopFrames = 250,
     .audio = false},
    {.name = "hls_segment_starting_at_5_4s",
     .container = Container::MpegTs,
     .extension = "ts",
     .seconds = 4,
     .gopFrames = 250,
     .startSeconds = 4,
     .firstPicture = 120},
    {.name = "mpeg_ps_of_one_gop_starting_at_5s",
     .container = Container::Mpg,
     .extension = "mpg",
     .fpsNum = 25,
     .gopFrames = 250,
     .startSeconds = 5},
    {.name = "mpeg_ts_trimmed_inside_its_last_gop",
     .container = Container::MpegTs,
     .extension = "ts",
     .seconds = 20,
     .gopFrames = 300,
     .beginMs = 11000,
     .endMs = 14000},
    // recordings joined end to end, their clock restarting or jumping on
    recordingsJoined("mpeg_ts_recordings_joined", Container::MpegTs, "ts", 6),
    recordingsJoined("mpeg_ts_recordings_joined_trimmed_in_the_second", Container::MpegTs, "ts", 6, 8140, 9880),
    recordingsJoined("dvd_title_of_two_recordings", Container::MpegPs, "mpg", 8),
    recordingsJoined("dvd_title_of_two_recordings_trimmed_in_the_second", Container::MpegPs, "mpg", 8, 8140, 9880),
    {.name = "mpeg_ts_recordings_joined_their_clock_20s_on",
     .container = Container::MpegTs,
     .extension = "ts",
     .fpsNum = 25,
     .seconds = 4,
     .joined = Joined::Clock20sOn},
    // a picture that stands still for 12 s, while the sound goes on or without sound
    standingStill("mpeg_ts_standing_still_12s", true),
    standingStill("mpeg_ts_standing_still_12s_without_sound", false),
    // "Same as source" of a varying rate: every picture at the full rate
    {.name = "phone_mp4_at_30_with_2s_at_24",
     .container = Container::Mp4,
     .extension = "mp4",
     .wanderMs = 1.0,
     .slowFps = 24,
     .slowFrom = 4,
     .slowUntil = 6,
     .seconds = 10},
    {.name = "phone_matroska_at_30_with_2s_at_24",
     .container = Container::Mkv,
     .extension = "mkv",
     .wanderMs = 1.0,
     .slowFps = 24,
     .slowFrom = 4,
     .slowUntil = 6,
     .seconds = 10},
    {.name = "mp4_at_30_with_2s_at_15",
     .container = Container::Mp4,
     .extension = "mp4",
     .slowFps = 15,
     .slowFrom = 2,
     .slowUntil = 4,
     .seconds = 6},
    {.name = "mp4_at_30_then_1", .container = Container::Mp4, .extension = "mp4", .slowFps = 1, .seconds = 7},
    {.name = "mp4_at_30_then_1_without_sound",
     .container = Container::Mp4,
     .extension = "mp4",
     .slowFps = 1,
     .seconds = 7,
     .audio = false},
    {.name = "mp4_at_120_wandering_by_1ms",
     .container = Container::Mp4,
     .extension = "mp4",
     .fpsNum = 120,
     .wanderMs = 1.0},
    {.name = "mp4_at_240_wandering_by_2ms",
     .container = Container::Mp4,
     .extension = "mp4",
     .fpsNum = 240,
     .wanderMs = 2.0},
    // ... whose last picture was cut short: an average a hair over 240
    {.name = "mp4_at_240_a_hair_over_on_average",
     .container = Container::Mp4,
     .extension = "mp4",
     .fpsNum = 240,
     .wanderMs = 2.0,
     .lastPictureMs = 1},
    // above any rate a stream states, on a millisecond clock
    {.name = "matroska_at_250", .container = Container::Mkv, .extension = "mkv", .fpsNum = 250},
    // a full-rate stretch far from the end (an MP4 file is read from 2 s before its end, any
    // other from 30 s before), and a screen recording on a millisecond clock that bursts
    phoneAt24With4sAt30("phone_mp4_at_24_with_4s_at_30_far_from_its_end", Container::Mp4, "mp4", 12),
    phoneAt24With4sAt30("phone_matroska_at_24_with_4s_at_30_far_from_its_end", Container::Mkv, "mkv", 40),
    {.name = "screen_matroska_at_5_with_3s_at_30",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 5,
     .slowFps = 30,
     .slowFrom = 2,
     .slowUntil = 5,
     .seconds = 40},
    // a program stream named as a DVD's, outside any DVD-Video folder
    {.name = "lone_vob", .container = Container::MpegPs, .extension = "vob", .fpsNum = 25},
    // the last pictures of a program stream tell no presentation time
    {.name = "mpeg_ps_to_its_last_picture",
     .container = Container::Mpg,
     .extension = "mpg",
     .fpsNum = 25,
     .seconds = 8},
    lackingSound("matroska_sound_lacking_4_5_to_6_5s", Container::Mkv, "mkv"),
    lackingSound("mp4_sound_lacking_4_5_to_6_5s", Container::Mp4, "mp4"),
    lackingSound("flv_sound_lacking_4_5_to_6_5s", Container::Flv, "flv"),
    damagedInItsMiddle("mp4_damaged_in_its_middle", Container::Mp4, "mp4"),
    damagedInItsMiddle("mov_damaged_in_its_middle", Container::Mov, "mov"),
    damagedInItsMiddle("matroska_damaged_in_its_middle", Container::Mkv, "mkv"),
    damagedInItsMiddle("webm_damaged_in_its_middle", Container::Webm, "webm"),
    damagedInItsMiddle("flv_damaged_in_its_middle", Container::Flv, "flv"),
    damagedInItsMiddle("wmv_damaged_in_its_middle", Container::Wmv, "wmv"),
    damagedInItsMiddle("mpeg_ts_damaged_in_its_middle", Container::MpegTs, "ts"),
    // its last write torn: the last picture stored, a B-picture shown before the one stored
    // ahead of it, cut through, and the small sound packets of the quiet stored after it lost
    {.name = "mp4_index_first_with_b_pictures_less_64_bytes",
     .container = Container::Mp4,
     .extension = "mp4",
     .fpsNum = 25,
     .seconds = 10,
     .indexFirst = true,
     .cutBytes = 64},
    // a second's trim in the first, a middle and the last of three groups of pictures
    trimmed("mp4_trimmed_in_its_first_gop", Container::Mp4, "mp4", 500),
    trimmed("mp4_trimmed_in_a_middle_gop", Container::Mp4, "mp4", 2500),
    trimmed("mp4_trimmed_in_its_last_gop", Container::Mp4, "mp4", 4900),
    trimmed("matroska_trimmed_in_its_first_gop", Container::Mkv, "mkv", 500),
    trimmed("matroska_trimmed_in_a_middle_gop", Container::Mkv, "mkv", 2500),
    trimmed("matroska_trimmed_in_its_last_gop", Container::Mkv, "mkv", 4900),
    trimmed("flv_trimmed_in_its_first_gop", Container::Flv, "flv", 500),
    trimmed("flv_trimmed_in_a_middle_gop", Container::Flv, "flv", 2500),
    trimmed("flv_trimmed_in_its_last_gop", Container::Flv, "flv", 4900),
    trimmed("avi_trimmed_in_its_first_gop", Container::Avi, "avi", 500),
    trimmed("avi_trimmed_in_a_middle_gop", Container::Avi, "avi", 2500),
    trimmed("avi_trimmed_in_its_last_gop", Container::Avi, "avi", 4900),
    trimmed("wmv_trimmed_in_its_first_gop", Container::Wmv, "wmv", 500),
    trimmed("wmv_trimmed_in_a_middle_gop", Container::Wmv, "wmv", 2500),
    trimmed("wmv_trimmed_in_its_last_gop", Container::Wmv, "wmv", 4900),
    trimmed("mpeg_ts_trimmed_in_its_first_gop", Container::MpegTs, "ts", 500),
    trimmed("mpeg_ts_trimmed_in_a_middle_gop", Container::MpegTs, "ts", 2500),
    trimmed("mpeg_ts_trimmed_in_its_last_gop", Container::MpegTs, "ts", 4900),
    trimmed("mpeg_ps_trimmed_in_its_first_gop", Container::Mpg, "mpg", 500, 25),
    trimmed("mpeg_ps_trimmed_in_a_middle_gop", Container::Mpg, "mpg", 2500, 25),
    trimmed("mpeg_ps_trimmed_in_its_last_gop", Container::Mpg, "mpg", 4900, 25),
    // a trim whose seek by estimate lands too late, told only by the first key picture read
    // lying just after the target, or only by the file ending before any key picture
    trimmed("mpeg_ts_trimmed_just_before_a_key_picture", Container::MpegTs, "ts", 1950),
    // (the program stream's key picture tells only its decode time, three pictures before it shows)
    trimmed("mpeg_ps_trimmed_just_before_a_key_picture", Container::Mpg, "mpg", 1980, 25),
    trimmedToItsEnd("mpeg_ts_trimmed_in_its_last_picture", Container::MpegTs, "ts", 5980),
    trimmedToItsEnd("mpeg_ps_trimmed_in_its_last_pictures", Container::Mpg, "mpg", 5900, 25),
};

// How far an output picture's time may lie from its source picture's on the even grid: the
// source's own wander, and the output's clock of whole milliseconds.
double timeTolerance(const PictureCase& c) { return (c.wanderMs + 1.0) / 1000; }

// "Same as source": each source picture of the range once, in order, at its own time, however
// the rate varies or a picture stands still (none where the file is damaged).
void expectEveryPictureOnceAtItsTime(const PictureCase& c, const ClipRecipe& clip,
                                     const std::vector<DecodedFrame>& frames, double begin, double end,
                                     const std::vector<bool>& held)
{
    ClipRecipe grid = clip;
    grid.wanderMs = 0;
    std::ostringstream shown, expected;
    std::vector<std::pair<int, double>> got, want;
    for (const DecodedFrame& f : frames)
        if (!damaged(c, begin + f.time)) {
            got.emplace_back(frameNumber(f), f.time);
            shown << frameNumber(f) << ' ';
        }
    for (const int64_t i : picturesShownBetween(clip, begin, end, held)) {
        const double time = std::max(0.0, frameTime(grid, i) - begin);
        if (!damaged(c, begin + time)) {
            want.emplace_back(int((clip.firstPicture + i) % 256), time);
            expected << (clip.firstPicture + i) % 256 << ' ';
        }
    }
    ASSERT_EQ(got.size(), want.size()) << "shown:    " << shown.str() << "\nexpected: " << expected.str();
    int wrong = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
        wrong += got[k].first != want[k].first;
        EXPECT_NEAR(got[k].second, want[k].second, timeTolerance(c)) << "picture " << got[k].first;
    }
    EXPECT_EQ(wrong, 0) << "shown:    " << shown.str() << "\nexpected: " << expected.str();
}

// A rate of the profile's own: each output time, a picture at that rate, shows the source's
// picture on screen then. The pictures end where the range or the source's last picture does,
// the last held for whole pictures only as long as the source's sound goes on after it.
void expectThePictureOnScreenAtEachOutputTime(const PictureCase& c, const ClipRecipe& clip, const std::string& media,
                                              const std::vector<DecodedFrame>& frames, double begin, double end,
                                              const std::vector<bool>& held)
{
    const double outFps = c.outFps;
    const int64_t pictures = std::llround((end - begin) * outFps);
    double soundAfter = 0;
    if (c.endMs == 0 && c.audio) {
        const DecodedAudio sound = decodeAudio(media);
        soundAfter = sound.streamStart + sound.firstTime + sound.seconds() - (videoStreamStart(media) + clip.seconds);
    }
    EXPECT_GE(int64_t(frames.size()), pictures);
    EXPECT_LE(int64_t(frames.size()), pictures + std::max<int64_t>(0, int64_t(std::floor(soundAfter * outFps + 0.1))))
        << "the sound goes on for " << soundAfter << " s after the pictures";
    std::ostringstream shown, expected;
    int wrong = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const double at = begin + double(k) / outFps;
        const int64_t want = pictureOnScreenAt(clip, at, held);
        const int got = frameNumber(frames[k]);
        EXPECT_NEAR(frames[k].time, double(k) / outFps, 0.5 / outFps) << "picture " << k;
        wrong += got != int(want % 256) && !damaged(c, at);
        shown << got << ' ';
        expected << (damaged(c, at) ? std::string("?") : std::to_string(want % 256)) << ' ';
    }
    EXPECT_EQ(wrong, 0) << "shown:    " << shown.str() << "\nexpected: " << expected.str();
}

// The output picture on screen `seconds` after the range's start.
std::size_t outputPictureAt(const std::vector<DecodedFrame>& frames, double seconds)
{
    std::size_t shown = 0;
    while (shown + 1 < frames.size() && frames[shown + 1].time <= seconds + 1e-6)
        ++shown;
    return shown;
}

class ConverterPictureTimes : public testing::TestWithParam<PictureCase> {};

TEST_P(ConverterPictureTimes, ShowsEachPictureOnScreenAtItsTimeWithItsSound)
{
    const PictureCase& c = GetParam();
    const ClipRecipe clip = shownRecipeOf(c);
    testsupport::TempDir dir;
    const Source made = makeSource(c, dir);
    const std::string& source = made.opened;
    const std::string& media = made.media;
    const std::vector<bool> held = picturesHeld(c, clip, media);
    const bool h264 = c.codec == kH264;
    auto video = videoFormat(kFlv, c.codec, 160, 120, c.outFps, 800000);
    auto audio = audioFormat(kFlv, h264 ? kAac : kMp3, 44100, 2);
    TCKZMSimpleConverter converter(nullptr);
    configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    converter.set_SourceFileBeginTime(c.beginMs);
    converter.set_SourceFileEndTime(c.endMs);
    const Events events = runConversion(converter);
    ASSERT_TRUE(events.stopped);
    ASSERT_TRUE(events.errors.empty()) << "error " << events.errors.front();

    const std::string out = converter.get_DestinationFile();
    const std::vector<DecodedFrame> frames = decodeVideo(out);
    ASSERT_FALSE(frames.empty());
    const double begin = c.beginMs / 1000.0;
    const double end = c.endMs > 0 ? c.endMs / 1000.0 : clip.seconds;
    const bool ownTimes = c.outFps == 0;
    const double outFps = c.outFps;
    if (ownTimes)
        expectEveryPictureOnceAtItsTime(c, clip, frames, begin, end, held);
    else
        expectThePictureOnScreenAtEachOutputTime(c, clip, media, frames, begin, end, held);
    // The window shows the source's full rate, however short a stretch holds it, and its
    // length, to half a picture.
    const WindowShows window = whatTheWindowShows(source);
    if (ownTimes)
        EXPECT_NEAR(window.rate, std::max(double(c.fpsNum) / c.fpsDen, double(c.slowFps)), 1e-3);
    EXPECT_NEAR(window.lengthMs, clip.seconds * 1000, 500.0 * c.fpsDen / c.fpsNum);
    // The output lasts as the range does, as players read it from the file: its last picture
    // shows to the range's end, however long the source showed it (the sound's last frame may
    // reach past it).
    const double soundFrame = (h264 ? 1024.0 : 1152.0) / 44100;
    if (ownTimes) {
        const double lasts = probeMedia(out).duration, halfAPicture = 0.5 * c.fpsDen / c.fpsNum;
        EXPECT_GE(lasts, end - begin - halfAPicture);
        EXPECT_LE(lasts, end - begin + halfAPicture + (c.audio ? soundFrame : 0));
    }
    // A trim starts with the picture the window shows at its start.
    if (c.beginMs > 0)
        EXPECT_EQ(frameNumber(frames.front()), pictureTheWindowShowsAt(source, c.beginMs));
    // The window shows at each time the picture converted there.
    if (c.previewed) {
        const std::vector<int> previewed = picturesTheWindowShowsAt(source, kPreviewedSeconds);
        for (std::size_t i = 0; i < previewed.size(); ++i)
            EXPECT_EQ(previewed[i], frameNumber(frames.at(outputPictureAt(frames, kPreviewedSeconds[i] - begin))))
                << "at " << kPreviewedSeconds[i] << " s";
    }
    if (!c.audio)
        return;

    // Every beep plays with the picture it was recorded with, within a frame of the sound, as
    // far as it does in the source.
    const double before = beepAgainstItsPicture(media, pictureOnScreenAt(clip, kBeepSeconds, held));
    const double videoStart = videoStreamStart(out);
    // (A last picture shorter than an output picture shows in none, nor does the beep with it.)
    const double seconds = ownTimes ? end - begin : double(frames.size()) / outFps;
    std::vector<double> onsets;
    for (const double onset : beepOnsets(decodeAudio(out)))
        if (!damaged(c, std::round(begin + onset - videoStart)) && onset - videoStart < seconds)
            onsets.push_back(onset - videoStart);
    const std::vector<int> beeps = beepsConverted(c, begin, std::min(end, begin + seconds));
    // Where the picture on screen at a beep of the source first shows in the output.
    auto shownFrom = [&](int second) {
        const int64_t picture = pictureOnScreenAt(clip, second, held);
        const double itsTime = second - pictureShownFor(clip, second) - begin;
        for (std::size_t k = 0; k < frames.size(); ++k)
            if (frameNumber(frames[k]) == int(picture % 256) && std::fabs(frames[k].time - itsTime) < 1.0)
                return frames[k].time;
        return std::nan("");
    };
    // A beep plays as long after its picture showed as it does in the source: later than the
    // first beep does after its own where the picture stands still.
    auto lateAfterItsPicture = [&](int second) {
        return before + pictureShownFor(clip, second) - pictureShownFor(clip, kBeepSeconds);
    };
    std::ostringstream heard;
    for (const double onset : onsets)
        heard << std::showpos << std::lround((onset + begin - std::round(onset + begin)) * 1000) << std::noshowpos
              << " ms at " << std::lround(onset + begin) << " s, ";
    std::printf("%s: the beeps against their pictures: %+.1f ms in the source; converted: %s\n", c.name, before * 1000,
                heard.str().c_str());
    ASSERT_EQ(onsets.size(), beeps.size()) << heard.str();
    for (std::size_t b = 0; b < beeps.size(); ++b)
        EXPECT_NEAR(onsets[b] - shownFrom(beeps[b]), lateAfterItsPicture(beeps[b]), soundFrame)
            << "the beep at " << beeps[b] << " s";
}

INSTANTIATE_TEST_SUITE_P(Sources, ConverterPictureTimes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
