#include "app/preview/SourceProblem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A DVD's tables (VIDEO_TS.IFO, VTS_01_0.IFO and their .BUP copies) say where the video
// is; the video itself lies in the title sets' VOB files beside them.
bool isDvdTable(const fs::path& path)
{
    const std::string extension = lowerCase(path.extension().string());
    return extension == ".ifo" || extension == ".bup";
}

// "VTS_01_1.VOB" and on: the video of a title set (VTS_nn_0.VOB holds only its menus).
bool isTitleVideo(const fs::path& path)
{
    const std::string name = lowerCase(path.filename().string());
    return name.size() == 12 && name.starts_with("vts_") && std::isdigit(static_cast<unsigned char>(name[4])) &&
           std::isdigit(static_cast<unsigned char>(name[5])) && name[6] == '_' && name[7] >= '1' && name[7] <= '9' &&
           name.ends_with(".vob");
}

bool holdsTitleVideo(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isTitleVideo(entry->path()))
            return true;
    return false;
}

// A folder named as the source holds the DVD directly or in its VIDEO_TS folder.
bool dvdFolderHoldsVideo(const fs::path& folder)
{
    return holdsTitleVideo(folder) || holdsTitleVideo(folder / "VIDEO_TS");
}

// A DVD's files (its tables or its VOB files) or its VIDEO_TS folder, in whatever case
// the copy spelt their names.
bool isDvdEntry(const fs::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_directory(error))
        return lowerCase(entry.path().filename().string()) == "video_ts";
    return isDvdTable(entry.path()) || lowerCase(entry.path().extension().string()) == ".vob";
}

bool holdsDvdEntry(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isDvdEntry(*entry))
            return true;
    return false;
}

// The VIDEO_TS folder itself, in whatever case, with or without a closing slash: a DVD
// folder even when nothing was copied into it.
bool isVideoTsFolder(const fs::path& folder)
{
    std::error_code error;
    fs::path named = fs::absolute(folder, error).lexically_normal();
    if (named.filename().empty())
        named = named.parent_path();
    return lowerCase(named.filename().string()) == "video_ts";
}

TSourceProblem folderProblem(const fs::path& folder)
{
    if (dvdFolderHoldsVideo(folder))
        return spNotVideo;
    return isVideoTsFolder(folder) || holdsDvdEntry(folder) ? spNoDvdVideo : spPlainFolder;
}

} // namespace

TSourceProblem SourceProblem(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? spMissing : spUnreadable;
    if (S_ISDIR(info.st_mode))
        return folderProblem(path);
    if (::access(path.c_str(), R_OK) != 0)
        return spUnreadable;
    if (info.st_size == 0)
        return spEmpty;
    if (isDvdTable(path) && !holdsTitleVideo(fs::path(path).parent_path()))
        return spNoDvdVideo;
    return spNotVideo;
}
