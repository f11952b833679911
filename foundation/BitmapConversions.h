#pragma once
// Bitmaps to and from 32-bit pixel buffers (blue, green, red, reserved byte; rows
// bottom-up, width * 4 bytes each), image arrays, JPEG and PNG byte blocks.
// Everything returned belongs to the caller; a failure gives a null result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

namespace KZMUTILS {

// An image array: three dimensions, each with a lower bound and an element
// count (4 bytes of a pixel, width, height), holding a pixel buffer.
struct ImageArrayBound {
    std::uint32_t elements = 0;
    std::int32_t lowerBound = 0;
};
struct ImageSafeArray {
    std::array<ImageArrayBound, 3> bounds;
    std::vector<std::uint8_t> data;
};

// A new image array of the size (unfilled); null for a size below 1.
std::unique_ptr<ImageSafeArray> CreateImageSafeArray(int width, int height);
// Width and height from dimensions 2 and 3; false for a null array or one without
// three dimensions.
bool GetImageSize(const ImageSafeArray* array, int& width, int& height);

std::unique_ptr<std::uint8_t[]> BitmapToByteArray(TBitmap* bitmap);
std::unique_ptr<ImageSafeArray> BitmapToSafeArray(TBitmap* bitmap);
// Null when the size cannot be read or the data is shorter than the size needs.
std::unique_ptr<TBitmap> SafeArrayToBitmap(const ImageSafeArray* array);

// The picture as a JPEG file at quality 85, its size in size.
std::unique_ptr<std::uint8_t[]> BitmapToJpeg(TBitmap* bitmap, int& size);
std::unique_ptr<TBitmap> JpegToBitmap(const std::uint8_t* data, int size);
std::unique_ptr<std::uint8_t[]> BitmapToPNG(TBitmap* bitmap, int& size);
std::unique_ptr<TBitmap> PNGToBitmap(const std::uint8_t* data, int size);

} // namespace KZMUTILS
