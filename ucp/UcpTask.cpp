/*
 * Counts references to tasks and keeps a list that holds one reference per entry under a critical
 * section; Add takes a reference and Remove and Clear give it back, so a task let go by every
 * holder deletes itself.
 */
#include "ucp/UcpTask.h"

#include "ucp/private/UcpLocked.h"

#include <algorithm>

int UcpTask::AddRef() { return ++refCount_; }

int UcpTask::Release()
{
    // The decremented value is kept so nothing reads the object after delete this.
    const int count = --refCount_;
    if (count == 0)
        delete this;
    return count;
}

bool UcpTask::Run()
{
    if (!done_)
        done_ = Process();
    return done_;
}

UcpTaskList::UcpTaskList(TChangeEvent onChange) : onChange_(std::move(onChange)) {}

UcpTaskList::~UcpTaskList()
{
    // Clear takes the same lock again, which the reentrant critical section allows.
    UcpLocked guard(lock_);
    Clear();
}

int UcpTaskList::GetCount()
{
    UcpLocked guard(lock_);
    return static_cast<int>(tasks_.size());
}

int UcpTaskList::Add(UcpTask* task)
{
    if (!task)
        return -1;
    int index;
    {
        UcpLocked guard(lock_);
        task->AddRef();
        tasks_.push_back(task);
        index = static_cast<int>(tasks_.size()) - 1;
    }
    if (onChange_)
        onChange_(this);
    return index;
}

int UcpTaskList::Remove(UcpTask* task)
{
    if (!task)
        return 0;
    UcpLocked guard(lock_);
    auto it = std::find(tasks_.begin(), tasks_.end(), task);
    if (it == tasks_.end())
        return -1;
    const int index = static_cast<int>(it - tasks_.begin());
    tasks_.erase(it);
    task->Release();
    return index;
}

void UcpTaskList::Move(int current, int index)
{
    UcpLocked guard(lock_);
    const int count = static_cast<int>(tasks_.size());
    if (current < 0 || current >= count || index < 0 || index >= count)
        return;
    UcpTask* task = tasks_[current];
    tasks_.erase(tasks_.begin() + current);
    // The target is an index in the list after removal: with four tasks, Move(0, 3) puts the first
    // task last.
    tasks_.insert(tasks_.begin() + index, task);
}

void UcpTaskList::Clear()
{
    UcpLocked guard(lock_);
    std::vector<UcpTask*> released;
    // The list is emptied before any release, so it is already empty while task destructors run.
    released.swap(tasks_);
    for (UcpTask* task : released)
        task->Release();
}

UcpTask* UcpTaskList::GetItem(int index)
{
    UcpLocked guard(lock_);
    return index >= 0 && index < static_cast<int>(tasks_.size()) ? tasks_[index] : nullptr;
}
