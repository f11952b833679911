#pragma once
// The destination of a conversion: the muxer and its file (private to the engine).
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <string>

namespace kzm::transcode {

class Output {
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The muxer for `muxerName`, writing to `path` once opened; kConvertBadOutputFormat when
    // this FFmpeg has no such muxer.
    ConverterError prepare(const std::string& muxerName, const std::string& path);
    // Encoders must be opened with a global header when this is true.
    bool wantsGlobalHeader() const;
    // A stream carrying what `encoder` produces.
    AVStream* addStream(const AVCodecContext* encoder);
    // Creates the file and writes the header: kConvertCannotCreate when the file cannot be
    // made or written, kConvertBadOutputFormat when the container refuses the streams.
    ConverterError open();
    bool isOpen() const { return opened_; }
    // Sends `frame` to `encoder` (nullptr: no more frames) and writes every packet it gives
    // to `stream`, using `packet` as scratch: kConvertWriteFailed when writing fails,
    // kConvertInternal when the encoder does.
    ConverterError encode(AVCodecContext* encoder, AVFrame* frame, AVPacket* packet, const AVStream* stream);
    // Finishes the file (trailer) and closes it; kConvertWriteFailed, with the file removed,
    // when that fails.
    ConverterError finish();
    // Closes and deletes what was written.
    void discard();

private:
    void removeWritten();

    AVFormatContext* context_ = nullptr;
    std::string path_;
    bool opened_ = false;
};

} // namespace kzm::transcode
