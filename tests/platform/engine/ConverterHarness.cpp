/*
 * Drives a TCKZMSimpleConverter for tests. Format objects start from a catalogue entry's defaults,
 * with only the values asked for changed. configure points the converter at a source and a
 * destination and resets the trim and audio stream. run installs four event handlers that record
 * into an Events, calls Start, and can call Stop straight away. It then pumps the Qt event loop
 * until OnStop fires or the time runs out. Last, it removes the handlers.
 */
#include "tests/platform/engine/ConverterHarness.h"

#include "platform/engine/CodecCatalogue.h"
#include "tests/support/Patience.h"
#include "tests/support/media/TestClip.h"

#include <QCoreApplication>
#include <filesystem>
#include <QElapsedTimer>

namespace convtest {

namespace {

// The handlers capture the local events and the converter by reference, so they are cleared before
// returning; otherwise a handler would outlive the locals it refers to.
Events run(TCKZMSimpleConverter& converter, const std::function<void()>& onFileSave,
           const std::function<void(std::int32_t)>& onProgress, int timeoutMs, bool stopAtOnce)
{
    Events events;
    // Each handler compares its own thread with the caller's. One event on another thread turns
    // allOnUiThread false for good.
    const std::thread::id ui = std::this_thread::get_id();
    auto onUi = [&] {
        if (std::this_thread::get_id() != ui)
            events.allOnUiThread = false;
    };
    converter.OnProcess = [&](TObject*, std::int32_t value) {
        onUi();
        events.progress.push_back(value);
        if (onProgress)
            onProgress(value);
    };
    converter.OnError = [&](TObject*, std::int32_t code) {
        onUi();
        events.errors.push_back(code);
    };
    converter.OnFileSave = [&](TObject*, std::int32_t) {
        onUi();
        ++events.fileSaves;
        // This is read inside the event, so it records what the converter reports while the save
        // is under way.
        events.fileSaveBegunAtEvent = converter.get_FileSaveBegined() == VARIANT_TRUE;
        if (onFileSave)
            onFileSave();
    };
    converter.OnStop = [&](TObject*, std::int32_t) {
        onUi();
        events.stopped = true;
        events.statusAtStop = converter.get_Status();
    };
    // If Start fails, started stays false and the loop below never runs, so stopped stays false
    // too.
    events.started = converter.Start() == VARIANT_TRUE;
    // Stop is called before a single message is pumped.
    if (stopAtOnce)
        converter.Stop();
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for up to 20 ms. The limit goes through testsupport::PatienceMs. On
    // timeout, the Events come back with stopped still false.
    while (events.started && !events.stopped && clock.elapsed() < testsupport::PatienceMs(timeoutMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    converter.OnProcess = nullptr;
    converter.OnError = nullptr;
    converter.OnFileSave = nullptr;
    converter.OnStop = nullptr;
    return events;
}

} // namespace

Events runConversion(TCKZMSimpleConverter& converter, const std::function<void()>& onFileSave,
                     const std::function<void(std::int32_t)>& onProgress, int timeoutMs)
{
    return run(converter, onFileSave, onProgress, timeoutMs, false);
}

// There are no callbacks and the limit is fixed at 60000 ms.
Events runStoppedAtOnce(TCKZMSimpleConverter& converter) { return run(converter, {}, {}, 60000, true); }

std::vector<std::string> temporaryFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Any name containing ".tmp-" counts, wherever it appears.
        if (name.find(".tmp-") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

KZMComPtr<IKZMVideoFormat> videoFormat(std::int32_t fileType, int index, int width, int height, double fps, int bitrate)
{
    // The aspect is set to the frame size itself, e.g. 176 by 144, so the aspect ratio matches the
    // frame size.
    KZMVideoFormatValues values = kzm::videoDefaults(*kzm::videoCatalogue(fileType).at(index));
    values.width = width;
    values.height = height;
    values.frameRate = fps;
    values.aspectX = width;
    values.aspectY = height;
    // A bitrate of zero or below keeps the catalogue's value. The same rule applies to sampleRate
    // and channels below.
    if (bitrate > 0)
        values.bitrate = bitrate;
    return KZMNewVideoFormat(values);
}

KZMComPtr<IKZMAudioFormat> audioFormat(std::int32_t fileType, int index, int sampleRate, int channels)
{
    KZMAudioFormatValues values = kzm::audioCatalogue(fileType).at(index)->defaults;
    if (sampleRate > 0)
        values.sampleRate = sampleRate;
    if (channels > 0)
        values.channels = channels;
    return KZMNewAudioFormat(values);
}

void configure(TCKZMSimpleConverter& converter, const std::string& source, const std::string& destination,
               IUnknown* video, IUnknown* audio, std::int32_t fileType)
{
    converter.set_SourceFile(source);
    converter.set_DestinationFile(destination);
    converter.set_DestinationFileType(fileType);
    converter.set_VideoFormat(video);
    converter.set_AudioFormat(audio);
    // A begin and end of 0 convert the whole source. Callers that want a trim set these again
    // after configure.
    converter.set_SourceFileBeginTime(0);
    converter.set_SourceFileEndTime(0);
    converter.set_SourceFileAudioStream(0);
}

int frameNumber(const testmedia::DecodedFrame& frame)
{
    // The row stride is width * 3, which assumes packed RGB rows with no padding.
    return testmedia::frameNumberOf(frame.rgb.data(), frame.width, frame.height, frame.width * 3);
}

} // namespace convtest
