#pragma once
// The frame transform (class "CKZMVideoFrameTransform"): brings 32-bit frames to a target
// video format (class "CKZMVideoFormat", MediaFormat.h): size, aspect and row order.
#include "platform/engine/Com.h"
#include "platform/engine/MediaFormat.h"

#include <cstdint>

class IKZMVideoFrameTransform : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMVideoFrameTransform"};
    // Copies the format's size, aspect and colour space (E_POINTER for no format object).
    virtual HRESULT SetVideoFormat(IUnknown* format) = 0;
    // A new frame in the format, the source's picture scaled smoothly into it. E_FAIL
    // before a format is set, E_INVALIDARG for a source that is no 32-bit frame with
    // pixels, E_OUTOFMEMORY for a target size the engine refuses.
    virtual HRESULT TransformFrame(IUnknown* source, IUnknown** out) = 0;

protected:
    ~IKZMVideoFrameTransform() = default;
};

class CKZMVideoFrameTransform final : public kzm::Object<IKZMVideoFrameTransform> {
public:
    HRESULT SetVideoFormat(IUnknown* format) override;
    HRESULT TransformFrame(IUnknown* source, IUnknown** out) override;

private:
    bool hasFormat_ = false;
    KZMVideoFormatValues format_;
};
