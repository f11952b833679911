/*
 * Converts between a whole ini file and one text by passing it through a string list, one line per
 * entry.
 */
#include "platform/skin/IniText.h"

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Strings.h"

namespace skin {

void SetIniText(TCustomIniFile& ini, const std::string& text)
{
    TStringList lines;
    lines.SetText(text);
    ini.SetStrings(lines);
}

std::string IniText(const TCustomIniFile& ini)
{
    TStringList lines;
    ini.GetStrings(lines);
    return lines.Text();
}

} // namespace skin
