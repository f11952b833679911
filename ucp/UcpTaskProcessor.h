#pragma once
// Runs queued tasks inline or on one worker thread and reports the run's start, each
// completed task and the run's end on the user-interface thread, in order.
//
// Modes: 0 inline, runs on every Add; 1 inline, runs on Start(); 2 on a worker, starts on
// every Add; 3 on a worker, starts on Start(). At most one worker runs at a time; the
// processor owns its workers and joins them.
#include "ucp/UcpSafeNotifier.h"
#include "ucp/UcpTask.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class UcpTaskThread;

class UcpTaskProcessor : public TObject, public INotifyReceiver {
public:
    using TProcessorEvent = std::function<void(UcpTaskProcessor* processor)>;
    using TTaskEvent = std::function<void(UcpTaskProcessor* processor, UcpTask* task)>;

    UcpTaskProcessor();
    // Stops (the current task finishes), joins the workers and drops what was not
    // delivered.
    ~UcpTaskProcessor() override;
    UcpTaskProcessor(const UcpTaskProcessor&) = delete;
    UcpTaskProcessor& operator=(const UcpTaskProcessor&) = delete;

    void OnNotify(int code, UcpTask* task) override;
    // Changes the mode while no run is active.
    virtual void SetMode(int mode);
    int Mode() const { return mode_; }
    virtual void Start();
    // Lets the current task finish and returns once no run is active; waiting
    // notifications are released (and posted, with PostWhenStopped). Afterwards the
    // processor can start again.
    void Stop();
    bool Running() const { return running_; }

    UcpTaskList& PendingTasks() { return *pending_; }
    UcpTaskList& CompletedTasks() { return *completed_; }
    UcpSafeNotifier& Notifier() { return *notifier_; }

    // While stopping, notifications are posted instead of dropped.
    std::atomic<bool> PostWhenStopped{true};
    TProcessorEvent OnStart;
    TProcessorEvent OnFinish;
    TTaskEvent OnTaskComplete;

private:
    friend class UcpTaskThread;
    void AutoStart();
    void StartWorker();
    // One run: takes tasks until none is left (or, on a worker, a stop is asked).
    void RunLoop(bool onWorker);
    bool TakeAndRun(bool onWorker);
    void Announce(bool onWorker, int code, UcpTask* task);

    std::atomic<int> mode_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    TCriticalSection runLock_;
    // One token: no worker is busy.
    TEvent idle_{false, true};
    std::unique_ptr<UcpTaskList> pending_;
    std::unique_ptr<UcpTaskList> completed_;
    std::unique_ptr<UcpSafeNotifier> notifier_;
    std::vector<std::unique_ptr<UcpTaskThread>> workers_;
};
