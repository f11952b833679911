#pragma once
// The keyword table of the skin control list: keyword -> a new entry of its class.
// Keywords match exactly, with case. The standard kinds are always known; the
// program adds the classes of its own controls once at start (RegisterSkinKind).
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TspDataSkinControl;

using SkinEntryFactory = std::function<std::unique_ptr<TspDataSkinControl>(const std::string& name)>;

// Adds or replaces a keyword.
void RegisterSkinKind(const std::string& keyword, SkinEntryFactory factory);
// A new, not yet loaded entry of the keyword's class, or null for an unknown keyword.
std::unique_ptr<TspDataSkinControl> CreateSkinEntry(const std::string& keyword, const std::string& name);
// Every known keyword, standard kinds first.
std::vector<std::string> SkinKindKeywords();
