#include "tests/support/TestFonts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The configuration the tests' fonts come from: the project's own, or a copy of it the
// environment names (REELFORM_TEST_FONTS_CONF) where the checkout cannot be read, as for the
// tests scripts/test runs as an ordinary user; the test that shows a missing one refused names
// one too.
std::string configurationPath()
{
    const char* named = std::getenv("REELFORM_TEST_FONTS_CONF");
    return named && *named ? named : REELFORM_TEST_FONTS_CONF;
}

// Why the configuration cannot pin the fonts ("" when it can): a file that cannot be read, or
// whose font folder holds no font, would leave fontconfig to the machine's own fonts with no
// more than a warning, and every test that measures text to fail for no reason it tells.
std::string problemWith(const std::string& path)
{
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    if (!file || text.empty())
        return "cannot read " + path;
    const std::size_t open = text.find("<dir>");
    const std::size_t close = text.find("</dir>", open);
    if (open == std::string::npos || close == std::string::npos)
        return path + " names no font folder";
    const std::string folder = text.substr(open + 5, close - open - 5);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".ttf")
            return "";
    return "no fonts in " + folder + ", which " + path + " names (scripts/setup installs them)";
}

} // namespace

void testsupport::PinTestFonts()
{
    const std::string path = configurationPath();
    if (const std::string problem = problemWith(path); !problem.empty()) {
        std::fprintf(stderr, "The tests' fonts cannot be pinned: %s.\n", problem.c_str());
        std::exit(2);
    }
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
}
