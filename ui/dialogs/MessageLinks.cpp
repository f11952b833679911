/*
 * Finds the addresses in a message text and decides which of them a click may open.
 * FindMessageLinks walks the text byte by byte and marks each run that starts, at a word boundary,
 * with one of the listed beginnings; it returns byte offsets. OpenMessageLink checks the address
 * again with IsOpenableLink, then hands it to the replaceable opener or, when none is set, to
 * QDesktopServices.
 */
#include "ui/dialogs/MessageLinks.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Beginnings of the text that the field marks, lower case.
const char* const kLinkStarts[] = {"https://", "http://", "ftp://", "file:", "mailto:", "news:", "www."};

bool lowerStartsWith(const std::string& text, std::size_t at, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    // Callers keep at inside the text, so the subtraction cannot wrap; a beginning that would run
    // past the end fails here.
    if (text.size() - at < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

// Characters an address may hold (printable ASCII without blanks, quotes and angle
// brackets); anything else ends it.
bool addressCharacter(unsigned char c) { return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>'; }

// Punctuation that closes a sentence rather than an address.
bool trailingPunctuation(char c) { return std::strchr(".,;:!?)]}'", c) != nullptr; }

bool wordStart(const std::string& text, std::size_t at)
{
    return at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
}

// The opener is a function-local static built on first use; while it is empty the desktop's opener
// is used.
TLinkOpener& opener()
{
    static TLinkOpener current;
    return current;
}

} // namespace

std::vector<TMessageLink> FindMessageLinks(const std::string& text)
{
    std::vector<TMessageLink> links;
    std::size_t at = 0;
    while (at < text.size()) {
        const char* const* start = std::find_if(std::begin(kLinkStarts), std::end(kLinkStarts),
                                                [&](const char* p) { return lowerStartsWith(text, at, p); });
        if (start == std::end(kLinkStarts) || !wordStart(text, at)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && addressCharacter(static_cast<unsigned char>(text[end])))
            ++end;
        while (end > at && trailingPunctuation(text[end - 1]))
            --end;
        if (end - at > std::strlen(*start))
            links.push_back({at, end - at});
        // Moves the scan at least one byte past the start, even when nothing was kept.
        at = std::max(end, at + 1);
    }
    return links;
}

bool IsOpenableLink(const std::string& link)
{
    const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

void SetLinkOpener(TLinkOpener newOpener) { opener() = std::move(newOpener); }

bool OpenMessageLink(const std::string& link)
{
    if (!IsOpenableLink(link))
        return false;
    if (opener())
        return opener()(link);
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode));
}
