#pragma once
// Sound decoded block by block (private to the engine): the selected audio stream of a
// media file, or a raw VOX file (Dialogic ADPCM), as interleaved PCM of the source's rate
// and channels, 16-bit for sources of 16 bits or less and 32-bit otherwise (24-bit and
// floating-point sources included). The reader's ReadAudio and the audio-file reader share it.
#include "platform/engine/AudioData.h"
#include "platform/engine/Com.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace kzm {

class AudioFrameSource;

class AudioBlockReader {
public:
    ~AudioBlockReader();
    AudioBlockReader(const AudioBlockReader&) = delete;
    AudioBlockReader& operator=(const AudioBlockReader&) = delete;

    // The `track`-th audio stream (0-based) of a media file; KZM_E_NOTFOUND, KZM_E_UNSUPPORTED.
    static HRESULT openFile(const std::string& path, int track, std::unique_ptr<AudioBlockReader>& reader);
    // A raw VOX file: mono OKI ADPCM at `sampleRate` (1000 .. 192000 Hz).
    static HRESULT openVox(const std::string& path, int sampleRate, std::unique_ptr<AudioBlockReader>& reader);

    const KZMPcmFormat& format() const { return format_; }
    // Bits of the source's own samples as its decoder tells them (24 for 24-bit sound that
    // format() gives as 32-bit).
    int sourceBits() const { return sourceBits_; }
    double durationMs() const;
    // The next read starts at `ms` (clamped at 0).
    void seek(double ms);
    // Up to `frames` sample frames (channels x bytes per sample each) appended to `out`:
    // S_OK with some, S_FALSE at the end of the data (nothing appended), KZM_E_DECODE when
    // the stream breaks off before its end. `timeMs` tells where the block starts.
    HRESULT read(std::int64_t frames, std::vector<std::uint8_t>& out, double& timeMs);
    double positionMs() const { return positionMs_; }

private:
    explicit AudioBlockReader(std::unique_ptr<AudioFrameSource> source);
    bool convert(const AVFrame* frame);
    struct Impl;
    std::unique_ptr<AudioFrameSource> source_;
    std::unique_ptr<Impl> impl_;
    KZMPcmFormat format_;
    int sourceBits_ = 16;
    double positionMs_ = 0.0;
    double skipBeforeMs_ = 0.0;
};

} // namespace kzm
