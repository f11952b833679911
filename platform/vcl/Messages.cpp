/*
 * Maps window handles to message receivers in a registry guarded by a mutex. Handles come from a
 * counter and are never reused. A posted message is stamped with the message clock and wrapped in
 * a Qt event addressed to a single dispatcher object on the user-interface thread. That object
 * runs the queued-message hook and then delivers the message through the registry. A sent message
 * is delivered at once on that thread, or the caller blocks until the dispatcher has handled it.
 * AllocateHWnd owns function receivers, and DeallocateHWnd delays freeing one until it is no
 * longer running its own method.
 */
#include "platform/vcl/Messages.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/QtInterop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <map>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex registryMutex;
std::unordered_map<std::uintptr_t, TMessageReceiver*> receivers;
// The first handle is 0x10; each registration takes the next value, so no handle is null and no
// handle is reused.
std::uintptr_t nextHandle = 0x10;
std::function<bool(TMsg&)>& QueueHook()
{
    static std::function<bool(TMsg&)> hook;
    return hook;
}

std::mutex namesMutex;
std::map<std::string, UINT> registeredNames;
// Names get identifiers from 0xC000 through 0xFFFF, which is 16384 names in all.
UINT nextRegistered = 0xC000;

std::uintptr_t Key(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

const QElapsedTimer& Clock()
{
    // The clock starts at its first use, and every time stamp counts milliseconds from that
    // moment.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

std::mutex clockMutex;
std::function<DWORD()> messageClock;
// Atomic, so GetMessageTime can read it without taking a lock.
std::atomic<DWORD> currentMessageTime{0};

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
public:
    explicit PostedMessageEvent(const TMsg& msg) : QEvent(kPostedMessage), msg_(msg) {}
    TMsg msg_;
};

// Runs code of the message loop for a window; an exception that leaves it is handled
// for the window's object, when it is one and still there.
template <class Code>
void CallForWindow(HWND handle, Code&& code)
{
    // The sender is looked up only after the code has thrown. A window that its own message freed
    // is then not found, and a null sender is passed.
    CallFromEventLoop([handle] { return dynamic_cast<TObject*>(ReceiverOf(handle)); }, code);
}

void DispatchPosted(TMsg msg)
{
    if (RunQueuedMessageHook(msg))
        return;
    // A quit message has no window; its wParam becomes the exit code. Because this test comes
    // after the hook, the hook sees quit messages too.
    if (msg.message == WM_QUIT && !msg.hwnd) {
        QCoreApplication::exit(static_cast<int>(msg.wParam));
        return;
    }
    TMessage m{msg.message, msg.wParam, msg.lParam, 0};
    DeliverMessage(msg.hwnd, m);
}

// Lives on the user-interface thread and delivers posted messages there.
class QueueDispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedMessage)
            return QObject::event(e);
        const TMsg msg = static_cast<PostedMessageEvent*>(e)->msg_;
        CallForWindow(msg.hwnd, [&] { DispatchPosted(msg); });
        return true;
    }
};

QueueDispatcher* Dispatcher()
{
    static QueueDispatcher* dispatcher = [] {
        auto* d = new QueueDispatcher;
        if (QCoreApplication::instance())
            d->moveToThread(QCoreApplication::instance()->thread());
        return d;
    }();
    return dispatcher;
}

class FunctionReceiver : public TMessageReceiver {
public:
    explicit FunctionReceiver(std::function<void(TMessage&)> method) : method_(std::move(method)) {}
    void ReceiveMessage(TMessage& message) override
    {
        if (!method_)
            return;
        struct Running {
            std::atomic<int>& count;
            explicit Running(std::atomic<int>& c) : count(c) { ++count; }
            // Running() is true while method_ is on the stack, including nested calls;
            // DeallocateHWnd depends on this.
            ~Running() { --count; } // also when the method throws
        } running(running_);
        method_(message);
    }
    bool Running() const { return running_ > 0; }

private:
    std::function<void(TMessage&)> method_;
    std::atomic<int> running_{0};
};

std::mutex allocatedMutex;
std::unordered_map<std::uintptr_t, std::unique_ptr<FunctionReceiver>> allocated;

} // namespace

bool OnUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

HWND RegisterWindowHandle(TMessageReceiver* receiver)
{
    std::lock_guard lock(registryMutex);
    const std::uintptr_t id = nextHandle++;
    receivers[id] = receiver;
    return reinterpret_cast<HWND>(id);
}

