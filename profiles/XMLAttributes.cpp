/*
 * Reads attributes for the profile files without throwing: any failure gives the caller's default.
 * Integers are scanned by hand, and the range check happens digit by digit.
 */
#include "profiles/XMLAttributes.h"

#include <cctype>
#include <limits>

namespace ZQ3 {

namespace {

bool ScanDecimal(const std::string& text, int32_t& value)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return false;
    int64_t magnitude = 0;
    // The negative limit is one larger, so "-2147483648" scans, while "2147483648" is refused.
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // The check runs after every digit, so the magnitude stays far inside 64 bits however long
        // the digit run is.
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace

int32_t GetIntAttribute(XML::XMLNodeWrapper node, const std::string& name, int32_t defaultValue)
{
    try {
        std::string text;
        // A missing attribute gives the default, while an empty one gives empty text, which
        // ScanDecimal refuses.
        if (!node.GetAttributeValue(name, text, std::string()))
            return defaultValue;
        int32_t value = 0;
        return ScanDecimal(text, value) ? value : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

std::string GetStringAttribute(XML::XMLNodeWrapper node, const std::string& name, const std::string& defaultValue)
{
    try {
        std::string text;
        return node.GetAttributeValue(name, text, std::string()) ? text : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

} // namespace ZQ3
