#pragma once
// Windows character sets (as fonts and RTF documents name them) and their code
// pages, and 8-bit text in such a code page turned into UTF-8.
#include <cstdint>
#include <string>

namespace CodePages {

// The iconv name of the code page used for a character set; CP1252 for the
// ANSI, default and unknown sets.
const char* CharsetEncoding(std::uint8_t charset);

// 8-bit bytes in the code page of the character set, as UTF-8. Plain ASCII passes
// through unchanged; a byte the code page cannot map becomes '?'.
std::string ToUtf8(const std::string& bytes, std::uint8_t charset);

} // namespace CodePages
