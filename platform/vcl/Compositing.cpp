/*
 * Tells whether windows are composited. The Wayland and offscreen platforms always count as
 * composited. X11 counts only when some client owns the compositing manager selection, and any
 * other platform never counts.
 */
#include "platform/vcl/Windowing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// An X11 compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool X11CompositorRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Only screen 0 is checked.
    const std::string name = "_NET_WM_CM_S0";
    // xcb replies are malloc'd, hence std::free. only_if_exists is 1, so an atom that nobody has
    // interned comes back as XCB_ATOM_NONE, which means no compositor is running.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool CompositingActive()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("offscreen"))
        return true;
    return platform == QLatin1String("xcb") && X11CompositorRunning();
}
