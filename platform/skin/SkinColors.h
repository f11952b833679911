#pragma once
// The skin's colour table, section "SKINCOLORS": named colours the controls paint
// their own parts with. A colour the skin does not name keeps the matching system
// colour, so drawing without a skin and with a partial one both work.
#include "platform/vcl/Colors.h"

#include <string>
#include <vector>

class TCustomIniFile;

class TspSkinColors {
public:
    TspSkinColors() { Reset(); }

    // Every colour back to its system colour.
    void Reset();
    void LoadFromFile(const TCustomIniFile& ini);
    void SaveToFile(TCustomIniFile& ini) const;

    int Count() const { return static_cast<int>(colors_.size()); }
    // The colour at a table index (the order of Names()); clBlack outside the table.
    TColor Color(int index) const;
    // The colour of a name such as "cBtnFace" (case ignored); the fallback for an unknown name.
    TColor Get(const std::string& name, TColor fallback = clBlack) const;
    void Set(const std::string& name, TColor color);
    static const std::vector<std::string>& Names();

private:
    int indexOf(const std::string& name) const;
    std::vector<TColor> colors_;
};
