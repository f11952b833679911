#include "platform/engine/VideoFrame.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Frames beyond this many pixels are refused (absurd sizes from broken files).
constexpr std::int64_t kMaxPixels = std::int64_t(16384) * 16384;
// FFmpeg's vector code works on whole 64-byte blocks: it reads and writes a row as if it
// ran to the next block boundary, as the rows of FFmpeg's own pictures do, and reads up to
// a block more. The frame's rows keep their plain length, so the buffer holds room for both
// past its last row.
constexpr std::int64_t kSlack = 2 * 64;
// FFmpeg's own pictures start on a 64-byte boundary, where its vector code loads them.
constexpr std::uintptr_t kAlignment = 64;
} // namespace

void CKZMUncompressedVideoFrame::FreeBuffer::operator()(std::uint8_t* block) const { std::free(block); }

// The buffer is aligned by hand inside a plain block of the C library's heap: its aligned
// allocation gives large blocks back to the system on every free, so that a frame made
// afresh paid for the page faults of all its memory each time (8 MB for 1080p), where a
// plain block reuses memory the heap holds. A frame given the size it has keeps its buffer.
HRESULT CKZMUncompressedVideoFrame::allocate(std::int64_t bytes)
{
    if (bytes < 0 || bytes > kMaxPixels * 4)
        return E_INVALIDARG;
    if (buffer_ && bytes == bufferSize_) {
        std::memset(buffer_, 0, static_cast<std::size_t>(bytes + kSlack));
        return S_OK;
    }
    block_.reset();
    buffer_ = nullptr;
    bufferSize_ = 0;
    if (bytes == 0)
        return S_OK;
    block_.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(bytes + kSlack) + kAlignment - 1, 1)));
    if (!block_)
        return E_OUTOFMEMORY;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block_.get());
    buffer_ = block_.get() + ((kAlignment - start % kAlignment) % kAlignment);
    bufferSize_ = static_cast<std::int32_t>(bytes);
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_ColorSpace(std::uint32_t* value) { return KZMCopyOut(value, colorSpace_); }

