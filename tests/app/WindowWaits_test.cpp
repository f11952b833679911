// The main window while one of its handlers waits in a nested loop (a source opening, the
// preview loading, a question, the converter finishing): a close of the window system that
// comes meanwhile is carried out once the wait is over, with nothing shown after it (while a
// question of the window is open, the window system gives it no close at all); the window's
// other commands are refused without holding the wait.
#include "app/FileDialogs.h"
#include "app/MainActions.h"
#include "app/preview/OpeningProgressForm.h"
#include "app/preview/PreviewFrame.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Threads.h"
#include "platform/vcl/Windowing.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/app/WrappedHandler.h"
#include "tests/support/Patience.h"
#include "tests/support/XServerInput.h"
#include "tests/support/XServerRun.h"
#include "tests/support/media/TestClip.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/MessageField.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

// One namespace for the whole file: unity batches compile it with the other tests of the folder.
namespace windowwaits {

using apptest::MainWindowHarness;
using apptest::Question;

const std::string kPrompt = "Choose a video file with Browse... or drop it here";
constexpr int kConversionTimeoutMs = 120000;

std::string writeClip(const std::string& path, const testmedia::ClipRecipe& recipe)
{
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

std::string writeClip(const std::string& path, int width, int height, double seconds)
{
    testmedia::ClipRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.seconds = seconds;
    return writeClip(path, recipe);
}

// The window system's close, handled now: the user closes the window in the middle of the
// wait that runs.
void closeNow(TCustomForm& form)
{
    QCloseEvent closing;
    QCoreApplication::sendEvent(WidgetOf(&form)->windowHandle(), &closing);
}

// The path chosen in the source file dialog.
void browse(TfrmMain& window, const std::string& path)
{
    SetFileDialogRunner([&](TFileDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
    MainWindowHarness::Click(window.btnBrowseInputFile);
    SetFileDialogRunner(nullptr);
}

// Starts a conversion to a larger H.264 picture and presses Stop once a tenth of it is done;
// false when it never got that far.
bool stopATenthOfTheWayIn(MainWindowHarness& harness, TfrmMain& window)
{
    harness.ChooseProfile("H.264 - large (854 x 480)");
    harness.ClickStart();
    if (!MainWindowHarness::PumpUntil(
            [&] { return window.btnStartConvert->Enabled() && window.LastProgress() >= 1000; }, kConversionTimeoutMs))
        return false;
    harness.ClickStart();
    return true;
}

// Runs `step` at every turn of whatever loop handles the messages, until it answers true.
class EveryTurn {
public:
    explicit EveryTurn(std::function<bool()> step)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, step = std::move(step)] {
            if (step())
                timer_.stop();
        });
        timer_.start(0);
    }

private:
    QTimer timer_;
};

// Counts the window's closes and the questions asked once the close reached it.
class CloseCount : public QObject {
public:
    CloseCount(MainWindowHarness& harness, TfrmMain& window)
        : harness_(harness),
          countCloses_(window.OnClose, [this](const TCloseEvent& close, TObject* sender, TCloseAction& action) {
              ++closes;
              close(sender, action);
          })
    {
        WidgetOf(&window)->windowHandle()->installEventFilter(this);
    }
    CloseCount(const CloseCount&) = delete;
    CloseCount& operator=(const CloseCount&) = delete;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && !arrived) {
            arrived = true;
            questionsAtClose = harness_.Questions.size();
        }
        return false;
    }

    int closes = 0;
    bool arrived = false;
    std::size_t questionsAtClose = 0;

private:
    MainWindowHarness& harness_;
    const apptest::WrappedHandler<TObject*, TCloseAction&> countCloses_;
};

