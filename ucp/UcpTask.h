#pragma once
// Units of background work and the locked lists that queue them. A task is counted:
// every list that holds it and every loop that runs it keeps one reference, so it stays
// alive while it travels between threads.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Threads.h"

#include <atomic>
#include <functional>
#include <vector>

class UcpTask : public TObject {
public:
    UcpTask() = default;
    ~UcpTask() override = default;
    UcpTask(const UcpTask&) = delete;
    UcpTask& operator=(const UcpTask&) = delete;

    // The new count.
    virtual int AddRef();
    // The new count; the task is destroyed when it reaches 0.
    virtual int Release();
    int RefCount() const { return refCount_; }

    // Processes the task unless it is already done; true once it is done. A task whose
    // Process answered false may be run again.
    bool Run();
    bool Done() const { return done_; }
    // The part of the work that must run on the user-interface thread; the processor's
    // notifier calls it when the task sends ucpNotifyTaskSynchronize.
    virtual void Synchronize() {}

protected:
    // True when the work is done.
    virtual bool Process() = 0;

private:
    std::atomic<bool> done_{false};
    std::atomic<int> refCount_{1};
};

class UcpTaskList : public TObject {
public:
    using TChangeEvent = std::function<void(UcpTaskList* list)>;

    explicit UcpTaskList(TChangeEvent onChange = nullptr);
    ~UcpTaskList() override;

    virtual int GetCount();
    // Appends the task with a reference of the list's own, then calls the change
    // callback; the index, -1 for no task. The callback runs after the lock is left:
    // it may run the queued tasks, which takes the run's lock and then this one, and
    // holding this one meanwhile would invert that order against another thread.
    virtual int Add(UcpTask* task);
    // Drops the task and the list's reference; its former index, -1 when it was not
    // there (0 for no task).
    virtual int Remove(UcpTask* task);
    // Moves a task between two indexes in range; nothing otherwise.
    virtual void Move(int current, int index);
    virtual void Clear();
    // The task at the index (its count unchanged), or null.
    UcpTask* GetItem(int index);
    // For callers that need several steps at once; the same thread may lock again.
    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }

private:
    TCriticalSection lock_;
    std::vector<UcpTask*> tasks_;
    TChangeEvent onChange_;
};
