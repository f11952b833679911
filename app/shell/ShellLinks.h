#pragma once
// The About menu's links: the maker's home and support pages and an e-mail to support,
// handed to the desktop's opener (the default browser or mail program).
#include <functional>
#include <string>

class KZMRegistry;

// Opens an address; true when the opener took it.
using TAddressOpener = std::function<bool(const std::string& address)>;

// The desktop's opener; addresses never pass through a shell.
bool OpenWithDesktop(const std::string& address);

// The mail link to support: "mailto:Brightmill Support<address>?Subject=question
// Brightmill (product version) &body=body", blanks and line breaks made safe.
std::string SupportEmailLink(const std::string& productName, const std::string& fileVersion, const std::string& body);

class CShellLinks {
public:
    // The page addresses come from the program's machine settings ("IHome",
    // "ISupport"), the maker's own addresses by default.
    explicit CShellLinks(KZMRegistry& machineSettings, TAddressOpener opener = OpenWithDesktop);

    // The setting's address when it is a web address (http or https), else the default.
    std::string HomePageAddress() const;
    std::string SupportPageAddress() const;

    bool OpenHomePage() const;
    bool OpenSupportPage() const;
    // body: the message text the mail starts with.
    bool OpenEmail(const std::string& productName, const std::string& fileVersion, const std::string& body) const;

private:
    std::string pageAddress(const char* value, const char* fallback) const;

    KZMRegistry& settings_;
    TAddressOpener opener_;
};
