#pragma once
// Mouse cursors: the built-in cursors (negative numbers), the program's own cursors
// (drawn in code, loaded by resource name) and the cursor table that numbers them.
#include "platform/vcl/Controls.h"

#include <string>

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

// The program's module (its resources are the layer's drawn cursors).
extern const HINSTANCE HInstance;

// The program's own cursor of that resource name ("IDC_HAND", "IDC_MOVEV", "IDC_MOVER",
// "IDC_MOVEL", "IDC_MOVEH", "IDC_CLOSEHAND", "IDC_MOVELB", "IDC_MOVERB", "IDC_MOVE",
// "IDC_MOVE2", "IDC_ZOOM", "CURSOR_HAND4", "CURSOR_FIST4"); null for another name.
HCURSOR LoadCursor(HINSTANCE instance, const std::string& name);
// The cursor of the table entry; an unknown number gives the arrow.
HCURSOR CursorOfIndex(TCursor index);
void SetCursorOfIndex(TCursor index, HCURSOR cursor);
// Shows the cursor over the window being asked for its cursor (WM_SETCURSOR), else
// over the window under the pointer; the previous cursor is the result.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The application-wide cursor (Screen->Cursor): crDefault lets each control's own show.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);
