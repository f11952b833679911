/*
 * Builds and converts engine media objects: blank video frames, silent PCM audio buffers with a
 * wave header, time stamps, format and size transforms, and copies between frames, raw
 * 4-byte-per-pixel arrays and TBitmap through GDI DIB calls. Video conversions are chained.
 * VideoDataToBGRAVideoData transforms any frame to the kEngineCode layout at its own size.
 * VideoDataToByteArray checks that the result is tightly packed and exposes its buffer.
 * VideoDataToBitmap and FillMediaDataByColor build on those, and newVideoFrame backs both paths
 * into frames. The last four functions estimate DVD and Blu-ray output sizes and invert them to a
 * video bitrate, each pair sharing one overhead model.
 */
#include "controls/audio/Mediautils.h"

#include "foundation/BitmapConversions.h"
#include "platform/engine/AudioData.h"
#include "platform/engine/HRCheck.h"
#include "platform/engine/ImageTransform3.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/VideoFrameTransform.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ZQ3 {

namespace {

constexpr std::uint32_t kBottomUpCode = 0x40;
constexpr std::uint32_t kEngineCode = 0x80000040u;
// kEngineCode is kBottomUpCode with kRowOrderBit set; VideoDataToByteArray masks that bit off, so
// frames with either code pass its check.
constexpr std::uint32_t kRowOrderBit = 0x80000000u;

// Bytes of a width x height picture of 4 bytes a pixel; 0 when not positive or past 32 bits.
std::int32_t pictureBytes(std::int32_t width, std::int32_t height)
{
    // Multiplying in 64 bits keeps the check meaningful: 1920 × 1080 gives 8 294 400, while 50 000
    // × 50 000 × 4 is past the int32 range and yields 0, which callers treat as failure.
    const std::int64_t bytes = std::int64_t(width) * 4 * height;
    if (width < 1 || height < 1 || bytes > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(bytes);
}

// A rate as a 32-bit value: 0 for a value it cannot hold.
std::int32_t rateOrZero(long double value)
{
    // Truncates toward zero; NaN, infinity and anything outside int32 give 0, while a negative
    // value within range is returned as it is.
    const long double t = std::trunc(value);
    if (!std::isfinite(static_cast<double>(t)) || t < std::numeric_limits<std::int32_t>::min() ||
        t > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(t);
}

// Rejects NaN, infinity, zero and negatives, which guards the divisions by frame rate and duration
// below.
bool positive(double value) { return std::isfinite(value) && value > 0; }

// Bytes a second of a Blu-ray LPCM track: its 5 ms frames in 192-byte packets of 184
// bytes of payload, 200 frames a second. 0 when the product does not fit 64 bits.
long double blurayAudioShare(std::int32_t bits, std::int32_t channels, std::int32_t sampleRate)
{
    // 20-bit samples are counted as 24.
    const std::int64_t b = bits == 20 ? 24 : bits;
    std::int64_t product = 0;
    // Computes b × channels × sampleRate × 240 in checked 64-bit steps; /8 turns bits into bytes
    // and /48000 scales to one 5 ms frame. For 16 bits, 2 channels and 48 000 Hz: 368 640 000 / 8
    // / 48 000 = 960 bytes a frame, with integer division truncating.
    if (__builtin_mul_overflow(b, std::int64_t(channels), &product) ||
        __builtin_mul_overflow(product, std::int64_t(sampleRate), &product) ||
        __builtin_mul_overflow(product, std::int64_t(240), &product))
        return 0;
    const std::int64_t frameBytes = product / 8 / 48000;
    // Each frame's bytes plus 20 are divided into 184-byte payloads, one packet is added, and each
    // packet costs 192 bytes, 200 times a second: (980 / 184 + 1) × 192 × 200 ≈ 242 922 bytes a
    // second in the example. The packet count is not rounded to whole packets.
    return ((frameBytes + 20) / 184.0L + 1) * 192 * 200;
}

} // namespace

bool CreateVideoData(std::int32_t width, std::int32_t height, std::int32_t aspectX, std::int32_t aspectY,
                     KZMComPtr<IKZMUncompressedVideoFrame>& frame)
{
    KZMComPtr<IKZMUncompressedVideoFrame> made;
    // Only instance creation decides the result; the setters and the allocation are not checked.
    if (FAILED(KZMCreateInstance("CKZMUncompressedVideoFrame", made)))
        return false;
    made->set_Width(width);
    made->set_Height(height);
    made->set_AspectRatioX(aspectX);
    made->set_AspectRatioY(aspectY);
    // Frames made here use the same layout code that VideoDataToBGRAVideoData converts to.
    made->set_ColorSpace(kEngineCode);
    made->SetDefaultStrides();
    made->AllocateBuffer(-1);
    frame = made;
    return true;
}

bool CreateAudioData(std::int32_t sampleRate, std::int32_t bitsPerSample, std::int32_t channels, double durationMs,
                     KZMComPtr<IUnknown>& data)
{
    KZMPcmFormat format;
    format.sampleRate = sampleRate;
    format.bits = bitsPerSample;
    format.channels = channels;
    // bits/8 is integer division, so 16-bit stereo gives 4, and 20-bit stereo gives 4 as well.
    const std::int64_t blockAlign = std::int64_t(bitsPerSample / 8) * channels;
    // Truncated: 48 000 Hz over 1000 ms gives 48 000 frames, which is 192 000 data bytes at block
    // align 4, plus the header.
    const double frames = std::trunc(double(sampleRate) * durationMs * 0.001);
    const double bytes = frames * double(blockAlign) + double(kzmWaveHeaderSize);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // Before anything is allocated, refuses a block align outside 0..65535, a byte rate or total
    // past int32, and a NaN or negative frame count; the narrowing casts below depend on these
    // bounds.
    if (blockAlign < 0 || blockAlign > 0xFFFF || std::abs(double(sampleRate) * double(blockAlign)) > kMax ||
        !std::isfinite(frames) || frames < 0 || bytes > kMax)
        return false;
    KZMComPtr<IKZMAudioData> made;
    if (FAILED(KZMCreateInstance("CKZMAudioData", made)))
        return false;
    made->AllocateBuffer(static_cast<std::int32_t>(bytes));
    std::int32_t size = 0;
    std::uint8_t* buffer = nullptr;
    made->get_DataSize(&size);
    made->get_Buffer(&buffer);
    made->set_Duration(durationMs);
    // The allocation is checked by reading the size back; a mismatch or a missing buffer returns
    // false and leaves data untouched.
    if (!buffer || size != static_cast<std::int32_t>(bytes))
        return false;
    // The header describing the format goes at the start of the buffer, and every byte after it is
    // zeroed.
    KZMWriteWaveHeader(format, buffer);
    std::memset(buffer + kzmWaveHeaderSize, 0, static_cast<std::size_t>(size) - kzmWaveHeaderSize);
    data = KZMComPtr<IUnknown>::query(made);
    return true;
}

bool SetTimeData(IUnknown* data, double timeStamp, double duration)
{
    // An object without IKZMMediaData returns false. A negative duration sets only the time stamp
    // and keeps the stored duration.
    auto media = KZMComPtr<IKZMMediaData>::query(data);
    if (!media)
        return false;
    media->set_TimeStamp(timeStamp);
    if (duration >= 0)
        media->set_Duration(duration);
    return true;
}

bool TransformVideoData(std::int32_t width, std::int32_t height, std::int32_t aspectX, std::int32_t aspectY,
                        std::uint32_t colorSpace, IKZMVideoFrameTransform* transform, IUnknown* source,
                        KZMComPtr<IUnknown>& out)
{
    KZMComPtr<IKZMVideoFormat> format;
    if (!transform || FAILED(KZMCreateInstance("CKZMVideoFormat", format)))
        return false;
    // The target format starts from defaults and then takes the size, aspect and color space; the
    // transform gets it before the frame is transformed into out.
    format->SetDefaultProperties();
    format->set_Width(width);
    format->set_Height(height);
    format->set_AspectRatioX(aspectX);
    format->set_AspectRatioY(aspectY);
    format->set_ColorSpace(colorSpace);
    transform->SetVideoFormat(format.get());
    return SUCCEEDED(transform->TransformFrame(source, out.put()));
}

bool TransformVideoData(std::int32_t width, std::int32_t height, IImageTransform3* transform, IUnknown* source,
                        KZMComPtr<IUnknown>& out)
{
    // The output SetImage writes into out is thrown away, and only the smoothly resized image at
    // the given width and height is kept.
    if (!transform || FAILED(transform->SetImage(source, out.put())))
        return false;
    out.reset();
    return SUCCEEDED(transform->Resize(width, height, out.put(), 0, KZM_RESIZE_SMOOTH));
}

bool VideoDataToBGRAVideoData(IUnknown* source, KZMComPtr<IUnknown>& out)
{
    // out is emptied first so that every failure path leaves it empty; the result is then read
    // from out rather than from the transform's HRESULT.
    out.reset();
    auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(source);
    KZMComPtr<IKZMVideoFrameTransform> transform;
    if (!frame || FAILED(KZMCreateInstance("CKZMVideoFrameTransform", transform)))
        return false;
    // Size and aspect are copied from the source, so only the color layout changes.
    const std::int32_t aspectY = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, AspectRatioY);
    const std::int32_t aspectX = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, AspectRatioX);
    const std::int32_t height = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, Height);
    const std::int32_t width = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, Width);
    TransformVideoData(width, height, aspectX, aspectY, kEngineCode, transform.get(), source, out);
    return bool(out);
}

