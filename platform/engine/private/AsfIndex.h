#pragma once
// Whether a Windows Media (ASF) file carries an index object after its data.
#include <string>

namespace kzm {
bool asfHasIndex(const std::string& path);
}
