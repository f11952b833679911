#pragma once
// The converter's named additional parameters and the building of one conversion's request
// from the converter's settings (private to the engine).
#include "platform/engine/Variant.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <cstdint>
#include <map>
#include <string>

namespace kzm {

// The named values set through SetAdditionalParam, kept until the next start.
class ConverterParams {
public:
    // False for a name the converter does not know or a value of the wrong kind. A picture's
    // pixels are copied here, so that later changes to the frame object reach no conversion.
    bool set(const std::string& name, const KZMVariant& value);
    void clear();

    // The watermark to lay over the output ("TestPicture", "TestLeft", "TestTop",
    // "TestColorKey", "TestAlways"); none unless a picture is set and "TestAlways" is on.
    std::optional<TranscodeWatermark> watermark() const;
    // The crop rectangle ("CropEnable", "CropLeft", "CropTop", "CropRight", "CropBottom");
    // none unless "CropEnable" is on.
    std::optional<TranscodeCrop> crop() const;

private:
    const KZMVariant* find(const char* name) const;
    std::int64_t integer(const char* name, std::int64_t fallback) const;
    std::map<std::string, KZMVariant> values_; // the numbers
    std::optional<TranscodeWatermark> picture_;
};

struct ConverterSettings {
    std::string sourceFile;
    std::string destinationFile;
    std::int32_t destinationFileType = 10;
    KZMComPtr<IUnknown> videoFormat;
    KZMComPtr<IUnknown> audioFormat;
    double beginTime = 0;
    double endTime = 0;
    std::int32_t audioStream = 0;
    bool oneThread = false;
};

// The request for a conversion, or the error that stops it before it begins.
ConverterError buildRequest(const ConverterSettings& settings, const ConverterParams& params,
                            TranscodeRequest& request);

} // namespace kzm
