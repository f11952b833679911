#include "app/webpage/WebPageWriter.h"
#include "platform/win/PathNames.h"

#include "app/webpage/CHTMLPlayerBuilder.h"
#include "foundation/FileUtils.h"

namespace webpage {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies source into the folder under its own name (replacing); a failure is noted.
void copyInto(const std::string& source, const std::string& folder, WebPageResult& result)
{
    const std::string name = fileNameOf(source);
    if (!KZMUTILS::CopyFile(source, folder + name))
        result.Failed.push_back(name);
}

} // namespace

WebPageResult BuildHtmlPage(const WebPageRequest& request)
{
    const std::string playerFolder = WithTrailingSlash(request.AppPath) + "player/";
    const std::string out = folderOf(request.OutputFile);
    WebPageResult result;
    result.PagePath = out + kPageFile;

    copyInto(playerFolder + kScriptFile, out, result);
    copyInto(playerFolder + kPlayerFile, out, result);
    if (request.Template)
        copyInto(request.Template->TemplateFile, out, result);

    CHTMLPlayerBuilder page(kPageTitle);
    page.File = fileNameOf(request.OutputFile);
    page.Width = request.Width;
    page.Height = request.Height;
    page.Theme = request.Template ? fileNameOf(request.Template->TemplateFile) : std::string();
    page.Player = kPlayerFile;
    page.Repeat = request.Repeat;
    page.Autostart = request.Autostart;
    page.TopCaption = " ";
    page.BottomCaption = " ";
    if (page.SaveToFile(result.PagePath) != 0)
        result.Failed.push_back(kPageFile);
    return result;
}

} // namespace webpage
