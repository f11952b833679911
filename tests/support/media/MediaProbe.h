#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads media files back for checks, independently of the engine under test.
namespace testmedia {

struct MediaInfo {
    bool opened = false;
    std::string formatName; // demuxer name, e.g. "flv"
    double duration = 0;    // seconds, from the container
    bool hasVideo = false;
    std::string videoCodec; // decoder name, e.g. "h264", "flv1"
    int width = 0;
    int height = 0;
    double fps = 0;   // the stream's average (else nominal) frame rate
    int rotation = 0; // degrees its display matrix turns the picture clockwise
    int64_t videoPackets = 0;
    bool hasAudio = false;
    std::string audioCodec;
    int sampleRate = 0;
    int channels = 0;
    int audioStreams = 0;
};

MediaInfo probeMedia(const std::string& path);

struct DecodedFrame {
    double time = 0; // presentation time in seconds, relative to the stream's start
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // RGB24, stride = width * 3
};

// Every decoded video frame (at most maxFrames when >= 0), in presentation order.
std::vector<DecodedFrame> decodeVideo(const std::string& path, int maxFrames = -1);

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    double firstTime = 0;       // seconds, relative to the stream's start
    double streamStart = 0;     // where the stream starts on the file's clock, in seconds
    std::vector<float> samples; // interleaved
    double seconds() const { return sampleRate && channels ? double(samples.size()) / channels / sampleRate : 0; }
};

DecodedAudio decodeAudio(const std::string& path);
// Where the first channel rises above `level` after half a second at or below it (the test
// clips' beeps), in seconds from the sound's first sample.
std::vector<double> soundOnsets(const DecodedAudio& sound, double level);
// Where the video stream starts on the file's clock, in seconds (0 without video).
double videoStreamStart(const std::string& path);

// Damage for bad-input tests: overwrite `count` bytes from `fraction` of the file's length
// with pseudo-random bytes; cut the file down to `fraction` of its length.
bool corruptBytes(const std::string& path, double fraction, int count, unsigned seed = 1);
bool truncateFile(const std::string& path, double fraction);
// Where a video packet's bytes lie in its file.
struct PacketSpan {
    int64_t pos = 0;
    int size = 0;
    int64_t pts = 0; // its presentation time, in its stream's ticks
    int64_t end() const { return pos + size; }
};
// The video packets of a file, in the order the file holds them.
std::vector<PacketSpan> videoPacketSpans(const std::string& path);
// Makes a Matroska file's header state `seconds` as its length, whatever its streams hold.
bool setStatedLength(const std::string& path, double seconds);
// Makes a Matroska file's Segment state `bytes` more than it holds (its size written in eight
// bytes, as the muxer writes it).
bool statesMoreBytes(const std::string& path, std::uint64_t bytes);
// Sets a number of an FLV file's metadata ("duration", "filesize"), as another writer would
// have written it.
bool setFlvMetadata(const std::string& path, const std::string& name, double value);
// Overwrites the file from `fraction` of its size on with zeros, its size kept: a download
// that reserved its space and stopped.
bool zeroFrom(const std::string& path, double fraction);
// Overwrites the bytes from `from` to `to` (fractions of its size) with zeros: a damaged stretch.
bool zeroBetween(const std::string& path, double from, double to);
// Appends the bytes of `other` to the file: recordings joined end to end.
bool appendFile(const std::string& path, const std::string& other);
// Copies the file to `out` (the container its name tells) with every byte of its audio packets replaced
// by pseudo-random bytes: sound that is there but cannot be decoded.
bool spoilAudio(const std::string& path, const std::string& out, unsigned seed = 1);
// A damaged single-picture file (a JPEG XL code stream) whose picture decoder crashes
// instead of failing when a reader gets as far as decoding it.
std::string damagedStillPicture();

} // namespace testmedia
