#pragma once
// Builds one stored skin (ini text and pictures, packed into a compressed skin).
#include "SkinPalettes.h"

#include <string>

std::string BuildStoredSkin(const SkinPalette& palette);