// Notes the text of every message dialog the program shows modally (looking every 10 ms);
// `open`, when given, sees the dialog at each look while it is open.
class MessageDialogs {
public:
    explicit MessageDialogs(std::function<void(TFormMessageDlg&)> open = nullptr)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, open = std::move(open)] {
            TFormMessageDlg* dialog = nullptr;
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* form = dynamic_cast<TFormMessageDlg*>(Screen->Forms(i)); form && form->Modal())
                    dialog = form;
            if (!dialog)
                return;
            const std::string text = dialog->edMsg->Browser()->toPlainText().toStdString();
            if (Shown.empty() || Shown.back() != text)
                Shown.push_back(text);
            if (open)
                open(*dialog);
        });
        timer_.start(10);
    }

    std::vector<std::string> Shown;

private:
    QTimer timer_;
};

// Where the user's close lands.
enum class CloseIn { OpeningProgress, PreviewLoad, RightAfterTheOpening, FinishingStep };

struct ClosedWhileWaiting {
    const char* name;
    CloseIn in;
};

// Whatever the window waits in when the close comes, it closes once, once the wait is over,
// shows nothing after the close and ends the program.
TEST(WindowWaits, ClosedWhileWaitingTheWindowGoesSilently)
{
    const ClosedWhileWaiting cases[] = {
        {"during the opening progress", CloseIn::OpeningProgress},
        {"while the preview loads", CloseIn::PreviewLoad},
        {"right after the opening window went", CloseIn::RightAfterTheOpening},
        {"while the finishing step waits for the converter", CloseIn::FinishingStep},
    };
    testsupport::TempDir files;
    const std::string clip = writeClip(files.file("clip.mp4"), 320, 240, 2.0);
    const std::string longClip = writeClip(files.file("long.mp4"), 640, 480, 8.0);

    for (const ClosedWhileWaiting& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowHarness harness;
        TfrmMain& window = harness.Start(c.in == CloseIn::FinishingStep ? std::vector<std::string>{"-th:1", longClip}
                                                                        : std::vector<std::string>{});
        CloseCount count(harness, window);
        bool closedInTheWait = false;
        std::optional<EveryTurn> closer;
        std::optional<apptest::WrappedHandler<TObject*>> closeAsTheTickWaits;
        if (c.in == CloseIn::FinishingStep) {
            ASSERT_TRUE(stopATenthOfTheWayIn(harness, window));
            ASSERT_EQ(window.ConversionState(), TfrmMain::csStopped);
            // Comes as the finishing tick waits for the stopped converter, handling messages.
            closeAsTheTickWaits.emplace(window.ConvertionTimer->OnTimer,
                                        [&](const TNotifyEvent& tick, TObject* sender) {
                                            if (!count.arrived && window.ConversionState() == TfrmMain::csStopped) {
                                                closedInTheWait = window.SimpleConverter->get_Status() != 0;
                                                MainWindowHarness::PostClose(window);
                                            }
                                            tick(sender);
                                        });
        } else {
            closer.emplace([&, progressSeen = false]() mutable {
                progressSeen = progressSeen || OpenProgressWindow();
                bool now = false;
                switch (c.in) {
                case CloseIn::OpeningProgress: now = OpenProgressWindow() != nullptr; break;
                // The path shows in the source box just before the preview loads it.
                case CloseIn::PreviewLoad: now = window.txtInputFile->Text() == clip && Application->Waiting(); break;
                default: now = progressSeen && !OpenProgressWindow(); break;
                }
                if (!now)
                    return false;
                closedInTheWait = Application->Waiting();
                if (c.in == CloseIn::RightAfterTheOpening)
                    MainWindowHarness::PostClose(window);
                else
                    closeNow(window);
                return true;
            });
            browse(window, clip);
            if (c.in != CloseIn::RightAfterTheOpening)
                ASSERT_TRUE(count.arrived) << "the close came while the source opened";
            if (c.in == CloseIn::OpeningProgress)
                EXPECT_EQ(window.txtInputFile->Text(), kPrompt) << "the close stops the opening as Cancel does";
        }

        EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return count.closes > 0; }, kConversionTimeoutMs));
        MainWindowHarness::Pump(700); // whatever the window would still do after its close
        if (c.in != CloseIn::RightAfterTheOpening)
            EXPECT_TRUE(closedInTheWait) << "the close came while the window waited";
        EXPECT_TRUE(count.arrived);
        EXPECT_EQ(count.closes, 1);
        EXPECT_TRUE(Application->Terminated()) << "closing the main window ends the program";
        EXPECT_EQ(harness.Questions.size(), count.questionsAtClose) << harness.QuestionTexts();
        EXPECT_EQ(OpenProgressWindow(), nullptr);
    }
}

