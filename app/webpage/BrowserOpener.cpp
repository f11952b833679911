#include "app/webpage/BrowserOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace webpage {

namespace {

bool openWithDesktop(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

UrlOpener& opener()
{
    static UrlOpener current = openWithDesktop;
    return current;
}

// "http://...", "https://...", "file:..." and the like: a scheme of two or more letters
// (so that no one-letter drive-like prefix counts) before a colon.
bool isWebAddress(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(address).hasMatch();
}

} // namespace

bool OpenUrlInBrowser(const std::string& address)
{
    if (address.empty())
        return false;
    const QString text = QString::fromStdString(address);
    const QUrl url = isWebAddress(text) ? QUrl(text) : QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
    if (!url.isValid())
        return false;
    return opener()(url.toString(QUrl::FullyEncoded).toStdString());
}

void SetUrlOpener(UrlOpener replacement)
{
    opener() = replacement ? std::move(replacement) : UrlOpener(openWithDesktop);
}

} // namespace webpage
