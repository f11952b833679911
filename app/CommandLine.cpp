/*
 * Reads the program's arguments for the converter's thread digit and for a source to open. Each
 * argument is made a full path against the working folder before it is tested. A file counts only
 * when the caller's canOpen accepts it, and a folder is only searched for a DVD-Video title set.
 * The helpers swallow filesystem errors, so a missing or unreadable path reads as neither file nor
 * folder.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool isFile(const std::string& path)
{
    std::error_code error;
    // The error_code overload keeps a failed lookup from throwing; the lookup then yields false.
    return !path.empty() && fs::is_regular_file(path, error);
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The title set of a DVD-Video folder, or empty.
std::string dvdFolderSource(std::string folder)
{
    // Callers pass an existing folder, so the string is not empty here. The slash is added once,
    // so "/media/dvd" and "/media/dvd/" both give "/media/dvd/VIDEO_TS.IFO".
    if (folder.back() != '/')
        folder += '/';
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.IFO"})
        if (isFile(folder + name))
            return folder + name;
    return {};
}

bool isThreadSwitch(const std::string& argument) { return lowerCase(argument).find("-th:") != std::string::npos; }

// A path named relative to the working folder the program was started in, made full.
std::string fullPath(const std::string& argument)
{
    std::error_code error;
    const fs::path path(argument);
    if (argument.empty() || path.is_absolute())
        return argument;
    const fs::path folder = fs::current_path(error);
    // When the working folder cannot be read, the argument comes back unchanged and still
    // relative. lexically_normal folds "a/../b" to "b" without touching the disk.
    return error ? argument : (folder / path).lexically_normal().string();
}

} // namespace

int ParseThreadSwitch(const std::vector<std::string>& arguments)
{
    int value = -1;
    for (const std::string& argument : arguments) {
        if (!isThreadSwitch(argument))
            continue;
        // Only the fifth character is read, wherever "-th:" stands. "-TH:3" gives 3, while "-th:"
        // and "-th:x" give -1, and a later switch overrides an earlier one.
        const bool digit = argument.size() >= 5 && std::isdigit(static_cast<unsigned char>(argument[4]));
        value = digit ? argument[4] - '0' : -1;
    }
    return value;
}

std::string GetCommandLineSource(const std::vector<std::string>& arguments,
                                 const std::function<bool(const std::string& path)>& canOpen)
{
    for (const std::string& argument : arguments) {
        const std::string path = fullPath(argument);
        if (isFile(path) && canOpen(path))
            return path;
        if (isFolder(path))
            return dvdFolderSource(path);
    }
    return {};
}

std::string GetNamedCommandLineSource(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
        if (!argument.empty() && argument.front() != '-' && !isThreadSwitch(argument))
            return fullPath(argument);
    return {};
}