// A command of the window given while a source opens.
struct CommandWhileOpening {
    const char* name;
    std::function<void(MainWindowHarness&, TfrmMain&, const std::string& other)> give;
};

// Commands given while a source opens are refused: no dialog holds the opening, no other
// source opens, not even for a moment, and the opening runs to its end.
TEST(WindowWaits, CommandsWhileASourceOpensAreRefused)
{
    testsupport::TempDir files;
    const std::string first = writeClip(files.file("first.mp4"), 160, 120, 1.0);
    const std::string opened = writeClip(files.file("opened.mp4"), 320, 240, 1.0);
    const std::string other = writeClip(files.file("other.mp4"), 160, 120, 1.0);
    const CommandWhileOpening commands[] = {
        {"Start", [](MainWindowHarness& h, TfrmMain&, const std::string&) { h.ClickStart(); }},
        {"another source browsed",
         [](MainWindowHarness&, TfrmMain& w, const std::string&) { MainWindowHarness::Click(w.btnBrowseInputFile); }},
        {"a source dropped",
         [](MainWindowHarness&, TfrmMain& w, const std::string& o) {
             PostMessage(w.txtInputFile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({o})), 0);
             QCoreApplication::sendPostedEvents();
         }},
        {"the output browsed",
         [](MainWindowHarness&, TfrmMain& w, const std::string&) { MainWindowHarness::Click(w.btnBrowseOutputFile); }},
        {"a watermark image browsed",
         [](MainWindowHarness&, TfrmMain& w, const std::string&) { MainWindowHarness::Click(w.btnImageBrowse); }},
        {"the profile editor chosen", [](MainWindowHarness&, TfrmMain& w,
                                         const std::string&) { w.SetItemIndexSilently(w.cmbFormatProfile, 0, true); }},
        {"the About box", [](MainWindowHarness&, TfrmMain& w, const std::string&) { w.actAbout->Execute(); }},
    };
    for (const CommandWhileOpening& command : commands) {
        SCOPED_TRACE(command.name);
        MainWindowHarness harness;
        TfrmMain& window = harness.Start({first});
        window.chAddImage->SetChecked(true);
        const int profileEntry = window.cmbFormatProfile->ItemIndex();
        // Every text the source box shows, even for a moment: a source opened inside the
        // opening shows there, though the opening puts its own back once it ends.
        std::vector<std::string> sourcesShown;
        const QObject sourceWatch;
        QLineEdit* sourceBox = window.txtInputFile->Editor();
        ASSERT_NE(sourceBox, nullptr);
        QObject::connect(sourceBox, &QLineEdit::textChanged, &sourceWatch,
                         [&](const QString& text) { sourcesShown.push_back(text.toStdString()); });
        // A window that opened anyway is noted and closed, so that the test goes on.
        std::vector<std::string> windowsShown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                windowsShown.push_back(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        closer.start(20);
        int dialogsRun = 0;
        bool given = false;
        const EveryTurn giver([&] {
            if (!OpenProgressWindow())
                return false;
            SetFileDialogRunner([&](TFileDialog& dialog) {
                ++dialogsRun;
                dialog.FileName = other;
                return true;
            });
            command.give(harness, window, other);
            given = true;
            return true;
        });
        browse(window, opened);
        SetFileDialogRunner(nullptr);
        MainWindowHarness::Pump(100);

        ASSERT_TRUE(given) << "the opening handled messages";
        EXPECT_EQ(window.txtInputFile->Text(), opened);
        EXPECT_EQ(std::count(sourcesShown.begin(), sourcesShown.end(), other), 0)
            << "no other source opened inside the opening: " << testing::PrintToString(sourcesShown);
        EXPECT_EQ(dialogsRun, 0);
        EXPECT_TRUE(windowsShown.empty()) << testing::PrintToString(windowsShown);
        EXPECT_TRUE(harness.Questions.empty()) << harness.QuestionTexts();
        EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
        EXPECT_EQ(window.cmbFormatProfile->ItemIndex(), profileEntry);
    }
}

