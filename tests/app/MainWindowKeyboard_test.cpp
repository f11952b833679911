// The main window from the keyboard, with key presses as the window system delivers them:
// access keys and F10 open the menus, Tab walks the controls in reading order and shows
// where the focus is, Space and Enter press the focused control.
#include "app/FileDialogs.h"
#include "app/preview/PreviewFrame.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/Patience.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/media/TestClip.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using apptest::MainWindowHarness;

namespace {

// Shows the window as the active one, so that it gets the keys.
QWidget* activate(TfrmMain& window)
{
    QWidget* shown = WidgetOf(&window);
    shown->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown, testsupport::PatienceMs(5000)));
    return shown;
}

// Where the keys go: the focused widget, else the window.
QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : window;
}

// The control inside root that has the focus, or null.
TWinControl* focusedControl(TWinControl* root)
{
    for (int i = 0; i < root->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(root->Controls(i)))
            if (TWinControl* found = child->Focused() ? child : focusedControl(child))
                return found;
    return nullptr;
}

// Alt with a letter of any alphabet, with its text, as a keyboard of that language sends it.
void altClick(QWidget* target, int key)
{
    const QString text = QString(QChar(key)).toLower();
    QTest::sendKeyEvent(QTest::Press, target, static_cast<Qt::Key>(key), text, Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, target, static_cast<Qt::Key>(key), text, Qt::AltModifier);
}

std::string makeClip(const testsupport::TempDir& dir)
{
    testmedia::ClipRecipe recipe;
    recipe.seconds = 1.0;
    const std::string path = dir.file("keys.mp4");
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

} // namespace

TEST(MainWindowKeyboard, AltWithTheAccessKeyOpensEachMenuInEveryLanguage)
{
    // The access keys of the View and About captions, one row per language.
    const struct {
        int language;
        int view, about;
    } cases[] = {
        {0, Qt::Key_V, Qt::Key_A}, {1, 0x412 /* В */, 0x421 /* С */}, {2, Qt::Key_A, Qt::Key_H},
        {3, Qt::Key_A, Qt::Key_I}, {4, Qt::Key_V, Qt::Key_Y},         {5, Qt::Key_V, Qt::Key_I},
        {6, Qt::Key_N, Qt::Key_S},
    };
    for (const auto& c : cases) {
        MainWindowHarness harness;
        harness.SetMachineInteger("CurLang", c.language);
        TfrmMain& window = harness.Start();
        QWidget* shown = activate(window);
        for (const auto& [key, menu] : {std::pair{c.view, window.ViewMenu()}, std::pair{c.about, window.AboutMenu()}}) {
            altClick(keyTarget(shown), key);
            EXPECT_TRUE(menu->isVisible()) << "language " << c.language << ", key " << key;
            menu->hide();
        }
    }
}

TEST(MainWindowKeyboard, F10OpensTheFirstMenuAndTheArrowsGoAlongTheBar)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    QWidget* shown = activate(window);
    QTest::keyClick(keyTarget(shown), Qt::Key_F10);
    ASSERT_TRUE(window.ViewMenu()->isVisible());
    // Ready for Enter: the first command is chosen.
    EXPECT_EQ(window.ViewMenu()->activeAction(), window.ViewMenu()->actions().front());
    EXPECT_EQ(window.spMainMenuBar->HotItem(), 0);

    QTest::keyClick(window.ViewMenu(), Qt::Key_Right);
    EXPECT_FALSE(window.ViewMenu()->isVisible());
    ASSERT_TRUE(window.AboutMenu()->isVisible());
    EXPECT_EQ(window.spMainMenuBar->HotItem(), 1);
    QTest::keyClick(window.AboutMenu(), Qt::Key_Right);
    EXPECT_TRUE(window.ViewMenu()->isVisible());
    QTest::keyClick(window.ViewMenu(), Qt::Key_Escape);
    EXPECT_FALSE(window.ViewMenu()->isVisible());
    EXPECT_EQ(window.spMainMenuBar->HotItem(), -1);
}

TEST(MainWindowKeyboard, TabWalksTheControlsInReadingOrderAndShowsTheFocus)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files);
    TfrmMain& window = harness.Start({clip});
    QWidget* shown = activate(window);
    window.txtInputFile->SetFocus();
    ASSERT_EQ(focusedControl(&window), window.txtInputFile);

    std::vector<TWinControl*> visited{window.txtInputFile};
    for (int presses = 0; presses < 40; ++presses) {
        TWinControl* before = focusedControl(&window);
        auto* skinned = dynamic_cast<TspSkinControl*>(before);
        TBitmap focusedLook;
        if (skinned)
            skinned->PaintToBitmap(&focusedLook);
        QTest::keyClick(keyTarget(shown), Qt::Key_Tab);
        TWinControl* now = focusedControl(&window);
        ASSERT_NE(now, nullptr) << "after " << before->Name;
        ASSERT_NE(now, before) << before->Name;
        // The control that had the focus looks different from when it has it no more.
        if (skinned) {
            TBitmap plainLook;
            skinned->PaintToBitmap(&plainLook);
            EXPECT_FALSE(testsupport::SamePicture(focusedLook, plainLook)) << before->Name << " shows no focus";
        }
        if (now == window.txtInputFile)
            break;
        visited.push_back(now);
    }
    // Round: the last control goes back to the first.
    ASSERT_EQ(focusedControl(&window), window.txtInputFile);
    const std::vector<TWinControl*> reading{window.txtInputFile,
                                            window.btnBrowseInputFile,
                                            window.txtOutputFile,
                                            window.btnBrowseOutputFile,
                                            window.SimplePlayerFrame->btnPlay,
                                            window.cmbFormatProfile,
                                            window.chCreateHTML,
                                            window.chCropVideo,
                                            window.chAddImage,
                                            window.btnStartConvert};
    std::vector<TWinControl*> seen;
    for (TWinControl* control : visited)
        if (std::find(reading.begin(), reading.end(), control) != reading.end())
            seen.push_back(control);
    EXPECT_EQ(seen, reading);

    // Shift+Tab goes back.
    QTest::keyClick(keyTarget(shown), Qt::Key_Backtab);
    EXPECT_EQ(focusedControl(&window), visited.back());
}

TEST(MainWindowKeyboard, SpaceAndEnterPressTheFocusedControl)
{
    MainWindowHarness harness;
    int browsed = 0;
    SetFileDialogRunner([&](TFileDialog&) {
        ++browsed;
        return false;
    });
    TfrmMain& window = harness.Start();
    QWidget* shown = activate(window);

    window.btnBrowseInputFile->SetFocus();
    QTest::keyClick(keyTarget(shown), Qt::Key_Space);
    EXPECT_EQ(browsed, 1);
    QTest::keyClick(keyTarget(shown), Qt::Key_Return);
    EXPECT_EQ(browsed, 2);

    window.chCropVideo->SetFocus();
    const bool cropped = window.chCropVideo->Checked();
    QTest::keyClick(keyTarget(shown), Qt::Key_Space);
    EXPECT_NE(window.chCropVideo->Checked(), cropped);
    // Enter is no click of a check box.
    QTest::keyClick(keyTarget(shown), Qt::Key_Return);
    EXPECT_NE(window.chCropVideo->Checked(), cropped);
    SetFileDialogRunner(nullptr);
}
