#pragma once
// Registers a skin-data kind for the tests that load skins, so its entries are read.
#include "platform/skin/SkinKinds.h"

#include <memory>
#include <string>

template <class T>
void registerKind()
{
    RegisterSkinKind(T::kKeyword, [](const std::string& name) { return std::make_unique<T>(name); });
}
