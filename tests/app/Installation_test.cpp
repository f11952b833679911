// The program as `cmake --install` puts it in place: it finds its data and starts.
#include "app/shell/AppPath.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ProgramInstallation, TheProgramIsInstalledBesideItsDataAndStarts)
{
    // The prefix receives the install; the settings folder also serves as HOME, so the started
    // program writes nothing outside the test's scratch folders.
    testsupport::TempDir prefix, settings;
    // The program and data components are installed separately into the same prefix; FindAppPath
    // must then find the data starting from bin.
    for (const char* component : {"program", "data"}) {
        QProcess install;
        install.start(CMAKE_COMMAND_PATH, {"--install", REELFORM_BUILD_DIR, "--component", component, "--prefix",
                                           QString::fromStdString(prefix.path())});
        // waitForFinished returns false after 120 s, and the ASSERT then ends the test.
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    const std::string program = prefix.file("bin/reelform");
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    const std::string appPath = FindAppPath(prefix.file("bin"));
    // The data folder comes back with a trailing slash, which lets the file names below be
    // appended directly.
    EXPECT_EQ(appPath, prefix.file(REELFORM_DATA_INSTALL_DIR) + "/");
    for (const char* file : {"reelform.sil", "AppLocalized.dll", "Reelform.chm", "help/index.html",
                             "player/brx_player.swf", "player/browser/ruffle.js", "player/browser/flv.min.js",
                             "player/browser/videoelement.js"})
        EXPECT_TRUE(fs::is_regular_file(appPath + file)) << file;

    // It runs until it is told to end.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("REELFORM_SETTINGS_DIR", QString::fromStdString(settings.path()));
    environment.insert("HOME", QString::fromStdString(settings.path()));
    run.setProcessEnvironment(environment);
    run.start(QString::fromStdString(program), {});
    ASSERT_TRUE(run.waitForStarted(testsupport::PatienceMs(10000)));
    // Still running after two seconds counts as started; if it exited, its error output is
    // printed.
    EXPECT_FALSE(run.waitForFinished(2000)) << run.readAllStandardError().toStdString();
    // Terminated and waited for so the process does not outlive the test.
    run.terminate();
    run.waitForFinished(testsupport::PatienceMs(10000));
}
