#include "foundation/SystemUtils.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>

namespace KZMUTILS {

namespace {

// The system bus, found the way D-Bus clients find it: the environment names it,
// else its well-known socket.
QString systemBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                             : QString::fromLocal8Bit(address);
}

bool askSessionManager(const QDBusConnection& bus, bool reboot, bool force)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"),
        reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff"));
    // The argument is "interactive": whether the user may be asked to authorise.
    request << !force;
    return bus.call(request).type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool ShutdownWindows(bool reboot, bool force)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("reelform-shutdown-%1").arg(serial++);
    bool accepted = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), name);
        accepted = bus.isConnected() && askSessionManager(bus, reboot, force);
    }
    QDBusConnection::disconnectFromBus(name);
    return accepted;
}

} // namespace KZMUTILS
