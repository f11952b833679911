// The profile editor window run modally on the shipped profile set, as the main window
// runs it, and ended by its buttons, by closing and by the Escape entry point.
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/ui/dialogs/ProfileEditorTestSupport.h"
#include "ui/dialogs/ProfileEditorForm.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QFontMetrics>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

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

// The rightmost column of the row band whose pixels stand out from the box's ground, -1
// when none does.
int rightmostInk(const TBitmap& image, int left, int right)
{
    const QImage& picture = *image.Surface();
    const QColor ground = picture.pixelColor(left, 2);
    int ink = -1;
    for (int x = left; x < right; ++x)
        for (int y = 3; y < picture.height() - 3; ++y) {
            const QColor c = picture.pixelColor(x, y);
            const int distance = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                 std::abs(c.blue() - ground.blue());
            if (distance > 120)
                ink = x;
        }
    return ink;
}

} // namespace

TEST(ProfileEditorForm, TheWindowShowsTheFrameOverTheList)
{
    const auto list = ShippedList();
    execute(*list, {4}, [](TfrmSWFProfileEditor& editor) {
        EXPECT_EQ(OpenSWFProfileEditor(), &editor);
        EXPECT_EQ(editor.Caption(), "SW FProfile Editor");
        EXPECT_GE(editor.ClientWidth(), 550);
        EXPECT_EQ(editor.SWFProfileFrame->Width(), editor.ClientWidth());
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

TEST(ProfileEditorForm, EveryBoxShowsEachOfItsItemsWhole)
{
    const auto list = ShippedList();
    execute(*list, {4}, [](TfrmSWFProfileEditor& editor) {
        TProfileEditorFrame* frame = editor.SWFProfileFrame;
        // The closed box's text starts 3 pixels in and ends 2 before the drop button,
        // which is as wide as the box is high.
        constexpr int kTextLeft = 3, kButtonGap = 2;
        for (int i = 0; i < frame->ControlCount(); ++i) {
            auto* box = dynamic_cast<TspSkinComboBox*>(frame->Controls(i));
            if (!box)
                continue;
            const QFontMetrics metrics(ToQFont(*box->Font()));
            const int textRight = box->Width() - box->Height() - kButtonGap;
            const int selected = box->ItemIndex();
            for (int item = 0; item < box->Items()->Count(); ++item) {
                const std::string text = (*box->Items())[item];
                const int advance = metrics.horizontalAdvance(ToQString(text));
                EXPECT_LE(kTextLeft + advance, textRight) << box->Name << ": " << text;
                // Drawn, the text ends where its width says, short of the button.
                box->SetItemIndex(item);
                TBitmap image;
                box->PaintToBitmap(&image);
                const int ink = rightmostInk(image, kTextLeft, textRight);
                EXPECT_GE(ink, kTextLeft + advance - 4) << box->Name << ": " << text;
                EXPECT_LT(ink, textRight - 1) << box->Name << ": " << text;
            }
            box->SetItemIndex(selected);
        }
        // The controls, moved along, stay apart and inside the window.
        const TRect client = frame->ClientRect();
        for (int i = 0; i < frame->ControlCount(); ++i) {
            const TRect a = frame->Controls(i)->BoundsRect();
            EXPECT_LE(a.right, client.right) << frame->Controls(i)->Name;
            for (int j = i + 1; j < frame->ControlCount(); ++j) {
                TRect overlap;
                const TRect b = frame->Controls(j)->BoundsRect();
                EXPECT_FALSE(IntersectRect(&overlap, &a, &b))
                    << frame->Controls(i)->Name << " and " << frame->Controls(j)->Name;
            }
        }
        EXPECT_LE(editor.btnCancel->BoundsRect().right, editor.ClientWidth());
        std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
        WidgetOf(&editor)->grab().save(QStringLiteral(REELFORM_ARTIFACT_DIR "/profile-editor.png"));
        Click(editor.btnCancel);
    });
}
