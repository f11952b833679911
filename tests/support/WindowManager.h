#pragma once
// A window manager (openbox) on the X server a test runs on (RunOnXServer), for tests of
// what a window manager does to the program's windows: it frames them and moves them.
// The test drives it from outside as a person would, with xdotool.
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace testsupport {

// The programs the window-manager tests need ("" when both are installed).
inline QString MissingWindowManagerTools()
{
    for (const char* tool : {"openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    return {};
}

// Runs xdotool with the arguments and waits for it; true when it succeeded.
inline bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// openbox for as long as the object lives, started on this program's X server; Running
// once it frames a window mapped then (a window mapped while it still starts up may be
// left alone, so the test's windows wait for this).
class WindowManager {
public:
    WindowManager()
    {
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        running_ = process_.waitForStarted(10000) && x11 && FramesANewWindow(x11->connection());
    }
    ~WindowManager()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return running_; }

private:
    // Maps a small window (again each second) until the window manager reparents it into
    // a frame, for up to 10 seconds.
    static bool FramesANewWindow(xcb_connection_t* connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        bool framed = false;
        for (int tries = 0; !framed && tries < 200; ++tries) {
            if (tries % 20 == 0) {
                xcb_unmap_window(connection, probe);
                xcb_map_window(connection, probe);
            }
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, probe), nullptr), &std::free);
            framed = tree && tree->parent != screen->root;
        }
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
        return framed;
    }

    QProcess process_;
    bool running_ = false;
};

} // namespace testsupport
