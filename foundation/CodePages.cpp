/*
 * Turns 8-bit text into UTF-8 with iconv. A character-set number picks the iconv encoding name,
 * and a conversion loop writes '?' for each byte it cannot convert and goes on.
 */
#include "foundation/CodePages.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace CodePages {

const char* CharsetEncoding(std::uint8_t charset)
{
    // Only the listed numbers have their own code page; every other number maps to CP1252.
    switch (charset) {
    case 77: return "MACINTOSH";
    case 128: return "CP932";
    case 129: return "CP949";
    case 130: return "JOHAB";
    case 134: return "CP936";
    case 136: return "CP950";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 163: return "CP1258";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    case 255: return "CP437";
    default: return "CP1252";
    }
}

std::string ToUtf8(const std::string& bytes, std::uint8_t charset)
{
    // Text of ASCII bytes only comes back as it is, without opening a converter.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    iconv_t cd = iconv_open("UTF-8", CharsetEncoding(charset));
    // An encoding iconv does not know falls back to CP1252; if that fails too, the bytes come back
    // unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string out;
    std::string chunk(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* dst = chunk.data();
        size_t dstLeft = chunk.size();
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk.data(), chunk.size() - dstLeft);
        // E2BIG only means the chunk filled up; the loop goes round again with an empty chunk.
        if (r == static_cast<size_t>(-1) && errno != E2BIG && inLeft > 0) {
            // An unmappable or incomplete sequence: mark it and go on after its first byte.
            out += '?';
            ++in;
            --inLeft;
            // Resets the converter's shift state before the next byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace CodePages
