#include "foundation/SystemUtils.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace KZMUTILS {

bool ShutdownWindows(bool reboot, bool force)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"),
        reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff"));
    // The argument is "interactive": whether the user may be asked to authorise.
    request << !force;
    return bus.call(request).type() == QDBusMessage::ReplyMessage;
}

} // namespace KZMUTILS
