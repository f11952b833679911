/*
 * Tests the text formatters for a source's info. Durations are covered with and without
 * milliseconds, and file sizes in two styles. Video and audio lines are covered for a source and
 * for a profile, along with the channel-layout names. The fixture pins the C locale so decimal
 * points are '.', then restores the previous default afterwards.
 */
#include "app/SourceInfoText.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The four texts fill in Mono, Stereo and the profile placeholders that stand for the source's
// size and frame rate.
const TInfoTexts kTexts{"Mono", "Stereo", "source size", "source frame rate"};

class InfoText : public testing::Test {
protected:
    // The previous default locale is kept and restored in TearDown, so a test that switches
    // locale, such as the German one, does not leak into later tests.
    void SetUp() override
    {
        previous_ = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

} // namespace

TEST_F(InfoText, DurationsShowMillisecondsInThreeDigits)
{
    const struct {
        std::int64_t ms;
        bool withMs;
        const char* text;
    } cases[] = {
        {3723045, true, "1:02:03.045"}, {5, true, "0:00:00.005"},     {60500, true, "0:01:00.500"},
        {3723045, false, "1:02:03"},    {90000000, false, "1:00:00"}, {0, true, "0:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.ms, c.withMs), c.text) << c.ms;
}

TEST_F(InfoText, FileSizesUseDecimalThresholdsAndBinaryUnits)
{
    const struct {
        std::int64_t size;
        int style;
        const char* text;
    } cases[] = {
        {0, 2, "0 MB"},
        {999, 2, "999 Bytes"},
        {1000, 2, "1000 Bytes"},
        {1000000, 2, "976.56 KB"},
        {1500000, 2, "1.43 MB"},
        {1048576 * 3, 2, "3 MB"},
        {1500000, 1, "1.4 MB"},
        {2048000, 1, "2.0 MB"},
        {5000000000LL, 2, "4.66 GB"},
        {2147483648LL, 2, "2.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileSize(c.size, c.style), c.text) << c.size;
}

TEST_F(InfoText, VideoInfoOfSourceAndProfile)
{
    EXPECT_EQ(FormatVideoInfo("H.264", 1500000, 29.97, 640, 480, false, kTexts),
              "H.264 - 1500 kbps, 640x480, 29.97 fps");
    // The bitrate is truncated to whole kbps, so 999 bits per second reads "0 kbps".
    EXPECT_EQ(FormatVideoInfo("H.264", 999, 25, 640, 480, false, kTexts), "H.264 - 0 kbps, 640x480, 25 fps");
    // With the profile flag set, a zero width alone (the height is 240 here) shows the source-size
    // text, and a zero frame rate shows the source-frame-rate text.
    EXPECT_EQ(FormatVideoInfo("Sorenson H.263", 400000, 0, 0, 240, true, kTexts),
              "Sorenson H.263 - 400 kbps, source size, source frame rate");
    EXPECT_EQ(FormatVideoInfo("Sorenson H.263", 400000, 15, 176, 144, true, kTexts),
              "Sorenson H.263 - 400 kbps, 176x144, 15 fps");
}

TEST_F(InfoText, AudioInfoNamesTheChannelLayout)
{
    EXPECT_EQ(FormatAudioInfo("MP3", 128000, 44100, 2, kTexts), "MP3 - 128 kbps, 44100 Hz, 2 (Stereo)");
    EXPECT_EQ(FormatAudioInfo("AAC", 32000, 22050, 1, kTexts), "AAC - 32 kbps, 22050 Hz, 1 (Mono)");
    const std::pair<int, const char*> layouts[] = {{3, "2.1"},  {4, "3.0"},  {5, "3.1"}, {6, "2.2"},
                                                   {7, "3.2"},  {8, "4.1"},  {9, "5.1"}, {10, "3.0"},
                                                   {11, "5.2"}, {12, "7.1"}, {0, "-"},   {13, "-"}};
    for (const auto& [channels, text] : layouts)
        EXPECT_EQ(ChannelLayoutText(channels, kTexts), text) << channels;
}

TEST_F(InfoText, NumbersFollowTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(GeneralFloatText(29.97), "29,97");
    EXPECT_EQ(FormatFileSize(1500000, 2), "1,43 MB");
}
