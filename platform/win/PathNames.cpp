/*
 * Pure text operations on '/'-separated paths; they never touch the file system.
 */
#include "platform/win/PathNames.h"

std::string WithTrailingSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// With no '/', rfind gives npos, and npos + 1 wraps to 0, giving "". Example: "a/b" gives "a/".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string ContainingFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
