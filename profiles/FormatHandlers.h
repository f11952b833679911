#pragma once
// Holders of one engine format object each: a profile embeds one of each kind, the
// profile editor keeps one per codec of the catalogue.
#include <cstdint>
#include <string>

#include "platform/engine/MediaFormat.h"

namespace ZQ3 {

class VideoFormatHandler {
public:
    // Holds the format (may be null), adopting the reference the caller hands over.
    explicit VideoFormatHandler(IKZMVideoFormat* format = nullptr);
    VideoFormatHandler(const VideoFormatHandler&) = delete;
    VideoFormatHandler& operator=(const VideoFormatHandler&) = delete;

    // A new counted reference to the held format; empty when none is held.
    KZMComPtr<IKZMVideoFormat> GetFormat() const { return Format; }
    // Empty, or 0, when no format is held.
    std::string GetCodecName() const;
    uint32_t GetFccHandler() const;
    int32_t GetInternalCodecType() const;
    // Same FourCC (letters compared without regard to case) and same internal codec type.
    bool IsSameCodec(const VideoFormatHandler* other) const;

    KZMComPtr<IKZMVideoFormat> Format;
};

class AudioFormatHandler {
public:
    explicit AudioFormatHandler(IKZMAudioFormat* format = nullptr);
    AudioFormatHandler(const AudioFormatHandler&) = delete;
    AudioFormatHandler& operator=(const AudioFormatHandler&) = delete;

    KZMComPtr<IKZMAudioFormat> GetFormat() const { return Format; }
    std::string GetCodecName() const;
    int32_t GetFormatTag() const;
    // Same format tag; two RealMedia audio formats must also share format and codec index.
    bool IsSameCodec(const AudioFormatHandler* other) const;

    KZMComPtr<IKZMAudioFormat> Format;
};

} // namespace ZQ3
