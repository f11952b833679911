/*
 * Builds the description texts for sources and profiles. Numbers use the user's locale without
 * group separators. localeNumber formats with the most decimals allowed, then strips trailing
 * zeros down to the fewest allowed. Sizes build on localeNumber, while durations, bitrates and
 * channel counts use plain integer text.
 */
#include "app/SourceInfoText.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

// The user's locale for numbers, without thousands separators.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// With "." as the decimal point, 1.50 with 0 to 2 decimals gives "1.5", and 2.00 gives "2" because
// a bare separator is dropped too. With 1 to 1 decimals, 2.0 stays "2.0".
std::string localeNumber(double value, int minDecimals, int maxDecimals)
{
    const QLocale locale = numberLocale();
    QString text = locale.toString(value, 'f', maxDecimals);
    const QString point = locale.decimalPoint();
    const qsizetype separator = text.lastIndexOf(point);
    if (separator >= 0) {
        qsizetype keep = text.size();
        while (keep > separator + point.size() + minDecimals && text[keep - 1] == QLatin1Char('0'))
            --keep;
        if (keep == separator + point.size())
            keep = separator;
        text.truncate(keep);
    }
    return text.toStdString();
}

std::string sizeText(double value, int style, const char* unit)
{
    // Style 2 allows zero to two decimals; any other style gives exactly one.
    return (style == 2 ? localeNumber(value, 0, 2) : localeNumber(value, 1, 1)) + unit;
}

} // namespace

std::string GeneralFloatText(double value) { return numberLocale().toString(value, 'g', 15).toStdString(); }

std::string FormatVideoInfo(const std::string& codec, std::int32_t bitrate, double frameRate, std::int32_t width,
                            std::int32_t height, bool profileStyle, const TInfoTexts& texts)
{
    // The bitrate is divided by 1000 and truncated, so 128999 reads "128 kbps".
    std::string text = codec + " - " + std::to_string(bitrate / 1000) + " kbps, ";
    // Outside profile style, the size and the frame rate print as given, zeros included.
    if (!profileStyle)
        return text + std::to_string(width) + "x" + std::to_string(height) + ", " + GeneralFloatText(frameRate) +
               " fps";
    text += width != 0 && height != 0 ? std::to_string(width) + "x" + std::to_string(height) + ", "
                                      : texts.SourceFrameSize + ", ";
    return text + (frameRate != 0 ? GeneralFloatText(frameRate) + " fps" : texts.SourceFrameRate);
}

std::string ChannelLayoutText(std::int32_t channels, const TInfoTexts& texts)
{
    // Codes 4 and 10 both read "3.0"; only codes 1 and 2 use language texts.
    switch (channels) {
    case 1: return "1 (" + texts.Mono + ")";
    case 2: return "2 (" + texts.Stereo + ")";
    case 3: return "2.1";
    case 4:
    case 10: return "3.0";
    case 5: return "3.1";
    case 6: return "2.2";
    case 7: return "3.2";
    case 8: return "4.1";
    case 9: return "5.1";
    case 11: return "5.2";
    case 12: return "7.1";
    default: return "-";
    }
}

std::string FormatAudioInfo(const std::string& codec, std::int32_t bitrate, std::int32_t sampleRate,
                            std::int32_t channels, const TInfoTexts& texts)
{
    return codec + " - " + std::to_string(bitrate / 1000) + " kbps, " + std::to_string(sampleRate) + " Hz, " +
           ChannelLayoutText(channels, texts);
}

std::string FormatDuration(std::int64_t milliseconds, bool withMilliseconds)
{
    // Negative durations clamp to zero. For example, 3723045 ms gives 3723 s, which is "1:02:03",
    // with ".045" added. 90000000 ms is 25 hours and reads "1:00:00".
    const std::int64_t ms = std::max<std::int64_t>(milliseconds, 0);
    const std::int64_t seconds = ms / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    std::string result = text;
    if (withMilliseconds) {
        // Three digits, so that 5 ms read ".005" and not ".5".
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(ms % 1000));
        result += text;
    }
    return result;
}

std::string FormatFileSize(std::int64_t size, int style)
{
    // The thresholds are decimal and the divisors binary. For example, 1500000 bytes passes
    // 1000000 and is divided by 1048576 to give 1.4305, which is "1.43 MB" in style 2. Gigabytes
    // always show one or two decimals whatever the style, and exactly 1000 bytes reads "1000
    // Bytes".
    if (size > 1000000000)
        return localeNumber(static_cast<double>(size) / (1 << 30), 1, 2) + " GB";
    if (size > 1000000)
        return sizeText(static_cast<double>(size) / (1 << 20), style, " MB");
    if (size > 1000)
        return sizeText(static_cast<double>(size) / (1 << 10), style, " KB");
    if (size != 0)
        return std::to_string(size) + " Bytes";
    return "0 MB";
}
