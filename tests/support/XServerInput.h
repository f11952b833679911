#pragma once
// Input given through the real X server a test runs on (RunOnXServer), as a person gives it:
// the server's own pointer clicking, through its test extension, and the window manager's
// close request. Each waits until the server has taken it; the program handles it with its
// next messages, like any input that comes while it is busy.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace testsupport {

inline xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Returns once the X server has handled every request sent before.
inline void SyncWithX(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The pointer moved to the screen point, pressed and let go.
inline void ClickOnX(const TPoint& at)
{
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(at.x),
                        static_cast<std::int16_t>(at.y), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    SyncWithX(connection);
}

// A click in the middle of the control.
inline void ClickOnX(TControl* control)
{
    ClickOnX(control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2)));
}

inline xcb_atom_t XAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// The close a window manager asks for when the user closes the window with its frame:
// WM_DELETE_WINDOW sent to the form's window.
inline void CloseOnX(TCustomForm& form)
{
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(WidgetOf(&form)->winId());
    event.type = XAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = XAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    SyncWithX(connection);
}

// A mark put on a form's window through the X server after some input: the server hands back
// what it is given in order, so once the program has handled the mark it has handled that input
// too, whatever came of it (a window under a modal dialog takes none, and nothing else tells
// that it arrived).
class XMark : public QAbstractNativeEventFilter {
public:
    explicit XMark(TCustomForm& form)
        : connection_(XConnection()), window_(static_cast<xcb_window_t>(WidgetOf(&form)->winId())),
          atom_(connection_ ? XAtom(connection_, "REELFORM_TEST_MARK") : XCB_ATOM_NONE)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XMark() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    XMark(const XMark&) = delete;
    XMark& operator=(const XMark&) = delete;

    // Puts the mark on the window: a property of its own, whose change comes back.
    void Put()
    {
        handled_ = false;
        if (!connection_)
            return;
        const std::uint32_t value = 1;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom_, XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(connection_);
    }
    // The program has handled the mark put last.
    bool Handled() const { return handled_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t"))
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            handled_ = handled_ || (change->window == window_ && change->atom == atom_);
        }
        return false;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_atom_t atom_;
    bool handled_ = false;
};

} // namespace testsupport
