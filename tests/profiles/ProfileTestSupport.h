#pragma once
// Helpers of the profile tests: engine format elements and profile elements as text.
#include <string>

#include "platform/engine/Com.h"
#include "platform/engine/MediaFormat.h"

namespace profiletest {

inline KZMVideoFormatValues Sorenson(int width, int height, double frameRate = 25.0, int bitrate = 400000)
{
    KZMVideoFormatValues v;
    v.codecName = "Sorenson H.263 (Flash Video)";
    v.fccHandler = KZMFourCC('F', 'L', 'V', '1');
    v.internalCodecType = kzmVideoCodecSorensonH263;
    v.width = width;
    v.height = height;
    v.frameRate = frameRate;
    v.bitrate = bitrate;
    return v;
}

inline KZMAudioFormatValues Mp3(int sampleRate = 44100, int channels = 2, int bitrate = 128000)
{
    KZMAudioFormatValues v;
    v.codecName = "MP3";
    v.formatTag = 0x0055;
    v.sampleRate = sampleRate;
    v.sampleSize = 16;
    v.channels = channels;
    v.bitrate = bitrate;
    return v;
}

// The engine serializer's "format" element for a format object.
std::string FormatElement(IUnknown* format);
inline std::string VideoElement(const KZMVideoFormatValues& v) { return FormatElement(KZMNewVideoFormat(v).get()); }
inline std::string AudioElement(const KZMAudioFormatValues& v) { return FormatElement(KZMNewAudioFormat(v).get()); }

// A "profile" element; `videoInfo` and `audioInfo` are the inner texts of "videoinfo" and
// "audioinfo" (nullptr leaves the element out).
std::string ProfileElement(const std::string& attributes, const char* videoInfoAttributes, const char* videoInfo,
                           const char* audioInfo, const std::string& extra = std::string());

// A readable FLV profile with that name.
std::string FlvProfile(const std::string& name, int width = 320, int height = 240);

// The values of a profile's formats.
KZMVideoFormatValues VideoValues(IUnknown* format);
KZMAudioFormatValues AudioValues(IUnknown* format);

} // namespace profiletest
