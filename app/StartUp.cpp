/*
 * Runs the program from start to end. It makes the Qt application, takes the shared instance lock
 * and gets the installation path from ReadAppPath, given the machine key and the executable's
 * folder. It then creates the modules and windows behind a splash and runs the message loop.
 * Afterwards it deletes every component the application owns, even after an exception.
 */
#include "app/StartUp.h"

#include "app/MainForm.h"
#include "app/shell/AppPath.h"
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "ui/LanguageDataModule.h"
#include "ui/SkinDataModule.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/SplashForm.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>

#include <stdexcept>

namespace {

constexpr const char* kInstanceMutexName = "BrightmillMutex";
// The language file's name in the data folder, without ".sil".
constexpr const char* kLanguageFileStem = "reelform";

std::string executableFolder(const char* argv0)
{
    // When applicationFilePath is empty, argv[0] made absolute is used instead. The trailing slash
    // lets file names be appended directly.
    const QString exe = QCoreApplication::applicationFilePath();
    const QString folder =
        exe.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() : QFileInfo(exe).absolutePath();
    return folder.toStdString() + "/";
}

} // namespace

void HoldInstanceMutex()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const std::string path = (folder + "/" + kInstanceMutexName).toStdString();
    // Mode 0600 limits the file to the user, and O_CLOEXEC keeps the descriptor out of started
    // child processes.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Kept open for the life of the process: the lock ends with it.
    if (file >= 0)
        ::flock(file, LOCK_SH | LOCK_NB);
}

void CreateProgramWindows(const std::string& appPath)
{
    // Application is given as the owner, so DestroyProgramWindows deletes this module along with
    // the forms.
    new TLanguageData(Application, appPath + kLanguageFileStem);
    Application->CreateForm(SkinData);
    ShowSplash();
    SetSplashProgress(30, false);
    Application->CreateForm(frmMain);
    SetSplashProgress(60, false);
    Application->CreateForm(FormMessageDlg);
    SetSplashProgress(85, false);
    Application->CreateForm(FormAbout);
    HideSplash();
}

void DestroyProgramWindows()
{
    // One by one, so that the application forgets its main form as it goes.
    while (Application->ComponentCount() > 0)
        delete Application->Components(Application->ComponentCount() - 1);
}

int ReelformMain(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    try {
        HoldInstanceMutex();
        Application->Title = kApplicationTitle;
        KZMRegistry machine(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY);
        CreateProgramWindows(ReadAppPath(machine, executableFolder(argc > 0 ? argv[0] : "")));
        Application->Run();
    } catch (...) {
        // After any exception the windows are still destroyed, and the exit code stays 0.
        Application->HandleException(Application);
    }
    DestroyProgramWindows();
    return 0;
}
