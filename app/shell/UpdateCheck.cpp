#include "app/shell/UpdateCheck.h"

#include "app/shell/WebAddress.h"

#include "foundation/CN_Useful.h"
#include "foundation/Registry.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Trim.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A version text is short: the version file's whole body must fit in 49 bytes.
constexpr qsizetype kMaxVersionBytes = 49;
constexpr const char* kUserAgent = "Microsoft Internet Explorer";

// The system's proxy settings for this program's requests only.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override { return systemProxyForQuery(query); }
};

} // namespace

std::string ReadUpdateHost(KZMRegistry& machineSettings) { return machineSettings.ReadString(kUpdateHostValue, ""); }

std::string VersionFileAddress(const std::string& host)
{
    // The host is set as the address's authority, so whatever the setting holds it can
    // name only a server, never another path or query.
    QUrl url;
    url.setScheme("http");
    url.setAuthority(QString::fromStdString(host), QUrl::StrictMode);
    url.setPath(kVersionFilePath);
    if (host.empty() || !url.isValid() || !url.userInfo().isEmpty())
        return {};
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    return IsWebAddress(address) ? address : std::string();
}

CUpdateCheck::CUpdateCheck() = default;

CUpdateCheck::~CUpdateCheck()
{
    if (!reply_)
        return;
    reply_->disconnect();
    reply_->abort();
    delete reply_;
}

bool CUpdateCheck::Start(const std::string& host, const std::string& programVersion, TVersionHandler onNewer)
{
    return DownloadVersionString(VersionFileAddress(host), [programVersion, onNewer](const std::string& body) {
        // Nothing of the check may reach the user as a failure.
        try {
            const std::string version = Trim(body);
            if (!version.empty() && CompareVersions(version, programVersion) > 0 && onNewer)
                onNewer(version);
        } catch (...) {
        }
    });
}

bool CUpdateCheck::DownloadVersionString(const std::string& address, TVersionHandler done)
{
    if (reply_ || !IsWebAddress(address))
        return false;
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        network_->setProxyFactory(new SystemProxyFactory);
    }
    QNetworkRequest request(QUrl(QString::fromStdString(address), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setTransferTimeout(kTimeoutMs);
    body_.clear();
    tooLong_ = false;
    done_ = std::move(done);
    reply_ = network_->get(request);
    QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { readBody(); });
    QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { finish(); });
    return true;
}

bool CUpdateCheck::takeBody()
{
    const QByteArray bytes = reply_->read(kMaxVersionBytes + 1 - static_cast<qsizetype>(body_.size()));
    body_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    tooLong_ = tooLong_ || static_cast<qsizetype>(body_.size()) > kMaxVersionBytes;
    return !tooLong_;
}

void CUpdateCheck::readBody()
{
    // A version file is never this long: whatever the server sends is not one.
    if (!takeBody())
        reply_->abort();
}

void CUpdateCheck::finish()
{
    QNetworkReply* reply = reply_;
    const bool delivered = reply->error() == QNetworkReply::NoError && takeBody();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::string body = delivered && status >= 200 && status < 300 ? body_ : std::string();
    reply_ = nullptr;
    reply->deleteLater();
    TVersionHandler done = std::move(done_);
    done_ = nullptr;
    if (done)
        CallFromEventLoop(nullptr, [&] { done(body); });
}
