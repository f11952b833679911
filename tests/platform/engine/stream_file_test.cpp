/*
 * Checks that the media reader treats an H.264 stream with no container as file type
 * kzmFileStream, refuses to seek in it and still reads it from front to back. remuxToRaw builds
 * that stream with libavformat by copying the video packets of an MP4 test clip into a file
 * written by a named muxer. The test then asks for the type both before and after OpenFile.
 */
#include "platform/engine/VideoFile3.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

namespace {

// Copies the video of a container file into a raw elementary stream (no container).
bool remuxToRaw(const std::string& from, const std::string& to, const char* muxer)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0)
        return false;
    // Fills in the stream parameters that av_find_best_stream and the parameter copy rely on; its
    // result is not checked.
    avformat_find_stream_info(in, nullptr);
    const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, muxer, to.c_str());
    bool ok = video >= 0 && out;
    if (ok) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(stream->codecpar, in->streams[video]->codecpar);
        stream->time_base = in->streams[video]->time_base;
        ok = avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
        AVPacket* packet = av_packet_alloc();
        while (ok && av_read_frame(in, packet) >= 0) {
            if (packet->stream_index == video) {
                packet->stream_index = 0;
                // The output time base is read after avformat_write_header, which may change it,
                // so timestamps go from the input stream's base to the one the muxer settled on.
                av_packet_rescale_ts(packet, in->streams[video]->time_base, stream->time_base);
                ok = av_interleaved_write_frame(out, packet) >= 0;
            }
            // Every packet is unreferenced, the skipped non-video ones included.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        ok = ok && av_write_trailer(out) >= 0;
        avio_closep(&out->pb);
    }
    avformat_free_context(out);
    avformat_close_input(&in);
    return ok;
}

TEST(StreamFile, ARawStreamIsTypeFourAndReadsWithoutSeeking)
{
    testsupport::TempDir dir;
    testmedia::ClipSpec spec;
    // With no audio, the raw file carries only the clip's video.
    spec.audio = false;
    ASSERT_EQ(testmedia::makeClip(dir.file("clip.mp4"), spec), "");
    ASSERT_TRUE(remuxToRaw(dir.file("clip.mp4"), dir.file("clip.h264"), "h264"));

    KZMComPtr<IVideoFile3> r;
    ASSERT_EQ(KZMCreateInstance("CVideoFile3", r), S_OK);
    std::int32_t type = 0;
    EXPECT_EQ(r->GetFileType(dir.file("clip.h264"), &type), S_OK);
    EXPECT_EQ(type, kzmFileStream);
    ASSERT_EQ(r->OpenFile(dir.file("clip.h264")), S_OK);
    r->get_VideoFileType(&type);
    EXPECT_EQ(type, kzmFileStream);
    VARIANT_BOOL seek = VARIANT_TRUE;
    r->get_SeekEnabled(&seek);
    EXPECT_EQ(seek, VARIANT_FALSE);
    EXPECT_EQ(r->Seek(500.0), E_FAIL);
    int frames = 0;
    KZMComPtr<IUnknown> frame;
    // The limit of 100 stops a reader that never ends from looping forever; 25 is the frame count
    // expected of the default clip.
    while (frames < 100 && r->ReadVideo(frame.put()) == S_OK)
        ++frames;
    EXPECT_EQ(frames, 25);
}

} // namespace
