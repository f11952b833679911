#pragma once
// The keywords of the system's own skin-data classes in the skin control list.
#include <string>
#include <vector>

// Called once at start, before the first skin loads (again is harmless).
void RegisterSystemSkinKinds();
// The keywords RegisterSystemSkinKinds adds, in its order.
std::vector<std::string> SystemSkinKindKeywords();
