// The installed player files as the build writes them into the data folder.
#include "app/webpage/PlayerTemplates.h"
#include "platform/skin/SkinData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace {

// The data folder the build writes; AreInstalledWithTheData compares an installed copy against it.
const std::string kData = REELFORM_BUILD_DATA_DIR;

// The movie's bytes after the 8-byte header, unpacked when the file is compressed.
std::string swfBody(const std::string& file)
{
    // FWS marks an uncompressed movie and CWS a zlib-compressed one; anything else, or fewer than
    // 8 bytes, gives an empty body.
    if (file.size() < 8 || (file.compare(0, 3, "FWS") != 0 && file.compare(0, 3, "CWS") != 0))
        return {};
    std::uint32_t length = 0;
    // Bytes 4 to 7 hold the total length, least significant byte first: 0x10 0x00 0x00 0x00 reads
    // as 16.
    for (int i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<unsigned char>(file[static_cast<std::size_t>(i)]);
    if (file[0] == 'F')
        return file.substr(8);
    // The length counts the 8 header bytes, so the unpacked body is 8 shorter, and uncompress must
    // fill it exactly.
    std::string body(length - 8, '\0');
    uLongf size = static_cast<uLongf>(body.size());
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(file.data() + 8),
                   static_cast<uLong>(file.size() - 8)) != Z_OK ||
        size != body.size())
        return {};
    return body;
}

// The frame rectangle's width and height in pixels (the first record of the body).
std::pair<int, int> frameSize(const std::string& body)
{
    // bit(n) reads from the most significant end of each byte, as the rectangle's packed fields
    // need.
    const auto bit = [&](std::size_t n) { return (static_cast<unsigned char>(body[n / 8]) >> (7 - n % 8)) & 1; };
    const auto field = [&](std::size_t start, int bits) {
        int value = 0;
        for (int i = 0; i < bits; ++i)
            value = (value << 1) | bit(start + static_cast<std::size_t>(i));
        return value;
    };
    // The first 5 bits give the width of each of the four fields that follow: xMin, xMax, yMin,
    // yMax. So xMax starts after one field and yMax after three.
    const int bits = field(0, 5);
    const int xMax = field(5 + static_cast<std::size_t>(bits), bits);
    const int yMax = field(5 + 3 * static_cast<std::size_t>(bits), bits);
    // The values are in twips, 20 to a pixel, so an xMax of 9000 gives 450.
    return {xMax / 20, yMax / 20};
}

std::vector<webpage::PlayerTemplate> installedTemplates(const std::string& data = kData)
{
    auto templates = webpage::FindPlayerTemplates(data + "/skins");
    // Sorting by name gives a fixed order to compare against.
    std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return templates;
}

TEST(PlayerFiles, ThreeTemplatesAreInstalled)
{
    std::vector<std::string> names;
    for (const auto& t : installedTemplates())
        names.push_back(t.Name);
    EXPECT_EQ(names, std::vector<std::string>({"classic", "midnight", "sunrise"}));
}

TEST(PlayerFiles, EachTemplateSkinDressesThePreview)
{
    for (const auto& t : installedTemplates()) {
        TspSkinData skin;
        ASSERT_TRUE(skin.LoadFromIniFile(t.SkinFile)) << t.Name;
        ASSERT_GE(skin.PictureCount(), 1) << t.Name;
        for (const char* entry : {"panel", "stdlabel", "button", "button_pause"})
            EXPECT_GE(skin.GetControlIndex(entry), 0) << t.Name << " " << entry;
        EXPECT_NE(testsupport::readFile(t.SkinFile).find("KZMMultyTrim:multytrim"), std::string::npos) << t.Name;
    }
}

TEST(PlayerFiles, EverySwfIsAPlayerWithItsSkinBuiltIn)
{
    std::vector<std::pair<std::string, std::string>> movies = {
        {kData + "/player/brx_player.swf", kData + "/skins/player/classic/skin.ini"}};
    for (const auto& t : installedTemplates())
        movies.emplace_back(t.TemplateFile, t.SkinFile);
    for (const auto& [movie, skinFile] : movies) {
        const std::string body = swfBody(testsupport::readFile(movie));
        ASSERT_FALSE(body.empty()) << movie;
        EXPECT_EQ(frameSize(body), std::make_pair(450, 370)) << movie;
        const std::string ini = testsupport::readFile(skinFile);
        ASSERT_FALSE(ini.empty());
        // The skin INI's full text must appear verbatim in the unpacked movie.
        EXPECT_NE(body.find(ini), std::string::npos) << movie << " carries its skin";
        for (const char* name : {"NetStream", "EmbeddedSkin", "onMetaData"})
            EXPECT_NE(body.find(name), std::string::npos) << movie << " " << name;
    }
}

TEST(PlayerFiles, ScriptIsInstalledAsItStands)
{
    const std::string installed = testsupport::readFile(kData + "/player/swfobject.js");
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, testsupport::readFile(std::string(REELFORM_SOURCE_DATA_DIR) + "/player/swfobject.js"));
}

TEST(PlayerFiles, AreInstalledWithTheData)
{
    testsupport::TempDir prefix;
    QProcess install;
    // Installs only the data component of the build into a temporary prefix, so the check sees
    // what an install places without touching the system.
    install.start(CMAKE_COMMAND_PATH, {"--install", REELFORM_BUILD_DIR, "--component", "data", "--prefix",
                                       QString::fromStdString(prefix.path())});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const std::string data = prefix.file(REELFORM_DATA_INSTALL_DIR);
    for (const char* file : {"player/swfobject.js", "player/brx_player.swf"})
        EXPECT_EQ(testsupport::readFile(data + "/" + file), testsupport::readFile(kData + "/" + file)) << file;
    const auto templates = installedTemplates(data);
    ASSERT_EQ(templates.size(), 3u);
    for (const auto& t : templates)
        EXPECT_TRUE(std::filesystem::is_regular_file(data + "/skins/player/" + t.Name + "/skin.png")) << t.Name;
}

} // namespace
