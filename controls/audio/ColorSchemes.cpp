/*
 * Defines the fourteen display elements and implements the scheme store over the registry. Each
 * scheme is a key under the store's path, holding one integer value per element, and ColorElements
 * order gives each colour its index in a TKZMColorSet. LoadNames seeds the default scheme when it
 * is missing and moves its name to the front of the list. Read lays stored values over a caller's
 * set, so any value that is missing keeps the caller's colour.
 */
#include "controls/audio/ColorSchemes.h"

#include "foundation/Registry.h"
#include "platform/vcl/Strings.h"
#include "platform/win/SettingsTree.h"

#include <algorithm>
#include <utility>

const std::array<TKZMColorElement, kColorElementCount>& ColorElements()
{
    // Built once, on the first call. This order fixes both a colour's index in a TKZMColorSet and
    // the registry value that holds it, so reordering the entries would hand colours already
    // stored to other elements.
    static const std::array<TKZMColorElement, kColorElementCount> elements = {{
        {"DigitalWaveform", "DigWaveform", static_cast<TColor>(0xABF01C)},
        {"AnalogWaveform", "AnalogWaveform", static_cast<TColor>(0x567E00)},
        {"EnvelopWaveform", "EnvWaveform", static_cast<TColor>(0xA00000)},
        {"EnvelopBorder", "EnvBorder", static_cast<TColor>(0xFFFF80)},
        {"Background", "Background", static_cast<TColor>(0x000000)},
        {"CenterLine", "CenterLine", static_cast<TColor>(0x2626A4)},
        {"Select", "Select", static_cast<TColor>(0xFFFFFF)},
        {"Grid", "Grid", static_cast<TColor>(0x4F2C04)},
        {"Cursor", "Cursor", static_cast<TColor>(0x00FFFF)},
        {"Play Cursor", "PlayCursor", static_cast<TColor>(0xFFFFFF)},
        {"Boundary", "Boundary", static_cast<TColor>(0x9F876F)},
        {"FontMarker", "Marker", static_cast<TColor>(0xFFFFFF)},
        {"RangeMarkerBackground", "RangeMarker", static_cast<TColor>(0x414141)},
        {"Marker Border", "MarkerBorder", static_cast<TColor>(0xFFBC24)},
    }};
    return elements;
}

TKZMColorSet DefaultColorSet()
{
    TKZMColorSet colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorElements()[i].DefaultColor;
    return colors;
}

bool KZMColorSchemeStore::SameName(const std::string& a, const std::string& b) { return settings::sameName(a, b); }

int KZMColorSchemeStore::IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    // Both sides are folded by the store's own rule, so a name that differs only in case still
    // finds its entry.
    const std::string folded = settings::foldName(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (settings::foldName(names[i]) == folded)
            return static_cast<int>(i);
    return -1;
}

bool KZMColorSchemeStore::IsBlankName(const std::string& name)
{
    // An empty name counts as blank, because all_of over no characters is true. Only spaces and
    // tabs are checked, not other whitespace.
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::vector<std::string> KZMColorSchemeStore::LoadNames(const TKZMColorSet& defaultColors)
{
    // The default scheme is written before the keys are listed, so the swap below can find it in
    // the listing.
    if (!Exists(kDefaultName))
        Write(kDefaultName, defaultColors);
    TStringList list;
    KZMRegistry(root_, path_).ReadSubKeys(list);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list[i]);
    const int index = IndexOf(names, kDefaultName);
    // Only two slots change: [A, Default, B] becomes [Default, A, B]. An index of 0 or -1 leaves
    // the list as read.
    if (index > 0)
        std::swap(names[0], names[static_cast<std::size_t>(index)]);
    return names;
}

TKZMColorSet KZMColorSchemeStore::Read(const std::string& name, const TKZMColorSet& current)
{
    // Starting from current, and passing current[i] as ReadInteger's fallback, is what lets a
    // missing value keep the caller's colour.
    TKZMColorSet colors = current;
    KZMRegistry scheme(root_, keyOf(name));
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = static_cast<TColor>(scheme.ReadInteger(ColorElements()[i].ValueName, current[i]));
    return colors;
}

bool KZMColorSchemeStore::Exists(const std::string& name) { return KZMRegistry(root_, path_).KeyExists(name); }

void KZMColorSchemeStore::Write(const std::string& name, const TKZMColorSet& colors)
{
    KZMRegistry scheme(root_, keyOf(name));
    // Each colour is stored as its int cast, under the element's ValueName, in element order.
    for (std::size_t i = 0; i < colors.size(); ++i)
        scheme.WriteInteger(ColorElements()[i].ValueName, static_cast<int>(colors[i]));
}

bool KZMColorSchemeStore::Delete(const std::string& name) { return KZMRegistry(root_, path_).DeleteKey(name); }
