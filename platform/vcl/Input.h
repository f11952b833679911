#pragma once
// Pointer position and key state as the program reads them. The layer keeps both from
// the input it translates; tests set them directly (SetCursorPos, SetKeyDown).
#include "platform/vcl/Messages.h"
#include "platform/vcl/Types.h"

// Screen position of the pointer.
bool GetCursorPos(TPoint* point);
// Moves the pointer (the layer's record of it, and the real pointer where allowed).
bool SetCursorPos(int x, int y);
// Records where the pointer is without moving it (the adapters call it on input).
void NotePointerPosition(const TPoint& screen);
// Keeps the pointer inside the screen rectangle (null: anywhere). The window system
// cannot always confine the real pointer; the layer confines what it reports: the
// pointer position and the points of mouse messages.
bool ClipCursor(const TRect* screenRect);
bool GetClipCursor(TRect* screenRect);
// The point held inside the clip rectangle.
TPoint ClipPointer(const TPoint& screen);
// High bit (negative result) while the key or mouse button (VK_LBUTTON ...) is down.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
// Records a key or button as down or up (the adapters call it; tests may too).
void SetKeyDown(int virtualKey, bool down);
// Forgets every key and button held.
void ResetKeyState();
