#pragma once
// The layer's message queue seen from inside: the hook that the application installs
// and the entry the window adapters use for input messages. Not for other layers.
#include "platform/vcl/Messages.h"

#include <functional>

// The hook sees every queued message first; true means handled (not dispatched).
void SetQueuedMessageHook(std::function<bool(TMsg&)> hook);
// Runs the hook on a queued (posted or input) message; true when it handled it.
bool RunQueuedMessageHook(TMsg& msg);
// Delivers a message to a window's receiver at once; false for a dead handle.
bool DeliverMessage(HWND handle, TMessage& message);
// Now on the message clock (the time stamp of queued messages).
DWORD QueueTime();
// Delivers a message of the window system to a window's procedure with the window hooks
// (before and after) around it.
void RunWindowHooks(HWND handle, TMessage& message, const std::function<void(TMessage&)>& procedure);
