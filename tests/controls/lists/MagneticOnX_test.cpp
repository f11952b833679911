// Magnetic forms moved by a real window manager (openbox on Xvfb): a drag on the native
// frame and a move the window manager makes on request both end snapped, and nothing
// snaps while the user still holds a pointer button down. The outer test runs this
// program again under xvfb-run with the disabled inner test switched on.
#include "controls/lists/Magnetic.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Windowing.h"
#include "tests/support/EventPump.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XServerRun.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::Xdotool;

namespace {

// Longer than the pause after which a move of the window manager counts as ended.
constexpr int kSettled = 600;

TRect OnScreen(TCustomForm& form)
{
    TRect r;
    GetWindowRect(form.Handle(), &r);
    return r;
}

QString Number(int n) { return QString::number(n); }

// A shown form, framed by the window manager, with its magnetic on the manager.
struct FramedForm {
    FramedForm(TKZMMagneticManager& manager, const TRect& r)
    {
        form.SetBounds(r.left, r.top, r.Width(), r.Height());
        form.Show();
        magnetic = new TKZMMagnetic(&form);
        magnetic->SetMagneticManager(&manager);
    }
    // Framed: the window manager's frame surrounds the client area.
    bool Framed() { return OnScreen(form).top < form.Top(); }
    TForm form{nullptr};
    TKZMMagnetic* magnetic = nullptr;
};

} // namespace

TEST(MagneticOnX, MovesTheWindowManagerMakesEndSnapped)
{
    if (const QString missing = testsupport::MissingWindowManagerTools(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    testsupport::RunOnXServer(QStringLiteral("MagneticOnX.DISABLED_OnARealWindowManager"), 120000);
}

// Run by the test above, on the X server.
TEST(MagneticOnX, DISABLED_OnARealWindowManager)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    testsupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Running());
    TKZMMagneticManager manager(nullptr);
    FramedForm a(manager, Bounds(100, 150, 300, 300));
    FramedForm b(manager, Bounds(600, 400, 200, 150));
    ASSERT_TRUE(PumpUntil([&] { return a.Framed() && b.Framed(); }, 10000));
    PumpFor(kSettled);
    const TRect home = OnScreen(a.form);
    const TRect start = OnScreen(b.form);

    // A drag on b's title bar that ends 10 px right of a, its top 8 px lower than a's.
    const int grabX = (start.left + start.right) / 2;
    const int grabY = (start.top + b.form.Top()) / 2;
    const int dx = home.right + 10 - start.left;
    const int dy = home.top + 8 - start.top;
    ASSERT_TRUE(Xdotool({"mousemove", Number(grabX), Number(grabY), "mousedown", "1"}));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(Xdotool({"mousemove", Number(grabX + dx * step / 4), Number(grabY + dy * step / 4)}));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    const TRect against = Bounds(home.right, home.top, start.Width(), start.Height());
    EXPECT_TRUE(PumpUntil([&] { return OnScreen(b.form) == against; }, 5000))
        << "the dragged frame ends against a's right edge, tops aligned; it is at " << OnScreen(b.form).left << ","
        << OnScreen(b.form).top;
    EXPECT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
    EXPECT_EQ(OnScreen(a.form), home);

    // Moved by the window manager on request (as a pager does) to a few pixels short of
    // the screen's bottom right corner while the user holds a pointer button down (as
    // while dragging a frame), it stays there until the button is let go, and then ends
    // in the corner.
    const TRect work = Screen->Monitors(0)->WorkareaRect();
    ASSERT_TRUE(Xdotool({"mousemove", "5", "5", "mousedown", "1"}));
    const int clientX = work.right - 9 - against.Width() + (b.form.Left() - against.left);
    const int clientY = work.bottom - 9 - against.Height() + (b.form.Top() - against.top);
    ASSERT_TRUE(
        Xdotool({"windowmove", Number(static_cast<int>(b.form.Widget()->winId())), Number(clientX), Number(clientY)}));
    ASSERT_TRUE(PumpUntil([&] { return OnScreen(b.form) != against; }, 5000));
    PumpFor(kSettled);
    const TRect landed = OnScreen(b.form);
    EXPECT_TRUE(landed.right < work.right && landed.right > work.right - 15 && landed.bottom < work.bottom &&
                landed.bottom > work.bottom - 15)
        << "the window manager put it at " << landed.left << "," << landed.top << ", to " << landed.right << ","
        << landed.bottom;
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(PumpUntil(
        [&] {
            const TRect r = OnScreen(b.form);
            return r.right == work.right && r.bottom == work.bottom;
        },
        5000))
        << "it is at " << OnScreen(b.form).left << "," << OnScreen(b.form).top;
    EXPECT_FALSE(manager.Stuck(b.magnetic, a.magnetic));
}
