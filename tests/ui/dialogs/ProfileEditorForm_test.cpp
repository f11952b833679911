// The profile editor window run modally on the shipped profile set, as the main window
// runs it, and ended by its buttons, by closing and by the Escape entry point.
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/ui/dialogs/ProfileEditorTestSupport.h"
#include "ui/LanguageDataModule.h"
#include "ui/dialogs/ProfileEditorForm.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// In and out arguments of ExecuteSWFProfileEditor; the tests expect the call to write the chosen
// index and both flags back into these fields, so execute returns the struct it was given,
// updated.
struct EditorRun {
    int index;
    bool customPreset = false;
    bool modified = false;
};

// Runs the editor on the list; the action is done on the window once it shows.
EditorRun execute(ZQ3::XMLProfileList& list, EditorRun run, std::function<void(TfrmSWFProfileEditor&)> action)
{
    // The window runs modally and ExecuteSWFProfileEditor does not return until it ends, so the
    // action must be registered first, and the action itself must close the window; acted shows
    // whether the window ever appeared.
    bool acted = false;
    WhenShown<TfrmSWFProfileEditor>(std::move(action), &acted);
    ExecuteSWFProfileEditor(&list, run.index, run.customPreset, run.modified);
    EXPECT_TRUE(acted);
    // Once the call returns, no editor may remain open, so a later test starts with none.
    EXPECT_EQ(OpenSWFProfileEditor(), nullptr);
    return run;
}

// The rightmost column of the row band whose pixels stand out from the box's ground, -1
// when none does.
int rightmostInk(const TBitmap& image, int left, int right)
{
    // The ground colour is read at row 2 of the first column, and rows 3 to height-4 are scanned,
    // so a 3-pixel band at the top and bottom is never counted as ink.
    const QImage& picture = *image.Surface();
    const QColor ground = picture.pixelColor(left, 2);
    int ink = -1;
    for (int x = left; x < right; ++x)
        for (int y = 3; y < picture.height() - 3; ++y) {
            const QColor c = picture.pixelColor(x, y);
            // The distance is the summed absolute difference of the three channels; against a
            // ground of (255, 255, 255), a pixel of (200, 200, 200) gives 55 * 3 = 165, above 120,
            // so it counts as ink.
            const int distance = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                 std::abs(c.blue() - ground.blue());
            // Columns run left to right and right is exclusive, so the last column with any hit is
            // the one returned.
            if (distance > 120)
                ink = x;
        }
    return ink;
}

// Builds the failure text: name, caption, bounds and language, so a failing layout check says
// which control and which translation.
std::string describe(const TControl* control, int language)
{
    const TRect r = control->BoundsRect();
    return control->Name + " \"" + control->Caption() + "\" at (" + std::to_string(r.left) + ", " +
           std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) +
           ") in language " + std::to_string(language);
}

// Every caption of the parent's controls fits its control, and the controls stay apart and
// inside their parent.
void expectTextsFit(TWinControl* parent, int language)
{
    // Only direct children of parent are checked; each pair is compared once, i against every
    // later j.
    const TRect inside = parent->ClientRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        const TRect r = c->BoundsRect();
        EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right &&
                    r.bottom <= inside.bottom)
            << describe(c, language) << " runs out of " << parent->Name;
        for (int j = i + 1; j < parent->ControlCount(); ++j) {
            TRect both;
            const TRect other = parent->Controls(j)->BoundsRect();
            EXPECT_FALSE(IntersectRect(&both, &r, &other))
                << describe(c, language) << " and " << describe(parent->Controls(j), language) << " overlap";
        }
        // Only skinned text controls with a caption are measured; their size must reach what
        // TextFitSize asks for in both directions.
        if (auto* text = dynamic_cast<TspSkinStateControl*>(c); text && !text->Caption().empty()) {
            EXPECT_GE(c->Width(), text->TextFitSize().cx) << describe(c, language);
            EXPECT_GE(c->Height(), text->TextFitSize().cy) << describe(c, language);
        }
    }
}

// Screen coordinates of the control, so they can be compared with the drop-down list's geometry,
// which is also in screen coordinates.
QRect onScreen(TWinControl* control)
{
    QWidget* widget = WidgetOf(control);
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// A click of the left button on the box's drop button, delivered through the window as the
// window system delivers it (so an open list sees it first).
void clickArrow(TfrmSWFProfileEditor& editor, TspSkinComboBox* box)
{
    QWidget* window = WidgetOf(&editor);
    // The drop button is as wide as the box is high, so its centre lies half a height from the
    // right edge; for a 120 x 21 box that is (110, 10), mapped into window coordinates because the
    // click goes to the window.
    const QPoint arrow = WidgetOf(box)->mapTo(window, QPoint(box->Width() - box->Height() / 2, box->Height() / 2));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, arrow);
    // Lets the box react to the click before the caller reads DroppedDown.
    QApplication::processEvents();
}

