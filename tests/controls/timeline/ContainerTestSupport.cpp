/*
 * Builds a test rig that puts a line container under a time ruler and a small site. When asked, it
 * routes the container's parameter and colour queries through a queries object that reads the
 * ruler and the site. Mouse input goes in two ways: as window messages sent straight to the
 * container through Perform, or as Qt mouse events sent to the container's widget. Shot paints the
 * container into a bitmap of its own size so tests can read pixels.
 */
#include "ContainerTestSupport.h"

#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace timeline_test {

// The container is created in the initializer list, so it exists before the constructor body reads
// its parameters and sizes it. The ruler spans positions up to 10000 and shows 0..800.
Rig::Rig(int height, bool withQueries) : container(std::make_unique<TKZMLineContainer3>(nullptr))
{
    ruler.SetBounds(0, 0, 800, 30);
    ruler.SetMaxPos(10000);
    ruler.SetViewRange(0, 800);
    // The width of 881 is the 81-pixel head column plus the ruler's 800 pixels.
    container->SetBounds(0, 30, 881, height);
    container->SetColor(clWhite);
    site.Container = container.get();
    queries.Scale = &ruler;
    queries.Site = &site;
    queries.Param = &container->Param();
    if (withQueries) {
        // Both lambdas capture this, so the container's queries are answered by this Rig's queries
        // object and stay tied to this Rig's address.
        container->Param().OnGetParametr = [this](TKZMTLIntParam3 k, double v) {
            return queries.GetParentParametr(k, v);
        };
        container->Param().OnGetColor = [this](TKZMTLIntColorParam3 k, int i) { return queries.GetParentColor(k, i); };
    }
}

// Resets the container explicitly in the destructor body, so it is destroyed before any member of
// the Rig.
Rig::~Rig() { container.reset(); }

void Rig::press(int x, int y, TMouseButton button)
{
    // Any button other than mbRight is sent as a left press, with the matching key-state flag and
    // the point packed into lParam.
    container->Perform(button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button == mbRight ? MK_RBUTTON : MK_LBUTTON,
                       MAKELPARAM(x, y));
}

void Rig::move(int x, int y) { container->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }

void Rig::release(int x, int y, TMouseButton button)
{
    // The key-state word is 0 because no button is held once it has been released.
    container->Perform(button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Rig::drag(int fromX, int fromY, int toX, int toY)
{
    press(fromX, fromY);
    // Moves one pixel toward the target on each axis before jumping there. For example, (100, 50)
    // to (300, 50) moves through (101, 50) and then to (300, 50).
    move(fromX + (toX > fromX ? 1 : toX < fromX ? -1 : 0), fromY + (toY > fromY ? 1 : toY < fromY ? -1 : 0));
    move(toX, toY);
    release(toX, toY);
}

void Rig::pointer(QEvent::Type type, int x, int y)
{
    QWidget* widget = WidgetOf(container.get());
    const QPointF local(x, y);
    // The buttons held are none on release and the left button otherwise. The button that changed
    // is none for a move and the left button for a press or release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
}

std::unique_ptr<TBitmap> Rig::shot()
{
    // The bitmap matches the container's current size, so coordinates read from it are container
    // coordinates.
    auto b = std::make_unique<TBitmap>(container->Width(), container->Height());
    container->PaintTo(b->Canvas(), 0, 0);
    return b;
}

} // namespace timeline_test
