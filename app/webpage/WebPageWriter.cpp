#include "app/webpage/WebPageWriter.h"

#include "app/webpage/CHTMLPlayerBuilder.h"
#include "foundation/FileUtils.h"
#include "platform/win/PathNames.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace webpage {

namespace {

// Copies source into the folder under its own name (replacing); a failure is noted.
void copyInto(const std::string& source, const std::string& folder, WebPageResult& result)
{
    const std::string name = NameOf(source);
    if (!KZMUTILS::CopyFile(source, folder + name))
        result.Failed.push_back(name);
}

// Copies every file of the folder into another; a missing folder gives nothing to copy.
void copyFolderInto(const std::string& source, const std::string& folder, WebPageResult& result)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(source, error))
        if (entry.is_regular_file(error))
            copyInto(entry.path().string(), folder, result);
}

// Whether the first video tag of an FLV file holds H.264 (codec 7); false for a file that
// cannot be read or is no FLV.
bool holdsH264Video(const std::string& path)
{
    constexpr int kVideoTag = 9, kAvc = 7, kTagsLookedAt = 64;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[9] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'F' || header[1] != 'L' ||
        header[2] != 'V')
        return false;
    const auto bigEndian = [](const unsigned char* bytes, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | bytes[i];
        return value;
    };
    // The header's length, then the size of the tag before the first one.
    file.seekg(static_cast<std::streamoff>(bigEndian(header + 5, 4)) + 4);
    for (int i = 0; i < kTagsLookedAt; ++i) {
        unsigned char tag[12] = {};
        if (!file.read(reinterpret_cast<char*>(tag), sizeof tag))
            return false;
        if ((tag[0] & 0x1f) == kVideoTag)
            return (tag[11] & 0x0f) == kAvc;
        // Past this tag's data (one byte of it read already) and the size that follows it.
        file.seekg(static_cast<std::streamoff>(bigEndian(tag + 1, 3)) - 1 + 4, std::ios::cur);
    }
    return false;
}

} // namespace

WebPageResult BuildHtmlPage(const WebPageRequest& request)
{
    const std::string playerFolder = WithTrailingSlash(request.AppPath) + "player/";
    const std::string out = FolderOf(request.OutputFile);
    WebPageResult result;
    result.PagePath = out + kPageFile;

    copyInto(playerFolder + kScriptFile, out, result);
    copyInto(playerFolder + kPlayerFile, out, result);
    copyFolderInto(playerFolder + kBrowserRuntimeFolder, out, result);
    if (request.Template)
        copyInto(request.Template->TemplateFile, out, result);

    CHTMLPlayerBuilder page(kPageTitle);
    page.File = NameOf(request.OutputFile);
    page.Width = request.Width;
    page.Height = request.Height;
    page.Theme = request.Template ? NameOf(request.Template->TemplateFile) : std::string();
    page.Player = kPlayerFile;
    page.Repeat = request.Repeat;
    page.Autostart = request.Autostart;
    page.VideoElement = holdsH264Video(request.OutputFile);
    page.TopCaption = " ";
    page.BottomCaption = " ";
    if (page.SaveToFile(result.PagePath) != 0)
        result.Failed.push_back(kPageFile);
    return result;
}

} // namespace webpage
