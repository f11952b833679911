/*
 * HTML and script escaping work on decoded code points and write only ASCII. URL encoding works on
 * the raw UTF-8 bytes.
 */
#include "app/webpage/PageEscaping.h"

#include <QList>
#include <QString>

#include <cstdio>

namespace webpage {

namespace {

// The text's characters; bytes that are no valid UTF-8 become U+FFFD.
QList<uint> codePoints(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
}

std::string hex(unsigned value, const char* format)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    return digits;
}

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string HtmlText(const std::string& utf8)
{
    std::string text;
    for (const uint c : codePoints(utf8)) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        case '\'': text += "&#39;"; break;
        default:
            // Characters beyond ASCII become decimal references: é (233) gives "&#233;".
            if (c >= 0x80)
                text += "&#" + std::to_string(c) + ";";
            else
                text += static_cast<char>(c);
        }
    }
    return text;
}

std::string ScriptString(const std::string& utf8)
{
    std::string text;
    for (const uint c : codePoints(utf8)) {
        if (c == '\\' || c == '"' || c == '\'') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || (c >= 0x7F && c <= 0xFFFF)) {
            text += c <= 0xFF ? hex(c, "\\x%02X") : hex(c, "\\u%04X");
        } else if (c > 0xFFFF) {
            const uint v = c - 0x10000;
            text += hex(0xD800 + (v >> 10), "\\u%04X") + hex(0xDC00 + (v & 0x3FF), "\\u%04X");
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

std::string UrlSegment(const std::string& utf8)
{
    std::string text;
    // Encoding goes byte by byte, so é (C3 A9) gives "%C3%A9" and a blank gives "%20".
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        text += unreserved(c) ? std::string(1, byte) : hex(c, "%%%02X");
    }
    return text;
}

} // namespace webpage
