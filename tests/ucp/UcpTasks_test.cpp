/*
 * Tests the task machinery: UcpTask runs, UcpTaskList reference counting, UcpTaskProcessor in its
 * inline and worker modes, and UcpSafeNotifier, which carries messages from a worker thread to the
 * thread that pumps events. FakeTask counts its runs and remembers the thread it ran on; it can be
 * held at a Latch or made to throw. liveTasks counts the FakeTasks alive, so tests end by checking
 * that every reference was dropped. Recorder hooks the processor's start, finish and task-complete
 * events and notes whether each ran on the constructing thread. Worker tests pump events with
 * PumpUntil so that notifications from the worker get delivered.
 */
#include "ucp/UcpSafeNotifier.h"
#include "ucp/UcpTask.h"
#include "ucp/UcpTaskProcessor.h"
#include "tests/ucp/UcpPumping.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ucptest::PumpUntil;
using ucptest::WaitUntil;

// A gate a task waits at until the test opens it.
class Latch {
public:
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mutex_);
        // The predicate form rechecks open_ after each wakeup, and Open sets it under the same
        // mutex. So a Pass that begins after Open returns at once, and a spurious wakeup does not
        // let a task through.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Raised by each FakeTask constructor and lowered by its destructor; tests read it to prove that
// every task was freed.
std::atomic<int> liveTasks{0};

class FakeTask : public UcpTask {
public:
    explicit FakeTask(std::string name, Latch* gate = nullptr, bool done = true)
        : Name(std::move(name)), gate_(gate), done_(done)
    {
        ++liveTasks;
    }
    ~FakeTask() override { --liveTasks; }

    const std::string Name;
    std::atomic<int> Runs{0};
    std::atomic<bool> Entered{false};
    std::thread::id Thread;
    bool Throws = false;

protected:
    // Thread and Entered are set before waiting at the gate, so a test can see the task has
    // started while it is held. Runs counts only the runs that got past the gate. The return value
    // decides whether the task is done.
    bool Process() override
    {
        Thread = std::this_thread::get_id();
        Entered = true;
        if (gate_)
            gate_->Pass();
        ++Runs;
        if (Throws)
            throw std::runtime_error("failed");
        return done_;
    }

private:
    Latch* gate_;
    bool done_;
};

// A processor whose events write what they see, with the thread they ran on.
class Recorder {
public:
    explicit Recorder(UcpTaskProcessor& processor)
    {
        // The handlers capture this, so the Recorder must outlive every event the processor
        // delivers.
        processor.OnStart = [this](UcpTaskProcessor*) { Note("start"); };
        processor.OnFinish = [this](UcpTaskProcessor*) { Note("finish"); };
        processor.OnTaskComplete = [this](UcpTaskProcessor*, UcpTask* task) {
            // The cast assumes every completed task is a FakeTask.
            Note(static_cast<FakeTask*>(task)->Name);
        };
    }
    std::vector<std::string> Events;
    bool AllOnThisThread = true;
    bool Has(const std::string& event) const { return std::find(Events.begin(), Events.end(), event) != Events.end(); }

private:
    void Note(const std::string& event)
    {
        Events.push_back(event);
        // Once any event is noted from another thread, this stays false.
        AllOnThisThread = AllOnThisThread && std::this_thread::get_id() == main_;
    }
    // Taken when the Recorder is built, so "this thread" means the one that constructed it.
    std::thread::id main_ = std::this_thread::get_id();
};

using Events = std::vector<std::string>;

} // namespace

TEST(UcpTask, RunProcessesUntilDone)
{
    struct Case {
        bool done;
        int runs;
    };
    // A task that is done after its first Process is not processed again, so three Runs give one
    // Process and return true each time. A task that is never done is processed on every Run.
    for (const Case c : {Case{true, 1}, Case{false, 3}}) {
        auto* task = new FakeTask("t", nullptr, c.done);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(task->Run(), c.done);
        EXPECT_EQ(task->Runs, c.runs);
        // Release returns the remaining count; 0 here, and liveTasks confirms the task was freed.
        EXPECT_EQ(task->Release(), 0);
    }
    EXPECT_EQ(liveTasks, 0);
}

