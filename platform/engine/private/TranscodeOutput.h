#pragma once
// The destination of a conversion: the muxer and its file (private to the engine).
// The file is written under a temporary name beside the destination and renamed over it
// when it is complete, so that a failed conversion never costs the file that was there.
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kzm::transcode {

class Output {
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The muxer for `muxerName`, writing the file for `path` once opened;
    // kConvertBadOutputFormat when this FFmpeg has no such muxer.
    ConverterError prepare(const std::string& muxerName, const std::string& path);
    // Encoders must be opened with a global header when this is true.
    bool wantsGlobalHeader() const;
    // The container stores a time for every picture, so that its pictures may come at any rate.
    bool keepsEachPictureTime() const;
    // A stream carrying what `encoder` produces.
    AVStream* addStream(const AVCodecContext* encoder);
    // Creates the file and writes the header: kConvertCannotCreate when the file cannot be
    // made or written (a destination that is a read-only file included),
    // kConvertBadOutputFormat when the container refuses the streams. A destination that
    // is no regular file (a device, a pipe) is written as itself.
    ConverterError open();
    bool isOpen() const { return opened_; }
    // Sends `frame` to `encoder` (nullptr: no more frames) and writes every packet it gives
    // to `stream`, using `packet` as scratch: kConvertWriteFailed when writing fails,
    // kConvertInternal when the encoder does. Encoders on different threads may call this
    // at the same time. A packet's times are turned into the stream's time base by `restamp`
    // where given, else by the two time bases.
    using Restamp = std::function<void(AVPacket& packet)>;
    ConverterError encode(AVCodecContext* encoder, AVFrame* frame, AVPacket* packet, const AVStream* stream,
                          const Restamp& restamp = {});
    // Packets written to `stream` so far.
    std::int64_t packetsWritten(const AVStream* stream) const;
    // Finishes the file (trailer), closes it and puts it in the destination's place;
    // kConvertWriteFailed, with what was written removed, when that fails.
    ConverterError finish();
    // Closes and deletes what was written; the destination stays as it was.
    void discard();

private:
    bool chooseFile();
    void removeTemporary();

    AVFormatContext* context_ = nullptr;
    std::string path_;                  // the destination
    std::string target_;                // the file the destination names (a link's target)
    std::string temporary_;             // written until it is complete; empty when writing in place
    std::vector<std::int64_t> packets_; // per stream
    mutable std::mutex writing_;
    bool opened_ = false;
};

} // namespace kzm::transcode