void showActive(TfrmSWFProfileEditor& editor)
{
    QWidget* shown = WidgetOf(&editor);
    // The window is activated and the test waits until the window system reports it active; the
    // expectation fails if it never becomes so.
    shown->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
}

// Opens the box's list with a click on its arrow and closes it with a second one; the list
// lies clear of its box, and the box, the profile and the list of profiles stay as they were.
// Returns where the list lay.
QRect openAndCloseByTheArrow(TfrmSWFProfileEditor& editor, ZQ3::XMLProfileList& list, TspSkinComboBox* box)
{
    // The shown item, the selected profile and the list's XML are captured before opening, so the
    // second click can be shown to have changed none of them.
    const std::string item = Shown(box), profiles = ListXml(list);
    const int profile = editor.SWFProfileFrame->GetSelectedIndex();
    clickArrow(editor, box);
    EXPECT_TRUE(box->DroppedDown()) << box->Name;
    // Without a menu there is nothing to measure; an empty rectangle is returned after the failed
    // expectation.
    if (!box->DropDownMenu())
        return {};
    const QRect shown = box->DropDownMenu()->geometry();
    // A picture of the open list is kept in the artifact folder under the box's name, for looking
    // at after a run.
    std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
    box->DropDownMenu()->grab().save(
        QString::fromStdString(std::string(REELFORM_ARTIFACT_DIR) + "/profile-editor-list-" + box->Name + ".png"));
    EXPECT_FALSE(shown.intersects(onScreen(box))) << box->Name;
    // Every item shows.
    EXPECT_EQ(shown.height(), box->DropDownMenu()->sizeHint().height()) << box->Name;
    // The same point again; since the list lies clear of the box, this click reaches the arrow and
    // closes the list.
    clickArrow(editor, box);
    EXPECT_FALSE(box->DroppedDown()) << box->Name;
    EXPECT_EQ(Shown(box), item) << box->Name;
    EXPECT_EQ(editor.SWFProfileFrame->GetSelectedIndex(), profile) << box->Name;
    EXPECT_TRUE(ListXml(list) == profiles) << box->Name << " changed the list of profiles";
    return shown;
}

} // namespace

TEST(ProfileEditorForm, AListOpensBelowItsBoxAndTheArrowClosesItUnchanged)
{
    const auto list = ShippedList();
    execute(*list, {4}, [&](TfrmSWFProfileEditor& editor) {
        showActive(editor);
        TProfileEditorFrame* frame = editor.SWFProfileFrame;
        for (TspSkinComboBox* box : std::initializer_list<TspSkinComboBox*>{
                 frame->cmbFrameSize, frame->cmbProfiles, frame->cmbVideoCodec, frame->cmbFrameRate,
                 frame->cmbSampleRate, frame->cmbChannels, frame->cmbAudioBitrate}) {
            const QRect shown = openAndCloseByTheArrow(editor, *list, box);
            const QRect place = onScreen(box), screen = WidgetOf(&editor)->screen()->availableGeometry();
            // The room below is counted from the box's last pixel row to the screen's; with the
            // screen bottom at 1079 and the box bottom at 900, a list 150 high fits and must start
            // at row 901, right under the box's left edge.
            if (shown.height() <= screen.bottom() - place.bottom()) {
                EXPECT_EQ(shown.topLeft(), QPoint(place.left(), place.bottom() + 1)) << box->Name;
            } else {
                // Taller than the room below the box and above it: beside the box.
                EXPECT_GT(shown.height(), place.top() - screen.top()) << box->Name;
                EXPECT_EQ(shown.left(), place.right() + 1) << box->Name;
            }
        }
        Click(editor.btnOk);
    });
}

TEST(ProfileEditorForm, AListNearTheScreensBottomOpensAboveItsBox)
{
    const auto list = ShippedList();
    execute(*list, {4}, [&](TfrmSWFProfileEditor& editor) {
        QWidget* window = WidgetOf(&editor);
        const QRect screen = window->screen()->availableGeometry();
        // Puts the window's frame flush with the bottom of the available screen, leaving the lower
        // boxes little room below.
        window->move(window->x(), screen.bottom() - window->frameGeometry().height());
        showActive(editor);
        TspSkinComboBox* box = editor.SWFProfileFrame->cmbAudioBitrate;
        // Less room below the box than its list needs, and room enough above it.
        ASSERT_LT(screen.bottom() - onScreen(box).bottom(), 100);
        ASSERT_GT(box->Items()->Count(), 5);
        const QRect shown = openAndCloseByTheArrow(editor, *list, box);
        // The list's last row is the row just above the box.
        EXPECT_EQ(shown.bottom(), onScreen(box).top() - 1);
        Click(editor.btnOk);
    });
}

