#include "app/webpage/WebPageWriter.h"
#include "PageDocument.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using webpage::BuildHtmlPage;
using webpage::PlayerTemplate;
using webpage::WebPageRequest;
using webpage::WebPageResult;

const std::string kOddPageName = "a \"b\" <c> & d'";

// An installation folder with the player files and one template, and a page folder
// named after the video.
class WebPage : public testing::Test {
protected:
    void SetUp() override
    {
        app_.write("player/swfobject.js", "// script");
        app_.write("player/brx_player.swf", "FWS player");
        template_ = {"midnight", app_.write("skins/player/midnight/skin.ini", "[SKIN]\n"),
                     app_.write("skins/html/midnight.swf", "FWS midnight")};
        std::filesystem::create_directories(pageFolder());
    }

    std::string pageFolder() const { return out_.file(kOddPageName); }

    WebPageRequest request() const
    {
        WebPageRequest r;
        r.AppPath = app_.path() + "/";
        r.OutputFile = pageFolder() + "/" + kOddPageName + ".mp4";
        r.Template = &template_;
        r.Repeat = true;
        r.Autostart = false;
        r.Width = 320;
        r.Height = 240;
        return r;
    }

    std::string copied(const std::string& name) const { return testsupport::readFile(pageFolder() + "/" + name); }

    testsupport::TempDir app_, out_;
    PlayerTemplate template_;
};

TEST_F(WebPage, OddVideoNameGivesAWellFormedPageAndCopiedFiles)
{
    const WebPageResult result = BuildHtmlPage(request());
    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(result.PagePath, pageFolder() + "/index.htm");
    EXPECT_EQ(copied("swfobject.js"), "// script");
    EXPECT_EQ(copied("brx_player.swf"), "FWS player");
    EXPECT_EQ(copied("midnight.swf"), "FWS midnight");

    const std::string html = testsupport::readFile(result.PagePath);
    const PageDocument page(html);
    ASSERT_TRUE(page.Parsed());
    EXPECT_TRUE(page.WellFormed());
    EXPECT_EQ(page.Text("/html/head/title"), "Brightmill FLV Player");
    EXPECT_EQ(page.Count("//script"), 2);
    EXPECT_EQ(page.Text("//div[@id='flashcontent']/strong"), "You need to upgrade your Flash Player.");
    const std::string script = page.Text("/html/body/script");
    EXPECT_NE(script.find("so.addVariable(\"file\", \"a%20%22b%22%20%3Cc%3E%20%26%20d%27.mp4\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"theme\", \"midnight.swf\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"repeat\", \"1\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"autostart\", \"0\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"top_caption\", \" \");"), std::string::npos);
    EXPECT_NE(script.find("'brx_player.swf', 'player', '450', '370'"), std::string::npos);
    EXPECT_EQ(html.find(kOddPageName), std::string::npos) << "the name never stands unescaped";
}

TEST_F(WebPage, WithoutTemplateThePageHasNoTheme)
{
    WebPageRequest r = request();
    r.Template = nullptr;
    const WebPageResult result = BuildHtmlPage(r);
    EXPECT_TRUE(result.Complete());
    EXPECT_FALSE(std::filesystem::exists(pageFolder() + "/midnight.swf"));
    EXPECT_NE(testsupport::readFile(result.PagePath).find("so.addVariable(\"theme\", \"\");"), std::string::npos);
}

TEST_F(WebPage, FailedCopiesAreReported)
{
    std::filesystem::remove(app_.file("player/brx_player.swf"));
    std::filesystem::remove(template_.TemplateFile);
    const WebPageResult result = BuildHtmlPage(request());
    EXPECT_FALSE(result.Complete());
    EXPECT_EQ(result.Failed, std::vector<std::string>({"brx_player.swf", "midnight.swf"}));
    EXPECT_EQ(copied("swfobject.js"), "// script");
    EXPECT_TRUE(std::filesystem::exists(result.PagePath));
}

TEST_F(WebPage, PageThatCannotBeWrittenIsReported)
{
    WebPageRequest r = request();
    r.OutputFile = out_.file("gone/clip.flv");
    const WebPageResult result = BuildHtmlPage(r);
    EXPECT_EQ(result.Failed, std::vector<std::string>({"swfobject.js", "brx_player.swf", "midnight.swf", "index.htm"}));
    EXPECT_EQ(result.PagePath, out_.file("gone/index.htm"));
}

} // namespace
