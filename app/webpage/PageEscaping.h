#pragma once
// Texts put into the web page, each escaped for the place it goes to. The page is
// plain ASCII whatever the texts hold: characters beyond ASCII become character
// references or escapes, so the page reads the same in any 8-bit code page.
#include <string>

namespace webpage {

// Text between HTML tags or inside a quoted attribute value.
std::string HtmlText(const std::string& utf8);
// The inside of a quoted JavaScript string within a <script> element: quotes,
// backslashes, line breaks and "<" (which could end the element) are escaped.
std::string ScriptString(const std::string& utf8);
// One path segment of a URL: every byte but the unreserved characters is percent-encoded.
std::string UrlSegment(const std::string& utf8);

} // namespace webpage
