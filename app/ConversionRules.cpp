/*
 * Turns the "-th:" digit, the source's file type and the source flags into the converter's
 * single-thread choice, and turns converter error codes into message text.
 */
#include "app/ConversionRules.h"

#include <cstdio>

bool ConverterOneThread(int threadSwitch, std::int32_t sourceFileType, std::uint16_t sourceFlags)
{
    if (threadSwitch == 1)
        return true;
    if (threadSwitch >= 2 && threadSwitch <= 9)
        return false;
    return sourceFileType == kSingleThreadFileType || sourceFlags != 0;
}

std::string ConverterErrorText(std::int32_t code)
{
    if (code == 0)
        return {};
    char text[64];
    // %03lld pads to three digits, so code 7 ends in "007)"; a wider code prints in full.
    std::snprintf(text, sizeof text, "Internal error. (code: 0x00011%03lld)", static_cast<long long>(code));
    return text;
}
