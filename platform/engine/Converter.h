#pragma once
// The engine's converter: one source (a media file or a DVD-Video title) into a Flash
// Video or Flash movie file, on a worker thread, with its events raised on the
// user-interface thread.
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Every converter event carries one value: the progress (0..10000) of OnProcess, the error
// code of OnError, 0 for the others.
using TKZMConverterEvent = std::function<void(TObject* Sender, std::int32_t SeekMode)>;

class TCKZMSimpleConverter : public TComponent {
public:
    explicit TCKZMSimpleConverter(TComponent* owner);
    // Stops a running conversion and waits for it; its pending events are dropped.
    ~TCKZMSimpleConverter() override;

    // Settings, read at Start. Times are milliseconds of the source; an end time of 0 or
    // beyond the source means its end.
    void set_SourceFile(const std::string& path);
    std::string get_SourceFile() const;
    void set_DestinationFile(const std::string& path);
    std::string get_DestinationFile() const;
    // 10 Flash Video (FLV), 7 Flash movie (SWF).
    void set_DestinationFileType(std::int32_t type);
    std::int32_t get_DestinationFileType() const;
    // Format objects of the catalogue (IKZMVideoFormat, IKZMAudioFormat); their values are
    // read at Start. A value of 0 stands for the source's.
    void set_VideoFormat(IUnknown* format);
    KZMComPtr<IUnknown> get_VideoFormat() const;
    void set_AudioFormat(IUnknown* format);
    KZMComPtr<IUnknown> get_AudioFormat() const;
    void set_SourceFileBeginTime(double ms);
    double get_SourceFileBeginTime() const;
    void set_SourceFileEndTime(double ms);
    double get_SourceFileEndTime() const;
    // Index among the source's audio streams.
    void set_SourceFileAudioStream(std::int32_t index);
    std::int32_t get_SourceFileAudioStream() const;
    // Decoding, filtering and encoding on one thread only.
    void set_OneThread(bool oneThread);
    bool get_OneThread() const;
    // A folder the converter may use for its own files; kept for the caller to read back.
    void set_TemporaryFolder(const std::string& folder);
    std::string get_TemporaryFolder() const;

    // Named values for the next conversion: the watermark ("TestPicture", "TestLeft",
    // "TestTop", "TestColorKey", "TestAlways") and the crop rectangle ("CropEnable",
    // "CropLeft", "CropTop", "CropRight", "CropBottom"). A picture's pixels are copied when it
    // is set. Start takes them and clears them.
    // E_INVALIDARG for another name or a value of the wrong kind.
    HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value);

    // Starts a conversion: VARIANT_TRUE, or VARIANT_FALSE while one is running. Whatever
    // goes wrong afterwards is reported by OnError, and OnStop always follows.
    VARIANT_BOOL Start();
    // Asks a running conversion to stop and returns at once; the file written so far is
    // completed and OnStop follows.
    void Stop();
    // 0 idle, 1 converting, 2 stopping. 0 again before OnStop is raised.
    std::int32_t get_Status() const;
    // True once the destination file of the running (or last) conversion is being written.
    VARIANT_BOOL get_FileSaveBegined() const;

    TKZMConverterEvent OnProcess;
    TKZMConverterEvent OnError;
    TKZMConverterEvent OnStop;
    TKZMConverterEvent OnFileSave;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
