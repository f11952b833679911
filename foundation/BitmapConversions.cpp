/*
 * Moves pixels between bitmaps and byte buffers. Raw 32-bit bottom-up buffers and image arrays go
 * through the device-independent-bitmap calls with one shared header. JPEG and PNG go through the
 * codecs as top-down pixels with straight alpha, so the alpha is unpremultiplied when pixels go
 * out and premultiplied when they come back. Every entry point checks its bitmap or size and the
 * pixel count first, so no buffer is sized from a count that could overflow.
 */
#include "foundation/BitmapConversions.h"

#include "foundation/ImageCodecs.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace KZMUTILS {

namespace {

constexpr int kJpegQuality = 85;

bool usable(TBitmap* bitmap)
{
    // Width times height is multiplied in 64 bits, so a huge bitmap cannot wrap into a count under
    // the codecs' limit.
    return bitmap && !bitmap->Empty() && bitmap->Surface() &&
           static_cast<long long>(bitmap->Width()) * bitmap->Height() <= ImageCodecs::kMaxPixels;
}

size_t bufferSize(int width, int height) { return static_cast<size_t>(width) * 4 * static_cast<size_t>(height); }

// The header of a 32-bit bottom-up device-independent picture of the size.
BITMAPINFO bottomUpInfo(int width, int height)
{
    BITMAPINFO info{};
    // 40 is the size of the info header itself; a positive height makes the rows bottom-up, so the
    // buffer's first row is the bitmap's lowest.
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(bufferSize(width, height));
    return info;
}

void readPixels(TBitmap* bitmap, std::uint8_t* into)
{
    BITMAPINFO info = bottomUpInfo(bitmap->Width(), bitmap->Height());
    // Reads every row into the caller's buffer, which must hold bufferSize bytes.
    GetDIBits(bitmap->Canvas()->Handle(), bitmap, 0, static_cast<unsigned>(bitmap->Height()), into, &info,
              DIB_RGB_COLORS);
}

// Bitmaps keep their pixels premultiplied by alpha (as alpha blending takes them);
// picture files keep them straight.
void premultiply(std::uint8_t* px, size_t bytes)
{
    // Rounds to nearest: a channel of 200 under alpha 128 becomes (200 * 128 + 127) / 255 = 100.
    for (size_t i = 0; i < bytes; i += 4)
        for (int c = 0; c < 3; ++c)
            px[i + c] = static_cast<std::uint8_t>((px[i + c] * px[i + 3] + 127) / 255);
}

void unpremultiply(std::uint8_t* px, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += 4) {
        // Alpha 0 leaves no colour to recover, so the channels become 0. The min caps a channel
        // above its alpha: 200 under alpha 100 gives 510, stored as 255.
        const int a = px[i + 3];
        for (int c = 0; c < 3; ++c)
            px[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (px[i + c] * 255 + a / 2) / a));
    }
}

ImageCodecs::Pixels topDownPixels(TBitmap* bitmap)
{
    ImageCodecs::Pixels p;
    p.width = bitmap->Width();
    p.height = bitmap->Height();
    const size_t stride = static_cast<size_t>(p.width) * 4;
    p.bgra.resize(stride * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.bgra.data() + y * stride, bitmap->ScanLine(y), stride);
    unpremultiply(p.bgra.data(), p.bgra.size());
    return p;
}

std::unique_ptr<TBitmap> bitmapOf(ImageCodecs::Pixels& p, TPixelFormat format)
{
    // Premultiplies p in place, so the caller's pixels are changed.
    premultiply(p.bgra.data(), p.bgra.size());
    auto bitmap = std::make_unique<TBitmap>(p.width, p.height);
    // A bitmap that did not get the asked size or a surface gives null rather than rows copied
    // past its end.
    if (bitmap->Width() != p.width || bitmap->Height() != p.height || !bitmap->Surface())
        return nullptr;
    const size_t stride = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::memcpy(bitmap->ScanLine(y), p.bgra.data() + y * stride, stride);
    bitmap->SetPixelFormat(format);
    return bitmap;
}