TEST(UcpTaskList, HoldsAReferenceForEachTaskItKeeps)
{
    int changes = 0;
    UcpTaskList list([&](UcpTaskList* changed) {
        EXPECT_EQ(changed->GetCount(), changes + 1); // called after the insertion
        ++changes;
    });
    auto* a = new FakeTask("a");
    auto* b = new FakeTask("b");
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(b), 1);
    // A null task is refused with -1 and raises no change notification, so changes stays 2.
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(changes, 2);
    // The list takes its own reference: new gave 1, and Add made it 2.
    EXPECT_EQ(a->RefCount(), 2);

    // Move(0,1) swaps the two tasks. Moves with an index outside 0..1 are ignored.
    list.Move(0, 1);
    EXPECT_EQ(list.GetItem(0), b);
    list.Move(0, 2); // out of range: nothing
    list.Move(-1, 0);
    EXPECT_EQ(list.GetItem(1), a);
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    // Remove returns the index it removed from and drops the list's reference. A second Remove
    // finds nothing and returns -1, while removing null returns 0.
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(list.Remove(a), -1);
    EXPECT_EQ(list.Remove(nullptr), 0);
    // After the test's own releases, b lives on only through the list, so Clear is what frees it.
    a->Release();
    b->Release(); // the list still holds it
    EXPECT_EQ(liveTasks, 1);
    list.Clear();
    EXPECT_EQ(liveTasks, 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(UcpTaskProcessor, InlineModesRunInTheCallingThread)
{
    UcpTaskProcessor processor;
    Recorder recorder(processor);
    bool completedInsideAdd = false;
    auto* task = new FakeTask("one");
    // This replaces the Recorder's completion handler, so the recorder sees only start and finish.
    // In the processor's initial mode the task runs inside Add, so the handler fires before Add
    // returns.
    processor.OnTaskComplete = [&](UcpTaskProcessor*, UcpTask*) { completedInsideAdd = true; };
    processor.PendingTasks().Add(task);
    EXPECT_TRUE(completedInsideAdd);
    EXPECT_EQ(task->Thread, std::this_thread::get_id());
    task->Release();

    // Mode 1 only queues on Add; Start then runs the queue in this thread.
    processor.SetMode(1);
    auto* queued = new FakeTask("two");
    processor.PendingTasks().Add(queued);
    EXPECT_EQ(queued->Runs, 0);
    processor.Start();
    EXPECT_EQ(queued->Runs, 1);
    // Each run brings its own start and finish: the inline one inside Add and the one from Start.
    EXPECT_EQ(recorder.Events, (Events{"start", "finish", "start", "finish"}));
    queued->Release();
}

TEST(UcpTaskProcessor, AddingInInlineModeFromAHandlerQueuesForTheSameRun)
{
    UcpTaskProcessor processor;
    std::vector<std::string> done;
    // A task added from the completion handler in inline mode is run in the same run. Both names
    // arrive, and only the first completion adds another task, so the chain stops.
    processor.OnTaskComplete = [&](UcpTaskProcessor* p, UcpTask* task) {
        done.push_back(static_cast<FakeTask*>(task)->Name);
        if (done.size() == 1) {
            auto* next = new FakeTask("second");
            p->PendingTasks().Add(next);
            next->Release();
        }
    };
    auto* first = new FakeTask("first");
    processor.PendingTasks().Add(first);
    first->Release();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(liveTasks, 0);
}

TEST(UcpTaskProcessor, WorkerRunsQueuedTasksAndAnnouncesThemInOrderOnTheMainThread)
{
    UcpTaskProcessor processor;
    // Mode 2 starts a worker as soon as a task is added; Start is never called in this test.
    processor.SetMode(2);
    Recorder recorder(processor);
    std::vector<FakeTask*> tasks;
    for (const char* name : {"a", "b", "c"}) {
        tasks.push_back(new FakeTask(name));
        processor.PendingTasks().Add(tasks.back());
    }
    // Completions are announced through the notifier, so this thread must pump events to receive
    // them.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finish"); }));
    EXPECT_EQ(recorder.Events, (Events{"start", "a", "b", "c", "finish"}));
    EXPECT_TRUE(recorder.AllOnThisThread);
    const std::thread::id worker = tasks[0]->Thread;
    EXPECT_NE(worker, std::this_thread::get_id());
    for (FakeTask* task : tasks) {
        EXPECT_EQ(task->Thread, worker);
        // Once a task is reported, the processor keeps no reference to it: the test's own is the
        // only one left, and the completed list is empty.
        EXPECT_EQ(task->RefCount(), 1);
        task->Release();
    }
    EXPECT_EQ(processor.CompletedTasks().GetCount(), 0);
}

TEST(UcpTaskProcessor, ModeThreeWaitsForStartAndABusyRunTakesNoSecondWorker)
{
    UcpTaskProcessor processor;
    // Mode 3 queues like mode 1 but, once Start is called, runs the queue on a worker.
    processor.SetMode(3);
    Recorder recorder(processor);
    Latch gate;
    auto* held = new FakeTask("held", &gate);
    auto* later = new FakeTask("later");
    processor.PendingTasks().Add(held);
    EXPECT_FALSE(processor.Running());
    EXPECT_EQ(held->Runs, 0);

    processor.Start();
    ASSERT_TRUE(PumpUntil([&] { return held->Entered.load(); }));
    processor.SetMode(0); // refused while running
    EXPECT_EQ(processor.Mode(), 3);
    processor.PendingTasks().Add(later);
    // A second Start while the run is busy starts no second worker. later runs after held, on
    // held's thread.
    processor.Start();
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finish"); }));
    EXPECT_EQ(recorder.Events, (Events{"start", "held", "later", "finish"}));
    EXPECT_EQ(later->Thread, held->Thread);
    held->Release();
    later->Release();
}

TEST(UcpTaskProcessor, ANewRunStartsAWorkerAgainAfterTheLastEnded)
{
    UcpTaskProcessor processor;
    processor.SetMode(2);
    Recorder recorder(processor);
    for (int run = 0; run < 3; ++run) {
        auto* task = new FakeTask("t" + std::to_string(run));
        processor.PendingTasks().Add(task);
        task->Release();
        // Each round adds one task and waits for its three events (start, name, finish), so round
        // n expects 3(n+1) events in total. A new worker must start each time.
        ASSERT_TRUE(PumpUntil([&] { return recorder.Events.size() == 3u * (run + 1); })) << run;
    }
    EXPECT_EQ(liveTasks, 0);
}

TEST(UcpTaskProcessor, StopWhileTheWorkerWaitsInSendDeliversTheCompletionLater)
{
    UcpTaskProcessor processor;
    processor.SetMode(2);
    Recorder recorder(processor);
    auto* task = new FakeTask("done");
    processor.PendingTasks().Add(task);
    // The worker announces the start and waits for it; nothing is handled until after Stop.
    ASSERT_TRUE(WaitUntil([&] { return processor.Running(); }));
    processor.Stop();
    // Stop returns before any event is handled, with Running already false. The queued messages
    // are delivered later, when events are pumped.
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_FALSE(processor.Running());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finish"); }));
    EXPECT_EQ(recorder.Events, (Events{"start", "done", "finish"}));
    EXPECT_EQ(task->Runs, 1);
    task->Release();
    EXPECT_EQ(liveTasks, 0);
}

TEST(UcpTaskProcessor, StopBeforeTheWorkerAnnouncesLetsTheCurrentTaskFinish)
{
    // Both settings of PostWhenStopped are tried. With it, announcements made after the stop are
    // posted and still arrive; without it they are dropped.
    for (bool postWhenStopped : {true, false}) {
        UcpTaskProcessor processor;
        processor.SetMode(2);
        processor.PostWhenStopped = postWhenStopped;
        Recorder recorder(processor);
        Latch gate;
        auto* held = new FakeTask("held", &gate);
        auto* next = new FakeTask("next");
        processor.PendingTasks().Add(held);
        processor.PendingTasks().Add(next);
        ASSERT_TRUE(PumpUntil([&] { return held->Entered.load(); }));
        // The task is let go only once the stop is under way, so the worker's next
        // announcement meets a stopped notifier.
        std::thread opener([&] {
            WaitUntil([&] { return processor.Notifier().Stopped(); });
            gate.Open();
        });
        processor.Stop();
        opener.join();
        // By the time Stop returns, held has run once, and next was never started and remains in
        // the pending list.
        EXPECT_EQ(held->Runs, 1);
        EXPECT_EQ(next->Runs, 0);
        EXPECT_EQ(processor.PendingTasks().GetCount(), 1);
        if (postWhenStopped) {
            ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finish"); }));
            EXPECT_EQ(recorder.Events, (Events{"start", "held", "finish"}));
        } else {
            // Dropped: nothing is on its way, and the worker is gone.
            EXPECT_EQ(processor.Notifier().PendingCount(), 0);
            EXPECT_EQ(recorder.Events, (Events{"start"}));
        }
        held->Release();
        next->Release();
    }
    EXPECT_EQ(liveTasks, 0);
}

TEST(UcpTaskProcessor, StopFromACompletionHandlerDoesNotHang)
{
    UcpTaskProcessor processor;
    processor.SetMode(2);
    std::vector<std::string> done;
    processor.OnTaskComplete = [&](UcpTaskProcessor* p, UcpTask* task) {
        done.push_back(static_cast<FakeTask*>(task)->Name);
        // The stop is made from inside the handler, on the thread that delivers notifications, yet
        // OnFinish must still arrive. Only the first task completes, and the second stays pending.
        p->Stop();
    };
    bool finished = false;
    processor.OnFinish = [&](UcpTaskProcessor*) { finished = true; };
    for (const char* name : {"first", "second"}) {
        auto* task = new FakeTask(name);
        processor.PendingTasks().Add(task);
        task->Release();
    }
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_EQ(done, (std::vector<std::string>{"first"}));
    EXPECT_EQ(processor.PendingTasks().GetCount(), 1);
}

TEST(UcpTaskProcessor, ATaskThatThrowsOnTheWorkerIsReportedNotDone)
{
    UcpTaskProcessor processor;
    processor.SetMode(2);
    Recorder recorder(processor);
    auto* failing = new FakeTask("failing");
    failing->Throws = true;
    auto* fine = new FakeTask("fine");
    processor.PendingTasks().Add(failing);
    processor.PendingTasks().Add(fine);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finish"); }));
    // The throwing task is still announced as completed and the worker goes on to the next, but
    // Done stays false for it.
    EXPECT_EQ(recorder.Events, (Events{"start", "failing", "fine", "finish"}));
    EXPECT_FALSE(failing->Done());
    EXPECT_TRUE(fine->Done());
    failing->Release();
    fine->Release();
}

TEST(UcpTaskProcessor, DestroyingWithWorkAndNotificationsOutstandingFreesEverything)
{
    Latch gate;
    auto processor = std::make_unique<UcpTaskProcessor>();
    processor->SetMode(2);
    auto* held = new FakeTask("held", &gate);
    processor->PendingTasks().Add(held);
    // The test keeps no reference to the held task or to the three queued after it, so only the
    // processor's teardown can free them.
    held->Release();
    for (int i = 0; i < 3; ++i) {
        auto* task = new FakeTask("queued");
        processor->PendingTasks().Add(task);
        task->Release();
    }
    ASSERT_TRUE(PumpUntil([&] { return held->Entered.load(); }));
    // Kept as a raw pointer so the opener thread can watch for the stop without going through
    // processor while reset runs.
    UcpSafeNotifier* notifier = &processor->Notifier();
    // Let go once the destruction's stop is under way; the completion is then posted.
    std::thread opener([&] {
        WaitUntil([&] { return notifier->Stopped(); });
        gate.Open();
    });
    processor.reset();
    opener.join();
    QCoreApplication::processEvents(QEventLoop::AllEvents); // messages to the gone window are dropped
    // Every FakeTask, whether run or not, was freed by the teardown.
    EXPECT_EQ(liveTasks, 0);
}

namespace {

class ListeningReceiver : public INotifyReceiver {
public:
    // Records each code in delivery order; the task pointer is ignored.
    void OnNotify(int code, UcpTask*) override { Codes.push_back(code); }
    std::vector<int> Codes;
};

} // namespace

TEST(UcpSafeNotifier, SendWaitsForTheAnswerAndPostDoesNot)
{
    ListeningReceiver receiver;
    UcpSafeNotifier notifier(&receiver);
    std::atomic<int> sent{-1};
    std::thread worker([&] {
        notifier.Post(7, nullptr);
        // Post returns without waiting. Send blocks until this thread pumps and handles the
        // message, then returns 1. The codes arrive in the order they were sent, 7 then 8.
        sent = notifier.Send(8, nullptr);
    });
    ASSERT_TRUE(PumpUntil([&] { return sent != -1; }));
    worker.join();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(receiver.Codes, (std::vector<int>{7, 8}));
}

TEST(UcpSafeNotifier, StoppingReleasesAWaitingSenderAndStillDelivers)
{
    ListeningReceiver receiver;
    UcpSafeNotifier notifier(&receiver);
    std::atomic<int> sent{-1};
    // The worker's Send blocks. This thread only waits and does not pump, so the message stays
    // pending.
    std::thread worker([&] { sent = notifier.Send(5, nullptr); });
    // This thread handles no message before the stop, so the sender is still waiting.
    ASSERT_TRUE(WaitUntil([&] { return notifier.PendingCount() == 1; }));
    // Stopping releases the waiting sender with 0, but its message is still delivered once events
    // are pumped.
    notifier.SetStopped(true);
    worker.join();
    EXPECT_EQ(sent, 0);
    ASSERT_TRUE(PumpUntil([&] { return !receiver.Codes.empty(); }));
    EXPECT_EQ(receiver.Codes, (std::vector<int>{5}));
    EXPECT_FALSE(notifier.Send(6, nullptr)); // stopped: refused at once
    EXPECT_FALSE(notifier.Notify(6, nullptr, false));
    EXPECT_FALSE(notifier.Notify(9, nullptr, true)); // posted instead
    ASSERT_TRUE(PumpUntil([&] { return !receiver.Codes.empty() && receiver.Codes.back() == 9; }));
    // The refused code 6 never reaches the receiver.
    EXPECT_EQ(std::count(receiver.Codes.begin(), receiver.Codes.end(), 6), 0);
}
