// The clock follower's times for a transport stream's packets as its demuxer hands them out: a
// clock that restarts, jumps or wraps is followed on; a gap of one stream alone (a picture
// that stands still) is the source's own; pictures decoded before they show stay as they are.
#include "platform/engine/private/ClockFollower.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPictures = 0;
constexpr int kSound = 1;
constexpr int kTicksPerMs = 90; // a transport stream's 90 kHz clock
// Where a transport stream's 33-bit clock wraps to 0.
constexpr double kWrapMs = double(1LL << 33) / kTicksPerMs;

struct Packet {
    int stream;
    double dtsMs;
    double ptsMs;
};

struct FollowCase {
    const char* name;
    bool sound; // a sound stream beside the pictures
    std::vector<Packet> in;
    std::vector<Packet> out; // the same packets, followed on
    bool jumps;
};

// A transport stream's demuxer after opening: H.264 at 25 pictures a second, and AAC at 48 kHz.
struct Demuxer {
    struct Free {
        void operator()(AVFormatContext* c) const { avformat_free_context(c); }
    };
    std::unique_ptr<AVFormatContext, Free> context{avformat_alloc_context()};

    explicit Demuxer(bool sound)
    {
        context->iformat = av_find_input_format("mpegts");
        AVStream* video = avformat_new_stream(context.get(), nullptr);
        video->time_base = {1, 90000};
        video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        video->codecpar->codec_id = AV_CODEC_ID_H264;
        video->avg_frame_rate = video->r_frame_rate = {25, 1};
        if (!sound)
            return;
        AVStream* audio = avformat_new_stream(context.get(), nullptr);
        audio->time_base = {1, 90000};
        audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        audio->codecpar->codec_id = AV_CODEC_ID_AAC;
        audio->codecpar->sample_rate = 48000;
        audio->codecpar->frame_size = 1024;
    }
};

std::int64_t ticksOf(double ms) { return std::llround(ms * kTicksPerMs); }
double msOf(std::int64_t ticks) { return double(ticks) / kTicksPerMs; }

// Sound every 2 s from `fromMs`, before `toMs`.
std::vector<Packet> soundEvery2s(double fromMs, double toMs)
{
    std::vector<Packet> sound;
    for (double at = fromMs; at < toMs; at += 2000)
        sound.push_back({kSound, at, at});
    return sound;
}

std::vector<Packet> followedBy(std::vector<Packet> a, const std::vector<Packet>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const FollowCase kFollowCases[] = {
    {"recordings_joined_their_clock_restarting",
     true,
     {{kPictures, 4960, 4960}, {kSound, 4960, 4960}, {kPictures, 5000, 5000}, {kPictures, 1000, 1000}, {kSound, 1000, 1000}},
     {{kPictures, 4960, 4960}, {kSound, 4960, 4960}, {kPictures, 5000, 5000}, {kPictures, 5040, 5040}, {kSound, 5040, 5040}},
     true},
    {"whole_clock_20s_on",
     true,
     {{kPictures, 4960, 4960}, {kSound, 4960, 4960}, {kPictures, 5000, 5000}, {kSound, 25000, 25000}, {kPictures, 25040, 25040}},
     {{kPictures, 4960, 4960}, {kSound, 4960, 4960}, {kPictures, 5000, 5000}, {kSound, 4981.333, 4981.333},
      {kPictures, 5021.333, 5021.333}},
     true},
    // the pictures decoded before the still's end show after it, as an H.264 encoder stamps them
    {"picture_standing_still_12s_while_the_sound_goes_on",
     true,
     followedBy(followedBy({{kPictures, 4960, 5040}, {kSound, 4980, 4980}}, soundEvery2s(6000, 17000)),
            {{kPictures, 5000, 17040}, {kPictures, 17000, 17080}, {kSound, 17000, 17000}}),
     followedBy(followedBy({{kPictures, 4960, 5040}, {kSound, 4980, 4980}}, soundEvery2s(6000, 17000)),
            {{kPictures, 5000, 17040}, {kPictures, 17000, 17080}, {kSound, 17000, 17000}}),
     false},
    {"picture_standing_still_12s_without_sound",
     false,
     {{kPictures, 4960, 5040}, {kPictures, 5000, 17040}, {kPictures, 17000, 17080}, {kPictures, 17040, 17120}},
     {{kPictures, 4960, 5040}, {kPictures, 5000, 17040}, {kPictures, 17000, 17080}, {kPictures, 17040, 17120}},
     false},
    {"clock_wrapping_past_33_bits",
     true,
     {{kPictures, kWrapMs - 80, kWrapMs - 80},
      {kSound, kWrapMs - 60, kWrapMs - 60},
      {kPictures, kWrapMs - 40, kWrapMs - 40},
      {kPictures, 0, 0},
      {kSound, 20, 20}},
     {{kPictures, kWrapMs - 80, kWrapMs - 80},
      {kSound, kWrapMs - 60, kWrapMs - 60},
      {kPictures, kWrapMs - 40, kWrapMs - 40},
      {kPictures, kWrapMs, kWrapMs},
      {kSound, kWrapMs + 20, kWrapMs + 20}},
     true},
    // I P B B: the pictures shown before the one decoded ahead of them
    {"b_pictures",
     true,
     {{kPictures, 920, 1000}, {kSound, 980, 980}, {kPictures, 960, 1120}, {kPictures, 1000, 1040}, {kPictures, 1040, 1080}},
     {{kPictures, 920, 1000}, {kSound, 980, 980}, {kPictures, 960, 1120}, {kPictures, 1000, 1040}, {kPictures, 1040, 1080}},
     false},
};

class ClockFollowing : public testing::TestWithParam<FollowCase> {};

TEST_P(ClockFollowing, FollowsTheClockOnWhereItJumps)
{
    const FollowCase& c = GetParam();
    ASSERT_EQ(c.in.size(), c.out.size());
    Demuxer demuxer(c.sound);
    kzm::transcode::ClockFollower clock(demuxer.context.get());
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    for (std::size_t i = 0; i < c.in.size(); ++i) {
        packet->stream_index = c.in[i].stream;
        packet->dts = ticksOf(c.in[i].dtsMs);
        packet->pts = ticksOf(c.in[i].ptsMs);
        clock.follow(*packet);
        EXPECT_NEAR(msOf(packet->dts), c.out[i].dtsMs, 0.05) << "decode time of packet " << i;
        EXPECT_NEAR(msOf(packet->pts), c.out[i].ptsMs, 0.05) << "presentation time of packet " << i;
    }
    EXPECT_EQ(clock.jumped(), c.jumps);
}

INSTANTIATE_TEST_SUITE_P(Packets, ClockFollowing, testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
