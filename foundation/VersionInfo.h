#pragma once
// The version block of the program: file and product version, names, copyright.
#include <cstdint>
#include <string>

namespace KZMUTILS {

// The key's text ("FileVersion", "ProductName", "CompanyName" ..., compared exactly)
// from the file's version block; "0.0.0.0" when the file or the key has none. The
// program's own executable carries the block it was built with.
std::string GetVersionInfo(const std::string& file, const std::string& key);
std::string FileVersion(const std::string& file);
// The file version cut to its first 1, 2 or 3 numbers by kind; other kinds give it whole.
std::string FileVersion(const std::string& file, std::int32_t kind);

} // namespace KZMUTILS
