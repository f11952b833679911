#pragma once
// Sound fixtures made at test time besides the clips: tones as PCM, raw VOX files (the
// helper has its own OKI ADPCM encoder, as FFmpeg has none) and BIN/CUE disc images.
#include <cstdint>
#include <string>
#include <vector>

namespace testmedia {

// 16-bit interleaved samples of a sine tone at half scale (channel c at hz * (1 + c / 4)).
std::vector<int16_t> toneSamples(int sampleRate, int channels, double seconds, double hz);

// OKI ADPCM (Dialogic VOX) of 16-bit mono samples: two samples a byte, high nibble first.
std::vector<uint8_t> encodeVox(const std::vector<int16_t>& samples);
// Writes a raw VOX file of a mono tone; empty on success, else what went wrong.
std::string makeVoxTone(const std::string& path, int sampleRate, double seconds, double hz);

// A disc image: the cue sheet, its BIN file and the tracks' sectors.
struct CdImageTrack {
    bool audio = true;
    int firstSector = 0;
    int sectors = 0;
    double hz = 0; // the tone of an audio track
};
struct CdImage {
    std::string cue;
    std::string bin;
    std::vector<CdImageTrack> tracks;
    // The raw bytes of sectors [first, end) of the BIN file.
    std::vector<uint8_t> sectorBytes(int first, int end) const;
};
// Two audio tracks of tones (`audioSeconds` each) and a data track of 150 sectors, in the folder.
CdImage makeCdImage(const std::string& folder, double audioSeconds = 2.0);

// The frequency (Hz) of a tone in 16-bit interleaved PCM's first channel, by counting its
// crossings of zero.
double toneFrequency(const std::vector<int16_t>& samples, int channels, int sampleRate);

} // namespace testmedia
