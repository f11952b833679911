#pragma once
// Skinned text entry and drop-down list (the classes the program's forms place).
#include "platform/skin/SkinComboBox.h"
#include "platform/skin/SkinCustomEdit.h"

class TspSkinEdit : public TspSkinCustomEdit {
public:
    using TspSkinCustomEdit::TspSkinCustomEdit;
};
