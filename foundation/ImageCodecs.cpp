/*
 * Converts between JPEG or PNG files held in memory and Pixels by driving libjpeg and libpng. Both
 * libraries report fatal errors through handlers installed here, which longjmp back to a setjmp
 * point in the calling function. That point destroys the library state (for JPEG also the output
 * buffer) and returns failure. Sizes are checked against kMaxPixels before any pixel buffer is
 * allocated. The decoders fill a local Pixels and move it into out only after the whole image is
 * read, so out keeps its old contents on failure.
 */
#include "foundation/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace ImageCodecs {

namespace {

// Computed in long long so the product of two int sides cannot overflow: 8192 x 8192 = 67,108,864
// equals kMaxPixels and passes, while 8193 x 8192 is refused. Zero or negative sides are refused.
bool sizeAccepted(long long width, long long height) { return width > 0 && height > 0 && width * height <= kMaxPixels; }

// A buffer longer than width * 4 * height is accepted; the encoders read only that many bytes from
// its start.
bool pixelsValid(const Pixels& p)
{
    return sizeAccepted(p.width, p.height) &&
           p.bgra.size() >= static_cast<size_t>(p.width) * 4 * static_cast<size_t>(p.height);
}

// libjpeg's own error handler ends the program; this one returns to the caller.
struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit casts that
    // pointer to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Makes the setjmp in EncodeJpeg or DecodeJpeg return 1 instead of coming back into libjpeg.
void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

void jpegSilence(j_common_ptr, int) {}

void installJpegErrors(JpegError& error, jpeg_common_struct& cinfo)
{
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
}

} // namespace

std::vector<std::uint8_t> EncodeJpeg(const Pixels& pixels, int quality)
{
    if (!pixelsValid(pixels))
        return {};
    jpeg_compress_struct cinfo{};
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    installJpegErrors(error, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates and grows buffer itself and reports the final byte count in size; the
    // bytes are copied into a vector before the buffer is freed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(pixels.width);
    cinfo.image_height = static_cast<JDIMENSION>(pixels.height);
    cinfo.input_components = 4;
    // JCS_EXT_BGRX takes the four bytes of each pixel in memory order and ignores the fourth, so
    // alpha is dropped.
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(pixels.width) * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.bgra.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Pixels& out)
{
    if (!data || size == 0)
        return false;
    jpeg_decompress_struct cinfo{};
    JpegError error;
    installJpegErrors(error, *reinterpret_cast<jpeg_common_struct*>(&cinfo));
    Pixels result;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK files are decoded to four ink bytes and converted below; the library converts
    // every other colour space straight to BGRA with alpha 255.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // Checked after the header and before jpeg_start_decompress and the sizing of the output
    // buffer, so an oversized picture allocates nothing.
    if (!sizeAccepted(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    result.width = static_cast<int>(cinfo.output_width);
    result.height = static_cast<int>(cinfo.output_height);
    const size_t stride = static_cast<size_t>(result.width) * 4;
    result.bgra.resize(stride * static_cast<size_t>(result.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* dst = result.bgra.data() + cinfo.output_scanline * stride;
        JSAMPROW row = dst;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            // Stored inverted, as the usual writers of CMYK JPEG files do.
            for (size_t i = 0; i < stride; i += 4) {
                int c = dst[i], m = dst[i + 1], y = dst[i + 2], k = dst[i + 3];
                // Each output channel is the inverted ink times black: c = 255, m = 0, y = 0, k =
                // 255 gives blue 0, green 0, red 255, a pure red.
                dst[i] = static_cast<std::uint8_t>(y * k / 255);
                dst[i + 1] = static_cast<std::uint8_t>(m * k / 255);
                dst[i + 2] = static_cast<std::uint8_t>(c * k / 255);
                dst[i + 3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out = std::move(result);
    return true;
}

namespace {

struct PngReadSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void pngRead(png_structp png, png_bytep into, png_size_t length)
{
    auto* source = static_cast<PngReadSource*>(png_get_io_ptr(png));
    // Written as size - pos so the test cannot overflow; a short read raises a libpng error that
    // ends in pngError.
    if (source->size - source->pos < length)
        png_error(png, "truncated");
    std::memcpy(into, source->data + source->pos, length);
    source->pos += length;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + length);
}

void pngFlush(png_structp) {}

// libpng's default handlers print and abort; errors jump back to the caller instead.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngWarning(png_structp, png_const_charp) {}

} // namespace

std::vector<std::uint8_t> EncodePng(const Pixels& pixels, bool withAlpha)
{
    if (!pixelsValid(pixels))
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> file;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Declares the rows as blue-green-red; without alpha, the filler setting makes libpng strip
    // the fourth byte of each pixel.
    png_set_bgr(png);
    if (!withAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t stride = static_cast<size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.bgra.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

bool DecodePng(const std::uint8_t* data, std::size_t size, Pixels& out)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    PngReadSource source{data, size, 0};
    Pixels result;
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    // libpng refuses a header wider or taller than 1,048,576 pixels before sizeAccepted checks the
    // area.
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!sizeAccepted(width, height))
        png_error(png, "too large");
    // These transforms bring every PNG to 8-bit BGRA: palette and low-bit gray are expanded,
    // 16-bit samples cut to 8, gray copied to RGB, alpha 0xFF added where the file has none, and
    // interlaced images assembled by png_read_image.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms that the transforms gave exactly 4 bytes a pixel before png_read_image writes into
    // a buffer sized on that assumption.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected layout");
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    const size_t stride = static_cast<size_t>(width) * 4;
    result.bgra.resize(stride * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = result.bgra.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(result);
    return true;
}

} // namespace ImageCodecs
