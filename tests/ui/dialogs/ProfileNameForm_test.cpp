// The name dialog: its OK button follows the name, and its two ends.
#include "platform/skin/SkinStdControls.h"
#include "tests/ui/dialogs/ProfileEditorTestSupport.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace editortest;

// Typing goes through Type, which selects all and deletes before it types, so each case sees only
// its own text. OK follows whether the box is empty, not whether the name has letters, so two
// spaces enable it.
TEST(ProfileNameForm, OkIsEnabledExactlyWhileThereIsAName)
{
    TProfileNameForm form(nullptr);
    form.HandleNeeded();
    EXPECT_EQ(form.Caption(), "New Profile");
    EXPECT_EQ(form.ClientWidth(), 367);
    EXPECT_EQ(form.ClientHeight(), 93);
    EXPECT_EQ(form.lblName->Caption(), "Name");
    EXPECT_FALSE(form.btnOk->Enabled());
    EXPECT_TRUE(form.btnCancel->Enabled());
    // The last case empties the box after a name, so OK must turn off again and not merely start
    // off.
    const struct {
        const char* typed;
        bool enabled;
    } cases[] = {{"a", true}, {"", false}, {"  ", true}, {"Web, 320 x 240", true}, {"", false}};
    for (const auto& c : cases) {
        Type(form.edName, c.typed);
        EXPECT_EQ(form.btnOk->Enabled(), c.enabled) << '"' << c.typed << '"';
    }
    // Text set by code, without any key events, must move the OK button as well.
    form.edName->SetText("set by code");
    EXPECT_TRUE(form.btnOk->Enabled());
}

TEST(ProfileNameForm, OkGivesTheTypedName)
{
    std::string name = "Start";
    // The action runs from a zero-delay timer inside the modal loop of AskProfileName, which fills
    // the box from name and writes it back only on mrOk.
    WhenShown<TProfileNameForm>([](TProfileNameForm& dialog) {
        EXPECT_EQ(dialog.edName->Text(), "Start");
        EXPECT_TRUE(dialog.btnOk->Enabled());
        Type(dialog.edName, "Evening news");
        Click(dialog.btnOk);
    });
    EXPECT_EQ(AskProfileName(nullptr, name), mrOk);
    EXPECT_EQ(name, "Evening news");
}

TEST(ProfileNameForm, EnterInTheNameBoxPressesOk)
{
    std::string name = "Start";
    WhenShown<TProfileNameForm>([](TProfileNameForm& dialog) {
        QWidget* box = dialog.edName->Editor();
        ASSERT_NE(box, nullptr);
        // Nothing is selected when typing starts, so the keys are added to the preset text, giving
        // "StartLate show"; Return then ends the dialog with mrOk.
        QTest::keyClicks(box, "Late show");
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(AskProfileName(nullptr, name), mrOk);
    EXPECT_EQ(name, "StartLate show");
}

TEST(ProfileNameForm, EveryOtherEndKeepsTheName)
{
    const struct {
        const char* how;
        std::function<void(TProfileNameForm&)> end;
    } cases[] = {
        {"the Cancel button", [](TProfileNameForm& dialog) { Click(dialog.btnCancel); }},
        {"closing the window", [](TProfileNameForm& dialog) { dialog.Close(); }},
    };
    for (const auto& c : cases) {
        std::string name = "Kept";
        // Both ends come after a new name is typed, so the test shows that the typed text is
        // dropped and name keeps its value.
        WhenShown<TProfileNameForm>([&](TProfileNameForm& dialog) {
            Type(dialog.edName, "Dropped");
            c.end(dialog);
        });
        EXPECT_EQ(AskProfileName(nullptr, name), mrCancel) << c.how;
        EXPECT_EQ(name, "Kept") << c.how;
    }
}

TEST(ProfileNameForm, TheDialogIsCentredOnItsOwner)
{
    TForm owner(nullptr);
    owner.SetBounds(100, 100, 600, 400);
    owner.Show();
    std::string name;
    WhenShown<TProfileNameForm>([&](TProfileNameForm& dialog) {
        EXPECT_EQ(dialog.Owner(), &owner);
        // With the owner at 100,100 and 600 wide, a dialog of Width W has Left 100 + (600 - W) /
        // 2, using integer division.
        EXPECT_EQ(dialog.Left(), owner.Left() + (owner.Width() - dialog.Width()) / 2);
        EXPECT_EQ(dialog.Top(), owner.Top() + (owner.Height() - dialog.Height()) / 2);
        Click(dialog.btnCancel);
    });
    AskProfileName(&owner, name);
    owner.Hide();
}
