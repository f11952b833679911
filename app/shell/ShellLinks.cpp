/*
 * Opens the program's web pages and a support email through the desktop's URL handler. Page
 * addresses come from machine settings, with built-in defaults. The opener is passed in, so
 * callers can replace the desktop handler.
 */
#include "app/shell/ShellLinks.h"

#include "app/shell/WebAddress.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "foundation/StringUtils.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenWithDesktop(const std::string& address)
{
    // Tolerant mode lets QUrl accept addresses with characters that are not strictly encoded.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
}

std::string SupportEmailLink(const std::string& productName, const std::string& fileVersion, const std::string& body)
{
    // The product name and version are put in parentheses and passed to the email template with
    // the support address and body.
    const std::string product = "(" + productName + " " + fileVersion + ")";
    // The whole formatted link is made internet-safe, so spaces and line breaks in the body
    // survive the handoff to the mail program.
    return KZMUTILS::ConvertToInternetSafe(
        KZMUTILS::FormatString(KZM_EMAIL_LINK_TEMPLATE, KZM_SUPPORT_EMAIL, product, body));
}

CShellLinks::CShellLinks(KZMRegistry& machineSettings, TAddressOpener opener)
    : settings_(machineSettings), opener_(std::move(opener))
{
}

std::string CShellLinks::HomePageAddress() const { return pageAddress("IHome", KZM_HOME_PAGE_URL); }

std::string CShellLinks::SupportPageAddress() const { return pageAddress("ISupport", KZM_SUPPORT_PAGE_URL); }

bool CShellLinks::OpenHomePage() const { return opener_(HomePageAddress()); }

bool CShellLinks::OpenSupportPage() const { return opener_(SupportPageAddress()); }

bool CShellLinks::OpenEmail(const std::string& productName, const std::string& fileVersion,
                            const std::string& body) const
{
    return opener_(SupportEmailLink(productName, fileVersion, body));
}

std::string CShellLinks::pageAddress(const char* value, const char* fallback) const
{
    // The entries name web pages: anything else in the setting (a local file, a
    // program) is not handed to the opener.
    const std::string address = settings_.ReadString(value, fallback);
    // A missing setting reads as the built-in address, and a setting that is not a web address
    // falls back to it as well.
    return IsWebAddress(address) ? address : fallback;
}
