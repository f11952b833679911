#pragma once
// The colours of a list a skinned control opens over the window as a popup menu (a combo
// box's list of values, the menu bar's menus), chosen by the one ink rule (ColorContrast): the
// text reads on the list's ground; a border shows where the list ends, against its ground and
// against the window's face around it; the highlight of the item under the pointer stands out
// from the ground and its text reads on it. A disabled item's text is the skin's grey.
#include "platform/vcl/Colors.h"

#include <QString>

struct TspPopupColors {
    TColor ground, text, border, highlight, highlightText, disabledText;
};

// What the skin (or the plain look) names for a popup: its ground and text, the highlight
// and its text, the window's face and shadow, the grey of what is disabled.
struct TspPopupSkinColors {
    TColor ground, text, highlight, highlightText, face, shadow, grayText;
};

// The skin's own colours where they read; else, each in turn, the first of the others named
// (the text colour, the ground, black, white) that does.
TspPopupColors ReadablePopupColors(const TspPopupSkinColors& skin);
// A popup menu's style sheet in the colours.
QString PopupStyleSheet(const TspPopupColors& colors);
