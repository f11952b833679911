#pragma once
// The looks a look test checks: the plain look (no skin) and every stored skin the generator
// drew into the build tree, and how a failure message names each of them.
#include <string>
#include <vector>

namespace testsupport {

// The stored skins by name ("Corvale" for Corvale.skn), in name order.
std::vector<std::string> StoredSkinNames();
// The plain look, named "", then every stored skin.
std::vector<std::string> EveryLook();
// The compressed skin file of the stored skin of that name.
std::string StoredSkinFile(const std::string& name);
// What a message calls a look: "plain", or the skin's name.
std::string LookName(const std::string& look);

} // namespace testsupport
