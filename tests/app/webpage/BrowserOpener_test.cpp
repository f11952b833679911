/*
 * Tests webpage::OpenUrlInBrowser with a recording opener in place of a real browser. A local page
 * must reach the opener as one encoded file URL, a web address must arrive unchanged, and an empty
 * address must not arrive at all. The opener's own answer is what the call returns.
 */
#include "app/webpage/BrowserOpener.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <vector>

namespace {

class Opener : public testing::Test {
protected:
    // The opener records each URL and reports success, so the tests see exactly what would be
    // opened.
    bool open(const std::string& address)
    {
        return webpage::OpenUrlInBrowser(address, [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }

    std::vector<std::string> opened_;
};

TEST_F(Opener, PageOpensAsOneFileUrl)
{
    // The name mixes blanks, quotes, angle brackets and shell characters, any of which would split
    // or change a command line if passed on raw.
    const std::string page = "/tmp/a \"b\" <c> & d'; rm -rf ~ $(x)/index.htm";
    EXPECT_TRUE(open(page));
    ASSERT_EQ(opened_.size(), 1u);
    const QUrl url(QString::fromStdString(opened_[0]), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile().toStdString(), page);
    // The URL the opener gets holds no blank, quote or angle bracket of the name.
    EXPECT_EQ(opened_[0].find_first_of(" \"<>"), std::string::npos);
}

TEST_F(Opener, WebAddressOpensAsItStands)
{
    EXPECT_TRUE(open("http://www.brightmill.com/dvd.htm?x=1&y=2"));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], "http://www.brightmill.com/dvd.htm?x=1&y=2");
}

TEST_F(Opener, EmptyAddressOpensNothing)
{
    EXPECT_FALSE(open(""));
    EXPECT_TRUE(opened_.empty());
}

TEST_F(Opener, AnswerIsTheOpeners)
{
    EXPECT_FALSE(webpage::OpenUrlInBrowser("/tmp/index.htm", [](const std::string&) { return false; }));
}

} // namespace
