/*
 * Text helpers built on one private search-and-replace and one unquoting routine. They are used
 * for formatting numbers, quoting, filling patterns and taking the last line of a text. Each one
 * works on a copy and returns a new string, so callers' texts never change.
 */
#include "foundation/StringUtils.h"

namespace KZMUTILS {

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not scanned again: replacing "a" by "aa" in "a" gives "aa" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string dequoted(const std::string& text)
{
    std::string inner;
    // Starts after the opening quote. A doubled quote yields one quote, and the first lone quote
    // ends the text: "\"a\"\"b\"x" gives a"b, and the x is dropped.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                inner += '"';
                ++i;
                continue;
            }
            break;
        }
        inner += text[i];
    }
    return inner;
}

} // namespace

double StringToDouble(const std::string& text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    long double whole = 0;
    for (; i < text.size() && text[i] != ',' && text[i] != '.'; ++i)
        whole = whole * 10 + (text[i] - '0');
    long double fraction = 0;
    if (i < text.size())
        for (size_t j = text.size(); j > i + 1; --j)
            fraction = (static_cast<long double>(text[j - 1] - '0') + fraction) * 0.1L;
    const long double value = whole + fraction;
    return static_cast<double>(negative ? -value : value);
}

std::string LongToString(std::int32_t n, int widthCode, const std::string& suffix)
{
    if (widthCode == -1 && n == 0)
        return {};
    const std::string digits = std::to_string(n);
    if (widthCode == 2 && n < 10)
        return "0" + digits + suffix;
    if (widthCode == 3 && n < 10)
        return "00" + digits + suffix;
    if (widthCode == 3 && n >= 10 && n <= 99)
        return "0" + digits + suffix;
    return digits + suffix;
}

std::string LongToStr(std::int32_t n, int length)
{
    std::string digits = std::to_string(n);
    if (length > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(length) - digits.size(), '0');
    return digits;
}

std::string FormatString(const std::string& pattern, const std::string& first, const std::string& second,
                         const std::string& third)
{
    return replaceAll(replaceAll(replaceAll(pattern, "%1", first), "%2", second), "%3", third);
}

std::string MakeQuotedString(const std::string& text)
{
    const std::string inner = (!text.empty() && text[0] == '"') ? dequoted(text) : text;
    return "\"" + replaceAll(inner, "\"", "\"\"") + "\"";
}

std::string ConvertToInternetSafe(const std::string& text)
{
    return replaceAll(replaceAll(text, " ", "%20"), "\n", "%0d%0a");
}

std::string LastString(const std::string& text)
{
    if (text.size() < 2)
        return text;
    // The search begins before the final character, so a trailing line feed does not count:
    // "a\nb\n" gives "b\n".
    const size_t at = text.rfind('\n', text.size() - 2);
    return at == std::string::npos ? text : text.substr(at + 1);
}

} // namespace KZMUTILS
