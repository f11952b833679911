#pragma once
// Work that runs beside the user's, such as a conversion: at the lowest scheduling priority,
// so that the desktop and the program's own window stay responsive while it runs.
#include <functional>

namespace background {

// The lowest priority (nice value) a thread can be given.
constexpr int kLowestPriority = 19;

// Runs `start` on a short-lived thread of the lowest priority and waits for it. A thread
// begins at the priority of the thread that starts it, so the threads `start` starts (and
// theirs) run at the lowest priority, while the caller keeps its own: only ever lowered,
// never raised again, which an ordinary user may do. Returns what `start` returned, false
// when no thread could be started; an exception of `start` reaches the caller.
bool StartAtLowestPriority(const std::function<bool()>& start);

} // namespace background
