/*
 * Strips font tags from a caption one tag pair per pass and records where each marked run lands in
 * the text that remains. Each pass finds the first opening tag, reads its colour and underline,
 * removes it, then removes the first closing tag, so a run's bounds are measured in the text as it
 * stands at that moment. After the loop, the runs are clamped to the final text.
 */
#include "controls/lists/CaptionMarkup.h"

#include "platform/vcl/Trim.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The number of the hexadecimal digits, -1 when they do not read as one.
long long hexValue(const std::string& digits)
{
    // More than 16 digits would not fit the 64-bit result, so they are rejected rather than
    // wrapped.
    if (digits.empty() || digits.size() > 16)
        return -1;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return -1;
    return static_cast<long long>(std::strtoull(digits.c_str(), nullptr, 16));
}

// Reads the tag's attributes into the run; false when a colour lacks its closing quote.
bool readTag(const std::string& tag, TStringColor& run)
{
    // Blanks are removed and case is folded, so spacing and capitals inside the tag do not matter
    // to the searches below.
    const std::string attributes = lowerCase(withoutBlanks(tag));
    run.Underline = attributes.find("style=\"text-decoration:underline\"") != std::string::npos;
    const std::string colorKey = "color=\"#";
    const auto color = attributes.find(colorKey);
    if (color == std::string::npos)
        return true;
    const auto from = color + colorKey.size();
    const auto quote = attributes.find('"', from);
    if (quote == std::string::npos)
        return false;
    const long long value = hexValue(Trim(attributes.substr(from, quote - from)));
    // Only the low 24 bits are kept and alpha is forced opaque: #FF0000 gives 0xFFFF0000.
    run.Color = 0xFF000000u | (static_cast<std::uint32_t>(value) & 0xFFFFFFu);
    run.HasColor = true;
    return true;
}

} // namespace

std::string ParseCaptionMarkup(const std::string& caption, std::vector<TStringColor>* runs)
{
    std::string text = caption;
    std::vector<TStringColor> found;
    for (;;) {
        const auto open = lowerCase(text).find("<font ");
        if (open == std::string::npos)
            break;
        const auto end = text.find('>', open);
        if (end == std::string::npos)
            break;
        TStringColor run;
        if (!readTag(text.substr(open, end - open + 1), run))
            break;
        text.erase(open, end - open + 1);
        // Searched from the start of the text, so the closing tag paired here is the first one
        // left anywhere, which may lie before the opening tag.
        const auto close = lowerCase(text).find("</font>");
        if (close == std::string::npos)
            break;
        text.erase(close, 7);
        // A closing tag before its opening one marks no run.
        if (close > open) {
            // Example: in "a<font color="#FF0000">bc</font>d" the tag opens at 1. With both tags
            // gone the text is "abcd" and close is 3, so the run starts at 2 with length 2.
            run.Start = static_cast<int>(open) + 1;
            run.Length = static_cast<int>(close - open);
            found.push_back(run);
        }
    }
    if (runs) {
        // Later removals may leave an earlier run reaching past the text's end.
        const int size = static_cast<int>(text.size());
        runs->clear();
        for (TStringColor run : found) {
            if (run.Start > size)
                continue;
            // Keeps the run within the last character: with size 4 and Start 3, Length is at most
            // 2.
            run.Length = std::min(run.Length, size - run.Start + 1);
            if (run.Length > 0)
                runs->push_back(run);
        }
    }
    return text;
}
