/*
 * Parses strictly with Qt's URL class; only valid http or https URLs with a host qualify.
 */
#include "app/shell/WebAddress.h"

#include <QUrl>

bool IsWebAddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}