// Start pressed before the source named on the command line opens: the warning that there
// is no source yet shows, and the source opens once it is answered, not under it.
TEST(WindowWaits, TheNamedSourceOpensAfterTheWarningNotUnderIt)
{
    MainWindowHarness harness;
    const std::string clip = writeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    std::string sourceWhenAnswered;
    bool openedUnderTheWarning = false;
    harness.Answer = [&](const Question&) {
        TfrmMain& window = *frmMain;
        // The user reads the warning for a while; the window's timers run meanwhile.
        const EveryTurn watch([&] {
            openedUnderTheWarning = openedUnderTheWarning || OpenProgressWindow();
            return false;
        });
        MainWindowHarness::Pump(600);
        sourceWhenAnswered = window.txtInputFile->Text();
        return mrOk;
    };
    // Pressed as soon as the window shows, before its start-up work.
    const EveryTurn presser([&] {
        if (!frmMain || !frmMain->StartTimer->Enabled())
            return false;
        harness.ClickStart();
        return true;
    });
    TfrmMain& window = harness.Start({clip});
    MainWindowHarness::PumpUntil([&] { return window.txtInputFile->Text() == clip; }, 5000);

    ASSERT_EQ(harness.Questions.size(), 1u) << harness.QuestionTexts();
    EXPECT_EQ(harness.Questions[0].text, kPrompt);
    EXPECT_FALSE(openedUnderTheWarning);
    EXPECT_EQ(sourceWhenAnswered, kPrompt);
    EXPECT_EQ(window.txtInputFile->Text(), clip);
}

// Asked whether to stop the conversion and close, the user sees the question go when the
// conversion ends meanwhile: the window closes, with nothing shown after it.
TEST(WindowWaits, TheCloseQuestionGoesWhenTheConversionEnds)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = writeClip(harness.Files.file("clip.mp4"), 640, 480, 2.0);
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile("H.264 - large (854 x 480)");
    CloseCount count(harness, window);
    // The program's own message dialog.
    window.AskUser = nullptr;
    // The conversion ends once the question shows: the converter's stop notice waits for it.
    bool questionShown = false;
    std::optional<std::int32_t> heldNotice;
    const apptest::WrappedHandler holdNotice(window.SimpleConverter->OnStop,
                                             [&](const TKZMConverterEvent& stop, TObject* sender, std::int32_t value) {
                                                 if (!questionShown) {
                                                     heldNotice = value;
                                                     return;
                                                 }
                                                 stop(sender, value);
                                             });
    bool staleQuestion = false;
    QElapsedTimer sinceTheEnd;
    const MessageDialogs dialogs([&](TFormMessageDlg& open) {
        if (!std::exchange(questionShown, true) && heldNotice) {
            holdNotice.Original()(window.SimpleConverter, *heldNotice);
            return;
        }
        // A question left open long after the conversion ended is answered for the user.
        if (window.SimpleConverter->get_Status() != 0 || window.ConversionState() == TfrmMain::csConverting)
            return;
        if (!sinceTheEnd.isValid())
            sinceTheEnd.start();
        if (sinceTheEnd.elapsed() > testsupport::PatienceMs(3000)) {
            staleQuestion = true;
            open.SetModalResult(mrYes);
        }
    });

    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    MainWindowHarness::PostClose(window);
    EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return count.closes > 0 || staleQuestion; }, kConversionTimeoutMs));
    MainWindowHarness::Pump(700);

    const std::vector<std::string>& shown = dialogs.Shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, std::vector<std::string>{shown.front()}) << "nothing after the question";
    EXPECT_EQ(shown.front().rfind("A conversion is running.", 0), 0u) << shown.front();
    EXPECT_FALSE(staleQuestion) << "the question stayed after the conversion ended";
    EXPECT_EQ(count.closes, 1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
}

