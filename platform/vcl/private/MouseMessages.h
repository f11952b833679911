#pragma once
// Reading mouse messages, shared by plain and windowed controls.
#include "platform/vcl/Messages.h"
#include "platform/vcl/Types.h"

inline bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

inline TPoint MessagePoint(const TMessage& m) { return {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}; }
