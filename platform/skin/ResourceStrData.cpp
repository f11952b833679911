/*
 * Keeps the skin layer's interface texts in a name-keyed map, filled with English defaults at
 * construction; SetResStr replaces or adds a text, and GetResStr looks it up.
 */
#include "platform/skin/ResourceStrData.h"

TspResourceStrData::TspResourceStrData()
    : texts_{
          {"MI_RESTORECAPTION", "Restore"},      {"MI_MOVECAPTION", "Move"},          {"MI_SIZECAPTION", "Size"},
          {"MI_MINCAPTION", "Minimize"},         {"MI_MAXCAPTION", "Maximize"},       {"MI_CLOSECAPTION", "Close"},
          {"MI_ROLLUPCAPTION", "Roll up"},       {"MI_ROLLDOWNCAPTION", "Roll down"}, {"CLOSEBUTTON_HINT", "Close"},
          {"MINBUTTON_HINT", "Minimize"},        {"MAXBUTTON_HINT", "Maximize"},      {"RESTOREBUTTON_HINT", "Restore"},
          {"SYSMENUBUTTON_HINT", "System menu"},
      }
{
}

std::string TspResourceStrData::GetResStr(const std::string& name) const
{
    const auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : it->second;
}

// A name not yet in the map is added, so names beyond the defaults can be given texts too.
void TspResourceStrData::SetResStr(const std::string& name, const std::string& text) { texts_[name] = text; }
