#pragma once
// What one conversion is asked to do, in plain values: the converter fills it from its
// properties and named parameters, the transcoder carries it out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kzm {

// The converter's error codes (see docs/converter.md).
enum ConverterError : std::int32_t {
    kConvertOk = 0,
    kConvertNotConfigured = 1,    // no source or no destination named
    kConvertSourceUnreadable = 2, // the source cannot be opened as media
    kConvertNoStream = 3,         // nothing to convert: no video or audio, or no such audio stream
    kConvertBadRange = 4,         // the time range is empty or lies outside the source
    kConvertVideoDecoder = 10,    // the source's video cannot be decoded
    kConvertAudioDecoder = 11,    // the source's audio cannot be decoded
    kConvertBadOutputFormat = 20, // file type or format object the catalogue does not offer
    kConvertVideoEncoder = 30,    // the video encoder refuses the output format
    kConvertAudioEncoder = 31,    // the audio encoder refuses the output format
    kConvertCannotCreate = 40,    // the destination file cannot be created
    kConvertWriteFailed = 41,     // writing the destination failed
    kConvertReadFailed = 42,      // the source stopped being readable during the conversion
    kConvertInternal = 100,       // an unexpected failure inside the engine
};

struct TranscodeVideo {
    std::string encoder; // FFmpeg encoder name
    int width = 0;       // 0: the source's
    int height = 0;
    double frameRate = 0; // 0: the source's
    std::int64_t bitrate = 0;
    int aspectX = 0; // display aspect; 0: that of the pixel size
    int aspectY = 0;
};

struct TranscodeAudio {
    std::string encoder;
    int sampleRate = 0;           // 0: the source's, then the nearest the codec takes
    std::vector<int> sampleRates; // the rates the codec takes (empty: any)
    int channels = 0;             // channel count; 0: the source's, limited to maxChannels
    int maxChannels = 2;
    std::int64_t bitrate = 0;
};

// A rectangle of the source picture: left and top inclusive, right and bottom exclusive.
struct TranscodeCrop {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A picture laid over every output frame at (left, top) in output pixels; pixels of the
// colour key (0xRRGGBB) stay transparent.
struct TranscodeWatermark {
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra; // width * height * 4 bytes, B G R A
    std::uint32_t colorKey = 0xFF00FF;
};

struct TranscodeRequest {
    std::string source;
    std::string destination;
    std::string muxer; // FFmpeg muxer name ("flv", "swf")
    std::optional<TranscodeVideo> video;
    std::optional<TranscodeAudio> audio;
    double beginMs = 0;
    double endMs = 0;    // <= 0 or beyond the source: to the end
    int audioStream = 0; // index among the source's audio streams
    bool oneThread = false;
    std::optional<TranscodeCrop> crop;
    std::optional<TranscodeWatermark> watermark;
};

struct TranscodeObserver {
    std::function<void(std::int32_t progress)> progress; // 0..10000, rising
    std::function<void()> fileSaveBegun;                 // the destination is being written
};

// Runs the conversion on the calling thread until it ends, fails or `stop` is set.
// A stopped conversion keeps a complete, playable file of what was converted; a failed
// one removes what it wrote. Answers kConvertOk or the error.
ConverterError runTranscode(const TranscodeRequest& request, const TranscodeObserver& observer,
                            const std::atomic<bool>& stop);

} // namespace kzm
