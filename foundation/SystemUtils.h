#pragma once
// Asking the system to power off or restart.

namespace KZMUTILS {

// Asks the session manager to restart (reboot) or power off the machine; with force
// it does not stop to ask the user for permission. True when the request was accepted.
bool ShutdownWindows(bool reboot, bool force);

} // namespace KZMUTILS