bool VideoDataToByteArray(IUnknown* source, KZMComPtr<IUnknown>& frame, std::uint8_t*& bytes, std::int32_t& width,
                          std::int32_t& height)
{
    KZMComPtr<IUnknown> converted;
    if (!VideoDataToBGRAVideoData(source, converted))
        return false;
    auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(converted);
    if (!f)
        return false;
    const std::int32_t w = HRCHECK_GET(f.get(), IKZMUncompressedVideoFrame, Width);
    const std::int32_t h = HRCHECK_GET(f.get(), IKZMUncompressedVideoFrame, Height);
    const std::uint32_t colorSpace = HRCHECK_GET(f.get(), IKZMUncompressedVideoFrame, ColorSpace);
    std::int32_t stride = 0, size = 0;
    std::uint8_t* buffer = nullptr;
    HRCHECK(f->get_Stride(0, &stride));
    HRCHECK(f->get_BufferSize(&size));
    HRCHECK(f->get_Buffer(&buffer));
    const std::int32_t expected = pictureBytes(w, h);
    // Accepts only the kBottomUpCode layout, with or without kRowOrderBit, with no row padding and
    // a buffer of exactly width × height × 4 bytes: a 1920 × 1080 frame needs stride 7680 and size
    // 8 294 400.
    if ((colorSpace & ~kRowOrderBit) != kBottomUpCode || stride != std::int64_t(w) * 4 || expected == 0 ||
        size != expected || !buffer)
        return false;
    // bytes points into the buffer of the frame returned alongside it, so the caller must keep
    // frame alive while reading bytes.
    frame = converted;
    bytes = buffer;
    width = w;
    height = h;
    return true;
}

