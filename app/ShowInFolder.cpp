/*
 * Shows a file in its folder. A handler set through SetShowInFolderHandler takes over when
 * present. Otherwise the file manager is asked over the session D-Bus to select the file, and the
 * folder is opened with the desktop's URL opener when that call gets no proper reply.
 */
#include "app/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

std::function<bool(const std::string&)>& handler()
{
    // A function-local static, so the handler exists on first use whatever the order of static
    // initialisation.
    static std::function<bool(const std::string&)> instance;
    return instance;
}

// The file manager's answer may take a while when it has to start first.
constexpr int kFileManagerTimeoutMs = 5000;

bool askFileManager(const QUrl& file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{file.toString()} << QString();
    // This blocks the calling thread for up to five seconds. Only a method reply counts as
    // success; an error reply or a timeout falls back to opening the folder.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool showWithDesktop(const std::string& path)
{
    const QFileInfo file(QString::fromStdString(path));
    if (askFileManager(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

} // namespace

bool ShowFileInFolder(const std::string& path) { return handler() ? handler()(path) : showWithDesktop(path); }

void SetShowInFolderHandler(std::function<bool(const std::string& path)> newHandler)
{
    handler() = std::move(newHandler);
}
