#include "platform/engine/ImageTransforms.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/TransformScript.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <variant>

namespace {

// Small pictures keep each run quick; the engine's own limits stop larger ones.
bool smallPictures(const kzm::TransformScript& script)
{
    for (const auto& step : script.steps)
        if (const auto* resize = std::get_if<kzm::ResizeStep>(&step))
            if (resize->width.value_or(1) > 256 || resize->height.value_or(1) > 256)
                return false;
    return true;
}

} // namespace

// Fontconfig keeps what it reads about fonts for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Any script text is accepted or refused without crashing; an accepted script with small
// pictures renders at any time, and its result is a frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Text is laid out with the application's fonts; the application lives to the end.
    static const bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "transform_script_fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = kzm::parseTransformScript(text);
    CImageTransforms* raw = new CImageTransforms;
    KZMComPtr<IImageTransforms> transforms(raw);
    VARIANT_BOOL ok = VARIANT_FALSE;
    transforms->SetXml(text, &ok);
    if ((ok == VARIANT_TRUE) != parsed.has_value())
        __builtin_trap();
    if (!parsed || !smallPictures(*parsed))
        return 0;
    static const auto first = CKZMUncompressedVideoFrame::create(16, 12);
    static const auto second = CKZMUncompressedVideoFrame::create(24, 8);
    transforms->SetSource(0, KZMVariant::fromUnknown(first.get()));
    transforms->SetSource(2, KZMVariant::fromUnknown(second.get()));
    for (const double time : {-1e12, 0.0, 37.5, 1e12}) {
        transforms->SetTime(time);
        if (transforms->Transform(&ok) == S_OK) {
            KZMVariant result;
            transforms->GetResult(0, &result);
            if (!KZMViewFrame(result.unknown()))
                __builtin_trap();
        }
    }
    return 0;
}
