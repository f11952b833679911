#pragma once
// Holds a critical section or a task list's lock for the life of a scope.
#include "platform/vcl/Threads.h"
#include "ucp/UcpTask.h"

inline void EnterLock(TCriticalSection& section) { section.Enter(); }
inline void LeaveLock(TCriticalSection& section) { section.Leave(); }
inline void EnterLock(UcpTaskList& list) { list.Lock(); }
inline void LeaveLock(UcpTaskList& list) { list.Unlock(); }

template <class Lockable>
class UcpLocked {
public:
    explicit UcpLocked(Lockable& lock) : lock_(lock) { EnterLock(lock_); }
    ~UcpLocked() { LeaveLock(lock_); }
    UcpLocked(const UcpLocked&) = delete;
    UcpLocked& operator=(const UcpLocked&) = delete;

private:
    Lockable& lock_;
};