// How the user closes the window on a real X server.
struct CloseOnX {
    const char* name;
    std::function<void(TfrmMain&)> give;
};

const CloseOnX kClosesOnX[] = {
    {"the window manager's close", [](TfrmMain& window) { testsupport::CloseOnX(window); }},
    {"the close button of the skin",
     [](TfrmMain& window) {
         const TRect button = window.SkinForm->CaptionButtonRect(TspDynamicSkinForm::cbClose);
         testsupport::ClickOnX(
             window.ClientToScreen(TPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2)));
     }},
};

// A close given while the window is busy ending a conversion, before it shows what came of
// it, closes the window: the finished dialog does not show and take the close for its own.
TEST(WindowWaits, ACloseJustBeforeTheFinishedDialogClosesTheWindow)
{
    testsupport::RunOnXServer(QStringLiteral("WindowWaits.DISABLED_ACloseJustBeforeTheFinishedDialogOnX"), 240000);
}

// Run by the test above, on the X server.
TEST(WindowWaits, DISABLED_ACloseJustBeforeTheFinishedDialogOnX)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const CloseOnX& close : kClosesOnX) {
        SCOPED_TRACE(close.name);
        MainWindowHarness harness;
        const std::string clip = writeClip(harness.Files.file("clip.mp4"), 320, 240, 2.0);
        harness.SetUserInteger("BuldHTML", 1);
        TfrmMain& window = harness.Start({clip});
        CloseCount count(harness, window);
        // The program's own dialogs, which take the window's input while they show; one that
        // shows anyway is noted and closed, so that the test goes on.
        window.AskUser = nullptr;
        const MessageDialogs dialogs([](TFormMessageDlg& open) { open.SetModalResult(mrCancel); });
        // The close comes as the finishing tick starts, once the converter has ended, so the
        // tick handles no messages before its pause on the finished progress.
        bool given = false;
        const apptest::WrappedHandler closeAsTheTickStarts(
            window.ConvertionTimer->OnTimer, [&](const TNotifyEvent& tick, TObject* sender) {
                if (!given && window.ConversionState() == TfrmMain::csFinished) {
                    for (int waited = 0;
                         window.SimpleConverter->get_Status() != 0 && waited < testsupport::PatienceMs(10000);
                         waited += 5)
                        Sleep(5);
                    close.give(window);
                    given = true;
                }
                tick(sender);
            });
        harness.ClickStart();
        EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return count.closes > 0 || !dialogs.Shown.empty(); },
                                                 kConversionTimeoutMs));
        MainWindowHarness::Pump(700);

        EXPECT_TRUE(given);
        EXPECT_TRUE(dialogs.Shown.empty()) << testing::PrintToString(dialogs.Shown);
        EXPECT_EQ(count.closes, 1);
        EXPECT_TRUE(Application->Terminated()) << "closing the main window ends the program";
    }
}

// A question of the window, open when the user closes the window.
enum class OpenQuestion { WhetherToIndex, ConversionStopped };

struct CloseWhileAsked {
    const char* name;
    OpenQuestion question;
    const char* text;   // how the question begins
    const char* answer; // the button the user answers with
};

TspSkinButton* buttonCaptioned(TFormMessageDlg& dialog, const std::string& caption)
{
    for (TspSkinButton* button : dialog.Buttons())
        if (button->Caption() == caption)
            return button;
    return nullptr;
}

// The window system hands no close to a window under a question of its own: a close asked for
// while one is open is ignored, however the user gives it. Once the question is answered the
// window stays open and goes on as after the answer; a later close closes it.
TEST(WindowWaits, ACloseWhileAQuestionIsOpenIsIgnored)
{
    testsupport::RunOnXServer(QStringLiteral("WindowWaits.DISABLED_ACloseWhileAQuestionIsOpenOnX"), 480000);
}

