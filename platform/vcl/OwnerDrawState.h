#pragma once
// The state an owner-drawn item is drawn in: lists and combo boxes whose items the
// program paints itself pass it to their drawing event.
#include "platform/vcl/Sets.h"

enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    // The item is drawn in the closed combo box, not in its list.
    odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
