/*
 * Converts between millisecond counts and time texts. TimeToStr writes a fixed "hh:mm:ss" with an
 * optional fraction. StrToTime parses with a hand-made number reader. FormatTime picks per-field
 * width codes from codesOf and assembles the fields through LongToString, leaving out leading zero
 * fields. GetDateTime stamps the local time in a form usable in file names.
 */
#include "foundation/TimeUtils.h"

#include "foundation/StringUtils.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace KZMUTILS {

namespace {

// The number of milliseconds in an hour, a minute and a second. Every split and sum of parts in
// this file uses these.
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kSecond = 1000;

// A decimal number the way "%ld" reads one: blanks skipped, optional sign, digits.
bool readNumber(const std::string& text, size_t& pos, std::int64_t& value)
{
    size_t i = pos;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const size_t digitsStart = i;
    std::int64_t number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (number < 100000000000) // larger values only saturate the result
            number = number * 10 + (text[i] - '0');
    if (i == digitsStart)
        return false;
    value = negative ? -number : number;
    pos = i;
    return true;
}

bool expect(const std::string& text, size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Digits after the decimal point as milliseconds: ".5" is 500, ".05" is 50.
std::int64_t readFraction(const std::string& text, size_t pos)
{
    std::int64_t value = 0;
    int digits = 0;
    for (; pos < text.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos, ++digits)
        value = value * 10 + (text[pos] - '0');
    // One or two digits are scaled up to milliseconds, so ".5" gives 5 and then 500. With no
    // digits at all the result stays 0.
    for (; digits > 0 && digits < 3; ++digits)
        value *= 10;
    return value;
}

struct FieldCodes {
    int hours, minutes, seconds;
};

// These are the LongToString width codes for hours, minutes and seconds. -1 leaves out a zero
// field, 0 writes it unpadded, and 2 pads it to two digits. Format 0 and unknown formats take the
// default, so 2003 ms becomes "0:00:02.003".
FieldCodes codesOf(int format)
{
    switch (format) {
    case 1: return {-1, 2, 2};
    case 2: return {-1, -1, 2};
    case 3: return {-1, -1, -1};
    case 4: return {0, 0, 0};
    case 5: return {-1, 0, 0};
    case 6: return {-1, -1, 0};
    case 7: return {-1, -1, -1};
    case 8: return {2, 2, 2};
    default: return {0, 2, 2};
    }
}

} // namespace

std::string TimeToStr(std::int32_t milliseconds, int kind)
{
    // Negative times are clamped to 0 before splitting, so they print as "00:00:00".
    const std::int64_t ms = milliseconds < 0 ? 0 : milliseconds;
    std::array<char, 48> text{};
    // Hours are not wrapped at 24 and may take more than two digits. The largest int32 time is
    // about 596 hours, which fits the buffer.
    int length = std::snprintf(text.data(), text.size(), "%02lld:%02lld:%02lld", static_cast<long long>(ms / kHour),
                               static_cast<long long>(ms / kMinute % 60), static_cast<long long>(ms / kSecond % 60));
    const std::int64_t part = ms % kSecond;
    // Kinds 1 and 2 cut the milliseconds rather than round them: 345 ms gives ".3" for kind 1 and
    // ".34" for kind 2.
    if (kind == 1)
        length +=
            std::snprintf(text.data() + length, text.size() - length, ".%01lld", static_cast<long long>(part / 100));
    else if (kind == 2)
        length +=
            std::snprintf(text.data() + length, text.size() - length, ".%02lld", static_cast<long long>(part / 10));
    else if (kind != 0)
        length += std::snprintf(text.data() + length, text.size() - length, ".%03lld", static_cast<long long>(part));
    return std::string(text.data(), static_cast<size_t>(length));
}

std::int32_t StrToTime(const std::string& text)
{
    std::array<std::int64_t, 3> parts{};
    const std::array<char, 3> separators{':', ':', '.'};
    size_t pos = 0;
    std::int64_t fraction = 0;
    // Each number must be followed by its separator for parsing to continue. "1:30" reads hours 1
    // and minutes 30 and then stops, giving 5400000. "0:0:2.5" reaches the fraction and gives
    // 2500.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!readNumber(text, pos, parts[i])) {
            // Text with no leading number at all gives 0, not a partial time.
            if (i == 0)
                return 0;
            break;
        }
        if (!expect(text, pos, separators[i]))
            break;
        if (i == 2)
            fraction = readFraction(text, pos);
    }
    // readNumber saturates each part, so this sum stays within 64 bits before it is clamped to the
    // int32 range.
    std::int64_t total = parts[0] * kHour + parts[1] * kMinute + parts[2] * kSecond + fraction;
    if (total > INT32_MAX)
        total = INT32_MAX;
    if (total < INT32_MIN)
        total = INT32_MIN;
    return static_cast<std::int32_t>(total);
}

std::string FormatTime(std::int32_t milliseconds, int format)
{
    const std::int64_t ms = milliseconds;
    const auto hours = static_cast<std::int32_t>(ms / kHour);
    const auto minutes = static_cast<std::int32_t>(ms / kMinute % 60);
    const auto seconds = static_cast<std::int32_t>(ms / kSecond % 60);
    const auto rest = static_cast<std::int32_t>(ms % kSecond);
    const FieldCodes codes = codesOf(format);
    // Format 8 pads every field to two digits and never writes milliseconds: 2003 ms gives
    // "00:00:02".
    if (format == 8)
        return LongToString(hours, codes.hours, ":") + LongToString(minutes, codes.minutes, ":") +
               LongToString(seconds, codes.seconds, "");
    // A field may be left out only while it and everything before it is zero, and
    // the seconds always stay: "1:0:00.042", never "1:00.042" or "1:42".
    std::string text = LongToString(hours, codes.hours, ":");
    // Example with format 3 and 2003 ms: hours are 0 and left out, so text is empty. Minutes keep
    // code -1 and are left out too. The seconds then print as "2." and the rest as "003".
    const int minuteCode = (codes.minutes == -1 && !text.empty()) ? 0 : codes.minutes;
    text += LongToString(minutes, minuteCode, ":");
    // Seconds are always written, unpadded when their code is -1.
    const int secondCode = codes.seconds == -1 ? 0 : codes.seconds;
    text += LongToString(seconds, secondCode, ".");
    // Milliseconds keep their three digits: 2003 ms is "2.003", not "2.3".
    return text + LongToString(rest, 3, "");
}

std::string GetDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one.
    localtime_r(&now, &local);
    std::array<char, 64> text{};
    // The stamp always has 19 characters, so it fits the buffer. strftime would return 0 for a
    // result that does not fit.
    const size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d_%H.%M.%S", &local);
    return std::string(text.data(), length);
}

} // namespace KZMUTILS