namespace {

// A new frame of the size, in the row order the flag names, and its zeroed pixels.
std::uint8_t* newVideoFrame(std::int32_t width, std::int32_t height, bool engineOrder, KZMComPtr<IUnknown>& frame)
{
    const std::int32_t size = pictureBytes(width, height);
    KZMComPtr<IKZMUncompressedVideoFrame> made;
    if (size == 0 || FAILED(KZMCreateInstance("CKZMUncompressedVideoFrame", made)))
        return nullptr;
    made->set_Width(width);
    made->set_Height(height);
    // The aspect is set to width:height.
    made->set_AspectRatioX(width);
    made->set_AspectRatioY(height);
    made->set_ColorSpace(engineOrder ? kEngineCode : kBottomUpCode);
    made->set_Interlaced(false);
    // Rows are packed with no padding, matching the size pictureBytes computed.
    made->set_Stride(0, width * 4);
    made->AllocateBuffer(size);
    std::uint8_t* buffer = nullptr;
    std::int32_t bufferSize = 0;
    HRCHECK(made->get_Buffer(&buffer));
    HRCHECK(made->get_BufferSize(&bufferSize));
    // Plane 0 is pointed at the allocated buffer, which is the pointer FillMediaDataByColor later
    // reads back.
    made->set_Plane(0, buffer);
    // The allocation is verified through the reported size; the returned pointer is into the
    // frame's own buffer and is only usable while that frame is held.
    if (!buffer || bufferSize != size)
        return nullptr;
    frame = KZMComPtr<IUnknown>::query(made);
    return buffer;
}

} // namespace

