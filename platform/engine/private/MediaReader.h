#pragma once
// The reader's work on FFmpeg (private to the engine): one demuxer with its video decoder,
// exact-frame seeking and the key-frame index of files that have none.
#include "platform/engine/Com.h"
#include "platform/engine/MediaFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AVCodec;
struct AVStream;

namespace kzm {

// Percent 0..100; answers true to cancel.
using ProgressFn = std::function<bool(std::int32_t percent)>;

// A byte source other than a file (a DVD title's sectors): reads into a buffer and seeks
// within the concatenated bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read, 0 at the end, negative on failure.
    virtual int read(std::uint8_t* buffer, int size) = 0;
    // New position, negative on failure.
    virtual std::int64_t seek(std::int64_t position) = 0;
    virtual std::int64_t size() const = 0;
};

struct AudioTrack {
    int streamIndex = -1;
    int streamId = 0; // the container's id of the stream (a DVD's audio stream number)
    KZMAudioFormatValues format;
    double durationMs = 0.0;
};

// Options of MediaReader::open.
constexpr unsigned kOpenSoundOnly = 1; // a file without a video stream opens for its sound
// Opened only to tell what kind of file it is: where its media ends is not read, and the
// lengths are the header's.
constexpr unsigned kOpenForItsKind = 2;
// The byte source's clock restarts where its parts join (a DVD title's cells): it is read as a
// file whose clock was found to jump, its clock followed on as the converter follows it.
constexpr unsigned kOpenClockRestarts = 4;

class MediaReader {
public:
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    // Opens a file (or, with `bytes`, the byte source; `path` then only names it).
    // S_OK, KZM_E_NOTFOUND, KZM_E_UNSUPPORTED (no video stream or unreadable),
    // KZM_E_CANCELLED.
    static HRESULT open(const std::string& path, std::unique_ptr<ByteSource> bytes, const ProgressFn& progress,
                        std::unique_ptr<MediaReader>& reader, unsigned options = 0);
    // Demuxers of raw elementary streams: no index or timestamps to seek by.
    static bool isRawStream(const std::string& formatName);

    const std::string& formatName() const { return formatName_; }
    const KZMVideoFormatValues& videoFormat() const { return video_; }
    double videoDurationMs() const { return videoDurationMs_; }
    const std::vector<AudioTrack>& audioTracks() const { return audio_; }
    // False for a sound-only file (opened with kOpenSoundOnly).
    bool hasVideo() const { return video_.width > 0; }
    // The container's tags and its audio streams' (key and UTF-8 text as FFmpeg names them).
    const std::vector<std::pair<std::string, std::string>>& tags() const { return tags_; }
    bool seekable() const { return seekable_; }
    // The position of the last frame read or of the last seek, in milliseconds.
    double currentTimeMs() const { return currentMs_; }

    // Next ReadVideo gives the frame shown at `ms` (clamped to the stream).
    HRESULT seek(double ms);
    HRESULT readVideo(IUnknown** frame);

    // One pass over the file noting every video key frame; afterwards seeking works. The
    // pass also learns the durations and bitrates that the file's header left open.
    HRESULT buildKeyFrameIndex(const ProgressFn& progress);
    // Seeking stays off until buildKeyFrameIndex (a file without an index).
    void disableSeeking() { seekable_ = false; }

private:
    // What one pass over a stream's packets tells of it.
    struct StreamExtent;
    void learnExtents(const std::vector<StreamExtent>& extents);
    MediaReader();
    // `measuredRate`: the fastest rate over a second its pictures were measured to come at (0: not measured).
    HRESULT openVideo(const AVCodec* codec, const std::function<double(const AVStream*)>& streamMs, double measuredRate,
                      std::int64_t audioBits);
    std::int64_t listAudioTracks(const std::function<double(const AVStream*)>& streamMs);
    void readTags();
    // While opening: reports progress now and then from inside FFmpeg's long calls, so
    // that a cancel stops them.
    static int interrupt(void* opaque);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string formatName_;
    KZMVideoFormatValues video_;
    double videoDurationMs_ = 0.0;
    std::vector<AudioTrack> audio_;
    std::vector<std::pair<std::string, std::string>> tags_;
    bool seekable_ = false;
    double currentMs_ = 0.0;
    bool abort_ = false; // a progress report asked to cancel the open
    const ProgressFn* openProgress_ = nullptr;
    std::int32_t openPercent_ = 0;
    std::int64_t lastReportUs_ = 0;
};

} // namespace kzm
