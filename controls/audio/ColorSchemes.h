#pragma once
// The colour schemes of an audio waveform display: its fourteen display elements and
// the named schemes kept in the settings store, one key per scheme under a path, each
// holding the fourteen colours as integer values. The scheme "Default Color Scheme" is
// protected: always present, listed first, never overwritten or deleted. Scheme names
// compare as the store compares key names, without regard to case.
#include "platform/vcl/Colors.h"
#include "platform/win/Registry.h"

#include <array>
#include <string>
#include <vector>

constexpr int kColorElementCount = 14;

struct TKZMColorElement {
    const char* Caption;
    const char* ValueName;
    TColor DefaultColor;
};

// The elements in list and storage order.
const std::array<TKZMColorElement, kColorElementCount>& ColorElements();

using TKZMColorSet = std::array<TColor, kColorElementCount>;
// The elements' default colours.
TKZMColorSet DefaultColorSet();

class KZMColorSchemeStore {
public:
    static constexpr const char* kDefaultName = "Default Color Scheme";

    KZMColorSchemeStore(HKEY root, std::string path) : root_(root), path_(std::move(path)) {}

    // The same scheme name, as the store compares names.
    static bool SameName(const std::string& a, const std::string& b);
    static bool IsDefaultName(const std::string& name) { return SameName(name, kDefaultName); }
    // The index of the name in the list, as the store compares names, or -1.
    static int IndexOf(const std::vector<std::string>& names, const std::string& name);
    // A name a scheme may be saved under: not blank, and without a backslash, which
    // would make it a path of nested keys.
    static bool IsBlankName(const std::string& name);
    static bool HasSeparator(const std::string& name) { return name.find('\\') != std::string::npos; }

    // Creates the path and the default scheme (with the given colours) when missing,
    // then answers the scheme names, the default scheme's first.
    std::vector<std::string> LoadNames(const TKZMColorSet& defaultColors);
    // The scheme's colours; a value that is missing or not an integer keeps the colour
    // given for it.
    TKZMColorSet Read(const std::string& name, const TKZMColorSet& current);
    bool Exists(const std::string& name);
    void Write(const std::string& name, const TKZMColorSet& colors);
    bool Delete(const std::string& name);

private:
    std::string keyOf(const std::string& name) const { return path_ + "\\" + name; }
    HKEY root_;
    std::string path_;
};
