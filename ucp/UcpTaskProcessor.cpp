/*
 * Tasks enter the pending list, whose change callback calls AutoStart, and run one at a time under
 * runLock_. Inline runs fire the callbacks directly; a worker keeps each finished task in the
 * completed list until OnNotify removes it and fires OnTaskComplete. StartWorker takes idle_'s
 * single token, and a run gives it back when it stops taking tasks.
 */
#include "ucp/UcpTaskProcessor.h"

#include "ucp/private/UcpLocked.h"
#include "ucp/private/UcpTaskThread.h"

#include <algorithm>

namespace {

// Gives back the loop's reference to a task however the step ends.
class TaskHold {
public:
    explicit TaskHold(UcpTask* task) : task_(task) {}
    ~TaskHold() { task_->Release(); }
    TaskHold(const TaskHold&) = delete;
    TaskHold& operator=(const TaskHold&) = delete;

private:
    UcpTask* task_;
};

} // namespace

UcpTaskProcessor::UcpTaskProcessor()
    : pending_(std::make_unique<UcpTaskList>([this](UcpTaskList*) { AutoStart(); })),
      completed_(std::make_unique<UcpTaskList>()), notifier_(std::make_unique<UcpSafeNotifier>(this))
{
}

UcpTaskProcessor::~UcpTaskProcessor()
{
    Stop();
    workers_.clear();
    notifier_.reset();
    pending_.reset();
    completed_.reset();
}

void UcpTaskProcessor::SetMode(int mode)
{
    if (!running_)
        mode_ = mode;
}

void UcpTaskProcessor::AutoStart()
{
    if (mode_ == 0 || mode_ == 2)
        Start();
}

void UcpTaskProcessor::Start()
{
    if (mode_ >= 2)
        StartWorker();
    else if (!running_)
        RunLoop(false);
}

void UcpTaskProcessor::StartWorker()
{
    // The pending lock keeps a busy worker from finding the queue empty and freeing the token
    // meanwhile, so either that worker takes these tasks or the token is free.
    UcpLocked guard(*pending_);
    if (pending_->GetCount() == 0)
        return;
    // Without the token a worker is busy and will take the new tasks too.
    if (idle_.WaitFor(10) != wrSignaled)
        return;
    workers_.erase(
        std::remove_if(workers_.begin(), workers_.end(), [](const auto& worker) { return worker->Finished(); }),
        workers_.end());
    workers_.push_back(std::make_unique<UcpTaskThread>(this));
    workers_.back()->Start();
}

void UcpTaskProcessor::Stop()
{
    // The flag ends a worker's run after its current task; taking runLock_ then waits for the
    // active run to leave before both flags are reset.
    stopRequested_ = true;
    notifier_->SetStopped(true);
    UcpLocked run(runLock_);
    notifier_->SetStopped(false);
    stopRequested_ = false;
}

void UcpTaskProcessor::RunLoop(bool onWorker)
{
    UcpLocked run(runLock_);
    running_ = true;
    try {
        Announce(onWorker, ucpNotifyRunStarted, nullptr);
        while (TakeAndRun(onWorker)) {
        }
    } catch (...) {
        // An inline task's exception still clears running_ and announces the finish.
        running_ = false;
        Announce(onWorker, ucpNotifyRunFinished, nullptr);
        throw;
    }
    running_ = false;
    Announce(onWorker, ucpNotifyRunFinished, nullptr);
}

bool UcpTaskProcessor::TakeAndRun(bool onWorker)
{
    UcpTask* task;
    {
        UcpLocked guard(*pending_);
        if (pending_->GetCount() == 0) {
            idle_.SetEvent();
            return false;
        }
        task = pending_->GetItem(0);
        // With the loop's reference, Remove cannot destroy the task: at count 1 it goes to 2,
        // Remove leaves 1, and the hold frees it after the run.
        task->AddRef();
        pending_->Remove(task);
    }
    TaskHold hold(task);
    if (!onWorker) {
        task->Run();
        Announce(false, ucpNotifyTaskCompleted, task);
        return true;
    }
    try {
        task->Run();
    } catch (...) {
        // A task that fails on the worker is reported as not done; the run goes on.
    }
    // The completed list's reference keeps the task alive after the hold releases, until OnNotify
    // removes it on the receiving thread.
    completed_->Add(task);
    Announce(true, ucpNotifyTaskCompleted, task);
    if (stopRequested_) {
        idle_.SetEvent();
        return false;
    }
    return true;
}

void UcpTaskProcessor::Announce(bool onWorker, int code, UcpTask* task)
{
    if (onWorker) {
        notifier_->Notify(code, task, PostWhenStopped);
        return;
    }
    if (code == ucpNotifyRunStarted) {
        if (OnStart)
            OnStart(this);
    } else if (code == ucpNotifyTaskCompleted) {
        if (OnTaskComplete)
            OnTaskComplete(this, task);
    } else if (OnFinish) {
        OnFinish(this);
    }
}

void UcpTaskProcessor::OnNotify(int code, UcpTask* task)
{
    if (code == ucpNotifyTaskCompleted && task) {
        // The extra reference keeps the task alive through OnTaskComplete when the completed list
        // held the last one.
        task->AddRef();
        TaskHold hold(task);
        completed_->Remove(task);
        if (OnTaskComplete)
            OnTaskComplete(this, task);
    } else if (code == ucpNotifyTaskSynchronize) {
        if (task)
            task->Synchronize();
    } else if (code != ucpNotifyTaskCompleted) {
        Announce(false, code, task);
    }
}
