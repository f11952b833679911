/*
 * Holds the fixed codec tables of the two output file types and answers lookups over them: which
 * entries a file type offers, which entry a format object names, and the sample rate, channel
 * count and bitrate an entry will really accept. Entries are compared by address, so callers must
 * pass the catalogue's own objects rather than copies. Channel layouts travel as codes 1..12 that
 * index kLayouts.
 */
#include "platform/engine/CodecCatalogue.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/common.h>
}

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

namespace kzm {
namespace {

const VideoCodecEntry kSorenson{"Sorenson H.263 (Flash Video)", "flv", KZMFourCC('F', 'L', 'V', '1'),
                                kzmVideoCodecSorensonH263};
const VideoCodecEntry kH264{"H.264", "libx264", KZMFourCC('H', '2', '6', '4'), kzmVideoCodecH264};
const VideoCodecEntry kMotionJpeg{"Motion JPEG", "mjpeg", KZMFourCC('M', 'J', 'P', 'G'), kzmVideoCodecMotionJpeg};

// Shared by MP3 and Flash ADPCM, so both snap to the same three rates.
const std::vector<std::int32_t> kFlashRates{11025, 22050, 44100};

const AudioCodecEntry kMp3{"MP3",
                           "libmp3lame",
                           nullptr,
                           0x0055,
                           kFlashRates,
                           2,
                           AudioBitrateRule::Mp3,
                           0,
                           0,
                           0,
                           {44100, 16, 2, 128000, "MP3", 0x0055}};
const AudioCodecEntry kAac{"AAC",
                           "aac",
                           nullptr,
                           0x00FF,
                           {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000},
                           2,
                           AudioBitrateRule::Range,
                           8000,
                           160000,
                           0,
                           {44100, 16, 2, 128000, "AAC", 0x00FF}};
// Nellymoser has no wave format tag of its own; 0x4E4D ("NM") is the engine's.
const AudioCodecEntry kNellymoser{"Nellymoser",
                                  "nellymoser",
                                  nullptr,
                                  0x4E4D,
                                  {8000, 11025, 16000, 22050, 44100},
                                  1,
                                  AudioBitrateRule::PerSample,
                                  0,
                                  0,
                                  2,
                                  {22050, 16, 1, 44100, "Nellymoser", 0x4E4D}};
const AudioCodecEntry kSpeex{"Speex",
                             "libspeex",
                             nullptr,
                             0xA109,
                             {16000},
                             1,
                             AudioBitrateRule::Range,
                             4000,
                             44000,
                             0,
                             {16000, 16, 1, 24000, "Speex", 0xA109}};
const AudioCodecEntry kAdpcm{"ADPCM (Flash)",
                             "adpcm_swf",
                             nullptr,
                             0x5346,
                             kFlashRates,
                             2,
                             AudioBitrateRule::PerSample,
                             0,
                             0,
                             4,
                             {22050, 16, 1, 88200, "ADPCM (Flash)", 0x5346}};
// PCM is the only entry with an 8-bit encoder; its default bitrate 352800 is 22050 x 1 channel x
// 16 bits, as the PerSample rule computes.
const AudioCodecEntry kPcm{"PCM",
                           "pcm_s16le",
                           "pcm_u8",
                           0x0001,
                           {5512, 11025, 22050, 44100},
                           2,
                           AudioBitrateRule::PerSample,
                           0,
                           0,
                           0,
                           {22050, 16, 1, 352800, "PCM", 0x0001}};

const std::vector<const VideoCodecEntry*> kFlvVideo{&kSorenson, &kH264};
// Holds every audio entry, so findAudioCodec searches this list even for SWF, whose catalogue
// allows only MP3.
const std::vector<const AudioCodecEntry*> kFlvAudio{&kMp3, &kAac, &kNellymoser, &kSpeex, &kAdpcm, &kPcm};
const std::vector<const VideoCodecEntry*> kSwfVideo{&kSorenson, &kMotionJpeg};
const std::vector<const AudioCodecEntry*> kSwfAudio{&kMp3};
const std::vector<const VideoCodecEntry*> kNoVideo;
const std::vector<const AudioCodecEntry*> kNoAudio;

// Layout codes 1..12 in order.
const std::array<std::uint64_t, 12> kLayouts{AV_CH_LAYOUT_MONO,
                                             AV_CH_LAYOUT_STEREO,
                                             AV_CH_LAYOUT_2POINT1,
                                             AV_CH_LAYOUT_SURROUND,
                                             AV_CH_LAYOUT_3POINT1,
                                             AV_CH_LAYOUT_2_2,
                                             AV_CH_LAYOUT_5POINT0,
                                             AV_CH_LAYOUT_4POINT1,
                                             AV_CH_LAYOUT_5POINT1,
                                             AV_CH_LAYOUT_2_1,
                                             AV_CH_LAYOUT_5POINT1 | AV_CH_LOW_FREQUENCY_2,
                                             AV_CH_LAYOUT_7POINT1};

// Ties go to the later value because of <=; in an ascending list that is the higher one: asking
// 36000 of 32000 and 40000 gives 40000. The list must not be empty.
std::int32_t nearestOf(const std::vector<std::int32_t>& values, std::int32_t wanted)
{
    std::int32_t best = values.front();
    for (std::int32_t v : values)
        if (std::abs(v - wanted) <= std::abs(best - wanted))
            best = v;
    return best;
}

} // namespace

const std::vector<const VideoCodecEntry*>& videoCatalogue(std::int32_t fileType)
{
    return fileType == kFileTypeFlv ? kFlvVideo : fileType == kFileTypeSwf ? kSwfVideo : kNoVideo;
}

const std::vector<const AudioCodecEntry*>& audioCatalogue(std::int32_t fileType)
{
    return fileType == kFileTypeFlv ? kFlvAudio : fileType == kFileTypeSwf ? kSwfAudio : kNoAudio;
}

KZMVideoFormatValues videoDefaults(const VideoCodecEntry& entry)
{
    // Only the bitrate depends on the codec: 2000000 for Motion JPEG, 400000 for the others.
    return {320,        240,       25.0,      entry.type == kzmVideoCodecMotionJpeg ? 2000000 : 400000, 4, 3,
            entry.name, entry.fcc, entry.type};
}

const VideoCodecEntry* findVideoCodec(std::uint32_t fcc, std::int32_t internalCodecType)
{
    // Both the four-character code and the internal type must match; either alone finds nothing.
    for (const VideoCodecEntry* entry : {&kSorenson, &kH264, &kMotionJpeg})
        if (entry->fcc == fcc && entry->type == internalCodecType)
            return entry;
    return nullptr;
}

const AudioCodecEntry* findAudioCodec(std::int32_t formatTag)
{
    for (const AudioCodecEntry* entry : kFlvAudio)
        if (entry->formatTag == formatTag)
            return entry;
    return nullptr;
}

const char* muxerName(std::int32_t fileType)
{
    return fileType == kFileTypeFlv ? "flv" : fileType == kFileTypeSwf ? "swf" : nullptr;
}

bool audioCodecAllowed(std::int32_t fileType, const AudioCodecEntry& entry)
{
    const auto& list = audioCatalogue(fileType);
    // Pointer comparison: an entry copied out of the catalogue is never allowed.
    return std::find(list.begin(), list.end(), &entry) != list.end();
}

bool videoCodecAllowed(std::int32_t fileType, const VideoCodecEntry& entry)
{
    const auto& list = videoCatalogue(fileType);
    return std::find(list.begin(), list.end(), &entry) != list.end();
}

std::int32_t acceptedAudioBitrate(const AudioCodecEntry& entry, std::int32_t requested, std::int32_t sampleRate,
                                  std::int32_t sampleSize, std::int32_t channels)
{
    // `channels` is a layout code, not a count; it is turned into the count the codec is fed.
    const std::int32_t count = outputChannelCount(entry, channels);
    switch (entry.rule) {
    case AudioBitrateRule::Mp3: {
        static const std::vector<std::int32_t> mpeg1{32000,  40000,  48000,  56000,  64000,  80000,  96000,
                                                     112000, 128000, 160000, 192000, 224000, 256000, 320000};
        static const std::vector<std::int32_t> mpeg2{8000,  16000, 24000, 32000,  40000,  48000,  56000,
                                                     64000, 80000, 96000, 112000, 128000, 144000, 160000};
        // The sample rate is snapped first and picks the table: at 22050 Hz the MPEG-2 table
        // applies, so asking 100000 gives 96000.
        return nearestOf(nearestSampleRate(entry, sampleRate) >= 32000 ? mpeg1 : mpeg2, requested);
    }
    case AudioBitrateRule::Range:
        // Per-channel limits scale with the fed count: AAC asked 500000 for stereo gives 2 x
        // 160000 = 320000.
        return std::clamp(requested, entry.minPerChannel * count, entry.maxPerChannel * count);
    case AudioBitrateRule::PerSample: {
        // Nellymoser fixes 2 bits, so 22050 Hz mono gives 44100; a codec with 0 here uses 8 bits
        // for samples of up to 8 bits, else 16.
        const std::int32_t bits = entry.bitsPerSample ? entry.bitsPerSample : (sampleSize <= 8 ? 8 : 16);
        return nearestSampleRate(entry, sampleRate) * count * bits;
    }
    }
    return requested;
}

std::int32_t nearestSampleRate(const AudioCodecEntry& entry, std::int32_t sampleRate)
{
    return nearestOf(entry.sampleRates, sampleRate);
}

std::int32_t outputChannelCount(const AudioCodecEntry& entry, std::int32_t channelCode)
{
    return std::clamp(channelCount(channelCode), 1, entry.maxChannels);
}

// An empty mask still counts as one channel.
std::int32_t channelCount(std::int32_t channelCode) { return std::max(1, av_popcount64(channelMask(channelCode))); }

std::uint64_t channelMask(std::int32_t channelCode)
{
    // Codes outside 1..12, including 0, mean stereo, so channelCount(0) is 2.
    if (channelCode < 1 || channelCode > static_cast<std::int32_t>(kLayouts.size()))
        return AV_CH_LAYOUT_STEREO;
    return kLayouts[static_cast<std::size_t>(channelCode - 1)];
}

std::int32_t channelCodeFor(std::uint64_t mask, std::int32_t count)
{
    const auto exact = std::find(kLayouts.begin(), kLayouts.end(), mask);
    // A zero mask never takes the exact match and falls to the count table.
    if (mask && exact != kLayouts.end())
        return static_cast<std::int32_t>(std::distance(kLayouts.begin(), exact)) + 1;
    // An unknown layout: the usual one of its channel count.
    static const std::array<std::int32_t, 8> byCount{1, 2, 3, 6, 7, 9, 11, 12};
    // Counts outside 1..8 are clamped; an unlisted six-channel mask gives code 9, whose mask in
    // kLayouts is AV_CH_LAYOUT_5POINT1.
    return byCount[static_cast<std::size_t>(std::clamp(count, 1, 8) - 1)];
}

} // namespace kzm
