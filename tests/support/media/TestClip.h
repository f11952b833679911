#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small media files made at test time from a test pattern and tones.
namespace testmedia {

enum class Container {
    Mp4,        // H.264 + AAC
    Avi,        // MPEG-4 part 2 + MP3
    Mkv,        // H.264 + AAC
    Wmv,        // ASF with WMV2 + WMAv2, with its index object
    WmvNoIndex, // the same, with the index object removed
    WmvPiped,   // the same, written as to a pipe: the header keeps no duration, packet count
                // or data size, and no index can be found after the data
    MpegPs,     // MPEG-2 program stream for DVD authoring: MPEG-2 video + AC-3
    RawH264,    // an H.264 elementary stream without a container (video only)
    MpegTs,     // MPEG transport stream: H.264 + AAC, as broadcast and streaming tools write it
    Mpg,        // MPEG program stream as a ".mpg" file: MPEG-2 video + MP2
    Mp3,        // an MP3 file (sound only)
    Wav,        // a WAV file (sound only; PCM 16-bit, or the audioCodec's: pcm_u8, pcm_s24le, pcm_f32le)
    Flac,       // a FLAC file (sound only)
    M4a,        // an MP4 file of AAC sound alone
    Wma,        // an ASF file of WMAv2 sound alone
    Flv,        // Flash Video: Sorenson H.263 + MP3
    Mov,        // QuickTime: H.264 + AAC
    Webm,       // WebM: VP8 + Vorbis
};

struct ClipRecipe {
    Container container = Container::Mp4;
    bool video = true;
    bool audio = true;
    int width = 160;
    int height = 120;
    int fpsNum = 25; // frame rate as a fraction
    int fpsDen = 1;
    double seconds = 1.0;
    int sampleRate = 44100;
    int channels = 2;
    int audioTracks = 1; // every track after the first is mono at 22050 Hz
    // Seconds of sound of every track after the first (0: as the first), and how late it starts.
    double furtherTrackSeconds = 0;
    double furtherTrackDelaySeconds = 0;
    double toneHz = 440.0;
    int gopFrames = 0;        // key frame interval; 0 = one second
    std::string videoCodec;   // encoder name; empty = the container's default
    std::string audioCodec;   // encoder name; empty = the container's default
    int64_t videoBitrate = 0; // bit/s; 0 = chosen from the frame size
    int64_t audioBitrate = 0; // bit/s; 0 = the encoder's usual rate
    std::string pixelFormat;  // the video encoder's pixel format; empty = its first choice
    std::string preset;       // the H.264 or H.265 encoder's preset; empty = one of its fastest
    // Degrees (90, 180, 270) a player turns the picture clockwise to show it upright: the
    // display matrix of the video stream, as phones write it. 0: none.
    int rotation = 0;
    // Variable frame rate: from `slowAfterSeconds` on, frames come at `slowFps` (a whole
    // number; fpsDen must be 1) instead of the clip's rate, up to `slowUntilSeconds` (0: to
    // the end), and at the clip's rate again after it. 0: a constant rate.
    int slowFps = 0;
    double slowAfterSeconds = 0;
    double slowUntilSeconds = 0;
    // A picture that stands still: the picture on screen at `stillFromSeconds` stays for
    // `stillSeconds` more (whole pictures at the clip's rate), and every picture after it comes
    // that much later, while the sound goes on. `seconds` holds the still: the clip has the
    // pictures of one of `seconds - stillSeconds`. 0: none.
    double stillFromSeconds = 0;
    double stillSeconds = 0;
    // Each picture's time off its grid by up to this many milliseconds either way, on a
    // 1/90000 s clock, as phones record (0: on the grid, on a clock of one tick a frame).
    double wanderMs = 0;
    // The last picture lasts this many milliseconds, as a recorder stopped just after it writes
    // it (0: as long as the encoder tells).
    double lastPictureMs = 0;
    // Where the file's clock starts, in seconds (a transport stream's writer adds 1.4 s of its
    // own), as a recording's segment or a stream joined late has it.
    double startSeconds = 0;
    // The number the first picture shows: a clip that goes on where another ended.
    int firstPicture = 0;
    // The tone starts with the picture shown at this time, silence before it: a beep a test
    // can find against its picture. 0: from the start.
    double toneFromSeconds = 0;
    // The tone sounds only for the first tenth of each whole second (from toneFromSeconds):
    // a beep a second, each to be found against its picture.
    bool beepEverySecond = false;
    // The sound's packets from `soundHoleFrom` to `soundHoleTo` seconds are left out, as a
    // recorder that lost its sound for a moment leaves them (equal: no hole).
    double soundHoleFrom = 0;
    double soundHoleTo = 0;
    // A steady tone of this pitch on every channel under the tone or the beeps, a tenth as loud
    // as they are, for as long as the sound lasts: a cut, a hole or a jump in the sound shows as
    // a jump of its phase or a dip of its level (0: none).
    double pilotHz = 0;
    // The sound's packet times run this many seconds for each second of its samples (0.999: a
    // sound clock 0.1 % fast against the pictures, as a camera's separate sound clock drifts).
    double soundClockScale = 1.0;
    // Each sound packet's time off its samples' by up to this many milliseconds either way, as
    // a writer that times packets by its own clock leaves them (0: on time).
    double soundWanderMs = 0;
    // MP3 sound of a varying bitrate (the encoder's quality scale) rather than a constant one.
    bool variableBitrateSound = false;
    // AVI: the sound's stream header states a sample size of one byte, so that its times are
    // told from the bytes before each packet at the average byte rate, as older writers left
    // sound of a varying bitrate.
    bool soundTimedByBytes = false;
    // The byte rate such a header states (0: the sound's true average), as a writer that put
    // the coder's nominal rate there left it.
    int statedSoundByteRate = 0;
    // MP4: the index ahead of the data, as files made for streaming have it; such a file
    // still opens when its end is cut off.
    bool indexFirst = false;
    // MP4: written in fragments, one per key frame (gopFrames), with no index of them all, as
    // recorders write so that a recording cut off mid-way stays usable (the header waits for
    // the first fragment, to state the sound's start before the picture's).
    bool fragmented = false;
    // The writer is stopped, as by kill, once it has written this many seconds (0: it
    // finishes): what it had handed to the file stays, and nothing is completed (no trailer, the
    // sizes and lengths a writer fills in once done left as they were). `seconds` is then the
    // length it planned, which FLV and Matroska state ahead.
    double stoppedAfterSeconds = 0;
    // The last picture is a key picture of fine detail (noise below the picture's number), many
    // times the size of the others, as a scene change leaves it.
    bool detailedLastPicture = false;
    // Seconds of sound, where it runs on after the pictures or stops before them (0: as long).
    double soundSeconds = 0;
    // Seconds of sound in each packet, for a coder that takes any number of samples at once
    // (PCM), as a sound-only recording may store it (0: 1024 samples).
    double soundPacketSeconds = 0;
    // Written as to a pipe: the writer cannot go back to complete its header (no size, no
    // length, no index where the format keeps one at its start).
    bool unseekable = false;
    // Options of the writer (the ffmpeg libraries' names, e.g. {"flvflags", "no_duration_filesize"}).
    std::vector<std::pair<std::string, std::string>> muxerOptions;
    // A cover picture attached to the sound (a PNG of the pattern's first frame), as music
    // files carry it; MP3 only.
    bool coverPicture = false;
    // Tags of the file (FFmpeg's names: "title", "artist", "album", "comment", "track", ...).
    std::vector<std::pair<std::string, std::string>> tags;

