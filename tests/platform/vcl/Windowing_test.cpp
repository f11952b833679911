/*
 * Exercises the Win32-style windowing layer over Qt widgets. It covers file drops delivered to
 * Application->OnMessage, visibility and placement, window device contexts, font handles, cursor
 * clipping, message hooks around the window procedure, a replaceable WindowProc, layered windows
 * with per-pixel alpha, compositor detection on X, and size and top-most states. Most tests make
 * their own form or TColorSwatch and drive it by sending Qt events straight to its widget. The
 * hook test shares three globals with its hook functions, and handlers that capture locals are
 * taken off before those locals go.
 */
#include "ExampleControl.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"
#include "tests/platform/vcl/MessagePumpHarness.h"
#include "tests/support/XServerRun.h"

#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace vcltest;

TEST(WindowingTest, DroppedFilesArriveAsAQueuedMessage)
{
    HookGuard guard;
    TForm form(nullptr);
    form.Show();
    DragAcceptFiles(form.Handle(), true);
    EXPECT_TRUE(WidgetOf(&form)->acceptDrops());
    std::vector<std::string> dropped;
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        if (msg.message != WM_DROPFILES)
            return;
        auto drop = reinterpret_cast<HDROP>(msg.wParam);
        // An all-ones index with no buffer asks for the number of dropped files. A real index with
        // no buffer gives that name's length without its terminator.
        const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            const UINT len = DragQueryFileA(drop, i, nullptr, 0);
            // One extra byte leaves room for the terminator the copy writes; the string is then
            // cut back to len.
            std::string name(len + 1, '\0');
            EXPECT_EQ(DragQueryFileA(drop, i, name.data(), len + 1), len);
            name.resize(len);
            dropped.push_back(name);
        }
        // DragFinish releases the drop, and handled marks the message as dealt with.
        DragFinish(drop);
        handled = true;
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/one video.mpg"), QUrl::fromLocalFile("/tmp/two.avi")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(&form), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(&form), &drop);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/one video.mpg", "/tmp/two.avi"}));

    HDROP d = MakeDrop({"/a/long/name"});
    char small[4];
    EXPECT_EQ(DragQueryFile(d, 0, small, sizeof small), 3u); // cut to the buffer
    // Four bytes hold three characters and the terminator, so the name becomes "/a/". Index 1 of a
    // one-name drop gives 0.
    EXPECT_STREQ(small, "/a/");
    EXPECT_EQ(DragQueryFile(d, 1, small, sizeof small), 0u);
    DragFinish(d);
}