bool ByteArrayToVideoData(const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                          KZMComPtr<IUnknown>& frame, bool engineOrder)
{
    KZMComPtr<IUnknown> made;
    std::uint8_t* buffer = newVideoFrame(width, height, engineOrder, made);
    if (!buffer)
        return false;
    // A null array leaves the new frame's pixels as allocated; otherwise exactly width × height ×
    // 4 bytes are copied, so the array must hold at least that many.
    if (bytes)
        std::memcpy(buffer, bytes, static_cast<std::size_t>(pictureBytes(width, height)));
    frame = made;
    return true;
}

bool VideoDataToBitmap(IUnknown* source, std::unique_ptr<TBitmap>& bitmap)
{
    KZMComPtr<IUnknown> frame;
    std::uint8_t* bytes = nullptr;
    std::int32_t width = 0, height = 0;
    if (!VideoDataToByteArray(source, frame, bytes, width, height))
        return false;
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // the engine's rows run from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(pictureBytes(width, height));
    auto made = std::make_unique<TBitmap>();
    made->SetPixelFormat(pf32bit);
    made->SetSize(width, height);
    // A bitmap that could not take the requested size fails here, before SetDIBits writes height
    // rows into it.
    if (made->Width() != width || made->Height() != height)
        return false;
    SetDIBits(nullptr, made->Handle(), 0, static_cast<unsigned>(height), bytes, &info, DIB_RGB_COLORS);
    bitmap = std::move(made);
    return true;
}

bool BitmapToVideoData(TBitmap* bitmap, KZMComPtr<IUnknown>& frame, bool engineOrder, bool keepAlpha)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return false;
    const std::int32_t width = bitmap->Width();
    const std::int32_t height = bitmap->Height();
    // The pixels go straight into the new frame: a 1080p picture is 8 MB, and every
    // buffer between costs as much again in fresh memory and copying.
    KZMComPtr<IUnknown> made;
    std::uint8_t* buffer = newVideoFrame(width, height, engineOrder, made);
    if (!buffer)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = engineOrder ? -height : height; // the engine's rows run from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(pictureBytes(width, height));
    // GetDIBits must report every row copied; on a partial copy the function returns false and the
    // new frame is dropped.
    if (GetDIBits(nullptr, bitmap, 0, static_cast<unsigned>(height), buffer, &info, DIB_RGB_COLORS) != height)
        return false;
    // Without keepAlpha, the fourth byte of each pixel, at offsets 3, 7, 11 and so on, is set to
    // 255.
    if (!keepAlpha)
        for (std::int32_t i = 3, size = pictureBytes(width, height); i < size; i += 4)
            buffer[static_cast<std::size_t>(i)] = 255;
    frame = made;
    return true;
}

