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

// sizeHint: the expected length of the text (the size of the file it replaces, say), so
// that a large text is laid out once instead of grown step by step.
std::string formatSettings(const Key& root, std::size_t sizeHint = 0);

} // namespace settings
