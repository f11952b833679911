#pragma once
// Runs one conversion through the engine's converter, on the calling thread, as the program's
// converter component does (a benchmark's side of a comparison).
#include "platform/engine/ConverterParams.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <atomic>
#include <string>

inline kzm::ConverterError ConvertWithEngine(const std::string& source, const std::string& out, std::int32_t fileType,
                                             const KZMVideoFormatValues& video, const KZMAudioFormatValues& audio,
                                             bool oneThread = false)
{
    kzm::ConverterSettings settings;
    settings.sourceFile = source;
    settings.destinationFile = out;
    settings.destinationFileType = fileType;
    settings.videoFormat = KZMComPtr<IUnknown>(KZMNewVideoFormat(video).get());
    settings.audioFormat = KZMComPtr<IUnknown>(KZMNewAudioFormat(audio).get());
    settings.oneThread = oneThread;
    kzm::TranscodeRequest request;
    const kzm::ConverterError rc = kzm::buildRequest(settings, kzm::ConverterParams{}, request);
    if (rc != kzm::kConvertOk)
        return rc;
    std::atomic<bool> stop{false};
    return kzm::runTranscode(request, {}, stop);
}
