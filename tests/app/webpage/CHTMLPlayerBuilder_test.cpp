/*
 * Tests CHTMLPlayerBuilder, whose Build gives the page as CR LF lines and whose SaveToFile writes
 * that text to disk. The tests check fixed lines by index and the defaults that construction and
 * Reset give. They also check that the player area stays 450 by 370, which extra scripts let a
 * current browser play the movie, and that each field is escaped for the place it lands in.
 */
#include "app/webpage/CHTMLPlayerBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Splits on CR LF: "a\r\nb\r\n" gives {"a", "b"} and leaves start at 6, the text's size, so text
// after the last CR LF fails the expectation.
std::vector<std::string> linesOf(const std::string& page)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(page.substr(start, end - start));
    EXPECT_EQ(start, page.size()) << "the last line ends with CR LF";
    return lines;
}

CHTMLPlayerBuilder ordinaryPage()
{
    // Each field set here shows up in the text PageTextLineByLine checks, such as Repeat appearing
    // as "1".
    CHTMLPlayerBuilder page("Brightmill FLV Player");
    page.Player = "brx_player.swf";
    page.File = "clip_NEW.flv";
    page.Theme = "classic.swf";
    page.Repeat = true;
    page.TopCaption = " ";
    page.BottomCaption = " ";
    return page;
}

TEST(HtmlPlayerBuilder, ConstructionAndResetGiveTheDefaults)
{
    CHTMLPlayerBuilder page("Title");
    EXPECT_EQ(page.Title, "Title");
    EXPECT_EQ(page.NoFlashText, "You need to upgrade your Flash Player.");
    EXPECT_EQ(page.Width, 0u);
    EXPECT_FALSE(page.Repeat);
    EXPECT_FALSE(page.Autostart);
    page.File = "kept.flv";
    page.NoFlashText = "other";
    page.Width = 320;
    page.Autostart = true;
    // Reset returns Title, NoFlashText, Width and Autostart to their defaults but leaves File as
    // it was.
    page.Reset();
    EXPECT_EQ(page.Title, "");
    EXPECT_EQ(page.NoFlashText, "You need to upgrade your Flash Player.");
    EXPECT_EQ(page.Width, 0u);
    EXPECT_FALSE(page.Autostart);
    EXPECT_EQ(page.File, "kept.flv");
}

TEST(HtmlPlayerBuilder, PageTextLineByLine)
{
    const std::vector<std::string> lines = linesOf(ordinaryPage().Build());
    // 48 lines is the page without the video-element scripts, and the indexes below count them
    // from 0.
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], "<html>");
    EXPECT_EQ(lines[2], "<META http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\">");
    EXPECT_EQ(lines[3], "<title>Brightmill FLV Player</title>");
    EXPECT_EQ(lines[4].substr(0, 4), "<!--");
    EXPECT_EQ(lines[5], "<script type=\"text/javascript\" src=\"swfobject.js\"></script>");
    EXPECT_EQ(lines[8], "\t\tbackground-color: #FFFFFF;");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[14], "\t\twidth: 450px;");
    EXPECT_EQ(lines[15], "\t\theight: 370px;");
    EXPECT_EQ(lines[21], "\t<div id=\"flashcontent\">");
    EXPECT_EQ(lines[22], "\t\t<strong>You need to upgrade your Flash Player.</strong>");
    // The player size written here is 450 by 370 whatever Width and Height hold, as the fixed-area
    // test shows.
    EXPECT_EQ(lines[25], "\t\tvar so = new SWFObject('brx_player.swf', 'player', '450', '370', '7', \"#ffffff\");");
    EXPECT_EQ(lines[26], "\t\tso.addParam(\"allowScriptAccess\",\"always\");");
    EXPECT_EQ(lines[28], "\t\tso.addParam(\"wmode\", \"window\");");
    EXPECT_EQ(lines[30], "\t\tso.addVariable(\"file\", \"clip_NEW.flv\");");
    EXPECT_EQ(lines[33], "\t\tso.addVariable(\"theme\", \"classic.swf\");");
    EXPECT_EQ(lines[34], "\t\tso.addVariable(\"repeat\", \"1\");");
    EXPECT_EQ(lines[35], "\t\tso.addVariable(\"autostart\", \"0\");");
    EXPECT_EQ(lines[36], "\t\tso.addVariable(\"image\", \"\");");
    EXPECT_EQ(lines[39], "\t\tso.addVariable(\"top_caption\", \" \");");
    // v is taken by the page's own script from the query of the page URL, not given by the
    // builder.
    EXPECT_EQ(lines[41], "\t\tso.addVariable(\"v\", getQueryParamValue(\"v\"));");
    EXPECT_EQ(lines[42], "\t\tso.write(\"flashcontent\");");
    EXPECT_EQ(lines[47], "</html>");
}

