// The profile editor as the main window opens it from entry 0 of its profile box, and the
// profile set saved at exit.
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinSpinEdit.h"
#include "profiles/AVProfile.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/Patience.h"
#include "ui/dialogs/ProfileEditorForm.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using apptest::MainWindowHarness;
using apptest::Question;

namespace {

// Runs the action inside the editor once it is open, then opens it from the box.
void withEditor(TfrmMain& window, const std::function<void(TfrmSWFProfileEditor&)>& action)
{
    // Stays false if the editor never opened, which the check below reports.
    bool acted = false;
    // With a delay of 0, the action runs inside the modal loop that selecting entry 0 starts, so
    // it finds the editor open. The selection call returns only after the editor closes.
    QTimer::singleShot(0, [&] {
        TfrmSWFProfileEditor* editor = OpenSWFProfileEditor();
        ASSERT_NE(editor, nullptr);
        acted = true;
        action(*editor);
    });
    window.SetItemIndexSilently(window.cmbFormatProfile, 0, true);
    EXPECT_TRUE(acted);
    // Once the selection call has returned, no editor is left open.
    EXPECT_EQ(OpenSWFProfileEditor(), nullptr);
}

std::string entry(TfrmMain& window, int index) { return (*window.cmbFormatProfile->Items())[index]; }

std::string selectedEntry(TfrmMain& window) { return entry(window, window.cmbFormatProfile->ItemIndex()); }

// Answers the class library's question box that the next step opens.
void answerQuestionBox(QMessageBox::StandardButton button)
{
    // Scheduled before the step that opens the box modally. It then runs inside that box's loop
    // and clicks the given button.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

} // namespace

TEST(ProfileEditor, TheChosenProfileIsSelectedInTheBox)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string wanted = "H.264 - medium (640 x 360)";
    // The entry is above 0, because entry 0 is the editor entry.
    const int wantedEntry = harness.ProfileEntry(wanted);
    ASSERT_GT(wantedEntry, 0);
    withEditor(window, [&](TfrmSWFProfileEditor& editor) {
        // The box entry is passed as the editor's profile index.
        editor.SWFProfileFrame->SelectProfile(wantedEntry);
        editor.SetModalResult(mrOk);
    });
    EXPECT_EQ(selectedEntry(window), wanted);
    // The box's hint changes to describe the newly chosen profile.
    EXPECT_NE(window.cmbFormatProfile->Hint().find("640x360"), std::string::npos) << window.cmbFormatProfile->Hint();
}

TEST(ProfileEditor, CancelKeepsTheChoice)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string before = selectedEntry(window);
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        // Any profile picked before Cancel is dropped.
        editor.SWFProfileFrame->SelectProfile(7);
        editor.SetModalResult(mrCancel);
    });
    EXPECT_EQ(selectedEntry(window), before);
}

TEST(ProfileEditor, EscapeInAnyWindowCancelsTheEditor)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string before = selectedEntry(window);
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        editor.SWFProfileFrame->SelectProfile(7);
        // An editor that Escape does not end is closed with OK: the test fails rather than hangs.
        QTimer::singleShot(2000, [&editor] {
            if (OpenSWFProfileEditor() == &editor)
                editor.SetModalResult(mrOk);
        });
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape is sent to a child button, not to the editor form.
        QApplication::sendEvent(WidgetOf(editor.btnOk), &escape);
    });
    EXPECT_EQ(selectedEntry(window), before);
}

TEST(ProfileEditor, TheCustomProfileIsListedByItsNameAndRemembered)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string firstProfile = entry(window, 1);
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        // Profile 0 is the custom one. After OK the box puts "Custom" at entry 1 and moves the
        // shipped profiles down by one.
        editor.SWFProfileFrame->SelectProfile(0);
        editor.SetModalResult(mrOk);
    });
    EXPECT_EQ(window.cmbFormatProfile->ItemIndex(), 1);
    EXPECT_EQ(entry(window, 1), "Custom");
    EXPECT_EQ(entry(window, 2), firstProfile);
    // Stop and Start on the same harness keep the stored settings between the two runs.
    harness.Stop();

    // The next start lists the custom profile too, by its own name.
    TfrmMain& again = harness.Start();
    EXPECT_EQ(entry(again, 2), firstProfile);
    // In the box, the profile index is the entry minus one for the editor entry.
    EXPECT_EQ(again.SelectedProfileIndex(), again.cmbFormatProfile->ItemIndex() - 1);
}

