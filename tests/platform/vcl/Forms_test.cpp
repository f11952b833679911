/*
 * Tests forms, the application object, timers and threads. On forms, it covers modal loops ended
 * by ModalResult set from timers or hooks, close actions, and the deferral of a close or Release
 * while a handler waits in a nested loop. It also covers centring, choice of main form,
 * termination, timers, thread Execute/Synchronize/WaitFor, events, the recursive lock, the destroy
 * event, exception display, window state and border style. Most tests pump messages with
 * PumpUntil, and they watch for frees through FreeWatch, which receives opRemove from components
 * that named it in FreeNotification.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Threads.h"
#include "tests/platform/vcl/MessagePumpHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace vcltest;

namespace {

// Tells when the watched component is freed.
class FreeWatch : public TComponent {
public:
    FreeWatch() : TComponent(nullptr) {}
    bool freed = false;

protected:
    // The base is called first. FreeWatch owns nothing, so an opRemove can only come from the
    // component it watches being freed.
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove)
            freed = true;
    }
};

} // namespace

TEST(FormTest, ModalFormClosedByATimer)
{
    TForm form(nullptr);
    form.SetCaption("Modal");
    auto* timer = new TTimer(&form);
    timer->SetInterval(10);
    int queries = 0, closes = 0, shows = 0;
    form.OnShow = [&](TObject*) { ++shows; };
    // The first query refuses and the second allows, so the first ModalResult set by the timer is
    // turned down and the timer has to fire again.
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    timer->OnTimer = [&](TObject*) {
        EXPECT_TRUE(form.Modal());
        form.SetModalResult(mrOk);
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(queries, 2); // the first close was refused, the loop ran on
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Modal());
}

TEST(FormTest, HookSeesPostedMessagesInsideTheModalLoop)
{
    HookGuard guard;
    TForm form(nullptr);
    int seen = 0;
    HWND window = AllocateHWnd([](TMessage&) {});
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        // Only WM_USER + 7 to this window is taken; marking it handled and setting mrYes ends the
        // modal loop.
        if (msg.hwnd == window && msg.message == WM_USER + 7) {
            ++seen;
            handled = true;
            form.SetModalResult(mrYes);
        }
    };
    auto* timer = new TTimer(&form);
    timer->SetInterval(5);
    // The timer keeps posting every 5 ms, so more than one message may be seen before the loop
    // ends.
    timer->OnTimer = [&](TObject*) { PostMessage(window, WM_USER + 7); };
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_GE(seen, 1);
    DeallocateHWnd(window);
}

TEST(FormTest, CloseActions)
{
    struct Case {
        TCloseAction action;
        bool visibleAfter;
        bool freed;
    };
    // caHide hides the form; caNone and caMinimize leave it visible; caFree frees it later from
    // the message loop.
    for (const Case& c : {Case{caHide, false, false}, Case{caNone, true, false}, Case{caMinimize, true, false},
                          Case{caFree, true, true}}) {
        auto* form = new TForm(nullptr);
        FreeWatch watch;
        form->FreeNotification(&watch);
        form->OnClose = [&](TObject*, TCloseAction& a) { a = c.action; };
        form->Show();
        EXPECT_TRUE(form->Showing());
        form->Close();
        // For cases that do not free the form, the condition is true at once and the pump returns
        // immediately.
        EXPECT_TRUE(PumpUntil([&] { return watch.freed || !c.freed; }));
        EXPECT_EQ(watch.freed, c.freed) << c.action;
        // A form that freed itself must not be deleted again.
        if (!watch.freed) {
            EXPECT_EQ(form->Visible(), c.visibleAfter) << c.action;
            delete form;
        }
    }
}

namespace {

// What a handler of the form waits in while the close or the release reaches the form.
enum class WaitIn { ProcessMessages, AnotherFormsModalLoop, ALoopOfItsOwn, AWaitInsideAWait };

// Handles the messages waiting, in a nested loop of the kind; `during` runs while it waits,
// after the messages posted before it.
void waitIn(WaitIn kind, const std::function<void()>& during)
{
    // The wait object stays alive until after during() has run, so the checks there happen inside
    // the wait.
    const TNestedWait wait;
    switch (kind) {
    case WaitIn::ProcessMessages: Application->ProcessMessages(); break;
    case WaitIn::AnotherFormsModalLoop: {
        TForm dialog(nullptr);
        // The dialog posts WM_CLOSE to itself when shown, so its modal loop handles the pending
        // messages and then ends.
        dialog.OnShow = [&](TObject*) { PostMessage(dialog.Handle(), WM_CLOSE); };
        dialog.ShowModal();
        break;
    }
    case WaitIn::ALoopOfItsOwn: {
        QEventLoop loop;
        // The quit is scheduled from a zero timer inside another one, so the loop runs at least
        // one pass before it quits.
        QTimer::singleShot(0, &loop, [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
        loop.exec();
        break;
    }
    // A wait inside a wait: ProcessMessages runs while this call's wait object is still alive.
    case WaitIn::AWaitInsideAWait: waitIn(WaitIn::ProcessMessages, [] {}); break;
    }
    during();
}

} // namespace

// A form is never closed or freed under a handler that waits in a nested loop: the close of
// the window system (or a release) that arrives meanwhile is carried out once the outermost
// wait has ended, from the message loop, once.
TEST(NestedWaitTest, AFormClosesOnlyOnceTheWaitsHaveEnded)
{
    for (const WaitIn kind :
         {WaitIn::ProcessMessages, WaitIn::AnotherFormsModalLoop, WaitIn::ALoopOfItsOwn, WaitIn::AWaitInsideAWait})
        for (const bool release : {false, true}) {
            SCOPED_TRACE(testing::Message() << "wait " << int(kind) << (release ? ", released" : ", closed"));
            auto* form = new TForm(nullptr);
            FreeWatch watch;
            form->FreeNotification(&watch);
            int closes = 0;
            // The form is already marked as closing when OnClose runs, and caFree asks for it to
            // be freed.
            form->OnClose = [&](TObject*, TCloseAction& action) {
                EXPECT_TRUE(form->Closing());
                ++closes;
                action = caFree;
            };
            form->Show();
            // Release frees the form without OnClose, so no close is counted; a posted WM_CLOSE
            // goes through OnClose once.
            if (release)
                form->Release();
            else
                PostMessage(form->Handle(), WM_CLOSE);
            waitIn(kind, [&] {
                EXPECT_EQ(closes, 0);
                // A form freed under the wait is not asked anything more.
                ASSERT_FALSE(watch.freed);
                // Only a WM_CLOSE that arrived during the wait is left pending; a release is not a
                // pending close.
                EXPECT_EQ(form->ClosePending(), !release);
            });
            EXPECT_FALSE(Application->Waiting());
            EXPECT_FALSE(watch.freed) << "not before the message loop runs";
            EXPECT_TRUE(PumpUntil([&] { return watch.freed; }));
            EXPECT_EQ(closes, release ? 0 : 1);
            if (!watch.freed)
                delete form;
        }
}

TEST(FormTest, CaptionClientSizeAndCentredPosition)
{
    TForm form(nullptr);
    form.SetCaption("Brightmill");
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    form.SetPosition(poScreenCenter);
    form.SetFormStyle(fsStayOnTop);
    form.SetBorderStyle(bsDialog);
    form.Show();
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(form.ClientWidth(), 200);
    // The form is centred in the work area using its outer width. For example, a work area 1920
    // wide at left 0 and a form 216 wide gives Left = (1920 − 216) / 2 = 852.
    EXPECT_EQ(form.Left(), work.left + (work.Width() - form.Width()) / 2);
    EXPECT_EQ(Screen->ActiveForm(), &form);
    form.Hide();
    EXPECT_FALSE(form.Showing());
}

TEST(FormTest, FirstFormMadeByTheApplicationIsTheMainForm)
{
    bool created = false;
    TForm* first = nullptr;
    Application->CreateForm(first);
    EXPECT_EQ(Application->MainForm(), first);
    TForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), first);
    // Every form made by CreateForm is owned by the application, but only the first becomes the
    // main form.
    EXPECT_EQ(second->Owner(), Application);
    second->OnCreate = [&](TObject*) { created = true; };
    // DoCreate raises OnCreate, which is assigned only after the form was made.
    second->DoCreate();
    EXPECT_TRUE(created);
    delete second;
}

TEST(ApplicationTest, EndedWithoutItsLoopTheApplicationLeavesLaterLoopsRunning)
{
    // Terminate is called while no application loop is running.
    Application->Terminate();
    EXPECT_TRUE(Application->Terminated());
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    // A plain Qt loop still runs and returns its own exit code.
    EXPECT_EQ(loop.exec(), 7);
    // Started again, its modal forms run their loops.
    Application->ResetTermination();
    EXPECT_FALSE(Application->Terminated());
    TForm form(nullptr);
    QTimer::singleShot(0, &loop, [&form] { form.SetModalResult(mrOk); });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(TimerTest, FiresWhileEnabled)
{
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.Tag = 2;
    int ticks = 0;
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(static_cast<TTimer*>(sender)->Tag, 2);
        ++ticks;
    };
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    const std::uint32_t start = GetTickCount();
    // The condition is never true, so the pump runs for its full timeout. The elapsed-time check
    // proves it did not return early, and the tick count must not change during that time.
    PumpUntil([] { return false; }, 30);
    EXPECT_GE(GetTickCount() - start, 25u);
    EXPECT_EQ(ticks, stopped);
}

namespace {

class CountingThread : public TThread {
public:
    std::atomic<int> loops{0};
    bool synchronizedOnUi = false;

protected:
    void Execute() override
    {
        // Records whether the synchronized call runs on the application's thread.
        Synchronize([this] { synchronizedOnUi = QThread::currentThread() == QCoreApplication::instance()->thread(); });
        while (!Terminated()) {
            ++loops;
            Sleep(1);
        }
        // WaitFor returns this value.
        ReturnValue = 5;
    }
};

} // namespace

TEST(ThreadTest, ExecuteSynchronizeTerminateWaitFor)
{
    CountingThread t;
    bool terminatedEvent = false;
    t.OnTerminate = [&](TObject*) { terminatedEvent = true; };
    t.Start();
    // The loop count rises only after Synchronize has returned, and that needs the main thread to
    // be handling messages.
    ASSERT_TRUE(PumpUntil([&] { return t.loops >= 3; })); // Synchronize needs the messages handled
    t.Terminate();
    EXPECT_EQ(t.WaitFor(), 5); // serves the Synchronize calls meanwhile
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(t.synchronizedOnUi);
    EXPECT_TRUE(terminatedEvent);
}

TEST(ThreadTest, FreeOnTerminateFreesTheThread)
{
    struct Short : TThread {
        std::atomic<bool>* gone;
        explicit Short(std::atomic<bool>* g) : gone(g) {}
        // The test never deletes the thread; the flag is set only when the layer frees it after
        // Execute ends.
        ~Short() override { *gone = true; }
        void Execute() override {}
    };
    std::atomic<bool> gone{false};
    auto* t = new Short(&gone);
    t->FreeOnTerminate = true;
    t->Start();
    EXPECT_TRUE(PumpUntil([&] { return gone.load(); }));
}

TEST(ThreadTest, EventsAndRecursiveLock)
{
    // The first flag makes the event stay set after a wait succeeds, and the second makes it start
    // set; the checks below bear out both meanings.
    TEvent manual(true, false);
    EXPECT_EQ(manual.WaitFor(1), wrTimeout);
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), wrSignaled); // stays set
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrTimeout);

    TEvent automatic(false, true);
    EXPECT_EQ(automatic.WaitFor(0), wrSignaled);
    EXPECT_EQ(automatic.WaitFor(0), wrTimeout); // reset itself

    TCriticalSection lock;
    lock.Enter();
    lock.Enter(); // the same thread again
    std::atomic<bool> other{true};
    // The flag starts as true, so reading false proves that TryEnter ran on the other thread and
    // failed while this thread held the lock.
    std::thread([&] { other = lock.TryEnter(); }).join();
    EXPECT_FALSE(other);
    // Two Leave calls match the two Enter calls.
    lock.Leave();
    lock.Leave();
}

TEST(FormTest, DestroyEventAndExceptionDisplay)
{
    bool destroyed = false;
    auto* form = new TForm(nullptr);
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    delete form;
    EXPECT_TRUE(destroyed);

    std::string shown;
    Application->OnException = [&](TObject*, const std::exception& e) { shown = e.what(); };
    try {
        throw std::runtime_error("Image not open");
    } catch (...) {
        // Called inside the catch, it hands the exception currently being handled to OnException.
        Application->HandleException(nullptr);
    }
    Application->OnException = nullptr;
    EXPECT_EQ(shown, "Image not open");
}

TEST(FormTest, WindowStateFollowsTheWindow)
{
    TForm form(nullptr);
    // A state set before the form is shown is kept and reported.
    form.SetWindowState(wsMaximized); // kept until shown
    EXPECT_EQ(form.WindowState(), wsMaximized);
    form.Show();
    form.SetWindowState(wsMinimized);
    EXPECT_EQ(form.WindowState(), wsMinimized);
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.WindowState(), wsNormal);
}

TEST(FormTest, BorderlessFormsHaveNoFrame)
{
    TForm form(nullptr); // the default border icons ask for buttons a borderless window cannot show
    // bsNone sets the frameless hint on the widget, and a sizeable border clears it again.
    form.SetBorderStyle(bsNone);
    EXPECT_TRUE(form.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    form.SetBorderStyle(bsSizeable);
    EXPECT_FALSE(form.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
}
