/*
 * Tests CUpdateCheck against a local server that answers every request the same way. The tests
 * check which published versions are announced, what request is sent, that Start returns at once
 * with the answer arriving later through the Qt event loop, and that an ended or failing check
 * stays quiet. VersionFileAddress and ReadUpdateHost are tested on their own for turning the host
 * setting into an address and reading it from machine settings.
 */
#include "app/shell/UpdateCheck.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "tests/support/Patience.h"
#include "tests/support/SettingsTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// A one-page web server on 127.0.0.1: every request gets the same status and body,
// then the connection closes. It keeps the last request it read.
class VersionServer {
public:
    VersionServer(int status, QByteArray body, bool answer = true)
        : status_(status), body_(std::move(body)), answer_(answer)
    {
        // Port 0 lets the system pick a free port, which host() then reports, so runs side by side
        // do not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }
    const QByteArray& request() const { return request_; }

private:
    void serve(QTcpSocket* socket)
    {
        // A request can arrive over several readyRead signals, so the bytes are gathered until the
        // blank line that ends the headers has been seen.
        request_ += socket->readAll();
        // With answer_ false the server reads but never replies, which keeps a check waiting for
        // as long as a test needs.
        if (!answer_ || !request_.contains("\r\n\r\n"))
            return;
        // Content-Length and Connection: close mark where the body ends, whatever the status.
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Status\r\nContent-Type: text/plain\r\n" +
                      "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    bool answer_;
    QByteArray request_;
};

// Handles events until the condition holds; false when it did not within the bound.
bool processUntil(const std::function<bool()>& condition, int boundMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < testsupport::PatienceMs(boundMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // The condition is asked once more here, so one that became true during the last pass still
    // counts.
    return condition();
}

// The version announced by a check against the server, or nothing.
std::optional<std::string> announced(const VersionServer& server, const std::string& programVersion)
{
    CUpdateCheck check;
    std::optional<std::string> version;
    // The callback is the only place that sets version, so nullopt means nothing was announced.
    EXPECT_TRUE(check.Start(server.host(), programVersion, [&](const std::string& v) { version = v; }));
    // Both checks are non-fatal expectations, so a failing case still returns and the loop over
    // cases goes on.
    EXPECT_TRUE(processUntil([&] { return !check.Running(); }));
    return version;
}

} // namespace

TEST(UpdateCheck, AnnouncesOnlyAHigherPublishedVersion)
{
    const struct {
        const char* what;
        int status;
        QByteArray body;
        std::optional<std::string> expected;
    } cases[] = {
        {"a higher version", 200, "1.0.0.2", "1.0.0.2"},
        {"a higher version with a line break", 200, "1.1\r\n", "1.1"},
        {"the same version", 200, "1.0.0.1", std::nullopt},
        {"a lower version", 200, "1.0.0.0", std::nullopt},
        {"an empty file", 200, "", std::nullopt},
        {"49 bytes", 200, "2.0.0.0" + QByteArray(42, ' '), "2.0.0.0"},
        {"50 bytes", 200, "2.0.0.0" + QByteArray(43, ' '), std::nullopt},
        {"a large body", 200, "2.0.0.0" + QByteArray(1 << 20, 'x'), std::nullopt},
        {"a missing file", 404, "9.9", std::nullopt},
        {"a server error", 500, "9.9", std::nullopt},
    };
    for (const auto& c : cases) {
        VersionServer server(c.status, c.body);
        EXPECT_EQ(announced(server, "1.0.0.1"), c.expected) << c.what;
    }
}

TEST(UpdateCheck, AsksForTheVersionFileWithOneGet)
{
    VersionServer server(200, "1.0");
    announced(server, "1.0");
    const QByteArray request = server.request();
    // The first line and both headers are matched together with their CR LF ends, so a header
    // cannot match as part of a longer one.
    EXPECT_TRUE(request.startsWith("GET /downloads/version/BRXReelform.ver HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Microsoft Internet Explorer\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains(("\r\nHost: " + server.host() + "\r\n").c_str())) << request.toStdString();
}

TEST(UpdateCheck, RunsWithoutHoldingUpTheCaller)
{
    VersionServer server(200, "9.0");
    CUpdateCheck check;
    bool called = false;
    ASSERT_TRUE(check.Start(server.host(), "1.0", [&](const std::string&) { called = true; }));
    EXPECT_TRUE(check.Running());
    EXPECT_FALSE(called);                                     // the answer comes later, through the event loop
    // A second Start while the first is running must fail, even with a null handler.
    EXPECT_FALSE(check.Start(server.host(), "1.0", nullptr)); // one check at a time
    EXPECT_TRUE(processUntil([&] { return called; }));
}

TEST(UpdateCheck, AnEndedCheckNeverCallsBack)
{
    VersionServer silent(200, "", false);
    bool called = false;
    {
        CUpdateCheck check;
        ASSERT_TRUE(check.Start(silent.host(), "1.0", [&](const std::string&) { called = true; }));
        // Waiting until the server has read the request puts the destruction in the middle of a
        // live exchange.
        processUntil([&] { return !silent.request().isEmpty(); });
    }
    // Running the event loop after the check is gone lets any queued reply or callback fire, so
    // the expectation below would see it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(UpdateCheck, ANewerVersionHandlerThatThrowsEndsSilently)
{
    VersionServer server(200, "9.0");
    CUpdateCheck check;
    const auto failingDialog = [](const std::string&) { throw std::runtime_error("dialog failed"); };
    ASSERT_TRUE(check.Start(server.host(), "1.0", failingDialog));
    // The check must still end although the handler throws, and the exception must not escape the
    // event loop.
    EXPECT_TRUE(processUntil([&] { return !check.Running(); }));
}

TEST(UpdateCheck, TheHostSettingNamesOnlyAServer)
{
    // A setting with a path, query, user name or non-numeric port gives an empty address, as does
    // an empty setting.
    const std::pair<std::string, std::string> cases[] = {
        {"updates.example.com", "http://updates.example.com/downloads/version/BRXReelform.ver"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/downloads/version/BRXReelform.ver"},
        {"", ""},
        {"example.com/other?x=1", ""},
        {"user:secret@example.com", ""},
        {"example.com:port", ""},
    };
    for (const auto& [host, address] : cases)
        EXPECT_EQ(VersionFileAddress(host), address) << host;

    CUpdateCheck check;
    EXPECT_FALSE(check.Start("", "1.0", nullptr));
    EXPECT_FALSE(check.Running());
}

TEST(UpdateCheck, TheHostIsAMachineSettingEmptyByDefault)
{
    settingstest::ScratchSettings settings;
    KZMRegistry machine(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY);
    // The setting is read from a machine-wide KZMRegistry key and stays empty until IUpdateHost is
    // written.
    EXPECT_EQ(ReadUpdateHost(machine), "");
    machine.WriteString("IUpdateHost", "updates.example.com");
    EXPECT_EQ(ReadUpdateHost(machine), "updates.example.com");
}
