#pragma once
// Links in message texts. The message field marks what looks like an address: text
// that starts with a scheme ("http:", "https:", "ftp:", "file:", "mailto:", "news:")
// or with "www.", up to the next blank or character that no address holds. A click
// opens only web and mail addresses (http, https, mailto), through the desktop's
// opener and never through a shell; everything else that is marked (file names,
// "file:" and other addresses) is refused.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TMessageLink {
    std::size_t start = 0;  // byte offset in the UTF-8 text
    std::size_t length = 0; // in bytes
    friend bool operator==(const TMessageLink&, const TMessageLink&) = default;
};

// The marked addresses of a text, in order; trailing punctuation is not part of them.
std::vector<TMessageLink> FindMessageLinks(const std::string& text);

// Whether a click may open the address: an http or https address with a host, or a
// mailto address with a recipient.
bool IsOpenableLink(const std::string& link);

// The function that hands an address to the desktop; answers whether it was opened.
using TLinkOpener = std::function<bool(const std::string& url)>;
// Replaces the desktop's opener (tests record what would be opened); null restores it.
void SetLinkOpener(TLinkOpener opener);

// Opens the address when IsOpenableLink allows it; false when refused or not opened.
bool OpenMessageLink(const std::string& link);