void UnregisterWindowHandle(HWND handle)
{
    std::lock_guard lock(registryMutex);
    receivers.erase(Key(handle));
}

bool IsWindow(HWND handle)
{
    std::lock_guard lock(registryMutex);
    return receivers.count(Key(handle)) != 0;
}

TMessageReceiver* ReceiverOf(HWND handle)
{
    std::lock_guard lock(registryMutex);
    auto it = receivers.find(Key(handle));
    return it == receivers.end() ? nullptr : it->second;
}

UINT RegisterWindowMessage(const std::string& name)
{
    if (name.empty())
        return 0;
    std::string key = name;
    // Lower-casing means "Refresh" and "REFRESH" receive the same identifier.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(namesMutex);
    auto it = registeredNames.find(key);
    if (it != registeredNames.end())
        return it->second;
    // Once 0xFFFF has been given out, new names get 0 while names already registered are still
    // found.
    if (nextRegistered > 0xFFFF)
        return 0;
    return registeredNames[key] = nextRegistered++;
}

void SetQueuedMessageHook(std::function<bool(TMsg&)> hook) { QueueHook() = std::move(hook); }

bool RunQueuedMessageHook(TMsg& msg)
{
    // The time is recorded before the hook runs, so the hook and the handler both read the time of
    // this message.
    currentMessageTime = msg.time;
    auto& hook = QueueHook();
    return hook && hook(msg);
}

DWORD QueueTime()
{
    std::lock_guard lock(clockMutex);
    return messageClock ? messageClock() : static_cast<DWORD>(Clock().elapsed());
}

void SetMessageClock(std::function<DWORD()> clock)
{
    std::lock_guard lock(clockMutex);
    messageClock = std::move(clock);
}

DWORD GetMessageTime() { return currentMessageTime; }

bool DeliverMessage(HWND handle, TMessage& message)
{
    TMessageReceiver* receiver = nullptr;
    {
        std::lock_guard lock(registryMutex);
        auto it = receivers.find(Key(handle));
        // A dead handle delivers nothing and returns false.
        if (it == receivers.end())
            return false;
        receiver = it->second;
    }
    // The receiver is called outside the lock, so its handler may register or unregister handles
    // without deadlock.
    receiver->ReceiveMessage(message);
    return true;
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(handle) || !QCoreApplication::instance())
        return false;
    // The message is stamped when it is posted, not when it is handled.
    TMsg m{handle, msg, wParam, lParam, QueueTime(), {}};
    QCoreApplication::postEvent(Dispatcher(), new PostedMessageEvent(m));
    return true;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    // Without a running loop there is no other thread to wait for, so the message is delivered
    // directly.
    if (OnUiThread() || !QCoreApplication::instance()) {
        DeliverMessage(handle, m);
        return m.Result;
    }
    QMetaObject::invokeMethod(
        Dispatcher(), [&] { CallForWindow(handle, [&] { DeliverMessage(handle, m); }); }, Qt::BlockingQueuedConnection);
    return m.Result;
}

HWND AllocateHWnd(std::function<void(TMessage&)> method)
{
    auto receiver = std::make_unique<FunctionReceiver>(std::move(method));
    HWND handle = RegisterWindowHandle(receiver.get());
    std::lock_guard lock(allocatedMutex);
    allocated[Key(handle)] = std::move(receiver);
    return handle;
}

void DeallocateHWnd(HWND handle)
{
    // The handle is unregistered first, so no message can reach the receiver while it is being
    // freed.
    UnregisterWindowHandle(handle);
    std::unique_ptr<FunctionReceiver> gone;
    {
        std::lock_guard lock(allocatedMutex);
        auto it = allocated.find(Key(handle));
        if (it == allocated.end())
            return;
        gone = std::move(it->second);
        allocated.erase(it);
    }
    // If the receiver is not running, gone frees it when the function returns.
    if (!gone->Running())
        return;
    // The window is ending itself from inside its own method: free it afterwards.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            Dispatcher(), [r = gone.release()] { delete r; }, Qt::QueuedConnection);
}

void PostQuitMessage(int exitCode)
{
    if (!QCoreApplication::instance())
        return;
    TMsg m{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, QueueTime(), {}};
    QCoreApplication::postEvent(Dispatcher(), new PostedMessageEvent(m));
}
