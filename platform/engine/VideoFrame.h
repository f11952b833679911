#pragma once
// Uncompressed video frames (class "CKZMUncompressedVideoFrame").
#include "platform/engine/Com.h"
#include "platform/engine/MediaData.h"

#include <cstdint>
#include <memory>

// 32 bits per pixel, one plane, bytes B, G, R, A in memory (little-endian 0xAARRGGBB),
// rows from the top down. Every frame the engine reads, loads or composes has this colour
// space.
constexpr std::uint32_t KZM_COLORSPACE_BGRA32 = 0x80000040u;
// The same pixels with rows from the bottom up, as a bottom-up device-independent bitmap
// keeps them. Only the frame transforms take such frames; convert them to
// KZM_COLORSPACE_BGRA32 for everything else.
constexpr std::uint32_t KZM_COLORSPACE_BGRA32_BOTTOMUP = 0x40u;
// CreateDuplicate mode: a new frame with the same header and a copy of the pixels.
constexpr std::int32_t KZM_DUPLICATE_DEEP = 2;

class IKZMUncompressedVideoFrame : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMUncompressedVideoFrame"};
    virtual HRESULT get_ColorSpace(std::uint32_t* value) = 0;
    // KZM_COLORSPACE_BGRA32 or KZM_COLORSPACE_BGRA32_BOTTOMUP (E_INVALIDARG otherwise).
    virtual HRESULT set_ColorSpace(std::uint32_t value) = 0;
    virtual HRESULT get_Width(std::int32_t* value) = 0;
    virtual HRESULT set_Width(std::int32_t value) = 0;
    virtual HRESULT get_Height(std::int32_t* value) = 0;
    virtual HRESULT set_Height(std::int32_t value) = 0;
    // Bytes per row of a plane (plane 0 only for the packed colour space).
    virtual HRESULT get_Stride(std::int32_t plane, std::int32_t* value) = 0;
    virtual HRESULT set_Stride(std::int32_t plane, std::int32_t value) = 0;
    // Strides for the colour space and width without padding.
    virtual HRESULT SetDefaultStrides() = 0;
    // A zeroed buffer of `size` bytes; -1: stride x height. The buffer is aligned and
    // followed by zeroed slack as FFmpeg's own pictures are, so its scaler and codecs may
    // read and write past the last row as they do on their own pictures. A frame given the
    // size it has keeps its buffer, zeroed again.
    virtual HRESULT AllocateBuffer(std::int32_t size) = 0;
    virtual HRESULT get_Buffer(std::uint8_t** value) = 0;
    virtual HRESULT get_BufferSize(std::int32_t* value) = 0;
    // The presentation time of a frame read from a file, in milliseconds.
    virtual HRESULT get_Timestamp(double* value) = 0;
    virtual HRESULT set_Timestamp(double value) = 0;
    // KZM_DUPLICATE_DEEP: an independent copy (E_INVALIDARG for other modes).
    virtual HRESULT CreateDuplicate(std::int32_t mode, IUnknown** copy) = 0;
    // The picture's aspect as a ratio of two positive numbers (1:1 until set).
    virtual HRESULT get_AspectRatioX(std::int32_t* value) = 0;
    virtual HRESULT set_AspectRatioX(std::int32_t value) = 0;
    virtual HRESULT get_AspectRatioY(std::int32_t* value) = 0;
    virtual HRESULT set_AspectRatioY(std::int32_t value) = 0;
    virtual HRESULT get_Interlaced(bool* value) = 0;
    virtual HRESULT set_Interlaced(bool value) = 0;
    // The start of a plane's pixels (plane 0 only); E_FAIL without a buffer. The frame
    // keeps its own memory: set_Plane takes only the frame's own buffer (E_INVALIDARG
    // for any other address).
    virtual HRESULT get_Plane(std::int32_t plane, std::uint8_t** value) = 0;
    virtual HRESULT set_Plane(std::int32_t plane, std::uint8_t* value) = 0;

protected:
    ~IKZMUncompressedVideoFrame() = default;
};

// The same frame as handed between the program's watermark code and the converter.
class IKZMUncompressedVideoFrameSerialize : public IKZMUncompressedVideoFrame {
public:
    static constexpr KZMIID iid{"IKZMUncompressedVideoFrameSerialize"};

protected:
    ~IKZMUncompressedVideoFrameSerialize() = default;
};

// Frames are media data too: IKZMMediaData's time stamp is the frame's Timestamp, and its
// duration (0 until set) how long the frame shows.
class CKZMUncompressedVideoFrame final : public kzm::Object<IKZMUncompressedVideoFrameSerialize, IKZMMediaData> {
public:
    HRESULT get_ColorSpace(std::uint32_t* value) override;
    HRESULT set_ColorSpace(std::uint32_t value) override;
    HRESULT get_Width(std::int32_t* value) override;
    HRESULT set_Width(std::int32_t value) override;
    HRESULT get_Height(std::int32_t* value) override;
    HRESULT set_Height(std::int32_t value) override;
    HRESULT get_Stride(std::int32_t plane, std::int32_t* value) override;
    HRESULT set_Stride(std::int32_t plane, std::int32_t value) override;
    HRESULT SetDefaultStrides() override;
    HRESULT AllocateBuffer(std::int32_t size) override;
    HRESULT get_Buffer(std::uint8_t** value) override;
    HRESULT get_BufferSize(std::int32_t* value) override;
    HRESULT get_Timestamp(double* value) override;
    HRESULT set_Timestamp(double value) override;
    HRESULT CreateDuplicate(std::int32_t mode, IUnknown** copy) override;
    HRESULT get_AspectRatioX(std::int32_t* value) override;
    HRESULT set_AspectRatioX(std::int32_t value) override;
    HRESULT get_AspectRatioY(std::int32_t* value) override;
    HRESULT set_AspectRatioY(std::int32_t value) override;
    HRESULT get_Interlaced(bool* value) override;
    HRESULT set_Interlaced(bool value) override;
    HRESULT get_Plane(std::int32_t plane, std::uint8_t** value) override;
    HRESULT set_Plane(std::int32_t plane, std::uint8_t* value) override;
    HRESULT get_TimeStamp(double* ms) override { return get_Timestamp(ms); }
    HRESULT set_TimeStamp(double ms) override { return set_Timestamp(ms); }
    HRESULT get_Duration(double* ms) override;
    HRESULT set_Duration(double ms) override;

    // A BGRA frame of that size with its buffer allocated (zeroed); empty for a size
    // that is not positive or too large.
    static KZMComPtr<IKZMUncompressedVideoFrame> create(std::int32_t width, std::int32_t height);

protected:
    bool queryExtra(const KZMIID& iid, void** object) override;

private:
    std::uint32_t colorSpace_ = KZM_COLORSPACE_BGRA32;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
    double timestamp_ = 0.0;
    double duration_ = 0.0;
    std::int32_t aspectX_ = 1;
    std::int32_t aspectY_ = 1;
    bool interlaced_ = false;
    struct FreeBuffer {
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t, FreeBuffer> block_; // holds the aligned buffer
    std::uint8_t* buffer_ = nullptr;
    std::int32_t bufferSize_ = 0;

    HRESULT allocate(std::int64_t bytes);
};

// The frame's pixels as a view: null pixels when `frame` is no frame, its rows run bottom
// up, or its buffer is smaller than stride x height.
struct KZMFrameView {
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    explicit operator bool() const { return pixels != nullptr; }
    std::uint32_t* row(std::int32_t y) const
    {
        return reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
    }
};
KZMFrameView KZMViewFrame(IUnknown* frame);
