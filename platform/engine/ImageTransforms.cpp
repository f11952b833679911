/*
 * Runs a parsed transform script over the held sources. SetXml keeps the parsed script, SetSource
 * and SetTime set the inputs, Transform builds a ScriptRun for one pass, and GetResult hands out
 * what that pass produced. ScriptRun starts from a top-down copy of source 0 and feeds each step's
 * picture to the next. A step that yields nothing, or accumulated pixel work beyond
 * kzm::kScriptMaxWork, ends the pass with no result. The text texture cache belongs to the
 * transformer and is lent to every run.
 */
#include "platform/engine/ImageTransforms.h"

#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/AnimatedText.h"
#include "platform/engine/private/FrameScale.h"
#include "platform/engine/private/TransformScript.h"
#include "platform/engine/private/Transitions.h"

#include <cmath>

namespace {

using Picture = KZMComPtr<IKZMUncompressedVideoFrame>;

std::int32_t widthOf(IUnknown* frame) { return kzm::frameRows(frame).width; }
std::int32_t heightOf(IUnknown* frame) { return kzm::frameRows(frame).height; }

// A top-down copy of a picture at a size (the same size copies it pixel for pixel).
Picture copyAt(IUnknown* source, std::int32_t width, std::int32_t height)
{
    // At the same size the scale runs unsmoothed, giving an exact copy; any other size is scaled
    // with smoothing.
    const bool sameSize = widthOf(source) == width && heightOf(source) == height;
    return kzm::scaleFrame(source, width, height, KZM_COLORSPACE_BGRA32, !sameSize);
}

} // namespace

// Runs a script's steps on the working picture.
class ScriptRun {
public:
    // Holds references only, so a ScriptRun must not outlive the transformer's sources and cache;
    // Transform uses one within a single call.
    ScriptRun(const std::array<KZMComPtr<IUnknown>, KZM_TRANSFORM_SOURCES>& sources, double time,
              kzm::TextureCache& textures)
        : sources_(sources), time_(time), textures_(textures)
    {
    }

    Picture run(const kzm::TransformScript& script)
    {
        IUnknown* first = sources_[0].get();
        Picture working = copyAt(first, widthOf(first), heightOf(first));
        std::int64_t work = 0;
        for (const auto& step : script.steps) {
            // A null picture from the previous step stops the run before another step would use
            // it. A null from the last step is returned as the run's result.
            if (!working)
                return nullptr;
            working = std::visit([&](const auto& s) { return apply(s, working); }, step);
            // Work counts each step's output pixels, so three steps on a 1000x1000 picture add
            // 3,000,000. The initial copy of source 0 is not counted.
            work += std::int64_t(widthOf(working.get())) * heightOf(working.get());
            if (work > kzm::kScriptMaxWork)
                return nullptr;
        }
        return working;
    }

private:
    Picture apply(const kzm::ResizeStep& step, const Picture& working)
    {
        // An unset side keeps the working picture's, so a step naming only the width changes only
        // the width.
        const std::int32_t width = step.width.value_or(widthOf(working.get()));
        const std::int32_t height = step.height.value_or(heightOf(working.get()));
        // The product is taken in 64 bits so large sides cannot overflow before the comparison.
        if (std::int64_t(width) * height > kzm::kScriptMaxPixels)
            return nullptr;
        return kzm::scaleFrame(working.get(), width, height, KZM_COLORSPACE_BGRA32, step.smooth);
    }

    Picture apply(const kzm::ComposeStep& step, const Picture& working)
    {
        const KZMFrameView out = KZMViewFrame(working.get());
        // Without source 1, the transition starts from the working picture itself. Source 2 has no
        // such fallback, so its absence fails the step.
        IUnknown* fromSource = sources_[1] ? sources_[1].get() : working.get();
        // Both ends are brought to the working picture's size, scaled if they differ, so the
        // transition reads three views of equal size.
        const Picture from = copyAt(fromSource, out.width, out.height);
        const Picture to = sources_[2] ? copyAt(sources_[2].get(), out.width, out.height) : nullptr;
        if (!from || !to)
            return nullptr;
        // Draws into the working picture in place, at the timeline's amount for the current time.
        kzm::renderTransition(step.effectId, KZMViewFrame(from.get()), KZMViewFrame(to.get()), out,
                              step.timeline.at(time_).amount, step.tilesWidth, step.tilesHeight);
        return working;
    }

    Picture apply(const kzm::TextStep& step, const Picture& working)
    {
        // Paints in place on the working picture and returns it unchanged as a reference.
        kzm::paintAnimatedText(KZMViewFrame(working.get()), step.style, step.timeline.at(time_), textures_);
        return working;
    }

    const std::array<KZMComPtr<IUnknown>, KZM_TRANSFORM_SOURCES>& sources_;
    double time_;
    kzm::TextureCache& textures_;
};

// The cache is created once per transformer and shared by every later pass.
CImageTransforms::CImageTransforms() : textures_(std::make_unique<kzm::TextureCache>()) {}

CImageTransforms::~CImageTransforms() = default;

HRESULT CImageTransforms::SetXml(const std::string& script, VARIANT_BOOL* success)
{
    auto parsed = kzm::parseTransformScript(script);
    // A failed parse also drops any earlier script, so Transform fails until a script is accepted.
    script_ = parsed ? std::make_unique<kzm::TransformScript>(std::move(*parsed)) : nullptr;
    if (success)
        *success = script_ ? VARIANT_TRUE : VARIANT_FALSE;
    return script_ ? S_OK : E_INVALIDARG;
}

HRESULT CImageTransforms::SetSource(std::int32_t index, const KZMVariant& source)
{
    if (index < 0 || index >= KZM_TRANSFORM_SOURCES)
        return E_INVALIDARG;
    // An empty variant clears the slot. Any other value must be an IUnknown frame with rows, else
    // the slot keeps its previous source.
    if (source.isEmpty()) {
        sources_[static_cast<std::size_t>(index)] = nullptr;
        return S_OK;
    }
    if (source.vt() != VT_UNKNOWN || !kzm::frameRows(source.unknown()))
        return E_INVALIDARG;
    sources_[static_cast<std::size_t>(index)] = KZMComPtr<IUnknown>(source.unknown());
    return S_OK;
}

HRESULT CImageTransforms::SetTime(double time)
{
    if (!std::isfinite(time))
        return E_INVALIDARG;
    // Only stored; it takes effect at the next Transform.
    time_ = time;
    return S_OK;
}

HRESULT CImageTransforms::Transform(VARIANT_BOOL* success)
{
    // The previous result is dropped first, so after a failed pass GetResult answers E_FAIL rather
    // than returning a stale picture.
    result_ = nullptr;
    if (script_ && sources_[0]) {
        ScriptRun run(sources_, time_, *textures_);
        result_ = KZMComPtr<IUnknown>::query(run.run(*script_));
    }
    if (success)
        *success = result_ ? VARIANT_TRUE : VARIANT_FALSE;
    return result_ ? S_OK : E_FAIL;
}

HRESULT CImageTransforms::GetResult(std::int32_t index, KZMVariant* result)
{
    if (!result)
        return E_POINTER;
    *result = KZMVariant();
    // Only result index 0 exists.
    if (index != 0)
        return E_INVALIDARG;
    if (!result_)
        return E_FAIL;
    *result = KZMVariant::fromUnknown(result_.get());
    return S_OK;
}