// Run by the test above, on the X server.
TEST(WindowWaits, DISABLED_ACloseWhileAQuestionIsOpenOnX)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const CloseWhileAsked questions[] = {
        {"while the opening asks whether to index", OpenQuestion::WhetherToIndex,
         "This Windows Media file has no index", "No"},
        {"while the stopped dialog is open", OpenQuestion::ConversionStopped, "The conversion was stopped.",
         "Continue"},
    };
    testsupport::TempDir files;
    testmedia::ClipRecipe unindexedRecipe;
    unindexedRecipe.container = testmedia::Container::WmvNoIndex;
    const std::string unindexed = writeClip(files.file("unindexed.wmv"), unindexedRecipe);
    const std::string made = writeClip(files.file("long.mp4"), 640, 480, 8.0);
    for (const CloseWhileAsked& q : questions)
        for (const CloseOnX& close : kClosesOnX) {
            SCOPED_TRACE(std::string(q.name) + ", " + close.name);
            MainWindowHarness harness;
            harness.SetUserInteger("BuldHTML", 1);
            const bool converts = q.question == OpenQuestion::ConversionStopped;
            // A clip of the row's own, so that no output of an earlier row is there to replace.
            const std::string clip = harness.Files.file("long.mp4");
            if (converts)
                std::filesystem::copy_file(made, clip);
            TfrmMain& window =
                harness.Start(converts ? std::vector<std::string>{"-th:1", clip} : std::vector<std::string>{});
            CloseCount count(harness, window);
            testsupport::XMark closeTaken(window);
            // The program's own dialog, which takes the window's input while it shows. The close
            // comes at its first look; the answer once the program has taken the close, at a
            // look after, when the window system has done with it.
            window.AskUser = nullptr;
            bool closeGiven = false;
            bool answered = false;
            const MessageDialogs dialogs([&](TFormMessageDlg& open) {
                TspSkinButton* answer = buttonCaptioned(open, q.answer);
                if (open.edMsg->Browser()->toPlainText().toStdString().rfind(q.text, 0) != 0 || !answer) {
                    // Another question, a failure of its own: Cancel lets the test go on.
                    open.SetModalResult(mrCancel);
                } else if (!closeGiven) {
                    close.give(window);
                    closeTaken.Put();
                    closeGiven = true;
                } else if (closeTaken.Handled() && !answered) {
                    testsupport::ClickOnX(answer);
                    answered = true;
                }
            });
            if (converts)
                ASSERT_TRUE(stopATenthOfTheWayIn(harness, window));
            else
                browse(window, unindexed);
            EXPECT_TRUE(MainWindowHarness::PumpUntil(
                [&] {
                    return count.closes > 0 ||
                           (answered && !Application->Waiting() && window.ConversionState() == TfrmMain::csIdle);
                },
                kConversionTimeoutMs));
            MainWindowHarness::Pump(700); // whatever the window would still do after the answer

            ASSERT_TRUE(closeTaken.Handled()) << "the close reached the program";
            ASSERT_EQ(dialogs.Shown.size(), 1u) << testing::PrintToString(dialogs.Shown);
            EXPECT_EQ(dialogs.Shown.front().rfind(q.text, 0), 0u) << dialogs.Shown.front();
            EXPECT_FALSE(count.arrived) << "the window system gave the window no close";
            EXPECT_EQ(count.closes, 0);
            EXPECT_FALSE(Application->Terminated());
            EXPECT_TRUE(window.Visible());
            if (converts) {
                EXPECT_TRUE(window.btnStartConvert->Enabled());
                EXPECT_EQ(window.btnStartConvert->Caption(), "Start Conversion");
            } else {
                EXPECT_EQ(window.txtInputFile->Text(), unindexed) << "declined, the file opens unindexed";
            }

            close.give(window);
            EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return count.closes > 0; }, 10000));
            MainWindowHarness::Pump(700);
            EXPECT_EQ(count.closes, 1);
            EXPECT_TRUE(Application->Terminated()) << "a later close closes the window and ends the program";
            EXPECT_EQ(dialogs.Shown.size(), 1u) << testing::PrintToString(dialogs.Shown);
        }
}

} // namespace windowwaits
