/*
 * Converts the text of skin entries to rectangles, points and font style sets, and converts those
 * values back to text. A number text is split on commas by fields, and fieldValue turns each field
 * into an int from its digits alone. The kStyleWords table serves both reading and writing, so the
 * style words are spelled and ordered the same way in both directions.
 */
#include "platform/skin/SkinValues.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

namespace skin {
namespace {

// The digits of one field as a number; a field too long for an int stops at INT_MAX.
int fieldValue(const std::string& field)
{
    // The sum is held in a long long and capped at INT_MAX at each step, so it cannot overflow:
    // "99999999999" gives 2147483647. Any character that is not a digit is skipped, so "-12" gives
    // 12 and "1a2" gives 12.
    long long value = 0;
    for (char c : field)
        if (c >= '0' && c <= '9')
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    return static_cast<int>(value);
}

// Up to count comma-separated fields; missing fields are 0.
template <std::size_t count>
std::array<int, count> fields(const std::string& text)
{
    std::array<int, count> values{};
    std::size_t start = 0;
    // The test start <= size lets a trailing comma give an empty last field, which reads as 0. For
    // example, fields<4>("3,4") gives {3,4,0,0}, and fields<4>("1,2,3,4,5") ignores the 5.
    for (std::size_t i = 0; i < count && start <= text.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        values[i] = fieldValue(text.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

struct StyleWord {
    TFontStyle style;
    const char* word;
};
constexpr StyleWord kStyleWords[] = {
    {fsBold, "fsbold"}, {fsItalic, "fsitalic"}, {fsUnderline, "fsunderline"}, {fsStrikeOut, "fsstrikeout"}};

} // namespace

TRect ReadRectText(const std::string& text)
{
    const auto v = fields<4>(text);
    return {v[0], v[1], v[2], v[3]};
}

TPoint ReadPointText(const std::string& text)
{
    const auto v = fields<2>(text);
    return {v[0], v[1]};
}

TFontStyles ReadFontStyleText(const std::string& text)
{
    // The text is lowercased, so "fsBold" and "FSBOLD" both match. Each word is searched for as a
    // substring, so separators and any other text around it do not matter.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    TFontStyles styles;
    for (const StyleWord& w : kStyleWords)
        if (lower.find(w.word) != std::string::npos)
            styles << w.style;
    return styles;
}

std::string RectText(const TRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

std::string PointText(const TPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

std::string FontStyleText(TFontStyles styles)
{
    std::string text;
    for (const StyleWord& w : kStyleWords)
        if (styles.Contains(w.style))
            text += (text.empty() ? "" : ",") + std::string(w.word);
    return text;
}

} // namespace skin
