#pragma once
// Helpers that make, convert and fill the engine's video frames, turn them into bitmaps and
// back, and estimate the size and video bit rate of optical-disc titles.
//
// Row order: the engine's own colour space 0x80000040 keeps rows from the top down (every
// frame it reads from a file); 0x40 keeps them from the bottom up, as a bottom-up
// device-independent bitmap does. The helpers' `engineOrder` flag picks 0x80000040 (set)
// or 0x40 (clear); either way a picture comes out upright, and bytes handed to
// ByteArrayToVideoData must be in the order the flag names.
#include "platform/engine/Com.h"

#include <cstdint>
#include <memory>

class TBitmap;
class IKZMUncompressedVideoFrame;
class IKZMVideoFrameTransform;
class IImageTransform3;

namespace ZQ3 {

// A new frame in the engine's colour space with its buffer allocated.
bool CreateVideoData(std::int32_t width, std::int32_t height, std::int32_t aspectX, std::int32_t aspectY,
                     KZMComPtr<IKZMUncompressedVideoFrame>& frame);

// A new audio data object whose buffer holds the 18-byte PCM header of the format and
// rate x duration / 1000 zeroed sample frames. False for a format whose bytes a second or
// whose buffer a 32-bit size cannot hold, or a duration that gives no whole number.
bool CreateAudioData(std::int32_t sampleRate, std::int32_t bitsPerSample, std::int32_t channels, double durationMs,
                     KZMComPtr<IUnknown>& data);
// Sets the time of any media data object, and its duration when that is not negative.
bool SetTimeData(IUnknown* data, double timeStamp, double duration);

// The source brought to that size, aspect and colour space by the transformer.
bool TransformVideoData(std::int32_t width, std::int32_t height, std::int32_t aspectX, std::int32_t aspectY,
                        std::uint32_t colorSpace, IKZMVideoFrameTransform* transform, IUnknown* source,
                        KZMComPtr<IUnknown>& out);
// The source resized smoothly by the picture resizer.
bool TransformVideoData(std::int32_t width, std::int32_t height, IImageTransform3* transform, IUnknown* source,
                        KZMComPtr<IUnknown>& out);

// A new frame in the engine's colour space with the source's picture, size and aspect.
bool VideoDataToBGRAVideoData(IUnknown* source, KZMComPtr<IUnknown>& out);

// The source's picture as width x height pixels of 4 bytes, rows from the top down, stride
// width x 4. `frame` owns the bytes: they stay valid while the caller holds it.
bool VideoDataToByteArray(IUnknown* source, KZMComPtr<IUnknown>& frame, std::uint8_t*& bytes, std::int32_t& width,
                          std::int32_t& height);

// A new frame of width x height (square pixels) holding a copy of width x 4 x height bytes
// (none: a zeroed frame). False for a size that is not positive or whose bytes pass 32 bits.
bool ByteArrayToVideoData(const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                          KZMComPtr<IUnknown>& frame, bool engineOrder);

// A new 32-bit bitmap with the source's picture.
bool VideoDataToBitmap(IUnknown* source, std::unique_ptr<TBitmap>& bitmap);
// A new frame with the bitmap's picture; without keepAlpha every alpha byte becomes 255.
bool BitmapToVideoData(TBitmap* bitmap, KZMComPtr<IUnknown>& frame, bool engineOrder, bool keepAlpha);

// A new frame of the source's size and aspect filled with the colour, read as 0xAABBGGRR.
bool FillMediaDataByColor(std::uint32_t color, IUnknown* source, KZMComPtr<IUnknown>& out);

// Disc estimates: durations in milliseconds, rates in bits per second, sizes in bytes. A
// duration or frame rate that is not positive, or a result a 32-bit rate cannot hold,
// gives 0.
long double EstimateDVDSize(std::int32_t videoBitrate, std::int32_t audioBitrate, double frameRate, double durationMs);
std::int32_t EstimateDVDVideoBitrate(double size, double frameRate, double durationMs, std::int32_t audioBitrate);
long double EstimateBluRaySize(std::int32_t videoBitrate, double frameRate, std::int32_t bitsPerSample,
                               std::int32_t channels, std::int32_t sampleRate, double durationMs);
std::int32_t EstimateBluRayVideoBitrate(double size, double durationMs, double frameRate, std::int32_t bitsPerSample,
                                        std::int32_t channels, std::int32_t sampleRate);

} // namespace ZQ3