TEST(ProfileEditorForm, EveryTextFitsItsControlInEveryLanguage)
{
    // The shipped language file, as the program loads it beside its executable.
    TLanguageData languages(nullptr, REELFORM_SOURCE_DIR "/data/reelform");
    // Languages are numbered 1 to 7, and the loop below walks each of them.
    ASSERT_EQ(languages.LangDispatcher->NumOfLanguages(), 7);
    for (int language = 1; language <= 7; ++language) {
        languages.LangDispatcher->SetActiveLanguage(language);
        // Each language gets a fresh list and its own modal run; the lambda captures the language
        // by value for its messages.
        const auto list = ShippedList();
        execute(*list, {4}, [language](TfrmSWFProfileEditor& editor) {
            expectTextsFit(editor.SWFProfileFrame, language);
            expectTextsFit(&editor, language);
            std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
            WidgetOf(&editor)->grab().save(QString::fromStdString(
                std::string(REELFORM_ARTIFACT_DIR) + "/profile-editor-texts-" + std::to_string(language) + ".png"));
            Click(editor.btnCancel);
        });
    }
    // Language 1 is left active for the tests that follow.
    languages.LangDispatcher->SetActiveLanguage(1);
}

TEST(ProfileEditorForm, TheWindowShowsTheFrameOverTheList)
{
    const auto list = ShippedList();
    execute(*list, {4}, [](TfrmSWFProfileEditor& editor) {
        // While the window shows, it is the open editor that the Escape entry point would end.
        EXPECT_EQ(OpenSWFProfileEditor(), &editor);
        EXPECT_EQ(editor.Caption(), "SW FProfile Editor");
        EXPECT_GE(editor.ClientWidth(), 550);
        // The frame spans the full client width at a fixed height of 182.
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
        // Starting at 5 and choosing 7 with OK answers 7; neither flag is touched, since no edit
        // was made and 7 is not the custom item.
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
        // Editing named profile 9 moves the edit into the custom profile at index 0, so OK answers
        // 0 and sets the custom flag; profile 0 carries the new rate and profile 9's width.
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
    // Each case is one way of ending the window; every way must undo the changes made to the list.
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
        // Each case gets its own fresh list and snapshot, so one case's changes cannot leak into
        // the next.
        const auto list = ShippedList();
        const std::string before = ListXml(*list);
        const EditorRun run = execute(*list, {3}, [&](TfrmSWFProfileEditor& editor) {
            TProfileEditorFrame* frame = editor.SWFProfileFrame;
            // On profile 3 this edit goes into the custom profile; profile 6 is then deleted, and
            // the Yes answer is queued before the click because the question is modal.
            Choose(frame->cmbSampleRate, "48000 Hz");
            frame->SelectProfile(6);
            AnswerBox(QMessageBox::Yes);
            Click(frame->btnDelete);
            c.end(editor);
        });
        // The list is restored, yet the modified flag reports the deletion; the custom flag stays
        // clear because the item shown at the end was not item 0.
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
        // The name dialog is modal, so its handler must be registered before Save is clicked.
        WhenShown<TProfileNameForm>([](TProfileNameForm& dialog) {
            Type(dialog.edName, "Kept only until Cancel");
            Click(dialog.btnOk);
        });
        Click(editor.SWFProfileFrame->btnSave);
        // The shipped list holds 16 profiles, indices 0 to 15, so the saved copy is appended at
        // 16.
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
    // Cancel still sets the custom flag when item 0 is shown, while the index comes back as -1.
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
    // The flags are only ever set by the editor, never cleared: both go in true and come out true
    // after OK.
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
        // A nested call while the editor is open returns at once and leaves its arguments as they
        // were: 11, false, true.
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
    // With no editor open, the Escape entry point has nothing to end and opens nothing.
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
            // For a box 150 x 21 the text may end at 150 - 21 - 2 = 127.
            const int textRight = box->Width() - box->Height() - kButtonGap;
            const int selected = box->ItemIndex();
            for (int item = 0; item < box->Items()->Count(); ++item) {
                const std::string text = (*box->Items())[item];
                const int advance = metrics.horizontalAdvance(ToQString(text));
                // The measured width must fit between the 3-pixel inset and textRight.
                EXPECT_LE(kTextLeft + advance, textRight) << box->Name << ": " << text;
                // Drawn, the text ends where its width says, short of the button.
                box->SetItemIndex(item);
                TBitmap image;
                box->PaintToBitmap(&image);
                const int ink = rightmostInk(image, kTextLeft, textRight);
                // The ink may stop up to 4 pixels short of the measured advance, as glyphs can
                // leave blank space at the end of their width, but it must stop before textRight -
                // 1.
                EXPECT_GE(ink, kTextLeft + advance - 4) << box->Name << ": " << text;
                EXPECT_LT(ink, textRight - 1) << box->Name << ": " << text;
            }
            // The box's original item is restored, so the layout checks and the picture below see
            // the starting state.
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
        // The Cancel button, the right-most of the window's own controls, must end inside the
        // client width.
        EXPECT_LE(editor.btnCancel->BoundsRect().right, editor.ClientWidth());
        std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
        WidgetOf(&editor)->grab().save(QStringLiteral(REELFORM_ARTIFACT_DIR "/profile-editor.png"));
        Click(editor.btnCancel);
    });
}
