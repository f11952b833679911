/*
 * Builds and drives the real program's windows inside the test process. The constructor points
 * AppPath at the build's data folder, inside a scratch home and settings store. Start makes the
 * windows, routes every question into Questions and the Answer callback, shows the main window and
 * waits for its start-up timer. Stop, also run by the destructor, closes and frees the windows and
 * resets termination so another Start works. Pump and PumpUntil run the Qt event loop, Click sends
 * a press and release to a control's centre, and the choosing helpers pick files, profiles and
 * skins as a user would.
 */
#include "tests/app/MainWindowHarness.h"

#include "app/FileDialogs.h"
#include "app/StartUp.h"
#include "app/preview/PreviewFrame.h"
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Threads.h"
#include "tests/support/Patience.h"
#include "tests/support/engine/PlayerHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QElapsedTimer>
#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace apptest {

std::string BuildDataFolder() { return std::string(REELFORM_BUILD_DATA_DIR) + "/"; }

// Lightness runs from 0 to 255; only pixels above 180 count, so white text on black gives a high
// count.
int LightPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += QColor(picture.pixel(x, y)).lightness() > 180;
    return count;
}

// The scratch home gets a user-dirs entry that puts the videos folder inside it.
MainWindowHarness::MainWindowHarness() : home_("XDG_VIDEOS_DIR=\"$HOME/Videos\"\n")
{
    SetMachineString("AppPath", BuildDataFolder());
}

MainWindowHarness::~MainWindowHarness() { Stop(); }

void MainWindowHarness::SetUserInteger(const std::string& name, int value)
{
    // User values go under HKEY_CURRENT_USER and machine values under HKEY_LOCAL_MACHINE; the
    // window reads them at Start, so these calls come first.
    KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).WriteInteger(name, value);
}

void MainWindowHarness::SetMachineInteger(const std::string& name, int value)
{
    KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).WriteInteger(name, value);
}

void MainWindowHarness::SetMachineString(const std::string& name, const std::string& value)
{
    KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).WriteString(name, value);
}

std::string MainWindowHarness::UserDataFolder() const { return home_.file(".local/share/Brightmill/Reelform/"); }

TfrmMain& MainWindowHarness::Start(const std::vector<std::string>& arguments)
{
    Application->Title = kApplicationTitle;
    CreateProgramWindows(BuildDataFolder());
    started_ = true;
    TfrmMain& window = *frmMain;
    // At the test's own priority, so that a machine busy with other tests does not starve
    // its conversions (the test of the lowest priority turns it back on).
    window.ConvertInBackground = false;
    window.Arguments = arguments;
    // Each question is recorded before it is answered. With no Answer set, three custom buttons
    // give mrCustomButton + 2, the last one; otherwise Yes if offered, else OK.
    window.AskUser = [this](const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params) {
        Question question{text, kind, buttons, {}};
        if (params)
            for (int i = 0; i < params->CustomButtons.Count(); ++i)
                question.customButtons.push_back(params->CustomButtons[i]);
        Questions.push_back(question);
        if (Answer)
            return Answer(question);
        if (!question.customButtons.empty())
            return mrCustomButton + static_cast<int>(question.customButtons.size()) - 1;
        return buttons.Contains(mbYes) ? mrYes : mrOk;
    };
    window.Show();
    // The preview waits for its player as long as a test waits for what must come, so a player
    // that answers is never given up on a loaded machine.
    CVFPlayerWP* panel = window.SimplePlayerFrame->VideoPanel();
    EXPECT_NE(panel, nullptr) << "the preview's panel, made as the window shows";
    if (panel)
        panel->SetPlayerWaitMs(testsupport::PatienceMs(playertest::kPlayerPatienceMs));
    // The start timer runs once the window shows, then stops.
    PumpUntil([&] { return window.StartTimer && !window.StartTimer->Enabled(); }, 5000);
    Pump(50);
    return window;
}

void MainWindowHarness::Stop()
{
    // Stop runs only once, so the destructor after an explicit Stop does nothing.
    if (!started_)
        return;
    started_ = false;
    if (frmMain && frmMain->Visible())
        frmMain->Close();
    // Lets the close handlers run before the windows are destroyed.
    Pump(20);
    DestroyProgramWindows();
    // Closing the main window ended the application; the next start is a new program.
    Application->ResetTermination();
}

bool MainWindowHarness::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The timeout is scaled by PatienceMs; false only when done still answers false.
        if (timer.elapsed() > testsupport::PatienceMs(timeoutMs))
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep gives the converter and player threads time between rounds of events.
        Sleep(2);
    }
    return true;
}

void MainWindowHarness::Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void MainWindowHarness::Click(TControl* control)
{
    const TPoint centre(control->Width() / 2, control->Height() / 2);
    const TPoint screen = control->ClientToScreen(centre);
    SetCursorPos(screen.x, screen.y);
    // Perform delivers the messages directly; the cursor is also moved so code that reads the
    // pointer sees it over the control.
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
}

void MainWindowHarness::PostClose(TCustomForm& form)
{
    QCoreApplication::postEvent(WidgetOf(&form)->windowHandle(), new QCloseEvent);
}

void MainWindowHarness::ClickStart() { Click(Window().btnStartConvert); }

void MainWindowHarness::ChooseFile(TControl* browseButton, const std::string& path)
{
    // The destructor clears the runner even when Click returns early or throws.
    struct RunnerReset {
        ~RunnerReset() { SetFileDialogRunner(nullptr); }
    } reset;
    SetFileDialogRunner([&](TFileDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
    Click(browseButton);
}

int MainWindowHarness::ProfileEntry(const std::string& name)
{
    TStrings* items = Window().cmbFormatProfile->Items();
    for (int i = 0; i < items->Count(); ++i)
        if ((*items)[i] == name)
            return i;
    return -1;
}

void MainWindowHarness::ChooseProfile(const std::string& name)
{
    const int entry = ProfileEntry(name);
    // ASSERT_GE in a void function returns on failure, so no index of -1 reaches the box.
    ASSERT_GE(entry, 0) << name;
    Window().SetItemIndexSilently(Window().cmbFormatProfile, entry, true);
}

void MainWindowHarness::ChooseSkin(const std::string& name)
{
    for (QAction* action : Window().ViewMenu()->actions())
        if (action->text().toStdString() == name) {
            action->trigger();
            return;
        }
    // Reached only when no View menu action's text equals the name.
    ADD_FAILURE() << "no skin " << name << " in the View menu";
}

std::string MainWindowHarness::QuestionTexts() const
{
    std::vector<std::string> texts;
    for (const Question& q : Questions)
        texts.push_back(q.text);
    return testing::PrintToString(texts);
}

int MainWindowHarness::CountQuestions(const std::string& part) const
{
    int count = 0;
    for (const Question& question : Questions)
        count += question.text.find(part) != std::string::npos;
    return count;
}

} // namespace apptest
