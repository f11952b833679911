#pragma once
// A whole ini file as one text: skins travel as ini text inside compressed skins.
#include <string>

class TCustomIniFile;

namespace skin {

void SetIniText(TCustomIniFile& ini, const std::string& text);
std::string IniText(const TCustomIniFile& ini);

} // namespace skin
