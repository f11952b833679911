#pragma once
// The check at start-up whether a newer version of the program is published: one HTTP
// GET of the version file on the update host, made in the background while the
// user-interface thread goes on; the answer arrives through the event loop.
#include <functional>
#include <memory>
#include <string>

class KZMRegistry;
class QNetworkAccessManager;
class QNetworkReply;

// The machine setting that names the update host ("name" or "name:port"); empty, the
// default, means the program never checks.
inline constexpr const char* kUpdateHostValue = "IUpdateHost";
inline constexpr const char* kVersionFilePath = "/downloads/version/BRXReelform.ver";

// The update host from the program's machine settings.
std::string ReadUpdateHost(KZMRegistry& machineSettings);
// The version file's address on a host; empty when the text is no host (or host:port).
std::string VersionFileAddress(const std::string& host);

class CUpdateCheck {
public:
    using TVersionHandler = std::function<void(const std::string& version)>;

    CUpdateCheck();
    // Abandons a request still running; its handler is never called.
    ~CUpdateCheck();
    CUpdateCheck(const CUpdateCheck&) = delete;
    CUpdateCheck& operator=(const CUpdateCheck&) = delete;

    // Fetches the version file from the host and calls onNewer with the published
    // version when it is higher than programVersion (the program's "FileVersion").
    // Every failure ends silently. False, with nothing started, for an empty or
    // invalid host or while a check runs.
    bool Start(const std::string& host, const std::string& programVersion, TVersionHandler onNewer);
    // Fetches the body of the file at the address; done gets it when it is 1 to 49
    // bytes long and the server answered with success, else the empty text. False, with
    // nothing started, for an address that is not http(s) or while a request runs.
    bool DownloadVersionString(const std::string& address, TVersionHandler done);
    bool Running() const { return reply_ != nullptr; }

    // Longest wait for the server; the request then ends as failed.
    static constexpr int kTimeoutMs = 15000;

private:
    // Takes what arrived, up to one byte beyond the longest version text; false once
    // the body is too long.
    bool takeBody();
    void readBody();
    void finish();

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    std::string body_;
    bool tooLong_ = false;
    TVersionHandler done_;
};
