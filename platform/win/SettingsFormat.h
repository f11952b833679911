#pragma once
// The text form of a settings file: "[key path]" sections followed by
// "name"=type:data lines (format described in docs/settings-store.md).
#include "platform/win/SettingsTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The keys the text holds, or nothing when the text is damaged (a line that does not
// parse, a bad escape, a value outside any section, a last line cut short).
std::optional<Key> parseSettings(std::string_view text);

std::string formatSettings(const Key& root);

} // namespace settings
