// The data the program needs, as the build gathers it and as it is installed.
#include "app/shell/AppPath.h"

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Help sources are read from the source tree; each listed page must be compiled into the help file
// and listed in the project.
const std::string kHelpSources = std::string(REELFORM_SOURCE_DIR) + "/data/help/";
const char* const kHelpPages[] = {"index.html", "convert.html", "options.html", "profiles.html",
                                  "troubleshooting.html"};

// The files listed in the help project's [FILES] section.
std::set<std::string> helpProjectFiles()
{
    std::set<std::string> files;
    std::istringstream project(testsupport::readFile(kHelpSources + "Reelform.hhp"));
    bool inFiles = false;
    for (std::string line; std::getline(project, line);) {
        // Strips the carriage return of CRLF line ends so names and section headers compare equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Each bracketed header decides whether the following lines are collected: only lines
        // under [FILES], up to the next header, count, and blank ones are skipped.
        if (!line.empty() && line.front() == '[')
            inFiles = line == "[FILES]";
        else if (inFiles && !line.empty())
            files.insert(line);
    }
    return files;
}

} // namespace

TEST(HelpFile, IsCompiledIntoTheDataFolderWithEveryPage)
{
    const std::string chm = testsupport::readFile(std::string(REELFORM_BUILD_DATA_DIR) + "/Reelform.chm");
    ASSERT_GT(chm.size(), 4u);
    // A compiled help file begins with the ITSF signature.
    EXPECT_EQ(chm.substr(0, 4), "ITSF");
    for (const char* page : kHelpPages)
        EXPECT_NE(chm.find(std::string("/") + page), std::string::npos) << page;
}

TEST(HelpFile, PagesLinkOnlyToPagesOfTheProject)
{
    const std::set<std::string> files = helpProjectFiles();
    for (const char* page : kHelpPages)
        EXPECT_TRUE(files.count(page)) << page << " is not in the project";
    // Captures href and value attributes without '#', ':' or quotes, so anchors and addresses with
    // a scheme are not taken as file links.
    const QRegularExpression link(R"re((?:href|value)="([^"#:]+)")re");
    for (const std::string& file : files) {
        ASSERT_TRUE(fs::exists(kHelpSources + file)) << file;
        const QString text = QString::fromStdString(testsupport::readFile(kHelpSources + file));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const std::string target = match.next().captured(1).toStdString();
            // Only targets containing a dot are checked, as file names.
            if (target.find('.') != std::string::npos) {
                EXPECT_TRUE(files.count(target)) << file << " links to " << target;
            }
        }
    }
}

TEST(Installation, PutsTheDataTheDesktopEntryAndTheIconInPlace)
{
    testsupport::TempDir prefix;
    QProcess install;
    // Installs only the data component of the build into a temporary prefix; waitForFinished
    // allows two minutes.
    install.start(CMAKE_COMMAND_PATH, {"--install", REELFORM_BUILD_DIR, "--component", "data", "--prefix",
                                       QString::fromStdString(prefix.path())});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const std::string appPath = FindAppPath(prefix.file("bin"));
    EXPECT_EQ(appPath, prefix.file(REELFORM_DATA_INSTALL_DIR) + "/");
    for (const char* file : {"AppLocalized.dll", "reelform.sil", "Reelform.chm"})
        EXPECT_TRUE(fs::is_regular_file(appPath + file)) << file;

    const std::string entry = testsupport::readFile(prefix.file("share/applications/reelform.desktop"));
    // rfind at position 0 returns 0 only when the entry starts with the header.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    // Newlines on both sides make each match a whole line after the first.
    for (const char* line : {"\nType=Application\n", "\nName=Reelform\n", "\nExec=reelform %f\n", "\nIcon=reelform\n",
                             "\nMimeType=video/*;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    QXmlStreamReader icon(QByteArray::fromStdString(
        testsupport::readFile(prefix.file("share/icons/hicolor/scalable/apps/reelform.svg"))));
    ASSERT_TRUE(icon.readNextStartElement());
    EXPECT_EQ(icon.name(), QStringLiteral("svg"));
    // Reading to the end lets hasError report an XML error anywhere in the file.
    while (!icon.atEnd())
        icon.readNext();
    EXPECT_FALSE(icon.hasError()) << icon.errorString().toStdString();
}
