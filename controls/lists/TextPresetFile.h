#pragma once
// The text preset file: categories of presets as XML ("textpresets", "category", "item"
// with "font", "brush", "shadow", "edge" and "animation"). Which parts of a preset are read
// and written depends on the view style. Numbers are read and written in the C locale
// whatever the user's.
#include "controls/lists/TextPresets.h"
#include "foundation/XMLWrapper.h"

#include <string>
#include <vector>

namespace TextPresetFile {

// Replaces the categories with the file's; false (and no categories) when the file cannot
// be loaded.
bool loadPresets(const std::string& path, TextListView::ViewType style,
                 std::vector<TextListView::Category>& categories);
// Read the drawing part ("font", "brush", "shadow", "edge") or the "animation" of an item:
// a missing or unreadable number keeps the field's value.
bool loadDrawInfo(const XML::XMLNodeWrapper& item, Text::Settings& settings);
bool loadAnimationInfo(const XML::XMLNodeWrapper& item, Text::Settings& settings);

// Writes the categories; false for a path without a folder part, a folder that cannot be
// made, or a write that failed.
bool savePreset(const std::string& path, TextListView::ViewType style,
                const std::vector<TextListView::Category>& categories);
bool saveDrawInfo(XML::XMLNodeWrapper& item, const Text::Settings& settings);
bool saveAnimationInfo(XML::XMLNodeWrapper& item, const Text::Settings& settings);

} // namespace TextPresetFile