TEST(ProfileEditor, ChangedProfilesAreSavedForTheNextStart)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string deleted = entry(window, 1);
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        editor.SWFProfileFrame->SelectProfile(1);
        // Yes is queued before the delete that asks for it.
        answerQuestionBox(QMessageBox::Yes);
        editor.SWFProfileFrame->btnDeleteClick(nullptr);
        editor.SetModalResult(mrOk);
    });
    // The delete marks the set as changed. At Stop the user is asked once whether to save, and the
    // file is written.
    EXPECT_TRUE(window.ProfilesChanged());
    EXPECT_NE(entry(window, 1), deleted);
    harness.Stop();
    EXPECT_EQ(harness.CountQuestions("The profiles were changed. Save them?"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(harness.UserDataFolder() + "profiles/swfprofiles.xml"));

    TfrmMain& again = harness.Start();
    EXPECT_NE(entry(again, 1), deleted);
}

TEST(ProfileEditor, AProfileSetThatCannotBeSavedIsReported)
{
    MainWindowHarness harness;
    // A file where the profiles' folder would go.
    std::filesystem::create_directories(harness.UserDataFolder());
    harness.Files.write("blocker", "");
    std::filesystem::copy_file(harness.Files.file("blocker"), harness.UserDataFolder() + "profiles");
    TfrmMain& window = harness.Start();
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        editor.SWFProfileFrame->SelectProfile(2);
        answerQuestionBox(QMessageBox::Yes);
        editor.SWFProfileFrame->btnDeleteClick(nullptr);
        editor.SetModalResult(mrOk);
    });
    harness.Stop();
    // The failure is reported once, as an error that names the target file.
    ASSERT_EQ(harness.CountQuestions("The profiles could not be saved to "), 1);
    EXPECT_EQ(harness.Questions.back().kind, mtError);
    EXPECT_NE(harness.Questions.back().text.find("profiles/swfprofiles.xml"), std::string::npos);
}

TEST(ProfileEditor, SavingAProfileShowsItAndKeepsWhatAStartSelects)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string atStart = selectedEntry(window);
    // The custom profile taken once: from now on the box lists it.
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        editor.SWFProfileFrame->SelectProfile(0);
        editor.SetModalResult(mrOk);
    });
    ASSERT_EQ(selectedEntry(window), "Custom");
    ASSERT_NE(window.SelectedProfile(), nullptr);
    // The custom width must not already be 640, or the change below could not be seen.
    const int customWidth = window.SelectedProfile()->GetWidth();
    ASSERT_NE(customWidth, 640);
    // A new width saved as a profile of its own, with the mouse and the keyboard.
    withEditor(window, [](TfrmSWFProfileEditor& editor) {
        QWidget* shown = WidgetOf(&editor);
        // The editor must be the active window before mouse and key clicks can reach its controls.
        // PatienceMs gives the wait for that.
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown, testsupport::PatienceMs(5000)));
        TProfileEditorFrame* frame = editor.SWFProfileFrame;
        QLineEdit* width = frame->spWidth->Editor();
        QTest::mouseClick(width, Qt::LeftButton);
        width->selectAll();
        QTest::keyClicks(width, "640");
        // Save opens the name dialog modally. This timer runs inside it, finds the dialog among
        // the screen's forms, types the name and confirms it.
        QTimer::singleShot(0, [] {
            TProfileNameForm* dialog = nullptr;
            for (int i = 0; i < Screen->FormCount() && !dialog; ++i)
                dialog = dynamic_cast<TProfileNameForm*>(Screen->Forms(i));
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->edName->Editor(), "Wide");
            QTest::keyClick(dialog->edName->Editor(), Qt::Key_Return);
        });
        QTest::mouseClick(WidgetOf(frame->btnSave), Qt::LeftButton);
        QTest::mouseClick(WidgetOf(editor.btnOk), Qt::LeftButton);
    });
    EXPECT_EQ(selectedEntry(window), "Wide");
    ASSERT_NE(window.SelectedProfile(), nullptr);
    EXPECT_EQ(window.SelectedProfile()->GetWidth(), 640);
    harness.Stop();
    EXPECT_EQ(harness.CountQuestions("The profiles were changed. Save them?"), 1);

    TfrmMain& again = harness.Start();
    EXPECT_GT(harness.ProfileEntry("Wide"), 0);
    // A new start selects the same entry as the first start, not the newly saved profile.
    EXPECT_EQ(selectedEntry(again), atStart);
    // The custom profile held the new width for the session only: a start finds it as it was.
    harness.ChooseProfile("Custom");
    ASSERT_NE(again.SelectedProfile(), nullptr);
    EXPECT_EQ(again.SelectedProfile()->GetWidth(), customWidth);
}