TEST(HtmlPlayerBuilder, WhatPlaysThePageInACurrentBrowser)
{
    CHTMLPlayerBuilder page = ordinaryPage();
    page.File = "a b'.flv";
    page.Autostart = true;
    // The Flash runtime plays the player.
    std::vector<std::string> lines = linesOf(page.Build());
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[43], "\t</script>");
    EXPECT_EQ(lines[44], "\t<script type=\"text/javascript\">window.RufflePlayer = window.RufflePlayer || {}; "
                         "window.RufflePlayer.config = {autoplay: \"on\", unmuteOverlay: \"hidden\", "
                         "splashScreen: false};</script>");
    EXPECT_EQ(lines[45], "\t<script type=\"text/javascript\" src=\"ruffle.js\"></script>");
    EXPECT_EQ(lines[46], "</body>");
    // H.264, which the runtime cannot decode, plays in the browser's video element.
    page.VideoElement = true;
    // VideoElement swaps those two lines for three, making 49, and the file name is
    // percent-encoded inside the call: "a b'.flv" becomes "a%20b%27.flv".
    lines = linesOf(page.Build());
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[44], "\t<script type=\"text/javascript\" src=\"flv.min.js\"></script>");
    EXPECT_EQ(lines[45], "\t<script type=\"text/javascript\" src=\"videoelement.js\"></script>");
    EXPECT_EQ(lines[46], "\t<script type=\"text/javascript\">playInVideoElement(\"flashcontent\", "
                         "\"a%20b%27.flv\", 450, 370, true, true);</script>");
    EXPECT_EQ(lines[47], "</body>");
    page.Reset();
    EXPECT_FALSE(page.VideoElement);
}

TEST(HtmlPlayerBuilder, PlayerAreaIsFixedWhateverTheVideoSize)
{
    CHTMLPlayerBuilder small = ordinaryPage(), large = ordinaryPage();
    small.Width = 320;
    small.Height = 240;
    large.Width = 1280;
    large.Height = 720;
    // Two pages whose video sizes differ come out identical, and both carry 450 and 370 as the
    // player variables.
    EXPECT_EQ(small.Build(), large.Build());
    EXPECT_NE(small.Build().find("so.addVariable(\"width\", \"450\");"), std::string::npos);
    EXPECT_NE(small.Build().find("so.addVariable(\"height\", \"370\");"), std::string::npos);
}

TEST(HtmlPlayerBuilder, EveryFieldIsEscapedForItsPlace)
{
    // The title and no-Flash text are HTML-escaped, the player, file and theme are
    // percent-encoded, and the caption is escaped as script string text.
    CHTMLPlayerBuilder page("a \"b\" <c> & d'");
    page.NoFlashText = "<b>Flash</b>";
    page.Player = "p'.swf";
    page.File = "a \"b\" <c> & d'.flv";
    page.Theme = "t&t.swf";
    page.TopCaption = "</script><script>alert(1)</script>";
    const std::string text = page.Build();
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[3], "<title>a &quot;b&quot; &lt;c&gt; &amp; d&#39;</title>");
    EXPECT_EQ(lines[22], "\t\t<strong>&lt;b&gt;Flash&lt;/b&gt;</strong>");
    EXPECT_EQ(lines[25], "\t\tvar so = new SWFObject('p%27.swf', 'player', '450', '370', '7', \"#ffffff\");");
    EXPECT_EQ(lines[30], "\t\tso.addVariable(\"file\", \"a%20%22b%22%20%3Cc%3E%20%26%20d%27.flv\");");
    EXPECT_EQ(lines[33], "\t\tso.addVariable(\"theme\", \"t%26t.swf\");");
    // In the caption, < and > become \x3C and \x3E, so the text cannot close the script block.
    EXPECT_EQ(lines[39],
              "\t\tso.addVariable(\"top_caption\", \"\\x3C/script\\x3E\\x3Cscript\\x3Ealert(1)\\x3C/script\\x3E\");");
    // No raw closing-and-opening script pair survives anywhere in the page.
    EXPECT_EQ(text.find("</script><script>"), std::string::npos);
}

TEST(HtmlPlayerBuilder, SaveToFileWritesThePageOrAnswersTheError)
{
    testsupport::TempDir dir;
    const CHTMLPlayerBuilder page = ordinaryPage();
    EXPECT_EQ(page.SaveToFile(""), CHTMLPlayerBuilder::kNoPath);

    const std::string path = dir.write("index.htm", "an older page that is longer than nothing");
    // The older file is longer than the page, and the read-back matching Build shows the file was
    // replaced, not written over in place.
    EXPECT_EQ(page.SaveToFile(path), 0u);
    EXPECT_EQ(testsupport::readFile(path), page.Build());

    // A path inside a folder that does not exist answers a nonzero error; the test does not pin
    // which.
    EXPECT_NE(page.SaveToFile(dir.file("missing/index.htm")), 0u);
}

} // namespace
