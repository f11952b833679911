#pragma once
// A left-button mouse event delivered to a control's window as the window system delivers it:
// a press and a move carry the held left button (a move between press and release drags), a
// release lets it go.
#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

inline void SendMouse(TWinControl* control, QEvent::Type type, int x, int y)
{
    QWidget* w = WidgetOf(control);
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace testsupport
