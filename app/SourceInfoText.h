#pragma once
// The texts that describe a source's or a profile's video and audio properties in the
// main window's hints, and the duration and size texts of a source.
#include <cstdint>
#include <string>

// The language texts the descriptions use.
struct TInfoTexts {
    std::string Mono;            // "IDS_8"
    std::string Stereo;          // "IDS_9"
    std::string SourceFrameSize; // "IDS_21": a profile's frame size of 0
    std::string SourceFrameRate; // "IDS_22": a profile's frame rate of 0
};

// A number in the general floating format: no trailing zeros, the locale's decimal
// separator ("25", "29.97").
std::string GeneralFloatText(double value);

// "H.264 - 1500 kbps, 640x480, 29.97 fps". In profile style a size or frame rate of 0
// reads as the source's.
std::string FormatVideoInfo(const std::string& codec, std::int32_t bitrate, double frameRate, std::int32_t width,
                            std::int32_t height, bool profileStyle, const TInfoTexts& texts);
// "MP3 - 128 kbps, 44100 Hz, 2 (Stereo)".
std::string FormatAudioInfo(const std::string& codec, std::int32_t bitrate, std::int32_t sampleRate,
                            std::int32_t channels, const TInfoTexts& texts);
// The engine's channel-layout code as text; "-" for an unknown code.
std::string ChannelLayoutText(std::int32_t channels, const TInfoTexts& texts);
// "1:02:03", with milliseconds "1:02:03.045"; the hours wrap at a day.
std::string FormatDuration(std::int64_t milliseconds, bool withMilliseconds);
// "1.43 MB", "976.56 KB", "999 Bytes", "0 MB"; style 2 shows up to two decimals below a
// gigabyte, any other style one.
std::string FormatFileSize(std::int64_t size, int style);
