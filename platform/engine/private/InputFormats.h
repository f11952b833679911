#pragma once
// Which of FFmpeg's demuxers may feed the engine (private to the engine).
struct AVInputFormat;

namespace kzm {

// The single-picture demuxers ("image2" and the "..._pipe" family). A still picture is no
// video source, and some picture decoders behind them crash on damaged files instead of
// failing, so both the reader and the converter refuse these before decoding anything.
bool isStillPictureFormat(const AVInputFormat* format);

// A format whose clock may restart or jump, as its demuxer tells (transport and program
// streams, Ogg): the engine follows its clock on, and finds where it ends only by reading it.
bool clockMayJump(const AVInputFormat* format);

// The MP4 family's demuxer (MP4, MOV, M4A, 3GP), whose index places every sample.
bool isMp4Family(const AVInputFormat* format);

} // namespace kzm
