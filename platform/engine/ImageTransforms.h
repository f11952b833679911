#pragma once
// The script-driven picture transformer (class "ImageTransforms") and the static text
// painter (class "ImageTextStatic3").
//
// A script is a "transforms" element whose children run in order on the working picture,
// which starts as a copy of source 0: "ImageTransform-TransformResize" resizes it,
// "ImageCompose-Render" draws a transition from source 1 to source 2 onto it and
// "ImagePaint-DrawAnimatedText" paints animated text on it; the last two follow their
// "timeline" child at the time given by SetTime. docs/engine.md lists the vocabulary.
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kzm {
struct TransformScript;
class TextureCache;
} // namespace kzm

// How many sources a transformer holds (indexes 0 to 15).
constexpr std::int32_t KZM_TRANSFORM_SOURCES = 16;

class IImageTransforms : public IUnknown {
public:
    static constexpr KZMIID iid{"IImageTransforms"};
    // Parses the script. A text that is not well-formed, whose root is not "transforms", or
    // that holds an unknown element or an unknown transition id is refused: success false,
    // E_INVALIDARG, and no script is kept until the next accepted one.
    virtual HRESULT SetXml(const std::string& script, VARIANT_BOOL* success) = 0;
    // A 32-bit frame (either row order) as source `index`; VT_EMPTY clears it. E_INVALIDARG
    // for an index out of range or a value that is no frame with pixels.
    virtual HRESULT SetSource(std::int32_t index, const KZMVariant& source) = 0;
    // The time on the scripts' timelines; a time before a timeline's begin renders its begin,
    // one after its end renders its end. Not a finite number: E_INVALIDARG, the time stays.
    virtual HRESULT SetTime(double time) = 0;
    // Runs the script. Without a script or source 0, or when a transition lacks source 2,
    // success is false (E_FAIL) and there is no result.
    virtual HRESULT Transform(VARIANT_BOOL* success) = 0;
    // Result 0 is the last rendered picture: a new reference (VT_UNKNOWN) to a frame in the
    // engine's colour space of the working picture's final size. E_FAIL (VT_EMPTY) when
    // nothing was rendered, E_INVALIDARG for another index.
    virtual HRESULT GetResult(std::int32_t index, KZMVariant* result) = 0;

protected:
    ~IImageTransforms() = default;
};

class CImageTransforms final : public kzm::Object<IImageTransforms> {
public:
    CImageTransforms();
    ~CImageTransforms() override;
    HRESULT SetXml(const std::string& script, VARIANT_BOOL* success) override;
    HRESULT SetSource(std::int32_t index, const KZMVariant& source) override;
    HRESULT SetTime(double time) override;
    HRESULT Transform(VARIANT_BOOL* success) override;
    HRESULT GetResult(std::int32_t index, KZMVariant* result) override;

private:
    std::unique_ptr<kzm::TransformScript> script_;
    std::unique_ptr<kzm::TextureCache> textures_;
    std::array<KZMComPtr<IUnknown>, KZM_TRANSFORM_SOURCES> sources_;
    double time_ = 0.0;
    KZMComPtr<IUnknown> result_;
};

// The static text painter: made and released by the text list view, which calls nothing on it.
class IImageTextStatic3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IImageTextStatic3"};

protected:
    ~IImageTextStatic3() = default;
};

class CImageTextStatic3 final : public kzm::Object<IImageTextStatic3> {};
