/*
 * Keeps one colour per entry of a fixed name table, in table order. Reset fills each entry with
 * its system colour converted to RGB. LoadFromFile resets first and then reads each name from the
 * SKINCOLORS section, so names the ini lacks keep their system value. Lookups by name ignore case.
 */
#include "platform/skin/SkinColors.h"

#include "platform/vcl/IniFiles.h"

#include <strings.h>

namespace {

constexpr const char* kSection = "SKINCOLORS";

struct NamedColor {
    const char* name;
    TColor systemColor;
};

constexpr NamedColor kColors[] = {
    {"cBtnFace", clBtnFace},
    {"cBtnText", clBtnText},
    {"cBtnShadow", clBtnShadow},
    {"cBtnHighLight", clBtnHighlight},
    {"cBtnDkShadow", cl3DDkShadow},
    {"cBtnLight", cl3DLight},
    {"cHighLight", clHighlight},
    {"cHighLightText", clHighlightText},
    {"cWindow", clWindow},
    {"cWindowText", clWindowText},
    {"cGrayText", clGrayText},
    {"cInfoBk", clInfoBk},
    {"cInfoText", clInfoText},
    {"cCaptionText", clCaptionText},
    {"cInactiveCaptionText", clInactiveCaptionText},
    {"cMenu", clMenu},
    {"cMenuText", clMenuText},
    {"cScrollBar", clScrollBar},
};

} // namespace

const std::vector<std::string>& TspSkinColors::Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const NamedColor& c : kColors)
            list.emplace_back(c.name);
        return list;
    }();
    return names;
}

void TspSkinColors::Reset()
{
    colors_.clear();
    for (const NamedColor& c : kColors)
        colors_.push_back(ColorToRGB(c.systemColor));
}

void TspSkinColors::LoadFromFile(const TCustomIniFile& ini)
{
    Reset();
    // Reset makes colors_ the same length as kColors, so index i is valid in both.
    for (std::size_t i = 0; i < colors_.size(); ++i)
        colors_[i] = ini.ReadInteger(kSection, kColors[i].name, colors_[i]);
}

void TspSkinColors::SaveToFile(TCustomIniFile& ini) const
{
    // The section is erased first, so keys not in the table do not survive a save.
    ini.EraseSection(kSection);
    for (std::size_t i = 0; i < colors_.size(); ++i)
        ini.WriteInteger(kSection, kColors[i].name, colors_[i]);
}

TColor TspSkinColors::Color(int index) const { return index >= 0 && index < Count() ? colors_[index] : clBlack; }

// A linear, case-insensitive search over the table names; "CBTNFACE" finds index 0.
int TspSkinColors::indexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < std::size(kColors); ++i)
        if (strcasecmp(kColors[i].name, name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

TColor TspSkinColors::Get(const std::string& name, TColor fallback) const
{
    const int index = indexOf(name);
    return index < 0 ? fallback : colors_[index];
}

void TspSkinColors::Set(const std::string& name, TColor color)
{
    const int index = indexOf(name);
    // Unknown names are ignored rather than added, so the table size never changes.
    if (index >= 0)
        colors_[index] = color;
}
