#pragma once
// The real program's windows made in the test process: a scratch home and settings
// store, "AppPath" on the build tree's data folder, every question of the main window
// answered by the test, and helpers that drive the window through its messages.
#include "app/MainForm.h"
#include "tests/support/UserFolders.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace apptest {

// A question the main window asked.
struct Question {
    std::string text;
    int kind = 0;
    TMsgDlgButtons buttons;
    std::vector<std::string> customButtons;
};

class MainWindowHarness {
public:
    MainWindowHarness();
    ~MainWindowHarness();
    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    // Settings the program reads at start.
    void SetUserInteger(const std::string& name, int value);
    void SetMachineInteger(const std::string& name, int value);
    void SetMachineString(const std::string& name, const std::string& value);

    // Makes the program's windows with these command-line arguments, shows the main
    // window and waits until its start-up work (the command line) is done. The preview's
    // wait for its player is the test's patience.
    TfrmMain& Start(const std::vector<std::string>& arguments = {});
    TfrmMain& Window() { return *frmMain; }
    // Frees the windows (also done at the end).
    void Stop();

    // Handles messages until done answers true or the patience for what comes within timeoutMs
    // on a quiet machine has run out (tests/support/Patience.h); done's last answer.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
    static void Pump(int ms);

    // Clicks a control as the mouse does: the pointer over it, button down and up.
    static void Click(TControl* control);
    // Closes a window as its close box does: the window system's close event, handled with the
    // next messages.
    static void PostClose(TCustomForm& form);
    void ClickStart();
    // Clicks a browse button and answers the file dialog it opens with the path; the dialog
    // runner is put back whatever happens.
    static void ChooseFile(TControl* browseButton, const std::string& path);
    // The profile box entry whose text is name; -1 when none.
    int ProfileEntry(const std::string& name);
    // Picks a profile box entry as the user does.
    void ChooseProfile(const std::string& name);
    // Shows a stored skin as the user does, from the View menu.
    void ChooseSkin(const std::string& name);

    // Every question asked, in order.
    std::vector<Question> Questions;
    // Answers a question; by default OK, Yes or the first custom button... see .cpp.
    std::function<int(const Question&)> Answer;
    // The questions whose text contains the part.
    int CountQuestions(const std::string& part) const;
    // The texts of every question asked, printed as a list for a failure message.
    std::string QuestionTexts() const;

    const std::string& Home() const { return home_.path(); }
    // The user's data folder of the program.
    std::string UserDataFolder() const;
    testsupport::TempDir Files;

private:
    shelltest::ScratchHome home_;
    settingstest::ScratchSettings settings_;
    bool started_ = false;
};

// The path of a data file of the build tree ("AppPath").
std::string BuildDataFolder();

// How many pixels of the picture are light: white text on the preview's black band.
int LightPixels(const QImage& picture);

} // namespace apptest
