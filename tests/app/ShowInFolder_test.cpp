// "Show in folder" asks the desktop's file manager over D-Bus: here a file manager of the
// test's own on a private session bus.
#include "app/ShowInFolder.h"
#include "tests/support/TempDir.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Answers org.freedesktop.FileManager1.ShowItems and keeps what it was asked to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
            message.member() != QStringLiteral("ShowItems"))
            return false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!message.arguments().isEmpty())
                items_ = message.arguments().front().toStringList();
        }
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    QStringList items()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return items_;
    }

private:
    std::mutex mutex_;
    QStringList items_;
};

} // namespace

TEST(ShowInFolder, AsksTheFileManagerToShowTheFileSelected)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The program's own connection is the session bus: this private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    // The file manager answers on a thread of its own while the program waits for it.
    QThread managerThread;
    managerThread.start();
    FakeFileManager manager;
    manager.moveToThread(&managerThread);
    QDBusConnection managerBus = QDBusConnection::connectToBus(address, QStringLiteral("file-manager"));
    ASSERT_TRUE(managerBus.isConnected());
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(managerBus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));

    testsupport::TempDir dir;
    const std::string file = dir.write("out put & more.flv", "FLV");
    EXPECT_TRUE(ShowFileInFolder(file));
    EXPECT_EQ(manager.items(), QStringList{QUrl::fromLocalFile(QString::fromStdString(file)).toString()});

    managerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    managerThread.quit();
    managerThread.wait();
    bus.terminate();
    bus.waitForFinished(5000);
}
