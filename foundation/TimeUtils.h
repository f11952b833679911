#pragma once
// Time texts; times are milliseconds.
#include <cstdint>
#include <string>

namespace KZMUTILS {

// "hh:mm:ss" with the fraction the kind asks for: 0 none, 1 tenths, 2 hundredths,
// any other milliseconds. A negative time counts as 0.
std::string TimeToStr(std::int32_t milliseconds, int kind);
// Reads "h:m:s.fraction" (parts may be left off from the end); 0 when nothing can be read.
std::int32_t StrToTime(const std::string& text);
// One of nine forms, from "0:00:02.003" (0) to "00:00:02" (8).
std::string FormatTime(std::int32_t milliseconds, int format);
// The current local date and time for file names: "2011-03-07_09.05.02".
std::string GetDateTime();

} // namespace KZMUTILS
