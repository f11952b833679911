#pragma once
// The waveform source (class "CAudioEditor5", component TAudioEditor5): opens a sound file,
// decodes it on a worker thread into its extremes and then answers, for any stretch of time
// and any number of columns, each column's smallest and largest sample. It has no editing of
// its own: a selection is set by code. Until the decoding is done it answers no arrays; then
// it tells its watchers, on the user-interface thread.
#include "platform/engine/Com.h"
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Samples are sample frames (one sample of every channel).
class IEditor5Position : public IUnknown {
public:
    static constexpr KZMIID iid{"IEditor5Position"};
    virtual HRESULT get_StartSelect(std::int64_t* samples) = 0;
    virtual HRESULT get_EndSelect(std::int64_t* samples) = 0;
    virtual HRESULT get_TotalSamples(std::int64_t* samples) = 0;

protected:
    ~IEditor5Position() = default;
};

// The open file as the arrays give it; all 0 without a file.
class IEditor5FileInfo : public IUnknown {
public:
    static constexpr KZMIID iid{"IEditor5FileInfo"};
    // Milliseconds; above 0 while a file is open.
    virtual HRESULT get_Duration(double* ms) = 0;
    virtual HRESULT get_SampleRate(std::int32_t* hz) = 0;
    // Bits of the arrays' values: 16 (sources of 16 bits or less), 24 (scaled to 32 bits,
    // as 24-bit sources are) or 32.
    virtual HRESULT get_SampleSize(std::int32_t* bits) = 0;
    // A count of channels.
    virtual HRESULT get_Channels(std::int32_t* count) = 0;

protected:
    ~IEditor5FileInfo() = default;
};

// What the editor tells its watchers.
enum TAudioEditor5Event : std::int32_t {
    aeFileReady = 1,        // the arrays can be had
    aeFileClosed = 2,       // the file was closed
    aeSelectionChanged = 3, // the selection or the file's length changed
};

class IAudioEditor5 : public IUnknown {
public:
    static constexpr KZMIID iid{"IAudioEditor5"};
    // Closes what was open, then opens the file's first sound track and starts decoding it:
    // S_OK, KZM_E_NOTFOUND, KZM_E_UNSUPPORTED (no sound, not a media file).
    virtual HRESULT OpenFile(const std::string& path) = 0;
    // Stops a decoding under way (waiting for it) and forgets the file.
    virtual HRESULT CloseFile() = 0;
    virtual HRESULT get_Position(IEditor5Position** position) = 0;
    virtual HRESULT get_FileInfo(IEditor5FileInfo** info) = 0;
    // True once the file is decoded and the arrays can be had.
    virtual HRESULT get_Ready(bool* ready) = 0;
    // Clamped into 0 .. TotalSamples; E_INVALIDARG when end < start, KZM_E_NOTOPEN without
    // a file.
    virtual HRESULT SetSelection(std::int64_t start, std::int64_t end) = 0;
    // The extremes of `count` equal columns between the two times (ms): `count` values of
    // the first channel, then `count` of the second and so on, in both arrays. A column
    // beyond the sound holds 0. S_FALSE and no arrays before the decoding is done or
    // without a file; E_INVALIDARG for times that are not finite, to <= from, or a count
    // outside 1 .. 65536.
    virtual HRESULT GetMinMaxPointArray(double fromMs, double toMs, std::int32_t count,
                                        std::vector<std::int32_t>* minima, std::vector<std::int32_t>* maxima) = 0;
    // The one receiver of the editor's events (TAudioEditor5Event), on the user-interface
    // thread; an empty function ends the reports.
    virtual HRESULT SetEventSink(std::function<void(std::int32_t event)> sink) = 0;

protected:
    ~IAudioEditor5() = default;
};

// The component programs hold: makes the editor object at construction and passes its events
// on to every watcher.
class TAudioEditor5 : public TComponent {
public:
    using TWatcher = std::function<void(TAudioEditor5* sender, TAudioEditor5Event event)>;

    explicit TAudioEditor5(TComponent* owner);
    ~TAudioEditor5() override;

    // The editor object; empty when it could not be made.
    KZMComPtr<IAudioEditor5> DefaultInterface() const { return editor_; }
    HRESULT OpenFile(const std::string& path);
    HRESULT CloseFile();
    HRESULT SetSelection(std::int64_t start, std::int64_t end);
    bool Ready() const;
    // Fetched again at every call, with the engine-call check (an empty reference when it
    // fails).
    KZMComPtr<IEditor5Position> Position() const;
    KZMComPtr<IEditor5FileInfo> FileInfo() const;
    HRESULT GetMinMaxPointArray(double fromMs, double toMs, std::int32_t count, std::vector<std::int32_t>& minima,
                                std::vector<std::int32_t>& maxima) const;

    // One handler per watcher; a second call replaces the first.
    void AddWatcher(const void* watcher, TWatcher handler);
    void RemoveWatcher(const void* watcher);

private:
    void tell(std::int32_t event);
    KZMComPtr<IAudioEditor5> editor_;
    std::vector<std::pair<const void*, TWatcher>> watchers_;
};