TEST(WindowingTest, VisibilityPlacementAndWindowCanvas)
{
    TForm form(nullptr);
    // Taking the handle does not show the form; only Show makes it visible.
    HWND h = form.Handle();
    EXPECT_FALSE(IsWindowVisible(h));
    form.Show();
    EXPECT_TRUE(IsWindowVisible(h));
    // SWP_NOSIZE keeps the size, so the 320 by 240 form only moves to 30, 40.
    EXPECT_TRUE(SetWindowPos(h, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(form.BoundsRect(), Bounds(30, 40, 320, 240));
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(DefWindowProc(h, WM_SHOWWINDOW, 1, 0), 0);

    TColorSwatch swatch(nullptr);
    HDC dc = GetDC(swatch.Handle());
    ASSERT_NE(dc, nullptr);
    dc->Brush()->SetColor(clYellow);
    dc->FillRect(TRect(0, 0, 5, 5));
    ReleaseDC(swatch.Handle(), dc);
    // What was drawn stays readable from the DC after ReleaseDC. BeginPaint hands back the same
    // DC, with the whole client area as the rectangle to paint.
    EXPECT_EQ(dc->Pixel(2, 2), clYellow);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(swatch.Handle(), &ps), dc);
    EXPECT_EQ(ps.rcPaint, swatch.ClientRect());
    EXPECT_TRUE(EndPaint(swatch.Handle(), &ps));

    // SetCapture returns the window that held the capture before, none here.
    EXPECT_EQ(SetCapture(swatch.Handle()), nullptr);
    EXPECT_TRUE(swatch.MouseCapture());
    ReleaseCapture();
    EXPECT_FALSE(swatch.MouseCapture());
}

TEST(WindowingTest, FontObjectsCarryTheirDescription)
{
    LOGFONT lf;
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = 204;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirect(&lf);
    TFont f;
    f.SetHandle(font);
    // The TFont still reports every field after the handle is deleted, so it keeps its own
    // description taken from the handle.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(f.Name(), "DejaVu Sans");
    EXPECT_EQ(f.Height(), -14);
    EXPECT_EQ(f.Charset(), 204);
    EXPECT_TRUE(f.Style().Contains(fsBold));
    EXPECT_EQ(f.Quality(), fqNonAntialiased);
}

TEST(WindowingTest, ClippedCursorHoldsReportedPoints)
{
    TColorSwatch swatch(nullptr);
    swatch.SetBounds(0, 0, 100, 100);
    TPoint at;
    swatch.OnMouseMove = [&](TObject*, TShiftState, int x, int y) { at = {x, y}; };
    const TPoint origin = swatch.ClientOrigin();
    // The clip covers client points 10 through 29 on each axis, expressed in screen coordinates
    // from the client origin.
    const TRect clip = Bounds(origin.x + 10, origin.y + 10, 20, 20);
    ClipCursor(&clip);
    QWidget* w = WidgetOf(&swatch);
    auto move = [&](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // 80,5 lies right of and above the clip. The reported point is pulled inside, so x 80 becomes
    // 29 and y 5 becomes 10.
    move(80, 5);
    EXPECT_EQ(at, Point(29, 10));
    TPoint p;
    // The position GetCursorPos reports is clamped as well, not only the event's point.
    GetCursorPos(&p);
    EXPECT_EQ(swatch.ScreenToClient(p), Point(29, 10));
    ClipCursor(nullptr);
    move(80, 5);
    EXPECT_EQ(at, Point(80, 5));
}

namespace {

// Where the hooks write. It is null outside the hook test, so nothing is logged once that test has
// ended.
std::vector<std::string>* hookLog = nullptr;
// Kept for CallNextHookEx, which passes each call on to the next hook in the chain.
HHOOK beforeHook = nullptr;
HHOOK afterHook = nullptr;

// Runs before the window procedure. It logs WM_SIZE for windows carrying the WATCHED property,
// with the new width from the low word of lParam.
LRESULT BeforeHook(int code, WPARAM w, LPARAM l)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(l);
    if (code == HC_ACTION && hookLog && GetProp(cwp->hwnd, "WATCHED") && cwp->message == WM_SIZE)
        hookLog->push_back("before size " + std::to_string(LOWORD(cwp->lParam)));
    return CallNextHookEx(beforeHook, code, w, l);
}

// Runs after the window procedure and sees its result in lResult. Property names match without
// regard to case, so "watched" finds what was set as "Watched".
LRESULT AfterHook(int code, WPARAM w, LPARAM l)
{
    const auto* ret = reinterpret_cast<const CWPRETSTRUCT*>(l);
    if (code == HC_ACTION && hookLog && GetProp(ret->hwnd, "watched")) {
        if (ret->message == WM_SIZE)
            hookLog->push_back("after size");
        if (ret->message == WM_DESTROY)
            hookLog->push_back("after destroy");
        if (ret->message == WM_USER)
            hookLog->push_back("after user " + std::to_string(ret->lResult));
    }
    return CallNextHookEx(afterHook, code, w, l);
}

} // namespace

TEST(WindowingTest, HooksSeeWindowMessagesAroundTheProcedure)
{
    std::vector<std::string> log;
    hookLog = &log;
    beforeHook = SetWindowsHookEx(WH_CALLWNDPROC, BeforeHook, nullptr, GetCurrentThreadId());
    afterHook = SetWindowsHookEx(WH_CALLWNDPROCRET, AfterHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(beforeHook, nullptr);
    {
        TForm form(nullptr);
        int marker = 0;
        EXPECT_TRUE(SetProp(form.Handle(), "Watched", &marker));
        EXPECT_EQ(GetProp(form.Handle(), "WATCHED"), &marker);
        // SetWidth sends WM_SIZE through both hooks, logged as "before size 200" and "after size".
        form.SetWidth(200);
        form.Perform(WM_SIZE, 0, MAKELPARAM(1, 1)); // straight to the control: no hook
        // SendMessage also passes the hooks. WM_USER shows up only after the procedure, with its
        // result 0, because the before hook logs only WM_SIZE.
        EXPECT_EQ(SendMessage(form.Handle(), WM_USER), 0);
        EXPECT_EQ(log, (std::vector<std::string>{"before size 200", "after size", "after user 0"}));
        log.clear();
    }
    // The form's destruction at the end of the block sends WM_DESTROY while the property can still
    // be found, so the after hook logs it.
    EXPECT_EQ(log, std::vector<std::string>{"after destroy"});
    EXPECT_TRUE(UnhookWindowsHookEx(beforeHook));
    EXPECT_TRUE(UnhookWindowsHookEx(afterHook));
    // A hook already removed cannot be removed again.
    EXPECT_FALSE(UnhookWindowsHookEx(afterHook));
    // Cleared so no later hook call writes into log, which is about to go.
    hookLog = nullptr;
}

TEST(WindowingTest, WindowProcCanBeReplacedAndRestored)
{
    TForm form(nullptr);
    std::vector<UINT> seen;
    // The old procedure is kept to pass on the messages the replacement does not take, and to be
    // put back afterwards.
    TWndMethod previous = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        seen.push_back(m.Msg);
        if (m.Msg == WM_USER + 1) {
            m.Result = 9; // taken here
            return;
        }
        previous(m);
    };
    EXPECT_EQ(form.Perform(WM_USER + 1), 9);
    form.SetCaption("changed"); // CM_TEXTCHANGED passes through to the form
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, CM_TEXTCHANGED}));
    // Putting the old procedure back stops the recording, so the next WM_USER+1 adds nothing. It
    // also keeps the lambda from running once seen, destroyed before form, has gone.
    form.WindowProc = previous;
    form.Perform(WM_USER + 1);
    EXPECT_EQ(seen.size(), 2u);
    // RemoveProp on a name that was never set returns null.
    EXPECT_EQ(RemoveProp(form.Handle(), "none"), nullptr);
}

