/*
 * Holds the page's texts and options as public fields and turns them into one page text. Build
 * joins a fixed table of indented lines with the runtime lines from RuntimeLines and the closing
 * tags. SaveToFile builds that text and hands it to the atomic file writer, turning a failure into
 * an error number.
 */
#include "app/webpage/CHTMLPlayerBuilder.h"

#include "app/webpage/PageEscaping.h"
#include "platform/win/AtomicFile.h"

#include <cerrno>

namespace {

using webpage::HtmlText;
using webpage::ScriptString;
using webpage::UrlSegment;

// A file name as the page's script hands it on: a URL relative to the page.
std::string scriptUrl(const std::string& fileName) { return ScriptString(UrlSegment(fileName)); }

// The name goes in unescaped and scriptValue must already be escaped for a script string; for
// example variable("width", "450") gives so.addVariable("width", "450");.
std::string variable(const std::string& name, const std::string& scriptValue)
{
    return "so.addVariable(\"" + name + "\", \"" + scriptValue + "\");";
}

} // namespace

// Reset clears Title, so it has to run before the title is set or the title would be lost.
CHTMLPlayerBuilder::CHTMLPlayerBuilder(const std::string& title)
{
    Reset();
    Title = title;
}

// Player, File, Theme, Image and both captions are left as they are.
void CHTMLPlayerBuilder::Reset()
{
    Title.clear();
    Width = 0;
    Height = 0;
    NoFlashText = "You need to upgrade your Flash Player.";
    Repeat = false;
    Autostart = false;
    VideoElement = false;
}

std::string CHTMLPlayerBuilder::Build() const
{
    // Each pair is a count of leading tabs and a line. Title and NoFlashText pass through
    // HtmlText, file names through UrlSegment and then ScriptString, and captions through
    // ScriptString alone. ScriptString also escapes single quotes, which keeps the player's name
    // from ending its single-quoted SWFObject argument.
    const std::pair<int, std::string> lines[] = {
        {0, "<html>"},
        {0, "<head>"},
        {0, "<META http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\">"},
        {0, "<title>" + HtmlText(Title) + "</title>"},
        {0, "<!-- The player is embedded with SWFObject, in Reelform's own script by Brightmill "
            "(support@brightmill.com, http://www.brightmill.com/) -->"},
        {0, "<script type=\"text/javascript\" src=\"swfobject.js\"></script>"},
        {0, "<style type=\"text/css\">"},
        {1, "body {"},
        {2, "background-color: #FFFFFF;"},
        {2, "font: .8em/1.3em verdana,arial,helvetica,sans-serif;"},
        {1, "}"},
        {0, ""},
        {1, "#flashcontent {"},
        {2, "border: solid 0px #000;"},
        {2, "width: 450px;"},
        {2, "height: 370px;"},
        {2, "float: left;"},
        {1, "}"},
        {0, "</style>"},
        {0, "</head>"},
        {0, "<body>"},
        {1, "<div id=\"flashcontent\">"},
        {2, "<strong>" + HtmlText(NoFlashText) + "</strong>"},
        {1, "</div>"},
        {1, "<script type=\"text/javascript\">"},
        {2, "var so = new SWFObject('" + scriptUrl(Player) + "', 'player', '450', '370', '7', \"#ffffff\");"},
        {2, "so.addParam(\"allowScriptAccess\",\"always\");"},
        {2, "so.addParam(\"allowFullScreen\",\"true\");"},
        {2, "so.addParam(\"wmode\", \"window\");"},
        {2, "so.addParam(\"scale\", \"noscale\");"},
        {2, variable("file", scriptUrl(File))},
        {2, variable("width", "450")},
        {2, variable("height", "370")},
        {2, variable("theme", scriptUrl(Theme))},
        {2, variable("repeat", Repeat ? "1" : "0")},
        {2, variable("autostart", Autostart ? "1" : "0")},
        {2, variable("image", scriptUrl(Image))},
        {2, variable("volume", "50")},
        {2, variable("scaleonresize", "none")},
        {2, variable("top_caption", ScriptString(TopCaption))},
        {2, variable("bottom_caption", ScriptString(BottomCaption))},
        {2, "so.addVariable(\"v\", getQueryParamValue(\"v\"));"},
        {2, "so.write(\"flashcontent\");"},
        {1, "</script>"},
    };
    std::string page;
    for (const auto& [indent, text] : lines)
        page += std::string(static_cast<std::size_t>(indent), '\t') + text + "\r\n";
    // The runtime lines come after the SWFObject script, inside the body at one tab, and the
    // closing body and html tags follow them.
    for (const std::string& line : RuntimeLines())
        page += "\t" + line + "\r\n";
    return page + "</body>\r\n</html>\r\n";
}

std::vector<std::string> CHTMLPlayerBuilder::RuntimeLines() const
{
    if (VideoElement) {
        // Indexed by a bool, so false picks "false" and true picks "true": Autostart on and Repeat
        // off give "..., 450, 370, true, false);".
        const std::string flag[] = {"false", "true"};
        return {
            "<script type=\"text/javascript\" src=\"flv.min.js\"></script>",
            "<script type=\"text/javascript\" src=\"videoelement.js\"></script>",
            "<script type=\"text/javascript\">playInVideoElement(\"flashcontent\", \"" + scriptUrl(File) +
                "\", 450, 370, " + flag[Autostart] + ", " + flag[Repeat] + ");</script>",
        };
    }
    // The runtime starts the player at once (the player's own "autostart" decides on the
    // video) and keeps its sound off until the visitor allows it, without covering it.
    return {
        "<script type=\"text/javascript\">window.RufflePlayer = window.RufflePlayer || {}; "
        "window.RufflePlayer.config = {autoplay: \"on\", unmuteOverlay: \"hidden\", splashScreen: false};</script>",
        "<script type=\"text/javascript\" src=\"ruffle.js\"></script>",
    };
}

// An empty path answers kNoPath without building the page.
std::uint32_t CHTMLPlayerBuilder::SaveToFile(const std::string& path) const
{
    if (path.empty())
        return kNoPath;
    // errno is cleared first so a stale value is never reported; a write that fails without
    // setting errno answers EIO instead.
    errno = 0;
    if (files::ReplaceFile(path, Build()))
        return 0;
    return errno != 0 ? static_cast<std::uint32_t>(errno) : static_cast<std::uint32_t>(EIO);
}
