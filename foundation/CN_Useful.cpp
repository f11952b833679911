/*
 * Compares version strings number by number, and maps a fixed set of shell-folder names to the
 * user's writable standard locations through Qt.
 */
#include "foundation/CN_Useful.h"

#include "platform/vcl/Trim.h"

#include <QStandardPaths>

#include <charconv>
#include <cstdint>
#include <map>

namespace {

std::int64_t numberOrZero(const std::string& text)
{
    const std::string digits = Trim(text);
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    // One leading '+' is skipped, because from_chars reads only '-'. The whole trimmed text must
    // be read, so "12a", "" and a value out of 64-bit range each give 0.
    if (begin != end && *begin == '+')
        ++begin;
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    return (result.ec == std::errc() && result.ptr == end && begin != end) ? value : 0;
}

// Splits the next number off the text; the text keeps what follows its separator.
std::int64_t takeNumber(std::string& text)
{
    text = Trim(text);
    // '.' is looked for first, and ',' only when there is no '.': "2.10.5" gives 2 and leaves
    // "10.5".
    size_t separator = text.find('.');
    if (separator == std::string::npos)
        separator = text.find(',');
    const std::string number = text.substr(0, separator);
    text = separator == std::string::npos ? std::string() : text.substr(separator + 1);
    return numberOrZero(number);
}

} // namespace

int CompareVersions(const std::string& first, const std::string& second)
{
    std::string a = first;
    std::string b = second;
    // The loop runs while either side has text, and a side that ran out gives 0, so "1.0" equals
    // "1". "1.2.3" against "1.10" stops at k = 2 with 2 < 10 and returns -2.
    for (int k = 1; !a.empty() || !b.empty(); ++k) {
        const std::int64_t x = takeNumber(a);
        const std::int64_t y = takeNumber(b);
        if (x != y)
            return x < y ? -k : k;
    }
    return 0;
}

namespace CN_Useful {

std::string AxGetShellFolder(const std::string& valueName)
{
    // Built once; "AppData" and "Local AppData" give the same location.
    static const std::map<std::string, QStandardPaths::StandardLocation> folders{
        {"AppData", QStandardPaths::GenericDataLocation}, {"Local AppData", QStandardPaths::GenericDataLocation},
        {"Cache", QStandardPaths::GenericCacheLocation},  {"Desktop", QStandardPaths::DesktopLocation},
        {"Personal", QStandardPaths::DocumentsLocation},  {"My Pictures", QStandardPaths::PicturesLocation},
        {"My Music", QStandardPaths::MusicLocation},      {"My Video", QStandardPaths::MoviesLocation},
        {"Fonts", QStandardPaths::FontsLocation},
    };
    const auto found = folders.find(valueName);
    if (found == folders.end())
        return {};
    std::string folder = QStandardPaths::writableLocation(found->second).toStdString();
    // An empty location stays empty instead of becoming "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace CN_Useful
