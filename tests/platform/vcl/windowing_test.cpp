/*
 * Exercises the Win32-style windowing layer over Qt widgets: file drops delivered to
 * Application->OnMessage, visibility and placement, window device contexts, font handles and
 * cursor clipping. Each test makes its own form or TColorSwatch and drives it by sending Qt events
 * straight to its widget.
 */
#include "ExampleControl.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Clears Application->OnMessage when a test ends, so the global handler never calls a lambda whose
// captured locals are gone.
struct HookGuard {
    ~HookGuard() { Application->OnMessage = nullptr; }
};

} // namespace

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
        // An all-ones index with no buffer asks for the count of dropped names. A real index with
        // no buffer gives that name's length without the terminator.
        const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            const UINT len = DragQueryFileA(drop, i, nullptr, 0);
            // len + 1 bytes leave room for the terminator; the string is then cut back to len.
            std::string name(len + 1, '\0');
            EXPECT_EQ(DragQueryFileA(drop, i, name.data(), len + 1), len);
            name.resize(len);
            dropped.push_back(name);
        }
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
    // A 4-byte buffer holds 3 characters and the terminator. Asking for index 1 of a one-name drop
    // gives 0.
    EXPECT_STREQ(small, "/a/");
    EXPECT_EQ(DragQueryFile(d, 1, small, sizeof small), 0u);
    DragFinish(d);
}

TEST(WindowingTest, VisibilityPlacementAndWindowCanvas)
{
    TForm form(nullptr);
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
    // The DC keeps what was drawn after ReleaseDC. BeginPaint returns the same DC, with the client
    // rectangle to paint.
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
    // Every field survives deleting the handle, so the TFont holds its own description.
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
    // The clip covers client points 10 through 29 on each axis, in screen coordinates.
    const TRect clip = Bounds(origin.x + 10, origin.y + 10, 20, 20);
    ClipCursor(&clip);
    QWidget* w = WidgetOf(&swatch);
    auto move = [&](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // 80,5 is clamped into the clip, x to 29 and y to 10, and GetCursorPos reports the same
    // clamped point.
    move(80, 5);
    EXPECT_EQ(at, Point(29, 10));
    TPoint p;
    GetCursorPos(&p);
    EXPECT_EQ(swatch.ScreenToClient(p), Point(29, 10));
    ClipCursor(nullptr);
    // With the clip removed, the point is reported as sent.
    move(80, 5);
    EXPECT_EQ(at, Point(80, 5));
}
