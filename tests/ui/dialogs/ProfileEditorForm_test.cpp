// The profile editor window run modally on the shipped profile set, as the main window
// runs it, and ended by its buttons, by closing and by the Escape entry point.
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/ui/dialogs/ProfileEditorTestSupport.h"
#include "ui/dialogs/ProfileEditorForm.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

struct EditorRun {
    int index;
    bool customPreset = false;
    bool modified = false;
};

// Runs the editor on the list; the action is done on the window once it shows.
EditorRun execute(ZQ3::XMLProfileList& list, EditorRun run, std::function<void(TfrmSWFProfileEditor&)> action)
{
    bool acted = false;
    WhenShown<TfrmSWFProfileEditor>(std::move(action), &acted);
    ExecuteSWFProfileEditor(&list, run.index, run.customPreset, run.modified);
    EXPECT_TRUE(acted);
    EXPECT_EQ(OpenSWFProfileEditor(), nullptr);
    return run;
}

} // namespace

TEST(ProfileEditorForm, TheWindowShowsTheFrameOverTheList)
{
    const auto list = ShippedList();
    execute(*list, {4}, [](TfrmSWFProfileEditor& editor) {
        EXPECT_EQ(OpenSWFProfileEditor(), &editor);
        EXPECT_EQ(editor.Caption(), "SW FProfile Editor");
        EXPECT_EQ(editor.ClientWidth(), 550);
        EXPECT_EQ(editor.SWFProfileFrame->Width(), 550);
        EXPECT_EQ(editor.SWFProfileFrame->Height(), 182);
        EXPECT_EQ(editor.btnOk->Caption(), "OK");
        EXPECT_EQ(editor.btnCancel->Caption(), "Cancel");
        EXPECT_EQ(editor.SWFProfileFrame->GetSelectedIndex(), 4);
        EXPECT_EQ(editor.SWFProfileFrame->btnSave->Caption(), "Save As Profile...");
        EXPECT_EQ(editor.SWFProfileFrame->lblChannels->Caption(), "Channels");
        EXPECT_EQ(editor.SWFProfileFrame->spWidth->Hint(), "Frame Width");
        Click(editor.btnOk);
    });
}

TEST(ProfileEditorForm, OkAnswersTheChosenProfile)
{
    const auto list = ShippedList();
    const EditorRun run = execute(*list, {5}, [](TfrmSWFProfileEditor& editor) {
        Choose(editor.SWFProfileFrame->cmbProfiles, 7);
        Click(editor.btnOk);
    });
    EXPECT_EQ(run.index, 7);
    EXPECT_FALSE(run.customPreset);
    EXPECT_FALSE(run.modified);
}

TEST(ProfileEditorForm, OkOnTheCustomProfileSetsTheCustomPreset)
{
    const auto list = ShippedList();
    const EditorRun run = execute(*list, {9}, [](TfrmSWFProfileEditor& editor) {
        Choose(editor.SWFProfileFrame->cmbFrameRate, "30 fps");
        Click(editor.btnOk);
    });
    EXPECT_EQ(run.index, 0);
    EXPECT_TRUE(run.customPreset);
    EXPECT_FALSE(run.modified);
    EXPECT_EQ(Profile(*list, 0)->GetFrameRate(), 30.0);
    EXPECT_EQ(Profile(*list, 0)->GetWidth(), 640);
}

TEST(ProfileEditorForm, EveryCancelRestoresTheList)
{
    const struct {
        const char* how;
        std::function<void(TfrmSWFProfileEditor&)> end;
    } cases[] = {
        {"the Cancel button", [](TfrmSWFProfileEditor& editor) { Click(editor.btnCancel); }},
        {"closing the window", [](TfrmSWFProfileEditor& editor) { editor.Close(); }},
        {"the window system's close", [](TfrmSWFProfileEditor& editor) { SendMessage(editor.Handle(), WM_CLOSE); }},
        {"the Escape entry point", [](TfrmSWFProfileEditor&) { CancelSWFProfileEditor(); }},
    };
    for (const auto& c : cases) {
        const auto list = ShippedList();
        const std::string before = ListXml(*list);
        const EditorRun run = execute(*list, {3}, [&](TfrmSWFProfileEditor& editor) {
            TProfileEditorFrame* frame = editor.SWFProfileFrame;
            Choose(frame->cmbSampleRate, "48000 Hz");
            frame->SelectProfile(6);
            AnswerBox(QMessageBox::Yes);
            Click(frame->btnDelete);
            c.end(editor);
        });
        EXPECT_EQ(run.index, -1) << c.how;
        EXPECT_EQ(ListXml(*list), before) << c.how;
        EXPECT_TRUE(run.modified) << c.how;
        EXPECT_FALSE(run.customPreset) << c.how;
    }
}

TEST(ProfileEditorForm, CancelAfterSaveAsDropsTheNewProfileButReportsTheChange)
{
    const auto list = ShippedList();
    const std::string before = ListXml(*list);
    const EditorRun run = execute(*list, {0}, [](TfrmSWFProfileEditor& editor) {
        WhenShown<TProfileNameForm>([](TProfileNameForm& dialog) {
            Type(dialog.edName, "Kept only until Cancel");
            Click(dialog.btnOk);
        });
        Click(editor.SWFProfileFrame->btnSave);
        EXPECT_EQ(editor.SWFProfileFrame->GetSelectedIndex(), 16);
        Click(editor.btnCancel);
    });
    EXPECT_EQ(run.index, -1);
    EXPECT_EQ(ListXml(*list), before);
    EXPECT_TRUE(run.modified);
    EXPECT_FALSE(run.customPreset); // the new profile, not item 0, was shown at the end
}

TEST(ProfileEditorForm, CancelOnTheCustomProfileStillSetsTheCustomPreset)
{
    const auto list = ShippedList();
    const EditorRun run = execute(*list, {0}, [](TfrmSWFProfileEditor& editor) { Click(editor.btnCancel); });
    EXPECT_EQ(run.index, -1);
    EXPECT_TRUE(run.customPreset);
    EXPECT_FALSE(run.modified);
}

TEST(ProfileEditorForm, FlagsAlreadySetStaySet)
{
    const auto list = ShippedList();
    EditorRun start{2};
    start.customPreset = true;
    start.modified = true;
    const EditorRun run = execute(*list, start, [](TfrmSWFProfileEditor& editor) { Click(editor.btnOk); });
    EXPECT_EQ(run.index, 2);
    EXPECT_TRUE(run.customPreset);
    EXPECT_TRUE(run.modified);
}

TEST(ProfileEditorForm, ASecondRequestWhileOpenChangesNothing)
{
    const auto list = ShippedList();
    EditorRun second{11, false, true};
    execute(*list, {1}, [&](TfrmSWFProfileEditor& editor) {
        ExecuteSWFProfileEditor(list.get(), second.index, second.customPreset, second.modified);
        EXPECT_EQ(OpenSWFProfileEditor(), &editor);
        Click(editor.btnOk);
    });
    EXPECT_EQ(second.index, 11);
    EXPECT_FALSE(second.customPreset);
    EXPECT_TRUE(second.modified);
}

TEST(ProfileEditorForm, CancelWithoutAnEditorDoesNothing)
{
    ASSERT_EQ(OpenSWFProfileEditor(), nullptr);
    CancelSWFProfileEditor();
    EXPECT_EQ(OpenSWFProfileEditor(), nullptr);
}
