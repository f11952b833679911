#pragma once
// The media-file reader (class "CVideoFile3"): opens a video file or a DVD-Video title,
// tells its formats and durations and reads exact frames; with no file open it also
// lists the output formats of an output file type (the catalogue).
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"

#include <cstdint>
#include <functional>
#include <string>

// File types the reader reports (see docs/engine.md).
enum KZMFileType : std::int32_t {
    kzmFileUnknown = 0,
    kzmFileMedia = 1,     // a seekable audio/video file
    kzmFileWmv = 3,       // Windows Media (ASF)
    kzmFileStream = 4,    // a stream that cannot seek (converted on one thread)
    kzmFileSwf = 7,       // output type: Flash movie
    kzmFileFlv = 10,      // output type: Flash Video
    kzmFileDvdTitle = 11, // the main title of a DVD-Video folder
};

// Progress report of the reader: `id` 1 while opening, 2 while building an index;
// percent 0..100; setting cancel to non-zero stops the work (the call then fails with
// KZM_E_CANCELLED). Called on the thread that called the reader.
using KZMProgressHandler = std::function<void(std::int32_t id, std::int32_t percent, std::int16_t& cancel)>;
constexpr std::int32_t kzmProgressOpening = 1;
constexpr std::int32_t kzmProgressIndexing = 2;

class IVideoFile3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IVideoFile3"};
    // Cheap probe of a file without opening it: its type, 0 for one the reader cannot read.
    virtual HRESULT GetFileType(const std::string& path, std::int32_t* fileType) = 0;
    virtual HRESULT OpenFile(const std::string& path) = 0;
    virtual HRESULT CloseFile() = 0;
    // The open file's type; with no file open, the selected output type of the catalogue.
    virtual HRESULT get_VideoFileType(std::int32_t* value) = 0;
    // Selects the output type whose catalogue is listed (fails while a file is open).
    virtual HRESULT set_VideoFileType(std::int32_t value) = 0;
    virtual HRESULT get_videoFormat(IUnknown** format) = 0;
    virtual HRESULT get_audioFormat(IUnknown** format) = 0;
    virtual HRESULT get_videoDuration(double* ms) = 0;
    virtual HRESULT get_audioDuration(double* ms) = 0;
    virtual HRESULT get_videoCurrentTime(double* ms) = 0;
    virtual HRESULT get_audioCurrentTime(double* ms) = 0;
    virtual HRESULT get_videoTracksCount(std::int32_t* value) = 0;
    virtual HRESULT get_audioTracksCount(std::int32_t* value) = 0;
    virtual HRESULT get_audioTrackNumber(std::int32_t* value) = 0;
    virtual HRESULT set_audioTrackNumber(std::int32_t value) = 0;
    virtual HRESULT get_SeekEnabled(VARIANT_BOOL* value) = 0;
    // Places the reader at a time; the next ReadVideo gives the frame shown at that time.
    virtual HRESULT Seek(double ms) = 0;
    // The frame at the current position as a new 32-bit frame; moves on by one frame.
    virtual HRESULT ReadVideo(IUnknown** frame) = 0;
    // The object behind the reader, answering IDVDFile3 or IWMVFile3 for those types.
    virtual HRESULT GetInternalInterface(IUnknown** object) = 0;
    // "TSSize": the title's total size in bytes (VT_I8) for a DVD title, the file's size else.
    // "Path": the path the open file was opened by (VT_BSTR).
    virtual HRESULT GetAdditionalParam(const std::string& name, KZMVariant* value) = 0;
    virtual HRESULT get_availableVideoFormatsCount(std::int32_t* count) = 0;
    virtual HRESULT get_availableVideoFormat(std::int32_t index, IUnknown** format) = 0;
    virtual HRESULT get_availableAudioFormatsCount(std::int32_t* count) = 0;
    virtual HRESULT get_availableAudioFormat(std::int32_t index, IUnknown** format) = 0;
    // Progress reports while opening and indexing (empty: none).
    virtual void SetProgressHandler(KZMProgressHandler handler) = 0;

    // "SoundOnly" (VT_BOOL), set before OpenFile: a file without a video stream opens for
    // its sound (videoTracksCount 0). Off by default: the program's source refuses sound.
    virtual HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value) = 0;
    // -1 reads no video (ReadVideo then fails); 0 the video track.
    virtual HRESULT set_videoTrackNumber(std::int32_t value) = 0;
    // The next `ms` milliseconds of the selected audio track from the position (Seek sets
    // it) as a new audio data object (CKZMAudioData) carrying its PCM format; S_FALSE and
    // no object at the end of the sound, KZM_E_DECODE when the sound breaks off.
    virtual HRESULT ReadAudio(double ms, IUnknown** data) = 0;
    // Set before OpenFile: the open file's tags are read and get_ExtraData gives them
    // (an IKZMExtraData object, see ExtraData.h); otherwise it gives none (S_FALSE).
    virtual HRESULT set_ExtraDataEnabled(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ExtraData(IUnknown** data) = 0;

protected:
    ~IVideoFile3() = default;
};

// A DVD-Video title.
class IDVDFile3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IDVDFile3"};
    // The current audio track's ISO 639 language code, first letter in the high byte.
    virtual HRESULT get_audioLanguageCode(std::uint16_t* value) = 0;
    // The disc's region mask: a set bit n forbids region n + 1.
    virtual HRESULT get_DVDRegionMask(std::int32_t* value) = 0;

protected:
    ~IDVDFile3() = default;
};

// A Windows Media (ASF) file.
class IWMVFile3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IWMVFile3"};
    // VARIANT_TRUE when the file can be sought through a key-frame index.
    virtual HRESULT get_IndexingEnabled(VARIANT_BOOL* value) = 0;
    // VARIANT_TRUE builds the index now (progress id 2, cancellable).
    virtual HRESULT set_IndexingEnabled(VARIANT_BOOL value) = 0;

protected:
    ~IWMVFile3() = default;
};

// The wrapper the program holds: makes the reader on first use and passes its progress
// reports to OnProcessVideoFile (sender, id, percent, cancel).
class TCVideoFile3 {
public:
    using ProcessHandler =
        std::function<void(TCVideoFile3* sender, std::int32_t id, std::int32_t percent, std::int16_t& cancel)>;

    TCVideoFile3() = default;
    ~TCVideoFile3();
    TCVideoFile3(const TCVideoFile3&) = delete;
    TCVideoFile3& operator=(const TCVideoFile3&) = delete;

    // The reader; empty when it cannot be made.
    KZMComPtr<IVideoFile3> GetDefaultInterface();

    ProcessHandler OnProcessVideoFile;

private:
    void connect();
    KZMComPtr<IVideoFile3> reader_;
};