bool FillMediaDataByColor(std::uint32_t color, IUnknown* source, KZMComPtr<IUnknown>& out)
{
    KZMComPtr<IUnknown> converted;
    if (!VideoDataToBGRAVideoData(source, converted))
        return false;
    auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(converted);
    std::uint8_t* plane = nullptr;
    if (!frame || FAILED(frame->get_Plane(0, &plane)) || !plane)
        return false;
    const std::int32_t width = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, Width);
    const std::int32_t height = HRCHECK_GET(frame.get(), IKZMUncompressedVideoFrame, Height);
    // Swaps the lowest and third bytes and keeps the other two, so 0x00112233 becomes 0x00332211;
    // memcpy then stores that value in the machine's byte order.
    const std::uint32_t pixel = (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
    // The count assumes a tightly packed plane of width × height; a size that pictureBytes rejects
    // gives 0, so nothing is filled and the result is still true.
    const std::size_t count = std::size_t(pictureBytes(width, height)) / 4;
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(plane + i * 4, &pixel, 4);
    out = converted;
    return true;
}

long double EstimateDVDSize(std::int32_t videoBitrate, std::int32_t audioBitrate, double frameRate, double durationMs)
{
    if (!positive(frameRate) || !positive(durationMs))
        return 0;
    // Summed in 64 bits so that two large int32 rates cannot overflow.
    const std::int64_t rates = std::int64_t(videoBitrate) + audioBitrate;
    // Bytes a second are the combined bitrate over 8, scaled by 2048/2012, plus 2048 × frameRate /
    // 15, then multiplied by seconds. For 5 000 000 + 192 000 bit/s at 25 fps over 60 000 ms: 649
    // 000 × 2048 / 2012 ≈ 660 612, plus 3 413, is about 664 026 a second, or about 39.8 million
    // bytes.
    return durationMs * 0.001L * (rates / 8.0L * 2048 / 2012 + 2048 * (long double)frameRate / 15);
}

std::int32_t EstimateDVDVideoBitrate(double size, double frameRate, double durationMs, std::int32_t audioBitrate)
{
    if (!positive(frameRate) || !positive(durationMs))
        return 0;
    // The inverse of EstimateDVDSize: bytes a second minus the frame term, × 8 for bits, ×
    // 0.982421875 (which is 2012/2048), minus the audio bitrate. A size too small to cover the
    // overhead gives a negative rate.
    return rateOrZero((size * 1000.0L / durationMs - 2048 * (long double)frameRate / 15) * 8 * 0.982421875L -
                      audioBitrate);
}

long double EstimateBluRaySize(std::int32_t videoBitrate, double frameRate, std::int32_t bitsPerSample,
                               std::int32_t channels, std::int32_t sampleRate, double durationMs)
{
    if (!positive(frameRate) || !positive(durationMs))
        return 0;
    const long double a = blurayAudioShare(bitsPerSample, channels, sampleRate);
    // Video bytes a second in the same packet model as the audio share: each frame's bytes plus
    // 20, in 184-byte payloads plus one packet, at 192 bytes a packet, frameRate times a second.
    const long double v = ((videoBitrate / (long double)frameRate / 8 + 20) / 184 + 1) * 192 * frameRate;
    // Adds 0.2% of the combined stream, then multiplies by seconds.
    return (v + a + (a + v) * 2 * 0.001L) * durationMs * 0.001L;
}

std::int32_t EstimateBluRayVideoBitrate(double size, double durationMs, double frameRate, std::int32_t bitsPerSample,
                                        std::int32_t channels, std::int32_t sampleRate)
{
    if (!positive(frameRate) || !positive(durationMs))
        return 0;
    const long double a = blurayAudioShare(bitsPerSample, channels, sampleRate);
    // Undoes EstimateBluRaySize step by step. The total a second is 1.002 × (v + a), so size a
    // second minus 1.002 × a, divided by 1.002, is v. Then /192, /frameRate and − 1, followed by ×
    // 184 and − 20, give bytes a frame, and × frameRate × 8 gives bits a second.
    return rateOrZero(
        (((size * 1000.0L / durationMs - 1.002L * a) * (1 / 1.002L) * (1 / 192.0L) / frameRate - 1) * 184 - 20) *
        frameRate * 8);
}

} // namespace ZQ3
