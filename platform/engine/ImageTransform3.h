#pragma once
// The picture resizer (class "CImageTransform3"): takes a picture, then resizes it.
#include "platform/engine/Com.h"

#include <cstdint>

// Resize flags: bit 0x001 asks for smooth (bicubic) filtering, else the nearest pixel.
constexpr std::int32_t KZM_RESIZE_SMOOTH = 0x101;

class IImageTransform3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IImageTransform3"};
    // Takes a copy of a 32-bit frame (either row order) as the picture to work on, held
    // with rows from the top down; `image` (may be null) gets a reference to that copy.
    // E_INVALIDARG for a source without pixels.
    virtual HRESULT SetImage(IUnknown* source, IUnknown** image) = 0;
    // Resizes the held picture to width x height into a new frame, which `image` gets and
    // which becomes the held picture. `reserved` is not used. E_FAIL without a picture,
    // E_INVALIDARG for a size that is not positive or too large.
    virtual HRESULT Resize(std::int32_t width, std::int32_t height, IUnknown** image, std::int32_t reserved,
                           std::int32_t flags) = 0;

protected:
    ~IImageTransform3() = default;
};

class CImageTransform3 final : public kzm::Object<IImageTransform3> {
public:
    HRESULT SetImage(IUnknown* source, IUnknown** image) override;
    HRESULT Resize(std::int32_t width, std::int32_t height, IUnknown** image, std::int32_t reserved,
                   std::int32_t flags) override;

private:
    KZMComPtr<IUnknown> picture_;
};