std::unique_ptr<std::uint8_t[]> copyOut(const std::vector<std::uint8_t>& file, int& size)
{
    // The size is cleared first, so every failure leaves 0; an empty file, or one too large for an
    // int size, gives null.
    size = 0;
    if (file.empty() || file.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    auto buffer = std::make_unique<std::uint8_t[]>(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    size = static_cast<int>(file.size());
    return buffer;
}

} // namespace

std::unique_ptr<ImageSafeArray> CreateImageSafeArray(int width, int height)
{
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > ImageCodecs::kMaxPixels)
        return nullptr;
    auto array = std::make_unique<ImageSafeArray>();
    // The bounds are bytes per pixel (4), width and height, each with lower bound 0; a 3 by 2
    // picture gets 3 * 4 * 2 = 24 zeroed bytes.
    array->bounds = {ImageArrayBound{4, 0}, ImageArrayBound{static_cast<std::uint32_t>(width), 0},
                     ImageArrayBound{static_cast<std::uint32_t>(height), 0}};
    array->data.resize(bufferSize(width, height));
    return array;
}

bool GetImageSize(const ImageSafeArray* array, int& width, int& height)
{
    if (!array)
        return false;
    // A dimension of one element is a width or height of 1: leaving the caller's
    // value in place would size a one-pixel picture by whatever was there before.
    const ImageArrayBound& w = array->bounds[1];
    const ImageArrayBound& h = array->bounds[2];
    if (w.elements < 1 || h.elements < 1 || w.elements > INT32_MAX || h.elements > INT32_MAX)
        return false;
    width = static_cast<int>(w.elements);
    height = static_cast<int>(h.elements);
    return true;
}

std::unique_ptr<std::uint8_t[]> BitmapToByteArray(TBitmap* bitmap)
{
    if (!usable(bitmap))
        return nullptr;
    auto buffer = std::make_unique<std::uint8_t[]>(bufferSize(bitmap->Width(), bitmap->Height()));
    readPixels(bitmap, buffer.get());
    return buffer;
}

std::unique_ptr<ImageSafeArray> BitmapToSafeArray(TBitmap* bitmap)
{
    if (!usable(bitmap))
        return nullptr;
    auto array = CreateImageSafeArray(bitmap->Width(), bitmap->Height());
    if (array)
        readPixels(bitmap, array->data.data());
    return array;
}

std::unique_ptr<TBitmap> SafeArrayToBitmap(const ImageSafeArray* array)
{
    int width = 0, height = 0;
    // GetImageSize checks neither the pixel limit nor the 4-byte first dimension, so both are
    // checked here; data longer than needed is accepted and its tail ignored.
    if (!GetImageSize(array, width, height) || static_cast<long long>(width) * height > ImageCodecs::kMaxPixels ||
        array->bounds[0].elements != 4 || array->data.size() < bufferSize(width, height))
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>(width, height);
    if (bitmap->Width() != width || bitmap->Height() != height || !bitmap->Surface())
        return nullptr;
    bitmap->SetPixelFormat(pf32bit);
    // Through the bottom-up header, the array's first row lands at the bitmap's bottom.
    BITMAPINFO info = bottomUpInfo(width, height);
    SetDIBitsToDevice(bitmap->Canvas()->Handle(), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      0, 0, static_cast<unsigned>(height), array->data.data(), &info, DIB_RGB_COLORS);
    return bitmap;
}

std::unique_ptr<std::uint8_t[]> BitmapToJpeg(TBitmap* bitmap, int& size)
{
    size = 0;
    if (!usable(bitmap))
        return nullptr;
    return copyOut(ImageCodecs::EncodeJpeg(topDownPixels(bitmap), kJpegQuality), size);
}

std::unique_ptr<TBitmap> JpegToBitmap(const std::uint8_t* data, int size)
{
    ImageCodecs::Pixels p;
    // A size of 0 or below is refused before the decoder runs, so the size_t cast never sees a
    // negative.
    if (size <= 0 || !ImageCodecs::DecodeJpeg(data, static_cast<size_t>(size), p))
        return nullptr;
    return bitmapOf(p, pf24bit);
}

std::unique_ptr<std::uint8_t[]> BitmapToPNG(TBitmap* bitmap, int& size)
{
    size = 0;
    if (!usable(bitmap))
        return nullptr;
    // The second argument is true only for a 32-bit bitmap.
    return copyOut(ImageCodecs::EncodePng(topDownPixels(bitmap), bitmap->PixelFormat() == pf32bit), size);
}

std::unique_ptr<TBitmap> PNGToBitmap(const std::uint8_t* data, int size)
{
    ImageCodecs::Pixels p;
    if (size <= 0 || !ImageCodecs::DecodePng(data, static_cast<size_t>(size), p))
        return nullptr;
    return bitmapOf(p, pf32bit);
}

} // namespace KZMUTILS
