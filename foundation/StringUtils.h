#pragma once
// Small text helpers. Texts are UTF-8; positions count bytes.
#include <cstdint>
#include <string>

namespace KZMUTILS {

// Digits with "," or "." as the decimal point and an optional leading sign; other
// characters are not checked.
double StringToDouble(const std::string& text);
// n with the suffix, padded by width code: 2 pads below 10 to two digits, 3 pads to
// three; -1 gives the empty text (suffix included) for 0.
std::string LongToString(std::int32_t n, int widthCode, const std::string& suffix);
// Decimal text of n, "0"-padded at the front to the minimum length.
std::string LongToStr(std::int32_t n, int length);
// Replaces "%1", then "%2", then "%3" by the texts.
std::string FormatString(const std::string& pattern, const std::string& first, const std::string& second,
                         const std::string& third);
// The text in double quotes, quoted exactly once (a quoted text is unquoted first).
std::string MakeQuotedString(const std::string& text);
// Blanks as "%20" and line feeds as "%0d%0a", for a mail link.
std::string ConvertToInternetSafe(const std::string& text);
// What follows the last line feed before the final character; the whole text without one.
std::string LastString(const std::string& text);

} // namespace KZMUTILS
