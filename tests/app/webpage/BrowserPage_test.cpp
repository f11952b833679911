// The written page in a real browser: headless Chromium runs the page's script (our
// swfobject.js), and the player element it wrote is read back from the browser's DOM.
#include "app/webpage/CHTMLPlayerBuilder.h"
#include "app/webpage/PlayerTemplates.h"
#include "app/webpage/WebPageWriter.h"
#include "tests/support/webpage/PageDocument.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace {

// A name with blanks, quotes, angle brackets, an ampersand and an apostrophe, each of which needs
// different escaping in HTML, script and URLs.
const std::string kOddName = "a \"b\" <c> & d'";

class BrowserPage : public testing::Test {
protected:
    void SetUp() override
    {
        // Either of two executable names is accepted; without one the test is skipped rather than
        // failed.
        for (const char* name : {"chromium", "chromium-browser"}) {
            browser_ = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!browser_.isEmpty())
                break;
        }
        if (browser_.isEmpty())
            GTEST_SKIP() << "Chromium is not installed (scripts/setup installs it)";
    }

    // The page's DOM after its scripts ran, as the browser serializes it.
    std::string dumpDom(const std::string& page)
    {
        QProcess browser;
        // The profile lives in profile_, so every run starts from a fresh browser profile, and the
        // page goes in as a file URL so names with blanks arrive whole.
        browser.start(browser_, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                 "--user-data-dir=" + QString::fromStdString(profile_.path()), "--dump-dom",
                                 QUrl::fromLocalFile(QString::fromStdString(page)).toString()});
        // A browser that does not finish within two minutes is killed and reaped, and an empty
        // text is returned in place of a DOM.
        if (!browser.waitForFinished(120000)) {
            browser.kill();
            browser.waitForFinished();
            return {};
        }
        return browser.readAllStandardOutput().toStdString();
    }

    QString browser_;
    testsupport::TempDir profile_, out_;
};

TEST_F(BrowserPage, ScriptWritesThePlayerWithThePageParameters)
{
    const std::string data = REELFORM_BUILD_DATA_DIR;
    const auto templates = webpage::FindPlayerTemplates(data + "/skins");
    // The template is looked up by name, so the test does not depend on the order
    // FindPlayerTemplates returns.
    const auto midnight =
        std::find_if(templates.begin(), templates.end(), [](const auto& t) { return t.Name == "midnight"; });
    ASSERT_NE(midnight, templates.end());
    // The odd name is used for both the folder and the movie, so the page's path and its relative
    // file URL both carry it.
    const std::string folder = out_.file(kOddName);
    std::filesystem::create_directories(folder);
    webpage::WebPageRequest request;
    request.AppPath = data;
    request.OutputFile = folder + "/" + kOddName + ".mp4";
    request.Template = &*midnight;
    request.Autostart = true;
    const webpage::WebPageResult result = webpage::BuildHtmlPage(request);
    ASSERT_TRUE(result.Complete());

    // The browser's serialized output is parsed as UTF-8.
    const PageDocument dom(dumpDom(result.PagePath), "UTF-8");
    ASSERT_TRUE(dom.Parsed());
    // The Flash runtime takes the object the script wrote into an element of its own,
    // with the same attributes and content.
    const std::string player = "//div[@id='flashcontent']/*[@id='player']";
    // The XPath takes any element with id player directly under flashcontent, so it matches
    // whatever element name the script chose.
    ASSERT_EQ(dom.Count(player), 1) << "the script wrote one player element";
    EXPECT_EQ(dom.Attribute(player, "type"), "application/x-shockwave-flash");
    EXPECT_EQ(dom.Attribute(player, "data"), "brx_player.swf");
    EXPECT_EQ(dom.Attribute(player, "width"), "450");
    EXPECT_EQ(dom.Attribute(player, "height"), "370");
    const auto param = [&](const std::string& name) {
        return dom.Attribute(player + "/param[@name='" + name + "']", "value");
    };
    EXPECT_EQ(param("movie"), "brx_player.swf");
    EXPECT_EQ(param("bgcolor"), "#ffffff");
    EXPECT_EQ(param("allowScriptAccess"), "always");
    EXPECT_EQ(param("allowFullScreen"), "true");
    EXPECT_EQ(param("wmode"), "window");
    EXPECT_EQ(param("scale"), "noscale");

    const auto variables = DecodeVariables(param("flashvars"));
    // file is percent-encoded and relative, so decoding it gives the bare movie name that sits
    // beside the page.
    EXPECT_EQ(PercentDecode(variables.at("file")), kOddName + ".mp4") << "a URL relative to the page";
    EXPECT_EQ(variables.at("theme"), "midnight.swf");
    EXPECT_EQ(variables.at("repeat"), "0");
    EXPECT_EQ(variables.at("autostart"), "1");
    EXPECT_EQ(variables.at("width"), "450");
    EXPECT_EQ(variables.at("height"), "370");
    EXPECT_EQ(variables.at("volume"), "50");
    // Variables without a value must still be present, because at() throws for a missing key.
    EXPECT_EQ(variables.at("image"), "");
    EXPECT_EQ(variables.at("v"), "");
    // What a browser without Flash shows stays inside the player element.
    EXPECT_EQ(dom.Text(player + "/strong"), "You need to upgrade your Flash Player.");
    // The copied files the player element names are beside the page.
    for (const char* name : {"swfobject.js", "brx_player.swf", "midnight.swf", "ruffle.js", "flv.min.js",
                             "videoelement.js"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
}

TEST_F(BrowserPage, TextsReachTheBrowserUnchanged)
{
    const std::string data = REELFORM_BUILD_DATA_DIR;
    // The page loads swfobject.js by a relative src, so it is copied beside index.htm for the
    // script to run.
    std::filesystem::copy_file(data + "/player/swfobject.js", out_.file("swfobject.js"));
    CHTMLPlayerBuilder page(kOddName + " Vidéo");
    page.Player = "brx_player.swf";
    page.File = "x.flv";
    page.TopCaption = "</script> \"top\" & 'caption'";
    page.NoFlashText = "<no Flash>";
    // SaveToFile answers 0 when the page was written.
    ASSERT_EQ(page.SaveToFile(out_.file("index.htm")), 0u);

    const PageDocument dom(dumpDom(out_.file("index.htm")), "UTF-8");
    ASSERT_TRUE(dom.Parsed());
    // The title carries a non-ASCII letter as well as the odd name, and both must come back from
    // the DOM exactly.
    EXPECT_EQ(dom.Text("/html/head/title"), kOddName + " Vidéo");
    EXPECT_EQ(dom.Text("//object[@id='player']/strong"), "<no Flash>");
    const auto variables = DecodeVariables(dom.Attribute("//object[@id='player']/param[@name='flashvars']", "value"));
    // A caption holding a closing script tag must stay inside the script string and reach the
    // player as plain text.
    EXPECT_EQ(variables.at("top_caption"), "</script> \"top\" & 'caption'");
    EXPECT_EQ(variables.at("bottom_caption"), "");
}

} // namespace