HRESULT CKZMUncompressedVideoFrame::set_ColorSpace(std::uint32_t value)
{
    if (value != KZM_COLORSPACE_BGRA32 && value != KZM_COLORSPACE_BGRA32_BOTTOMUP)
        return E_INVALIDARG;
    colorSpace_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Width(std::int32_t* value) { return KZMCopyOut(value, width_); }

HRESULT CKZMUncompressedVideoFrame::set_Width(std::int32_t value)
{
    if (value < 0)
        return E_INVALIDARG;
    width_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Height(std::int32_t* value) { return KZMCopyOut(value, height_); }

HRESULT CKZMUncompressedVideoFrame::set_Height(std::int32_t value)
{
    if (value < 0)
        return E_INVALIDARG;
    height_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Stride(std::int32_t plane, std::int32_t* value)
{
    if (!value)
        return E_POINTER;
    if (plane != 0)
        return E_INVALIDARG;
    *value = stride_;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::set_Stride(std::int32_t plane, std::int32_t value)
{
    if (plane != 0 || value < 0)
        return E_INVALIDARG;
    stride_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::SetDefaultStrides()
{
    if (std::int64_t(width_) * 4 > std::numeric_limits<std::int32_t>::max())
        return E_INVALIDARG;
    stride_ = width_ * 4;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::AllocateBuffer(std::int32_t size)
{
    std::int64_t bytes = size;
    if (size == -1) {
        if (std::int64_t(width_) * height_ > kMaxPixels)
            return E_OUTOFMEMORY;
        bytes = std::int64_t(stride_) * height_;
    }
    return allocate(bytes);
}

HRESULT CKZMUncompressedVideoFrame::get_Buffer(std::uint8_t** value) { return KZMCopyOut(value, buffer_); }

HRESULT CKZMUncompressedVideoFrame::get_BufferSize(std::int32_t* value) { return KZMCopyOut(value, bufferSize_); }

HRESULT CKZMUncompressedVideoFrame::get_Timestamp(double* value) { return KZMCopyOut(value, timestamp_); }

HRESULT CKZMUncompressedVideoFrame::set_Timestamp(double value)
{
    timestamp_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Duration(double* ms) { return KZMCopyOut(ms, duration_); }

HRESULT CKZMUncompressedVideoFrame::set_Duration(double ms)
{
    duration_ = ms;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::CreateDuplicate(std::int32_t mode, IUnknown** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    if (mode != KZM_DUPLICATE_DEEP)
        return E_INVALIDARG;
    auto duplicate = kzm::make<CKZMUncompressedVideoFrame>();
    duplicate->colorSpace_ = colorSpace_;
    duplicate->width_ = width_;
    duplicate->height_ = height_;
    duplicate->stride_ = stride_;
    duplicate->timestamp_ = timestamp_;
    duplicate->duration_ = duration_;
    duplicate->aspectX_ = aspectX_;
    duplicate->aspectY_ = aspectY_;
    duplicate->interlaced_ = interlaced_;
    if (FAILED(duplicate->allocate(bufferSize_)))
        return E_OUTOFMEMORY;
    if (bufferSize_ > 0)
        std::memcpy(duplicate->buffer_, buffer_, static_cast<std::size_t>(bufferSize_));
    *copy = static_cast<IKZMUncompressedVideoFrameSerialize*>(duplicate.detach());
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_AspectRatioX(std::int32_t* value) { return KZMCopyOut(value, aspectX_); }

HRESULT CKZMUncompressedVideoFrame::set_AspectRatioX(std::int32_t value)
{
    if (value <= 0)
        return E_INVALIDARG;
    aspectX_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_AspectRatioY(std::int32_t* value) { return KZMCopyOut(value, aspectY_); }

HRESULT CKZMUncompressedVideoFrame::set_AspectRatioY(std::int32_t value)
{
    if (value <= 0)
        return E_INVALIDARG;
    aspectY_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Interlaced(bool* value) { return KZMCopyOut(value, interlaced_); }

HRESULT CKZMUncompressedVideoFrame::set_Interlaced(bool value)
{
    interlaced_ = value;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::get_Plane(std::int32_t plane, std::uint8_t** value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    if (plane != 0)
        return E_INVALIDARG;
    if (!buffer_)
        return E_FAIL;
    *value = buffer_;
    return S_OK;
}

HRESULT CKZMUncompressedVideoFrame::set_Plane(std::int32_t plane, std::uint8_t* value)
{
    if (plane != 0 || !buffer_ || value != buffer_)
        return E_INVALIDARG;
    return S_OK;
}

KZMComPtr<IKZMUncompressedVideoFrame> CKZMUncompressedVideoFrame::create(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxPixels)
        return nullptr;
    auto frame = kzm::make<CKZMUncompressedVideoFrame>();
    frame->set_Width(width);
    frame->set_Height(height);
    frame->SetDefaultStrides();
    if (FAILED(frame->AllocateBuffer(-1)))
        return nullptr;
    return KZMComPtr<IKZMUncompressedVideoFrame>(frame.get());
}

bool CKZMUncompressedVideoFrame::queryExtra(const KZMIID& iid, void** object)
{
    if (!(iid == IKZMUncompressedVideoFrame::iid))
        return false;
    *object = static_cast<IKZMUncompressedVideoFrame*>(this);
    return true;
}

KZMFrameView KZMViewFrame(IUnknown* frame)
{
    auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(frame);
    KZMFrameView view;
    std::uint32_t colorSpace = 0;
    if (!f || FAILED(f->get_ColorSpace(&colorSpace)) || colorSpace != KZM_COLORSPACE_BGRA32)
        return view;
    std::int32_t size = 0;
    std::uint8_t* pixels = nullptr;
    f->get_Width(&view.width);
    f->get_Height(&view.height);
    f->get_Stride(0, &view.stride);
    f->get_BufferSize(&size);
    f->get_Buffer(&pixels);
    if (pixels && view.stride >= std::int64_t(view.width) * 4 && std::int64_t(view.stride) * view.height <= size)
        view.pixels = pixels;
    return view;
}
