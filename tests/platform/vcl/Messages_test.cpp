/*
 * Checks the message layer of the class library: registered message ids, posting and sending to
 * handles from worker threads, the application's OnMessage hook over queued messages, and a window
 * freeing its own handle inside its handler. Queued messages are delivered only while the
 * user-interface thread pumps. Each test therefore posts first and then pumps through PumpUntil
 * until its condition holds.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "tests/platform/vcl/MessagePumpHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vcltest;

TEST(MessagesTest, RegisteredMessagesAreStableAndCaseBlind)
{
    const UINT a = RegisterWindowMessage("ThreadTimerNotification");
    // Registered ids are expected at 0xC000 or above. The same name in any case gives the same id.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("threadtimernotification"), a);
    EXPECT_NE(RegisterWindowMessage("NotifierMessage"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(MessagesTest, MessageFromWorkerThreadArrivesOnTheUserInterfaceThread)
{
    const UINT msgId = RegisterWindowMessage("WorkerDone");
    std::atomic<bool> onUiThread{false};
    std::atomic<int> received{0};
    LPARAM payload = 0;
    HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != msgId)
            return;
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        payload = m.LParam;
        ++received;
    });
    std::thread worker([&] { EXPECT_TRUE(PostMessage(window, msgId, 1, 42)); });
    worker.join();
    EXPECT_EQ(received, 0); // queued, not called on the worker
    ASSERT_TRUE(PumpUntil([&] { return received == 1; }));
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(payload, 42);

    // A message sent from a worker waits for the answer of the user-interface thread.
    HWND answering = AllocateHWnd([](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam * 2); });
    std::atomic<LRESULT> answer{0};
    // SendMessage on the worker blocks until the user-interface thread handles it. The answer, 21
    // * 2 = 42, is therefore set only while the main thread pumps, and joining before pumping
    // would wait forever.
    std::thread sender([&] { answer = SendMessage(answering, WM_USER, 21, 0); });
    ASSERT_TRUE(PumpUntil([&] { return answer == 42; }));
    sender.join();

    DeallocateHWnd(window);
    DeallocateHWnd(answering);
    EXPECT_FALSE(PostMessage(window, msgId, 0, 0)); // dead handle
    EXPECT_EQ(SendMessage(window, msgId), 0);
}

TEST(MessagesTest, ApplicationHookSeesQueuedMessagesFirstAndCanStopThem)
{
    HookGuard guard;
    std::vector<UINT> seen;
    int delivered = 0;
    HWND window = AllocateHWnd([&](TMessage&) { ++delivered; });
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        if (msg.hwnd != window)
            return;
        seen.push_back(msg.message);
        // Only WM_USER + 1 is marked handled, so it stops at the hook, while WM_USER + 2 goes on
        // to the window procedure.
        handled = msg.message == WM_USER + 1;
    };
    PostMessage(window, WM_USER + 1);
    PostMessage(window, WM_USER + 2);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    // An extra pump runs before the counts are checked, so nothing still queued is missed.
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(delivered, 1); // the handled one was not dispatched
    EXPECT_EQ(SendMessage(window, WM_USER + 1), 0);
    EXPECT_EQ(delivered, 2); // sent messages bypass the queue and its hook
    DeallocateHWnd(window);
}

TEST(MessagesTest, AWindowMayEndItselfInsideItsOwnMethod)
{
    HWND self = nullptr;
    int calls = 0;
    std::string kept = "state the method still reads";
    // kept is copied into the handler, so the check after DeallocateHWnd reads the handler's own
    // copy while its window is being freed.
    self = AllocateHWnd([&, kept](TMessage&) {
        ++calls;
        DeallocateHWnd(self);
        EXPECT_EQ(kept.size(), 28u); // the method's own state is still there
    });
    PostMessage(self, WM_USER);
    PostMessage(self, WM_USER); // dropped: the window is gone by then
    ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
    Application->ProcessMessages();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsWindow(self));
}
