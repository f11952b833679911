/*
 * Checks that an exception thrown by program code that the message loop calls reaches
 * Application->OnException once, with the expected sender, and that later events still arrive. A
 * table of entries covers mouse and paint handlers, posted messages, messages sent from another
 * thread, the OnMessage hook, a timer and Synchronize. Each entry installs a handler that throws
 * only on its first call, triggers it twice, and pumps until both calls have run. ExceptionLog
 * records what OnException receives for as long as it exists. Two further tests check that a modal
 * loop runs on after a failed handler, and that a throwing OnException does not end the loop.
 */
#include "ExampleControl.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Threads.h"
#include "tests/platform/vcl/MessagePumpHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vcltest;

namespace {

// A left click: press and release.
void Click(TWinControl* control)
{
    // Both events hit client point (3, 3). The press reports the left button held, and the release
    // reports no buttons held.
    const QPointF local(3, 3);
    const QPointF global = WidgetOf(control)->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(control), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(control), &release);
}

// Records what reaches OnException while it lives.
struct ExceptionLog {
    std::vector<std::string> messages;
    std::vector<TObject*> senders;
    ExceptionLog()
    {
        // Application->OnException is global, so the destructor clears it again; later tests are
        // then not recorded into a log that no longer exists.
        Application->OnException = [this](TObject* sender, const std::exception& e) {
            messages.emplace_back(e.what());
            senders.push_back(sender);
        };
    }
    ~ExceptionLog() { Application->OnException = nullptr; }
};

// An entry of the message loop into the program's code: it routes the handler there,
// triggers it twice and waits until both have run. Answers the object made for it, the
// sender expected for the exception (null: the application is).
using Entry =
    std::function<std::unique_ptr<TObject>(const std::function<void()>& handler, const std::function<bool()>& bothRan)>;

struct EntryCase {
    const char* name;
    Entry entry;
};

const EntryCase kEntries[] = {
    {"mouse handler",
     [](const auto& handler, const auto&) -> std::unique_ptr<TObject> {
         auto swatch = std::make_unique<TColorSwatch>(nullptr);
         swatch->OnMouseDown = [handler](TObject*, TMouseButton, TShiftState, int, int) { handler(); };
         // sendEvent delivers each click synchronously, so both calls have run by the time it
         // returns and bothRan is not needed.
         Click(swatch.get());
         Click(swatch.get());
         return swatch;
     }},
    {"paint handler",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         auto form = std::make_unique<TForm>(nullptr);
         form->SetBounds(0, 0, 60, 40);
         form->Show();
         form->OnPaint = [handler](TObject*) { handler(); };
         // Each round invalidates the form and grabs the widget, which renders it and so raises
         // OnPaint. The pump then covers any paint that is still queued.
         for (int i = 0; i < 2; ++i) {
             form->Invalidate();
             WidgetOf(form.get())->grab();
         }
         PumpUntil(bothRan);
         return form;
     }},
    {"posted message",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         HWND window = AllocateHWnd([handler](TMessage& m) {
             if (m.Msg == WM_USER)
                 handler();
         });
         PostMessage(window, WM_USER);
         PostMessage(window, WM_USER);
         PumpUntil(bothRan);
         DeallocateHWnd(window);
         return nullptr;
     }},
    {"message sent from another thread",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         HWND window = AllocateHWnd([handler](TMessage& m) {
             if (m.Msg == WM_USER)
                 handler();
         });
         // The sends come from a second thread, so they are served only while the main thread
         // pumps. The join waits until both handler calls have run.
         std::thread sender([window] {
             SendMessage(window, WM_USER);
             SendMessage(window, WM_USER);
         });
         PumpUntil(bothRan);
         sender.join();
         DeallocateHWnd(window);
         return nullptr;
     }},
    {"application message hook",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         HWND window = AllocateHWnd([](TMessage&) {});
         // The window's own procedure does nothing, so the handler runs only through the hook. The
         // hook is removed before the window is freed.
         Application->OnMessage = [handler](TMsg&, bool&) { handler(); };
         PostMessage(window, WM_USER);
         PostMessage(window, WM_USER);
         PumpUntil(bothRan);
         Application->OnMessage = nullptr;
         DeallocateHWnd(window);
         return nullptr;
     }},
    {"timer",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         auto timer = std::make_unique<TTimer>(nullptr);
         // With a 1 ms interval the timer keeps firing, so it is disabled once both calls have
         // run.
         timer->SetInterval(1);
         timer->OnTimer = [handler](TObject*) { handler(); };
         PumpUntil(bothRan);
         timer->SetEnabled(false);
         return timer;
     }},
    {"synchronized call",
     [](const auto& handler, const auto& bothRan) -> std::unique_ptr<TObject> {
         std::thread worker([handler] {
             // Each call runs the handler on the main thread while PumpUntil is pumping there. The
             // expected sender is the application, because this entry returns no object.
             TThread::Synchronize(nullptr, handler);
             TThread::Synchronize(nullptr, handler);
         });
         PumpUntil(bothRan);
         worker.join();
         return nullptr;
     }},
};

} // namespace

TEST(EventLoopExceptionTest, HandlerExceptionIsShownAndTheNextEventStillArrives)
{
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.name);
        ExceptionLog log;
        int calls = 0;
        // Only the first call throws, and its message names the case, so a log entry can be traced
        // to the case that produced it.
        const auto handler = [&calls, name = std::string(c.name)] {
            if (++calls == 1)
                throw std::runtime_error("failed in " + name);
        };
        const std::unique_ptr<TObject> made = c.entry(handler, [&calls] { return calls >= 2; });
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(log.messages, std::vector<std::string>{"failed in " + std::string(c.name)});
        // An entry that made an object expects that object as the sender; otherwise the
        // application is expected.
        const TObject* expectedSender = made ? made.get() : Application;
        EXPECT_EQ(log.senders, std::vector<TObject*>(log.messages.size(), const_cast<TObject*>(expectedSender)));
    }
}

TEST(EventLoopExceptionTest, ModalLoopRunsOnAfterAHandlerFailed)
{
    ExceptionLog log;
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    timer->SetInterval(5);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // The first tick throws; the second sets ModalResult, which ends ShowModal. This is why
        // exactly two ticks are expected.
        if (++ticks == 1)
            throw std::runtime_error("first tick");
        form.SetModalResult(mrOk);
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(log.messages, std::vector<std::string>{"first tick"});
}

TEST(EventLoopExceptionTest, FailingExceptionHandlerDoesNotEndTheLoop)
{
    // The exception handler itself throws, and the loop has to survive that too. The handler is
    // cleared afterwards because it is global.
    Application->OnException = [](TObject*, const std::exception&) { throw std::logic_error("handler failed"); };
    int delivered = 0;
    HWND window = AllocateHWnd([&](TMessage&) {
        if (++delivered == 1)
            throw std::runtime_error("first");
    });
    PostMessage(window, WM_USER);
    PostMessage(window, WM_USER);
    EXPECT_TRUE(PumpUntil([&] { return delivered == 2; }));
    Application->OnException = nullptr;
    DeallocateHWnd(window);
}
