/*
 * Checks that ShutdownWindows sends its request to the login service on the system bus and reports
 * whether it was answered. The system bus address is redirected through DBUS_SYSTEM_BUS_ADDRESS,
 * first to a socket that does not exist and then to a private bus daemon started by the test.
 * FakeLogin, running on its own thread, registers as the login service there and records each
 * call, so the test can check the method name and argument sent for each pair of options.
 */
#include "foundation/SystemUtils.h"

#include "tests/support/TempDir.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Stands in for the session manager and notes every request it answers.
class FakeLogin : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Each call is recorded as its method name with its first argument read as a bool, then given
    // an empty reply so the caller sees it succeed.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            // Calls arrive on the service thread while the test thread reads them through calls(),
            // so both sides take the lock.
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(message.member().toStdString() + "(" +
                             (message.arguments().value(0).toBool() ? "true" : "false") + ")");
        }
        connection.send(message.createReply());
        return true;
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class ScopedSystemBus {
public:
    explicit ScopedSystemBus(const QByteArray& address) : old_(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"))
    {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    ~ScopedSystemBus()
    {
        // An empty saved value is treated as unset, so the variable is removed rather than set to
        // an empty string.
        if (old_.isEmpty())
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        else
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", old_);
    }

private:
    QByteArray old_;
};

} // namespace

TEST(SystemUtils, ShutdownFailsWithoutASystemBus)
{
    testsupport::TempDir dir;
    // No socket exists at this path, so both calls fail to reach any bus.
    ScopedSystemBus bus(("unix:path=" + dir.file("no-bus")).c_str());
    EXPECT_FALSE(KZMUTILS::ShutdownWindows(false, false));
    EXPECT_FALSE(KZMUTILS::ShutdownWindows(true, true));
}

// A private bus daemon stands in for the system bus, so nothing here can reach the
// machine's own session manager.
TEST(SystemUtils, ShutdownAsksTheSessionManager)
{
    const char* daemonProgram = "/usr/bin/dbus-daemon";
    if (!std::filesystem::exists(daemonProgram))
        GTEST_SKIP() << "no D-Bus daemon to stand in for the system bus";
    testsupport::TempDir dir;
    const QString address = QString::fromStdString("unix:path=" + dir.file("bus"));
    QProcess daemon;
    daemon.start(daemonProgram, {"--session", "--nofork", "--nopidfile", "--address=" + address});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    // Waits up to 500 times 10 ms for the daemon to create its socket before the bus is used.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir.file("bus")); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(std::filesystem::exists(dir.file("bus")));
    ScopedSystemBus systemBus(address.toLocal8Bit());

    // The bus is up but no login service is registered, so the request gets no answer.
    EXPECT_FALSE(KZMUTILS::ShutdownWindows(false, false)); // nobody answers yet

    QThread serviceThread;
    // FakeLogin lives on its own thread so it can answer while the test thread blocks in
    // ShutdownWindows.
    auto* fake = new FakeLogin;
    fake->moveToThread(&serviceThread);
    serviceThread.start();
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, "fake-login1");
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", fake));
        EXPECT_TRUE(KZMUTILS::ShutdownWindows(false, false));
        EXPECT_TRUE(KZMUTILS::ShutdownWindows(true, true));
        // In these two calls the first option chooses Reboot over PowerOff, and the bool sent is
        // the opposite of the second option.
        EXPECT_EQ(fake->calls(), (std::vector<std::string>{"PowerOff(true)", "Reboot(false)"}));
        service.unregisterObject("/org/freedesktop/login1");
    }
    // The connection is closed and the thread stopped before the object it served is deleted.
    QDBusConnection::disconnectFromBus("fake-login1");
    serviceThread.quit();
    serviceThread.wait();
    delete fake;
    daemon.terminate();
    daemon.waitForFinished(5000);
}
