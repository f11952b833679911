/*
 * Tests BuildHtmlPage, which writes index.htm into the folder of the requested output video and
 * copies the player files and the chosen template's SWF beside it. The fixture builds an
 * installation folder with player/ files and one template. It also builds a page folder whose name
 * holds quotes, angle brackets, an ampersand and an apostrophe, so every test also checks
 * escaping. WebPageResult gives the page path and the names of any files that could not be copied
 * or written. Complete() is what the tests check for overall success.
 */
#include "app/webpage/WebPageWriter.h"
#include "tests/support/webpage/PageDocument.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using webpage::BuildHtmlPage;
using webpage::PlayerTemplate;
using webpage::WebPageRequest;
using webpage::WebPageResult;

// Every character here needs escaping in HTML or in a URL, so the finished page must never contain
// this text as it stands.
const std::string kOddPageName = "a \"b\" <c> & d'";

// An installation folder with the player files and one template, and a page folder
// named after the video.
class WebPage : public testing::Test {
protected:
    void SetUp() override
    {
        app_.write("player/swfobject.js", "// script");
        app_.write("player/brx_player.swf", "FWS player");
        // write returns the full path of the file it wrote, and that is how the template's
        // SkinFile and TemplateFile get their values.
        template_ = {"midnight", app_.write("skins/player/midnight/skin.ini", "[SKIN]\n"),
                     app_.write("skins/html/midnight.swf", "FWS midnight")};
        // The page folder must exist before BuildHtmlPage runs; the test that points at a missing
        // folder expects every write to fail.
        std::filesystem::create_directories(pageFolder());
    }

    std::string pageFolder() const { return out_.file(kOddPageName); }

    WebPageRequest request() const
    {
        WebPageRequest r;
        r.AppPath = app_.path() + "/";
        // The video sits in the page folder, and the page and its copied files go into that same
        // folder.
        r.OutputFile = pageFolder() + "/" + kOddPageName + ".mp4";
        // The request holds a pointer to the fixture's template, so template_ must outlive each
        // BuildHtmlPage call.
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
    // The page is always named index.htm, whatever the video is called.
    EXPECT_EQ(result.PagePath, pageFolder() + "/index.htm");
    EXPECT_EQ(copied("swfobject.js"), "// script");
    EXPECT_EQ(copied("brx_player.swf"), "FWS player");
    EXPECT_EQ(copied("midnight.swf"), "FWS midnight");

    const std::string html = testsupport::readFile(result.PagePath);
    const PageDocument page(html);
    ASSERT_TRUE(page.Parsed());
    EXPECT_TRUE(page.WellFormed());
    EXPECT_EQ(page.Text("/html/head/title"), "Brightmill FLV Player");
    // SWFObject and the page's script, then the Flash runtime's setting and the runtime.
    EXPECT_EQ(page.Count("//script"), 4);
    EXPECT_EQ(page.Text("//div[@id='flashcontent']/strong"), "You need to upgrade your Flash Player.");
    const std::string script = page.Text("/html/body/script");
    // The file name is percent-encoded: space becomes %20, quote %22, < %3C, > %3E, & %26 and
    // apostrophe %27. This keeps it safe inside the script's string as well.
    EXPECT_NE(script.find("so.addVariable(\"file\", \"a%20%22b%22%20%3Cc%3E%20%26%20d%27.mp4\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"theme\", \"midnight.swf\");"), std::string::npos);
    // Repeat true and Autostart false reach the player as the strings 1 and 0.
    EXPECT_NE(script.find("so.addVariable(\"repeat\", \"1\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"autostart\", \"0\");"), std::string::npos);
    EXPECT_NE(script.find("so.addVariable(\"top_caption\", \" \");"), std::string::npos);
    // The embed size checked here is 450 by 370, not the request's 320 by 240.
    EXPECT_NE(script.find("'brx_player.swf', 'player', '450', '370'"), std::string::npos);
    EXPECT_EQ(html.find(kOddPageName), std::string::npos) << "the name never stands unescaped";
}

// An FLV file: its header, a script tag, then a video tag whose first byte is the frame
// kind and codec (2 Sorenson H.263, 7 H.264).
std::string flvFile(unsigned char frameAndCodec)
{
    std::string file("FLV\x01\x05\x00\x00\x00\x09", 9);
    file += std::string(4, '\0');
    const std::string script("\x02\x00\x0aonMetaData", 13);
    file += std::string("\x12\x00\x00", 3) + static_cast<char>(script.size()) + std::string(7, '\0') + script;
    file += std::string("\x00\x00\x00", 3) + static_cast<char>(11 + script.size());
    file += std::string("\x09\x00\x00\x05", 4) + std::string(7, '\0') + static_cast<char>(frameAndCodec) +
            std::string(4, '\0');
    return file;
}

TEST_F(WebPage, TheBrowserRuntimeGoesBesideThePageAndH264PlaysInTheVideoElement)
{
    app_.write("player/browser/ruffle.js", "// runtime");
    app_.write("player/browser/flv.min.js", "// flv");
    const struct {
        std::string video;
        bool videoElement;
    } cases[] = {
        {flvFile(0x12), false},
        {flvFile(0x17), true},
        {"not a video", false},
    };
    // Each case writes its own clip.flv. The 0x17 clip carries codec 7 and is the only one that
    // uses playInVideoElement; the 0x12 clip and a file that is not FLV at all load the runtime
    // script instead. The runtime files are copied in every case.
    for (const auto& c : cases) {
        WebPageRequest r = request();
        r.OutputFile = pageFolder() + "/clip.flv";
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // BuildHtmlPage reads the file.
        std::ofstream(r.OutputFile, std::ios::binary) << c.video;
        const WebPageResult result = BuildHtmlPage(r);
        EXPECT_TRUE(result.Complete());
        EXPECT_EQ(copied("ruffle.js"), "// runtime");
        EXPECT_EQ(copied("flv.min.js"), "// flv");
        const std::string html = testsupport::readFile(result.PagePath);
        EXPECT_EQ(html.find("playInVideoElement(\"flashcontent\", \"clip.flv\"") != std::string::npos, c.videoElement);
        EXPECT_EQ(html.find("src=\"ruffle.js\"") != std::string::npos, !c.videoElement);
    }
}

TEST_F(WebPage, WithoutTemplateThePageHasNoTheme)
{
    WebPageRequest r = request();
    // A null Template is allowed: no theme SWF is copied, and the page still sets theme, to an
    // empty string.
    r.Template = nullptr;
    const WebPageResult result = BuildHtmlPage(r);
    EXPECT_TRUE(result.Complete());
    EXPECT_FALSE(std::filesystem::exists(pageFolder() + "/midnight.swf"));
    EXPECT_NE(testsupport::readFile(result.PagePath).find("so.addVariable(\"theme\", \"\");"), std::string::npos);
}

TEST_F(WebPage, FailedCopiesAreReported)
{
    // Two of the three sources are removed. Their names come back in Failed in copy order, while
    // swfobject.js is still copied and the page is still written.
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
    // The folder gone is never created, so every copy and the page write fail. Failed lists them
    // in the order they are attempted, with index.htm last, and PagePath still names where the
    // page would have gone.
    r.OutputFile = out_.file("gone/clip.flv");
    const WebPageResult result = BuildHtmlPage(r);
    EXPECT_EQ(result.Failed, std::vector<std::string>({"swfobject.js", "brx_player.swf", "midnight.swf", "index.htm"}));
    EXPECT_EQ(result.PagePath, out_.file("gone/index.htm"));
}

} // namespace
