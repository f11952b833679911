#pragma once
// The output codecs the engine offers per output file type, with what each of them
// accepts. Only codecs that this FFmpeg encodes and muxes into the container are listed.
#include "platform/engine/MediaFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kzm {

// Output file types.
constexpr std::int32_t kFileTypeSwf = 7;
constexpr std::int32_t kFileTypeFlv = 10;

struct VideoCodecEntry {
    const char* name;    // the codec name the user sees
    const char* encoder; // FFmpeg encoder name
    std::uint32_t fcc;
    KZMVideoCodecType type;
};

// How an audio codec's bitrate follows from the other values.
enum class AudioBitrateRule {
    Mp3,      // MPEG audio layer III bitrate table of the sample rate
    Range,    // any value within [minPerChannel, maxPerChannel] x channels
    PerSample // fixed: sample rate x channels x bitsPerSample (0: the sample size)
};

struct AudioCodecEntry {
    const char* name;
    const char* encoder;     // FFmpeg encoder name (16-bit samples)
    const char* encoder8Bit; // encoder for 8-bit samples, or nullptr
    std::int32_t formatTag;
    std::vector<std::int32_t> sampleRates; // the rates the codec takes in this container
    std::int32_t maxChannels;              // 1 or 2
    AudioBitrateRule rule;
    std::int32_t minPerChannel = 0;
    std::int32_t maxPerChannel = 0;
    std::int32_t bitsPerSample = 0;
    KZMAudioFormatValues defaults{};
};

// Catalogue of an output file type (empty for a type that is not an output type).
const std::vector<const VideoCodecEntry*>& videoCatalogue(std::int32_t fileType);
const std::vector<const AudioCodecEntry*>& audioCatalogue(std::int32_t fileType);
// The default values of catalogue entry `entry`.
KZMVideoFormatValues videoDefaults(const VideoCodecEntry& entry);

// The engine's codec behind a format object's identity; nullptr for none.
const VideoCodecEntry* findVideoCodec(std::uint32_t fcc, std::int32_t internalCodecType);
const AudioCodecEntry* findAudioCodec(std::int32_t formatTag);

// The output container's FFmpeg muxer name ("flv", "swf"), nullptr for another type.
const char* muxerName(std::int32_t fileType);
// The audio codecs of a file type that `entry` may be written with.
bool audioCodecAllowed(std::int32_t fileType, const AudioCodecEntry& entry);
bool videoCodecAllowed(std::int32_t fileType, const VideoCodecEntry& entry);

// The bitrate a codec really encodes at when asked for `requested` (the nearest it can).
std::int32_t acceptedAudioBitrate(const AudioCodecEntry& entry, std::int32_t requested, std::int32_t sampleRate,
                                  std::int32_t sampleSize, std::int32_t channels);
// The nearest sample rate the codec takes (ties to the higher rate).
std::int32_t nearestSampleRate(const AudioCodecEntry& entry, std::int32_t sampleRate);
// The channel count the codec is fed for a layout code (mono-only codecs get 1).
std::int32_t outputChannelCount(const AudioCodecEntry& entry, std::int32_t channelCode);

// Channel layout codes (see IKZMAudioFormat) and FFmpeg channel masks.
std::int32_t channelCount(std::int32_t channelCode);
std::uint64_t channelMask(std::int32_t channelCode);
std::int32_t channelCodeFor(std::uint64_t mask, std::int32_t count);

} // namespace kzm
