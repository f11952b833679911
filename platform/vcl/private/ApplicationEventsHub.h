#pragma once
// How the application hands its events to the live TApplicationEvents.

enum class TApplicationEventKind { Activate, Deactivate, Minimize, Restore };

// Calls the event of that kind on every live TApplicationEvents.
void RaiseApplicationEvents(TApplicationEventKind kind);
