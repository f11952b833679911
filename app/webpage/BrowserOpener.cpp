#include "app/webpage/BrowserOpener.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace webpage {

namespace {

// "http://...", "https://...", "file:..." and the like: a scheme of two or more letters
// before a colon; a path never starts so.
bool hasScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(address).hasMatch();
}

} // namespace

bool OpenUrlInBrowser(const std::string& address, const TAddressOpener& opener)
{
    if (address.empty())
        return false;
    const QString text = QString::fromStdString(address);
    if (hasScheme(text))
        return opener(address);
    const QUrl url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
    return opener(url.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace webpage
