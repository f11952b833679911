#include "foundation/ClipString.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Strings.h"

#include <vector>

namespace {

// Byte offsets where each UTF-8 character starts, plus the end: characters are
// never cut in half.
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

namespace KZMUTILS {

std::string ClipString(const std::string& text, TCanvas* canvas, int width)
{
    if (!canvas)
        return {};
    auto fits = [&](const std::string& s) { return canvas->TextWidth(s) <= width; };
    if (fits(text))
        return text;
    const std::vector<size_t> starts = characterStarts(text);
    const size_t count = starts.size() - 1;
    for (size_t n = count; n >= 1; --n) {
        std::string candidate = text.substr(0, starts[n]) + "...";
        if (fits(candidate))
            return candidate;
    }
    const std::string first = text.substr(0, starts.size() > 1 ? starts[1] : 0);
    for (const char* tail : {"..", "."})
        if (fits(first + tail))
            return first + tail;
    return first;
}

void ClipString(TStrings* list, const std::string& text, TCanvas* canvas, int width, int lineLimit)
{
    if (!list || !canvas)
        return;
    const std::vector<size_t> starts = characterStarts(text);
    const size_t count = starts.size() - 1;
    auto chars = [&](size_t from, size_t to) { return text.substr(starts[from], starts[to] - starts[from]); };

    size_t lineStart = 0; // characters already consumed
    size_t lastBlank = 0; // 1-based position of the last blank seen, 0 for none
    for (size_t i = 1; i <= count; ++i) {
        if (canvas->TextWidth(chars(lineStart, i)) > width) {
            size_t end, next;
            if (lastBlank > lineStart) {
                end = lastBlank - 1;
                next = lastBlank;
            } else {
                // No blank to break at: break before this character, but take at
                // least one character, so that a character wider than the width
                // cannot make the walk add empty lines.
                end = std::max(i - 1, lineStart + 1);
                next = end;
            }
            list->Add(chars(lineStart, end));
            lineStart = next;
            if (lineLimit == list->Count() + 1)
                break;
        }
        if (text[starts[i - 1]] == ' ')
            lastBlank = i;
    }
    if (lineStart < count)
        list->Add(ClipString(chars(lineStart, count), canvas, width));
}

int ClipString(const std::string& text, TCanvas* canvas, int width, int /*unused*/, int lineLimit)
{
    if (!canvas || canvas->TextWidth(text) <= width || canvas->TextWidth("W") > width)
        return 1;
    const std::vector<size_t> starts = characterStarts(text);
    const size_t count = starts.size() - 1;
    int lines = 0;
    for (size_t lineStart = 0; lineStart < count;) {
        // The longest beginning of the rest that fits; a character wider than the
        // width makes a line of its own, so that the count always ends.
        size_t end = lineStart + 1;
        while (end < count &&
               canvas->TextWidth(text.substr(starts[lineStart], starts[end + 1] - starts[lineStart])) <= width)
            ++end;
        lineStart = end;
        if (++lines == lineLimit)
            return lineLimit;
    }
    return lines;
}

} // namespace KZMUTILS