    // DVD-Video compliant program stream: 720x480 at 29.97 (NTSC) or 720x576 at 25 (PAL),
    // 48 kHz stereo AC-3.
    static ClipRecipe dvd(bool pal = false, double seconds = 1.0);
};

// Writes the clip; returns an empty string on success, else what went wrong.
std::string makeClip(const std::string& path, const ClipRecipe& recipe);

// Presentation time in seconds of video frame `index` of a clip made from `recipe`, and the
// number of video frames it holds.
double frameTime(const ClipRecipe& recipe, int64_t index);
int64_t frameCount(const ClipRecipe& recipe);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The test pattern, in RGB, for frame `frame` of a width x height picture:
// - top quarter: 8 cells, left to right the bits of (frame mod 256), most significant
//   first, white for 1 and black for 0 (the frame number survives lossy coding);
// - second quarter: grey with a cyan bar one eighth of the width wide that moves
//   right by width/32 per frame;
// - third quarter: red on the left half, green on the right half;
// - bottom quarter: blue on the left half, yellow on the right half.
Rgb patternPixel(int frame, int x, int y, int width, int height);

// An RGB24 picture (stride width * 3) that shows a stored picture turned `rotation` degrees
// clockwise (0, 90, 180, 270), turned back to the stored picture; its size in storedWidth
// and storedHeight.
std::vector<uint8_t> turnBack(const uint8_t* rgb, int width, int height, int rotation, int& storedWidth,
                              int& storedHeight);

// Reads the frame number (mod 256) back from an RGB24 picture of the pattern.
int frameNumberOf(const uint8_t* rgb, int width, int height, int stride);

// True when two colours differ by at most `tolerance` in every component.
bool near(Rgb a, Rgb b, int tolerance = 40);

// The colour at (x, y) of an RGB24 picture.
Rgb pixelAt(const uint8_t* rgb, int stride, int x, int y);

} // namespace testmedia
