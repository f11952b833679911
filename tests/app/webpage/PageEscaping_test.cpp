/*
 * Tests the three escapers against one table: HtmlText uses entities and numeric references,
 * ScriptString uses backslash escapes, and UrlSegment percent-encodes the UTF-8 bytes.
 */
#include "app/webpage/PageEscaping.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string text, html, script, url;
};

TEST(PageEscaping, EachPlaceGetsItsOwnForm)
{
    const Case cases[] = {
        {"clip_NEW.flv", "clip_NEW.flv", "clip_NEW.flv", "clip_NEW.flv"},
        {"a \"b\" <c> & d'", "a &quot;b&quot; &lt;c&gt; &amp; d&#39;", "a \\\"b\\\" \\x3Cc\\x3E \\x26 d\\'",
         "a%20%22b%22%20%3Cc%3E%20%26%20d%27"},
        {"</script>\\", "&lt;/script&gt;\\", "\\x3C/script\\x3E\\\\", "%3C%2Fscript%3E%5C"},
        {"line\r\nnext", "line\r\nnext", "line\\x0D\\x0Anext", "line%0D%0Anext"},
        {"Vidéo 東京", "Vid&#233;o &#26481;&#20140;", "Vid\\xE9o \\u6771\\u4EAC", "Vid%C3%A9o%20%E6%9D%B1%E4%BA%AC"},
        {"\xF0\x9F\x8E\xAC", "&#127916;", "\\uD83C\\uDFAC", "%F0%9F%8E%AC"},
        {"bad\xFF"
         "byte",
         "bad&#65533;byte", "bad\\uFFFDbyte", "bad%FFbyte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(webpage::HtmlText(c.text), c.html);
        EXPECT_EQ(webpage::ScriptString(c.text), c.script);
        EXPECT_EQ(webpage::UrlSegment(c.text), c.url);
    }
}

} // namespace
