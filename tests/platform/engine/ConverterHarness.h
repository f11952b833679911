#pragma once
// Runs the engine's converter in tests: builds catalogue formats, starts a conversion,
// handles messages until the stop event and records every event.
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/Converter.h"
#include "platform/engine/MediaFormat.h"
#include "tests/support/media/MediaProbe.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace convtest {

constexpr std::int32_t kFlv = kzm::kFileTypeFlv;
constexpr std::int32_t kSwf = kzm::kFileTypeSwf;
// Catalogue positions: video 0 Sorenson (FLV and SWF), 1 H.264 (FLV); audio 0 MP3 (FLV and
// SWF), 1 AAC, 5 PCM (FLV).
constexpr int kSorenson = 0;
constexpr int kH264 = 1;
constexpr int kMp3 = 0;
constexpr int kAac = 1;
constexpr int kPcm = 5;

// The number the test pattern shows in a decoded frame.
int frameNumber(const testmedia::DecodedFrame& frame);

struct Events {
    bool started = false;
    bool stopped = false;
    std::vector<std::int32_t> progress;
    std::vector<std::int32_t> errors;
    int fileSaves = 0;
    bool fileSaveBegunAtEvent = false;
    std::int32_t statusAtStop = -1;
    bool allOnUiThread = true;
};

// Sets the handlers, starts and handles messages until OnStop (at most `timeoutMs`).
// `onProgress` and `onFileSave` run inside the respective events.
Events runConversion(TCKZMSimpleConverter& converter, const std::function<void()>& onFileSave = {},
                     const std::function<void(std::int32_t)>& onProgress = {}, int timeoutMs = 60000);
// The same with Stop called right after Start.
Events runStoppedAtOnce(TCKZMSimpleConverter& converter);

// Names of the temporary files a conversion left in the folder (none is ever left).
std::vector<std::string> temporaryFilesIn(const std::string& folder);

// A catalogue format with these values (0 keeps the catalogue's default).
KZMComPtr<IKZMVideoFormat> videoFormat(std::int32_t fileType, int index, int width, int height, double fps,
                                       int bitrate = 0);
KZMComPtr<IKZMAudioFormat> audioFormat(std::int32_t fileType, int index, int sampleRate = 0, int channels = 0);

// A converter set up for source -> destination with these formats (FLV unless told).
void configure(TCKZMSimpleConverter& converter, const std::string& source, const std::string& destination,
               IUnknown* video, IUnknown* audio, std::int32_t fileType = 10);

} // namespace convtest
