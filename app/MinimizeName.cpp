/*
 * Shortens a path for display by dropping its folders from the front one at a time behind "...",
 * until the text fits the width measured on a canvas. The font overload measures on the canvas of
 * a 1x1 bitmap.
 */
#include "app/MinimizeName.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/win/PathNames.h"

namespace {

constexpr const char* kEllipsis = "...";

// "/a/b/" gives "/.../b/", "/.../b/" gives "/.../", "a/b/" gives ".../b/".
std::string cutFirstFolder(const std::string& folder)
{
    const bool root = !folder.empty() && folder.front() == '/';
    std::string rest = root ? folder.substr(1) : folder;
    // An ellipsis left by an earlier cut is removed before the next folder is dropped, so "..."
    // never repeats.
    if (rest.rfind(std::string(kEllipsis) + "/", 0) == 0)
        rest.erase(0, 4);
    const std::size_t slash = rest.find('/');
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    return (root ? "/" : "") + std::string(kEllipsis) + "/" + rest;
}

} // namespace

std::string MinimizeName(const std::string& path, TCanvas* canvas, int maxWidth)
{
    if (!canvas)
        return path;
    std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    std::string result = path;
    const std::string shortest = "/" + std::string(kEllipsis) + "/";
    // The loop stops when the text fits or no folder is left. For example, "/a/b/" becomes
    // "/.../b/", then "/.../", then empty, and then the bare name is returned even if it is still
    // too wide.
    while (!folder.empty() && canvas->TextWidth(result) > maxWidth) {
        folder = folder == shortest || folder == std::string(kEllipsis) + "/" ? std::string() : cutFirstFolder(folder);
        result = folder + name;
    }
    return result;
}

std::string MinimizeName(const std::string& path, const TFont* font, int maxWidth)
{
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(font);
    return MinimizeName(path, measure.Canvas(), maxWidth);
}
