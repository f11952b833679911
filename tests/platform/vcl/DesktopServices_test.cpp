// The save dialog, the application's events, the clipboard and the beep.
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SaveDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SaveDialog, ARunnerAnswersAndACancelKeepsTheName)
{
    TSaveDialog dialog(nullptr);
    dialog.Title = "Save";
    dialog.InitialDir = "/tmp";
    dialog.FileName = "clip.flv";
    std::string seen;
    // The runner takes the place of the desktop dialog. It sees Title, InitialDir and FileName,
    // and its return value says whether the user accepted.
    SetSaveDialogRunner([&](TSaveDialog& shown) {
        seen = shown.Title + "|" + shown.InitialDir + "|" + shown.FileName;
        shown.FileName = "/tmp/other.flv";
        // The joined text is 18 characters long, so this returns false, which counts as a cancel.
        return seen.size() > 100;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen, "Save|/tmp|clip.flv");
    // A cancel keeps the earlier name even though the runner changed FileName.
    EXPECT_EQ(dialog.FileName, "clip.flv");
    SetSaveDialogRunner([](TSaveDialog& shown) {
        shown.FileName = "/tmp/other.flv";
        return true;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/other.flv");
    // The runner is cleared so that the next test gets the desktop dialog.
    SetSaveDialogRunner(nullptr);
}

TEST(SaveDialog, TheDesktopDialogGivesTheChosenPath)
{
    TSaveDialog dialog(nullptr);
    dialog.Title = "Save the clip";
    dialog.InitialDir = "/tmp";
    dialog.FileName = "proposed.flv";
    std::string title;
    // A zero-delay timer fires inside the modal dialog's event loop, once the dialog is the active
    // modal widget. There it records the title, picks the file and accepts.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle().toStdString();
        shown->selectFile("/tmp/chosen.flv");
        static_cast<QDialog*>(shown)->accept();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(title, "Save the clip");
    EXPECT_EQ(dialog.FileName, "/tmp/chosen.flv");
}

TEST(ApplicationEvents, EveryLiveObjectHearsTheEventsInOrder)
{
    std::vector<std::string> heard;
    auto first = std::make_unique<TApplicationEvents>(nullptr);
    auto second = std::make_unique<TApplicationEvents>(nullptr);
    auto third = std::make_unique<TApplicationEvents>(nullptr);
    first->OnMinimize = [&](TObject* sender) {
        heard.push_back(sender == Application ? "first" : "?");
        second.reset(); // freed by another one's handler: not called any more
    };
    second->OnMinimize = [&](TObject*) { heard.push_back("second"); };
    third->OnMinimize = [&](TObject*) {
        heard.push_back("third");
        third.reset(); // frees itself
    };
    first->OnRestore = [&](TObject*) { heard.push_back("restore"); };
    Application->Minimize();
    Application->Restore();
    // Only first is left when the restore comes, and second never heard the minimize.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "restore"}));
}

TEST(Clipboard, TextGoesThereAndBack)
{
    // The clipboard is cleared first, so it starts with no text format and empty text.
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "");
    Clipboard()->SetAsText("Vidéo\tclip");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(2));
    EXPECT_EQ(Clipboard()->AsText(), "Vidéo\tclip");
    // Bytes that are no UTF-8 come back replaced, never as broken text.
    Clipboard()->SetAsText(std::string("a\xff") + "b");
    EXPECT_EQ(Clipboard()->AsText(), "a\xef\xbf\xbd"
                                     "b");
}

TEST(Beep, IsCounted)
{
    // The count is taken relative to its current value, since other tests may beep too.
    const int before = BeepCount();
    Beep();
    Beep();
    EXPECT_EQ(BeepCount(), before + 2);
}

} // namespace
