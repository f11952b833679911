/*
 * Builds audio test material: sine tones as 16-bit samples, those tones coded as 4-bit OKI ADPCM
 * bytes, and a small CD image made of a raw .bin and a .cue naming its tracks. toneFrequency gives
 * a rough measure of a decoded tone's pitch. OkiState holds the predictor and step index that
 * encode and decode share. Because every encoded nibble is also decoded, the encoder's state
 * follows what a decoder starting from zero would hold, as long as the nibbles are read in the
 * same order.
 */
#include "tests/support/media/AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testmedia {
namespace {

const int kOkiSteps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
                           80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
                           408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
// Magnitudes 0 to 3 move one step size down; magnitudes 4 to 7 move up by 2, 4, 6 or 8.
const int kIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct OkiState {
    int predictor = 0;
    int index = 0;

    // Decodes a nibble as players do; the new sample (12 bits).
    int decode(int nibble)
    {
        const int step = kOkiSteps[index];
        // With step 16 and magnitude 5: (2*5+1)*16 >> 3 = 22.
        const int diff = ((2 * (nibble & 7) + 1) * step) >> 3;
        // The predictor stays inside the signed 12-bit range.
        predictor = std::clamp(predictor + ((nibble & 8) ? -diff : diff), -2048, 2047);
        index = std::clamp(index + kIndexShift[nibble & 7], 0, 48);
        return predictor;
    }

    int encode(int sample16)
    {
        // Drops four bits to reach the 12-bit scale, so 16383 becomes 1023.
        const int target = sample16 >> 4;
        const int step = kOkiSteps[index];
        const int sign = target < predictor ? 8 : 0;
        const int distance = std::abs(target - predictor);
        int best = 0;
        // Picks the magnitude whose decoded difference lies nearest the distance; on a tie the
        // smaller one is kept.
        for (int delta = 1; delta < 8; ++delta)
            if (std::abs(((2 * delta + 1) * step >> 3) - distance) < std::abs(((2 * best + 1) * step >> 3) - distance))
                best = delta;
        // Encoding goes through decode so that later nibbles are chosen against the state a player
        // will actually hold.
        decode(sign | best);
        return sign | best;
    }
};

void putLe16(std::vector<uint8_t>& out, int16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(uint16_t(v) >> 8));
}

} // namespace

std::vector<int16_t> toneSamples(int sampleRate, int channels, double seconds, double hz)
{
    const auto frames = std::size_t(std::llround(seconds * sampleRate));
    std::vector<int16_t> samples(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * std::size_t(channels) + std::size_t(c)] =
                int16_t(std::lround(16383.0 * std::sin(2 * M_PI * hz * (1.0 + 0.25 * c) * double(i) / sampleRate)));
    return samples;
}

std::vector<uint8_t> encodeVox(const std::vector<int16_t>& samples)
{
    OkiState state;
    std::vector<uint8_t> bytes;
    // Two samples go into each byte, the first in the high nibble; with an odd count the last low
    // nibble codes a zero sample.
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        const int high = state.encode(samples[i]);
        const int low = i + 1 < samples.size() ? state.encode(samples[i + 1]) : state.encode(0);
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return bytes;
}

std::string makeVoxTone(const std::string& path, int sampleRate, double seconds, double hz)
{
    const std::vector<uint8_t> bytes = encodeVox(toneSamples(sampleRate, 1, seconds, hz));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? std::string() : "cannot write " + path;
}

std::vector<uint8_t> CdImage::sectorBytes(int first, int end) const
{
    std::ifstream in(bin, std::ios::binary);
    // Raw sectors are 2352 bytes each; if end is before first the result is empty, and a file that
    // is too short trims the result to what was read.
    std::vector<uint8_t> bytes(std::size_t(std::max(0, end - first)) * 2352);
    in.seekg(std::streamoff(first) * 2352);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

CdImage makeCdImage(const std::string& folder, double audioSeconds)
{
    CdImage image;
    image.cue = folder + "/disc.cue";
    image.bin = folder + "/disc.bin";
    // There are 75 sectors per second; at 44100 Hz stereo each sector holds 588 frames of 4 bytes,
    // which is 2352 bytes.
    const int audioSectors = int(std::lround(audioSeconds * 75));
    image.tracks = {
        {true, 0, audioSectors, 440.0}, {true, audioSectors, audioSectors, 880.0}, {false, 2 * audioSectors, 150, 0.0}};
    std::vector<uint8_t> bytes;
    for (const CdImageTrack& track : image.tracks) {
        if (track.audio) {
            for (int16_t s : toneSamples(44100, 2, track.sectors / 75.0, track.hz))
                putLe16(bytes, s);
        } else {
            bytes.resize(bytes.size() + std::size_t(track.sectors) * 2352, 0);
        }
    }
    std::ofstream(image.bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto msf = [](int sector) {
        char text[16];
        // Minutes:seconds:frames; sector 4500 is written as 01:00:00.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", sector / 75 / 60, sector / 75 % 60, sector % 75);
        return std::string(text);
    };
    std::ofstream cue(image.cue);
    cue << "FILE \"disc.bin\" BINARY\n";
    for (std::size_t i = 0; i < image.tracks.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        cue << "  TRACK " << number << (image.tracks[i].audio ? " AUDIO\n" : " MODE1/2352\n");
        cue << "    INDEX 01 " << msf(image.tracks[i].firstSector) << "\n";
    }
    return image;
}

double toneFrequency(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    const std::size_t frames = samples.size() / std::size_t(channels);
    if (frames < 2)
        return 0.0;
    // A crossing counts once the tone has gone past a threshold on the other side, so
    // that coding noise near zero adds none.
    constexpr int kThreshold = 1000;
    int crossings = 0;
    int side = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const int s = samples[i * std::size_t(channels)];
        // Between the two thresholds the previous side is kept, so the sign only changes once the
        // opposite threshold is passed.
        const int now = s > kThreshold ? 1 : s < -kThreshold ? -1 : side;
        if (side != 0 && now != side)
            ++crossings;
        side = now;
    }
    // Only the first channel is read, and each period crosses twice: 880 crossings over 44100
    // frames at 44100 Hz give 440 Hz.
    return crossings / 2.0 * sampleRate / double(frames);
}

} // namespace testmedia