TEST(WindowingTest, LayeredWindowShowsItsPictureWithAlpha)
{
    TForm shadow(nullptr);
    shadow.SetBorderStyle(bsNone);
    HWND h = shadow.Handle();
    SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
    // The flags read back exactly, so the borderless form had no other extended style bits.
    EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE), WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
    // WS_EX_TRANSPARENT makes the widget let mouse events pass through.
    EXPECT_TRUE(WidgetOf(&shadow)->testAttribute(Qt::WA_TransparentForMouseEvents));

    TBitmap picture(4, 3);
    const std::uint32_t halfRed = 0x80800000; // premultiplied
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(picture.ScanLine(y) + 4 * x, &halfRed, 4);
    const TPoint at(15, 25), from(0, 0);
    const TSize size(4, 3);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    shadow.Show();
    // Moves and sizes the window to at and size, and shows the picture from its top-left corner,
    // blended with per-pixel alpha.
    ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, &at, &size, picture.Canvas(), &from, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(shadow.BoundsRect(), Bounds(15, 25, 4, 3));
    QImage shown(4, 3, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    WidgetOf(&shadow)->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor c = shown.pixelColor(1, 1);
    // Reading the pixel back gives alpha near 128 and, unpremultiplied, red near 255. The
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(c.alpha(), 128, 2);
    EXPECT_NEAR(c.red(), 255, 2);

    TForm plain(nullptr); // not layered: refused
    EXPECT_FALSE(
        UpdateLayeredWindow(plain.Handle(), nullptr, &at, &size, picture.Canvas(), &from, 0, &blend, ULW_ALPHA));
}

TEST(WindowingTest, WindowsKeepTheirAlphaOnlyWithACompositor)
{
    // The tests' platform keeps every window's alpha, as a compositing desktop does.
    EXPECT_TRUE(CompositingActive());
    // This platform always reports compositing, so the check without a compositor runs the
    // disabled test below on an X server.
    testsupport::RunOnXServer(QStringLiteral("WindowingTest.DISABLED_CompositorOnX"), 60000);
}

// Run by the test above, on a bare X server, where this program plays the compositing
// manager for a while by owning its selection.
TEST(WindowingTest, DISABLED_CompositorOnX)
{
    // The X11 native interface gives the raw xcb connection. It is null when the application does
    // not run on X.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    EXPECT_FALSE(CompositingActive()) << "no compositing manager runs";
    // Interns the compositing-manager selection atom for screen 0. xcb replies are allocated with
    // malloc, so they are released with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> selection(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 13, "_NET_WM_CM_S0"), nullptr), &std::free);
    ASSERT_TRUE(selection);
    const xcb_window_t owner = xcb_generate_id(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // A 1 by 1 input-only window is enough to own a selection.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Owning this selection is what marks a compositing manager as running; destroying the owner
    // window below gives the selection up.
    xcb_set_selection_owner(connection, owner, selection->atom, XCB_CURRENT_TIME);
    EXPECT_TRUE(CompositingActive()) << "a compositing manager owns _NET_WM_CM_S0";
    xcb_destroy_window(connection, owner);
    EXPECT_FALSE(CompositingActive()) << "the compositing manager has ended";
}

TEST(WindowingTest, MinimisingAndRestoringAreSizeMessages)
{
    TForm form(nullptr);
    std::vector<WPARAM> kinds;
    TWndMethod old = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_SIZE)
            kinds.push_back(m.WParam);
        old(m);
    };
    form.Show();
    // Showing sends size messages of its own, so they are cleared and only minimise and restore
    // remain.
    kinds.clear();
    form.SetWindowState(wsMinimized);
    form.SetWindowState(wsNormal);
    EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
    // The wrapper is removed before the scope ends, because kinds is destroyed before form and the
    // form's later messages would still reach the lambda.
    form.WindowProc = old;
}

TEST(WindowingTest, TopMostWindowsStayAbove)
{
    TForm form(nullptr);
    form.Show();
    EXPECT_TRUE(SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    // HWND_TOPMOST maps to the stay-on-top hint. Changing Qt window flags hides a widget, which is
    // why the form's visibility is checked too.
    EXPECT_TRUE(WidgetOf(&form)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(WidgetOf(&form)->isVisible());
    SetWindowPos(form.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(WidgetOf(&form)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.Hide();
}
