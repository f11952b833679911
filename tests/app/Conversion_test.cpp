// Conversions through the whole program: the main window made as the program makes it,
// a generated clip on its command line, the Start button pressed through the message
// layer, every question answered by the test, and the files checked afterwards.
#include "app/FileDialogs.h"
#include "app/preview/PreviewFrame.h"
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "platform/engine/Converter.h"
#include "platform/engine/MediaFormat.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Threads.h"
#include "platform/vcl/Windowing.h"
#include "platform/win/BackgroundPriority.h"
#include "profiles/AVProfile.h"
#include "tests/app/EndToEnd.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/app/WrappedHandler.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

using apptest::MainWindowHarness;
using apptest::Question;
using apptest::WrappedHandler;

namespace {

constexpr int kConversionTimeoutMs = 120000;

std::string makeClip(const std::string& path, int width, int height, double seconds)
{
    testmedia::ClipRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.seconds = seconds;
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

bool isFinishedDialog(const Question& q) { return !q.customButtons.empty(); }

int finishedDialogs(const MainWindowHarness& harness)
{
    int count = 0;
    for (const Question& q : harness.Questions)
        count += isFinishedDialog(q);
    return count;
}

bool waitUntilIdle(TfrmMain& window, int timeoutMs = kConversionTimeoutMs)
{
    return MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }, timeoutMs);
}

// The converter has begun writing and has come this far (of 10000).
bool waitForProgress(TfrmMain& window, int progress)
{
    return MainWindowHarness::PumpUntil(
        [&] { return window.btnStartConvert->Enabled() && window.LastProgress() >= progress; }, kConversionTimeoutMs);
}

// A clip long enough to stop its conversion part-way, and a picture format that keeps no
// pictures in hand: a stop ends the converter at once, well within the time the window waits
// for it however busy the machine. (H.264 first encodes the dozens of pictures it looks ahead,
// which on two crowded cores can take longer than that wait.)
constexpr double kLongClipSeconds = 30.0;
const char* const kQuickToStopProfile = "Flash Video - small (320 x 240)";

std::string makeLongClip(const std::string& path) { return makeClip(path, 320, 240, kLongClipSeconds); }

// The window with the long clip on one thread, the web page on and the finished dialog
// answered "go on".
TfrmMain& startLongClipWindow(MainWindowHarness& harness)
{
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeLongClip(harness.Files.file("long.mp4"));
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile(kQuickToStopProfile);
    harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes; };
    return window;
}

// Waits, without handling a message, until the converter has ended: its stop notice is then
// posted but not yet handled.
bool waitForConverterEnd(TfrmMain& window)
{
    for (int waited = 0; window.SimpleConverter->get_Status() != 0; waited += 5) {
        if (waited > testsupport::PatienceMs(kConversionTimeoutMs))
            return false;
        Sleep(5);
    }
    return true;
}

// The window is ready for the next conversion.
void expectIdle(TfrmMain& window)
{
    EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
    EXPECT_FALSE(window.ConvertionTimer->Enabled());
    EXPECT_TRUE(window.btnStartConvert->Enabled());
    EXPECT_EQ(window.btnStartConvert->Caption(), "Start Conversion");
    for (TControl* control : std::initializer_list<TControl*>{window.txtInputFile, window.btnBrowseInputFile,
                                                              window.txtOutputFile, window.cmbFormatProfile})
        EXPECT_TRUE(control->Enabled()) << control->Name;
}

// A playable file: it opens and its frames decode up to its stated length.
void expectPlayable(const std::string& path, double atMostSeconds)
{
    const testmedia::MediaInfo info = testmedia::probeMedia(path);
    ASSERT_TRUE(info.opened) << path;
    EXPECT_EQ(info.formatName, "flv");
    EXPECT_GT(info.duration, 0.2);
    EXPECT_LT(info.duration, atMostSeconds);
    const auto frames = testmedia::decodeVideo(path);
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames.back().time, info.duration, 0.5);
}

// How many threads of this process run at the lowest priority (their nice value, the 19th
// field of /proc/self/task/<id>/stat).
int threadsAtLowestPriority()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        std::string nice;
        for (int field = 3; field <= 19; ++field)
            fields >> nice;
        count += nice == std::to_string(background::kLowestPriority);
    }
    return count;
}

} // namespace

TEST(Conversion, TrimmedCroppedRangeWithItsWebPage)
{
    MainWindowHarness harness;
    apptest::ConvertWithEveryOption(harness);
}

TEST(Conversion, OnlyYesReplacesAnExistingOutput)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    const std::string output = window.txtOutputFile->Text();
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    harness.Files.write("old.flv", "old");
    std::filesystem::copy_file(harness.Files.file("old.flv"), output,
                               std::filesystem::copy_options::overwrite_existing);

    // Escape (and the close box) answer 2, then No: neither replaces the file.
    for (const int answer : {mrCancel, mrNo}) {
        harness.Answer = [answer](const Question&) { return answer; };
        harness.ClickStart();
        EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
        EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
        EXPECT_EQ(testsupport::readFile(output), "old");
    }
    ASSERT_EQ(harness.Questions.size(), 2u);
    EXPECT_EQ(harness.Questions[0].kind, mtConfirmation);
    EXPECT_EQ(harness.Questions[0].text.rfind("The file ", 0), 0u);
    EXPECT_TRUE(harness.Questions[0].text.ends_with(" already exists. Replace it?"));

    harness.Answer = nullptr;
    harness.ClickStart();
    ASSERT_TRUE(waitUntilIdle(window));
    EXPECT_TRUE(testmedia::probeMedia(output).opened);
}

TEST(Conversion, AClickWithThePointerElsewhereStartsNothing)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    SetCursorPos(-100, -100);
    window.btnStartConvert->Perform(WM_KEYDOWN, VK_SPACE, 0);
    window.btnStartConvertClick(window.btnStartConvert);
    EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
    EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
}

TEST(Conversion, AnUnknownConverterErrorIsReported)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    window.SimpleConverterError(window.SimpleConverter, 5);
    ASSERT_TRUE(waitUntilIdle(window));
    EXPECT_EQ(finishedDialogs(harness), 0);
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_EQ(harness.Questions[0].kind, mtError);
    EXPECT_EQ(harness.Questions[0].text, "Internal error. (code: 0x00011005)");
}

TEST(Conversion, StoppedHalfwayKeepsThePartConverted)
{
    MainWindowHarness harness;
    TfrmMain& window = startLongClipWindow(harness);
    harness.ClickStart();
    EXPECT_TRUE(window.SimpleConverter->get_OneThread());
    ASSERT_TRUE(waitForProgress(window, 2500));
    // The preview's overlay shows the progress.
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    ASSERT_TRUE(MainWindowHarness::PumpUntil(
        [&] { return preview.OverlayShown() && preview.ProgressGauge()->Value() >= 20; }, 2000));
    // Hours, minutes and seconds: how many minutes a loaded machine takes to get here is no concern.
    EXPECT_TRUE(std::regex_match(preview.ElapsedLabel()->Caption(), std::regex(R"(Elapsed: \d+:\d\d:\d\d)")))
        << preview.ElapsedLabel()->Caption();
    EXPECT_EQ(preview.RemainingLabel()->Caption().rfind("Remaining: ", 0), 0u);
    // The times are written white on the black band.
    for (TspSkinStdLabel* label : {preview.ElapsedLabel(), preview.RemainingLabel()}) {
        TBitmap look;
        label->PaintToBitmap(&look);
        EXPECT_GT(apptest::LightPixels(*look.Surface()), 20) << label->Caption();
    }
    harness.ClickStart();
    EXPECT_EQ(window.ConversionState(), TfrmMain::csStopped);
    ASSERT_TRUE(waitUntilIdle(window));
    MainWindowHarness::Pump(300);

    EXPECT_FALSE(preview.OverlayShown());
    ASSERT_EQ(finishedDialogs(harness), 1);
    EXPECT_EQ(harness.Questions.back().text.rfind("The conversion was stopped.", 0), 0u);
    expectPlayable(window.txtOutputFile->Text(), kLongClipSeconds - 0.5);
}

// Holds the calling thread above the lowest priority while it lives, and gives it back the one
// it had: in a suite run at the lowest priority, a thread already there could not show being
// lowered. Only the superuser may raise a thread.
class AboveTheLowestPriority {
public:
    AboveTheLowestPriority()
    {
        if (before_ < background::kLowestPriority)
            return;
        raised_ = setpriority(PRIO_PROCESS, thread(), 0) == 0;
    }
    ~AboveTheLowestPriority()
    {
        if (raised_)
            setpriority(PRIO_PROCESS, thread(), before_);
    }
    AboveTheLowestPriority(const AboveTheLowestPriority&) = delete;
    AboveTheLowestPriority& operator=(const AboveTheLowestPriority&) = delete;
    bool held() const { return before_ < background::kLowestPriority || raised_; }

private:
    static id_t thread() { return static_cast<id_t>(gettid()); }
    const int before_ = getpriority(PRIO_PROCESS, thread());
    bool raised_ = false;
};

// The conversion runs as background work at the lowest priority; the window's own thread, and
// with it the desktop's answers, keeps its priority (which an ordinary user could not raise again).
TEST(Conversion, RunsAtTheLowestPriorityWhileTheWindowKeepsItsOwn)
{
    const AboveTheLowestPriority above;
    if (!above.held())
        GTEST_SKIP() << "the suite runs at the lowest priority, which only the superuser may leave";
    MainWindowHarness harness;
    TfrmMain& window = startLongClipWindow(harness);
    window.ConvertInBackground = true;
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    const int lowestBefore = threadsAtLowestPriority();
    harness.ClickStart();
    ASSERT_TRUE(waitForProgress(window, 500));
    EXPECT_GT(threadsAtLowestPriority(), lowestBefore) << "the converter's threads";
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
    harness.ClickStart();
    ASSERT_TRUE(waitUntilIdle(window));
}

// Stopped with the mouse, the window comes back whichever reaches it first, the converter's
// stop notice or the window's next tick, and the next conversion runs to its end.
TEST(Conversion, StoppedWithItsNoticeBeforeOrAfterTheTickComesBack)
{
    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "the stop notice before the tick" : "the tick before the stop notice");
        MainWindowHarness harness;
        harness.SetUserInteger("BuldHTML", 1);
        const std::string clip = makeClip(harness.Files.file("lasting.mp4"), 160, 120, kLongClipSeconds);
        TfrmMain& window = harness.Start({clip});
        harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes; };
        // Whichever comes second waits while the test holds it: the ticks until the notice
        // is handled, or the notice until a tick has run.
        bool held = false;
        bool noticeHandled = false;
        bool ticked = false;
        std::optional<std::int32_t> heldNotice;
        std::optional<WrappedHandler<TObject*, std::int32_t>> holdNotice;
        const WrappedHandler holdTicks(window.ConvertionTimer->OnTimer, [&](const TNotifyEvent& tick, TObject* sender) {
            if (held && noticeFirst && !noticeHandled)
                return;
            tick(sender);
            ticked = true;
            if (heldNotice)
                holdNotice->Original()(window.SimpleConverter, *std::exchange(heldNotice, std::nullopt));
        });
        holdNotice.emplace(window.SimpleConverter->OnStop,
                           [&](const TKZMConverterEvent& stop, TObject* sender, std::int32_t value) {
                               if (held && !noticeFirst && !ticked) {
                                   heldNotice = value;
                                   return;
                               }
                               noticeHandled = true;
                               stop(sender, value);
                           });
        // Stop as soon as the button becomes Stop, and part-way.
        for (const int progress : {0, 2500}) {
            SCOPED_TRACE(progress);
            harness.Questions.clear();
            held = false;
            harness.ClickStart();
            ASSERT_TRUE(waitForProgress(window, progress));
            held = true;
            noticeHandled = false;
            ticked = false;
            harness.ClickStart();
            ASSERT_EQ(window.ConversionState(), TfrmMain::csStopped);
            ASSERT_TRUE(waitUntilIdle(window));
            expectIdle(window);
            ASSERT_EQ(finishedDialogs(harness), 1);
            EXPECT_EQ(harness.Questions.back().text.rfind("The conversion was stopped.", 0), 0u);
            EXPECT_FALSE(heldNotice.has_value());
        }
        held = false;
        harness.Questions.clear();
        harness.ClickStart();
        ASSERT_TRUE(waitUntilIdle(window));
        expectIdle(window);
        ASSERT_EQ(finishedDialogs(harness), 1);
        EXPECT_EQ(harness.Questions.back().text.rfind("The conversion is complete.", 0), 0u);
        EXPECT_EQ(window.LastProgress(), 10000);
    }
}

// The converter has ended and its stop notice waits: a click on the button meanwhile is
// neither a stop nor a new start over the file just finished.
TEST(Conversion, AClickAsTheConverterEndsStartsNothing)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    harness.ClickStart();
    ASSERT_TRUE(waitForConverterEnd(window));
    window.SimpleConverterFileSave(window.SimpleConverter, 0); // its notice is still queued too
    ASSERT_TRUE(window.btnStartConvert->Enabled());
    harness.ClickStart();
    EXPECT_EQ(window.ConversionState(), TfrmMain::csConverting);
    ASSERT_TRUE(waitUntilIdle(window, 5000));
    expectIdle(window);
    ASSERT_EQ(harness.Questions.size(), 1u) << harness.QuestionTexts();
    EXPECT_EQ(harness.Questions[0].text.rfind("The conversion is complete.", 0), 0u);
    EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
}

namespace {

// Which the window meets first when the user closes it as the converter ends: the converter's
// stop notice, the window's next tick, or the question whether to stop the conversion and close.
enum class FirstComes { TheNoticeAndTheTick, TheNotice, TheQuestion };

struct ClosingAsItEnds {
    const char* name;
    FirstComes first;
    bool clickStop; // a click on Stop after the question, before the notice and the tick
    int questions;  // how often the user is asked whether to stop and close
};

// Runs in the next wait that handles the queued messages (the close question handles them
// before it asks): handles messages until done answers true.
void inTheNextWait(std::function<bool()> done)
{
    QMetaObject::invokeMethod(
        qApp, [done = std::move(done)] { EXPECT_TRUE(MainWindowHarness::PumpUntil(done, 5000)); },
        Qt::QueuedConnection);
}

} // namespace

// The user closes the window just as the converter ends. Whatever the window meets first, it
// closes once; it asks nothing about a conversion it knows has ended, and a question it put
// before it knew is put once.
TEST(Conversion, ClosingAsTheConverterEndsStillCloses)
{
    const ClosingAsItEnds cases[] = {
        {"the notice and the tick before the question", FirstComes::TheNoticeAndTheTick, false, 0},
        {"the notice before the question, the tick after it", FirstComes::TheNotice, false, 0},
        {"the question before the notice and the tick", FirstComes::TheQuestion, false, 1},
        {"the question, then a click on Stop, before the notice", FirstComes::TheQuestion, true, 1},
    };
    for (const ClosingAsItEnds& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowHarness harness;
        const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
        TfrmMain& window = harness.Start({clip});
        int closes = 0;
        const WrappedHandler countCloses(window.OnClose,
                                         [&](const TCloseEvent& close, TObject* sender, TCloseAction& action) {
                                             ++closes;
                                             close(sender, action);
                                         });
        // The window's ticks and the converter's stop notice wait while the test holds them.
        bool ticksHeld = c.first != FirstComes::TheNoticeAndTheTick;
        int ticks = 0;
        const WrappedHandler holdTicks(window.ConvertionTimer->OnTimer, [&](const TNotifyEvent& tick, TObject* sender) {
            if (ticksHeld)
                return;
            ++ticks;
            tick(sender);
        });
        bool noticeHeld = c.first == FirstComes::TheQuestion;
        bool noticeHandled = false;
        std::optional<std::int32_t> heldNotice;
        const WrappedHandler holdNotice(window.SimpleConverter->OnStop,
                                        [&](const TKZMConverterEvent& stop, TObject* sender, std::int32_t value) {
                                            if (noticeHeld) {
                                                heldNotice = value;
                                                return;
                                            }
                                            noticeHandled = true;
                                            stop(sender, value);
                                        });

        harness.ClickStart();
        ASSERT_TRUE(waitForConverterEnd(window));
        if (c.first == FirstComes::TheNoticeAndTheTick)
            inTheNextWait([&] { return ticks > 0; });
        else if (c.first == FirstComes::TheNotice)
            inTheNextWait([&] { return noticeHandled; });
        window.Close();
        if (c.clickStop) {
            window.SimpleConverterFileSave(window.SimpleConverter, 0);
            harness.ClickStart();
        }
        noticeHeld = false;
        if (heldNotice) {
            noticeHandled = true;
            holdNotice.Original()(window.SimpleConverter, *heldNotice);
        }
        ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return noticeHandled; }, 5000));
        ticksHeld = false;
        EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return closes > 0; }, 5000));
        MainWindowHarness::Pump(300); // whatever the window would still do after its close
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(Application->Terminated()) << "closing the main window ends the program";
        EXPECT_EQ(harness.CountQuestions("A conversion is running."), c.questions) << harness.QuestionTexts();
        EXPECT_EQ(harness.Questions.size(), static_cast<std::size_t>(c.questions)) << harness.QuestionTexts();
        EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
    }
}

// Asked whether to stop the conversion and close, No and Escape keep it going; Yes stops it,
// and the window closes once the converter is idle.
TEST(Conversion, ClosingDuringAConversionWaitsForTheConverter)
{
    MainWindowHarness harness;
    TfrmMain& window = startLongClipWindow(harness);
    const std::string output = window.txtOutputFile->Text();
    // A stop notice that comes before the user says Yes is dropped: however soon the converter
    // ends, every answer comes while, for the window, the conversion runs.
    bool yesGiven = false;
    const WrappedHandler holdNotice(window.SimpleConverter->OnStop,
                                    [&](const TKZMConverterEvent& stop, TObject* sender, std::int32_t value) {
                                        if (yesGiven)
                                            stop(sender, value);
                                    });
    harness.ClickStart();
    ASSERT_TRUE(waitForProgress(window, 1500));

    // The window's close handler runs only once the converter is idle.
    int closes = 0;
    std::int32_t statusAtClose = -1;
    const WrappedHandler countCloses(window.OnClose,
                                     [&](const TCloseEvent& close, TObject* sender, TCloseAction& action) {
                                         ++closes;
                                         statusAtClose = window.SimpleConverter->get_Status();
                                         close(sender, action);
                                     });

    // No, and Escape or the question's close box, keep the conversion going.
    for (const int answer : {mrNo, mrCancel}) {
        harness.Answer = [answer](const Question&) { return answer; };
        MainWindowHarness::PostClose(window);
        MainWindowHarness::Pump(200);
        EXPECT_EQ(closes, 0) << answer;
        EXPECT_EQ(window.ConversionState(), TfrmMain::csConverting) << answer;
    }

    harness.Answer = [&](const Question&) {
        yesGiven = true;
        return mrYes;
    };
    MainWindowHarness::PostClose(window);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return closes > 0; }, 15000));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(statusAtClose, 0);
    EXPECT_EQ(harness.CountQuestions("A conversion is running."), 3);
    EXPECT_EQ(finishedDialogs(harness), 0);
    MainWindowHarness::Pump(200);
    EXPECT_EQ(finishedDialogs(harness), 0);
    expectPlayable(output, kLongClipSeconds + 0.5);
}

// The conversion ends while the close question is still open: the question has lost its
// matter, so whatever its late answer, the window closes, and nothing is shown after it.
TEST(Conversion, AConversionEndingDuringTheCloseQuestionEndsOnce)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    int closes = 0;
    const WrappedHandler countCloses(window.OnClose,
                                     [&](const TCloseEvent& close, TObject* sender, TCloseAction& action) {
                                         ++closes;
                                         close(sender, action);
                                     });
    // However soon the converter ends, its stop notice waits until the question is put.
    std::optional<std::int32_t> heldNotice;
    const WrappedHandler holdNotice(window.SimpleConverter->OnStop,
                                    [&](const TKZMConverterEvent& stop, TObject* sender, std::int32_t value) {
                                        if (harness.Questions.empty()) {
                                            heldNotice = value;
                                            return;
                                        }
                                        stop(sender, value);
                                    });
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    harness.Answer = [&](const Question& q) {
        if (q.text.find("A conversion is running.") != std::string::npos) {
            // The conversion ends while the question is open.
            if (heldNotice)
                holdNotice.Original()(window.SimpleConverter, *heldNotice);
            EXPECT_TRUE(waitUntilIdle(window));
            return mrNo;
        }
        return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes;
    };
    window.Close();
    EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return closes > 0; }, 5000));
    MainWindowHarness::Pump(500);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
    EXPECT_FALSE(window.ConvertionTimer->Enabled());
    EXPECT_EQ(harness.Questions.size(), 1u) << harness.QuestionTexts();
    EXPECT_EQ(finishedDialogs(harness), 0);
}

namespace {

// When the user closes the window after pressing Stop.
enum class CloseAt { RightAfterStop, AsTheEndBegins, AfterTheStoppedDialog };

struct StopThenClose {
    const char* name;
    CloseAt at;
    std::int32_t converterError; // reported by the converter before the stop; 0 for none
    int questionsBeforeClose;
};

} // namespace

// Whenever the window is closed while a stopped conversion ends, it goes once the converter
// has ended, and tells nothing after the close.
TEST(Conversion, ClosedAsAStoppedConversionEndsTheWindowGoesSilently)
{
    const StopThenClose cases[] = {
        {"right after Stop", CloseAt::RightAfterStop, 0, 0},
        {"as the end begins", CloseAt::AsTheEndBegins, 0, 0},
        {"as the end of a failed conversion begins", CloseAt::AsTheEndBegins, 42, 0},
        {"after the stopped dialog", CloseAt::AfterTheStoppedDialog, 0, 1},
    };
    testsupport::TempDir files;
    const std::string made = makeLongClip(files.file("long.mp4"));
    for (const StopThenClose& c : cases) {
        SCOPED_TRACE(c.name);
        int closes = 0;
        std::size_t questionsAtClose = 0;
        std::int32_t statusAtClose = -1;
        bool closePosted = false;
        MainWindowHarness harness;
        harness.SetUserInteger("BuldHTML", 1);
        const std::string clip = harness.Files.file("long.mp4");
        std::filesystem::copy_file(made, clip);
        TfrmMain& window = harness.Start({"-th:1", clip});
        harness.ChooseProfile(kQuickToStopProfile);
        const WrappedHandler countCloses(window.OnClose,
                                         [&](const TCloseEvent& close, TObject* sender, TCloseAction& action) {
                                             ++closes;
                                             questionsAtClose = harness.Questions.size();
                                             statusAtClose = window.SimpleConverter->get_Status();
                                             close(sender, action);
                                         });
        const WrappedHandler closeAsTheEndBegins(window.ConvertionTimer->OnTimer, [&](const TNotifyEvent& tick,
                                                                                      TObject* sender) {
            if (c.at == CloseAt::AsTheEndBegins && window.ConversionState() == TfrmMain::csStopped && !closePosted) {
                closePosted = true;
                // The converter has ended as the window's tick comes, so the close reaches the
                // window while it shows the end, whatever the machine's load.
                EXPECT_TRUE(waitForConverterEnd(window));
                MainWindowHarness::PostClose(window);
            }
            tick(sender);
        });
        harness.Answer = [&](const Question& q) {
            if (c.at == CloseAt::AfterTheStoppedDialog) {
                MainWindowHarness::PostClose(window);
                EXPECT_EQ(closes, 0) << "no close while the stopped dialog is open";
            }
            return isFinishedDialog(q) ? mrCustomButton + 2 : mrOk;
        };
        harness.ClickStart();
        ASSERT_TRUE(waitForProgress(window, 1000));
        if (c.converterError != 0)
            window.SimpleConverterError(window.SimpleConverter, c.converterError);
        harness.ClickStart();
        ASSERT_EQ(window.ConversionState(), TfrmMain::csStopped);
        if (c.at == CloseAt::RightAfterStop)
            MainWindowHarness::PostClose(window);

        EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return closes > 0; }, kConversionTimeoutMs));
        MainWindowHarness::Pump(700); // whatever the window would still do after its close
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(Application->Terminated()) << "closing the main window ends the program";
        EXPECT_EQ(statusAtClose, 0);
        EXPECT_EQ(static_cast<int>(questionsAtClose), c.questionsBeforeClose) << harness.QuestionTexts();
        EXPECT_EQ(harness.Questions.size(), questionsAtClose) << harness.QuestionTexts();
    }
}

namespace {

// The progress as the preview painted it.
struct PaintedProgress {
    int value = 0;
    std::string percent;
    std::string remaining;
};

// Notes what the progress gauge and the remaining time read each time either is painted.
class ProgressPaints : public QObject {
public:
    explicit ProgressPaints(TSimplePlayerFrame& preview) : preview_(preview) { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    ProgressPaints(const ProgressPaints&) = delete;
    ProgressPaints& operator=(const ProgressPaints&) = delete;

    std::vector<PaintedProgress> Seen;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TspSkinGauge* gauge = preview_.ProgressGauge();
        TspSkinStdLabel* remaining = preview_.RemainingLabel();
        if (event->type() == QEvent::Paint && gauge && (watched == WidgetOf(gauge) || watched == WidgetOf(remaining)))
            Seen.push_back({gauge->Value(), gauge->Caption(), remaining->Caption()});
        return false;
    }

private:
    TSimplePlayerFrame& preview_;
};

// Waits until the conversion may be stopped (the Stop button is on) and has been painted at
// 10 % or more with an estimate of the time left.
bool waitUntilPaintedPartWay(TfrmMain& window, const ProgressPaints& paints)
{
    return MainWindowHarness::PumpUntil(
        [&] {
            return window.btnStartConvert->Enabled() && window.LastProgress() >= 1000 && !paints.Seen.empty() &&
                   paints.Seen.back().remaining != "Remaining: 0:00:00";
        },
        kConversionTimeoutMs);
}

bool showsComplete(const PaintedProgress& p)
{
    return p.value >= 100 || p.percent == "100 %" || p.remaining == "Remaining: 0:00:00";
}

// Painted between its start and its end, with time still left to tell: the gauge moved on the
// way, not only from nothing to complete.
bool paintedPartWay(const std::vector<PaintedProgress>& seen)
{
    return std::any_of(seen.begin(), seen.end(), [](const PaintedProgress& p) {
        return p.value > 0 && p.value < 100 && p.remaining != "Remaining: 0:00:00";
    });
}

std::string describe(const std::vector<PaintedProgress>& seen)
{
    std::string text;
    for (const PaintedProgress& p : seen)
        text += "[" + std::to_string(p.value) + " " + p.percent + " " + p.remaining + "] ";
    return text;
}

// The application's titles, each noted as it changes.
struct TitlesShown {
    std::vector<std::string> Seen;

    void Note()
    {
        if (Seen.empty() || Seen.back() != Application->Title)
            Seen.push_back(Application->Title);
    }
    bool AnyComplete() const
    {
        return std::any_of(Seen.begin(), Seen.end(),
                           [](const std::string& title) { return title.starts_with("100 %"); });
    }
    // Handles messages until `done`, noting the title on the way.
    bool NoteUntil(const std::function<bool()>& done)
    {
        return MainWindowHarness::PumpUntil(
            [&] {
                Note();
                return done();
            },
            kConversionTimeoutMs);
    }
};

} // namespace

// A Windows Media file written to a pipe: its header tells neither its length nor its
// video bitrate. Indexed on request, it shows them, can be trimmed, and its conversion
// shows how far it has come.
TEST(Conversion, APipedWmvIndexedOnRequestShowsItsLengthAndProgress)
{
    MainWindowHarness harness;
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::WmvPiped;
    recipe.width = 640;
    recipe.height = 480;
    recipe.seconds = 8.0;
    const std::string piped = harness.Files.file("piped.wmv");
    ASSERT_EQ(testmedia::makeClip(piped, recipe), "");
    harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes; };
    TfrmMain& window = harness.Start({"-th:1", piped});
    ASSERT_EQ(harness.CountQuestions("Index it now?"), 1) << harness.QuestionTexts();
    ASSERT_EQ(window.txtInputFile->Text(), piped);

    const std::string info = window.txtInputFile->Hint();
    EXPECT_NE(info.find("Duration: 0:00:08.0"), std::string::npos) << info;
    EXPECT_EQ(info.find("no audio"), std::string::npos) << info;
    EXPECT_EQ(info.find(" 0 kbps"), std::string::npos) << info;
    EXPECT_FALSE(window.SourceFlags() & 4) << "the trim bar stays off";
    EXPECT_NEAR(window.SimplePlayerFrame->GetSelectionEnd(), 8000.0, 100.0);

    harness.ChooseProfile("H.264 - large (854 x 480)");
    ProgressPaints paints(*window.SimplePlayerFrame);
    harness.ClickStart();
    ASSERT_TRUE(waitUntilIdle(window));
    EXPECT_EQ(window.LastProgress(), 10000);
    EXPECT_TRUE(paintedPartWay(paints.Seen)) << describe(paints.Seen);
    const testmedia::MediaInfo out = testmedia::probeMedia(window.txtOutputFile->Text());
    EXPECT_TRUE(out.hasVideo && out.hasAudio);
    EXPECT_NEAR(out.duration, 8.0, 0.5);
}

namespace {

// A recording whose writer was stopped, as by kill, in a container whose header states the
// length it planned.
struct InterruptedRecording {
    const char* name;
    testmedia::Container container;
    const char* file;
};

// The window's time reads the whole seconds of `ms`, give or take `slackMs`, as its length.
bool readsLength(const std::string& time, double ms, double slackMs)
{
    std::smatch seconds;
    if (!std::regex_match(time, seconds, std::regex(R"(00:00 / 00:(\d\d))")))
        return false;
    const double shown = std::stoi(seconds[1]) * 1000.0;
    return shown <= ms + slackMs && ms - slackMs < shown + 1000.0;
}

} // namespace

// A recording whose writer was killed three and a half seconds into the minute it planned
// opens at the length it holds: the time and the trim bar tell that, not nothing nor the
// minute. Its conversion shows how far it has come on the way and ends complete, with an
// output of that length.
TEST(Conversion, AnInterruptedRecordingOpensAndConvertsAtTheLengthItHolds)
{
    const InterruptedRecording recordings[] = {
        // The minute in its Segment's information, the Segment's size never written.
        {"Matroska", testmedia::Container::Mkv, "recording.mkv"},
        // The minute in its metadata, the file's size never written.
        {"Flash Video", testmedia::Container::Flv, "recording.flv"},
    };
    for (const InterruptedRecording& r : recordings) {
        SCOPED_TRACE(r.name);
        MainWindowHarness harness;
        testmedia::ClipRecipe recipe;
        recipe.container = r.container;
        // Pictures large enough that their conversion takes many of the window's ticks.
        recipe.width = 640;
        recipe.height = 480;
        recipe.seconds = 60.0;
        recipe.stoppedAfterSeconds = 3.5;
        // A key picture every half second, and no pictures the encoder holds back: a Matroska
        // writer loses no more than the cluster it was filling, so the recording holds about
        // three seconds whichever the container.
        recipe.gopFrames = 12;
        recipe.preset = "ultrafast";
        const std::string recording = harness.Files.file(r.file);
        ASSERT_EQ(testmedia::makeClip(recording, recipe), "");
        // The length it holds, as the ffmpeg libraries decode it; what the window shows may differ
        // by two pictures (its last, torn, or held to the end of its sound).
        const double frameMs = 1000.0 * recipe.fpsDen / recipe.fpsNum;
        const auto held = static_cast<double>(testmedia::decodeVideo(recording).size());
        ASSERT_GT(held, 2.0 * recipe.fpsNum) << "the recording holds seconds of pictures";
        const double heldMs = held * frameMs;

        // The web page on, for the finished dialog that tells the conversion complete.
        harness.SetUserInteger("BuldHTML", 1);
        harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes; };
        TfrmMain& window = harness.Start({"-th:1", recording});
        ASSERT_EQ(window.txtInputFile->Text(), recording) << harness.QuestionTexts();
        TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
        const std::string time = preview.lblPlayTime->Caption();
        EXPECT_TRUE(readsLength(time, heldMs, 2 * frameMs)) << time << "; " << held << " pictures";
        EXPECT_NEAR(preview.tbPlayTime->MaxValue(), heldMs, 2 * frameMs);
        EXPECT_NEAR(preview.GetSelectionEnd(), heldMs, 2 * frameMs) << "the range converted is all it holds";

        harness.ChooseProfile("H.264 - large (854 x 480)");
        ProgressPaints paints(preview);
        harness.ClickStart();
        ASSERT_TRUE(waitUntilIdle(window));
        ASSERT_EQ(harness.Questions.size(), 1u) << harness.QuestionTexts();
        EXPECT_TRUE(isFinishedDialog(harness.Questions[0]));
        EXPECT_EQ(harness.Questions[0].text.rfind("The conversion is complete.", 0), 0u) << harness.Questions[0].text;
        // Through the whole of its course: also past half-way, not only its start before a jump
        // to complete, as when the range converted is longer than the pictures there are.
        EXPECT_TRUE(paintedPartWay(paints.Seen)) << describe(paints.Seen);
        EXPECT_TRUE(std::any_of(paints.Seen.begin(), paints.Seen.end(), [](const PaintedProgress& p) {
            return p.value >= 50 && p.value < 100;
        })) << describe(paints.Seen);
        const std::string output = window.txtOutputFile->Text();
        const auto converted = static_cast<double>(testmedia::decodeVideo(output).size());
        EXPECT_NEAR(converted, held, 2.0);
        // (Its length from where its pictures start: an H.264 output's wait for later pictures is
        // no part of it.)
        EXPECT_NEAR((testmedia::probeMedia(output).duration - testmedia::videoStreamStart(output)) * 1000.0, heldMs,
                    2 * frameMs);
    }
}

// The cycle a user repeats: started, stopped part-way, started again and finished. Stopped,
// the progress shows what it reached until it goes; finished, it shows complete.
TEST(Conversion, AStoppedConversionNeverShowsComplete)
{
    MainWindowHarness harness;
    TfrmMain& window = startLongClipWindow(harness);
    ProgressPaints paints(*window.SimplePlayerFrame);

    harness.ClickStart();
    // Painted part-way, with an estimate of the time left.
    ASSERT_TRUE(waitUntilPaintedPartWay(window, paints));
    // From the Stop until the overlay goes, the screen shows the last picture before the Stop
    // and every one painted since.
    const std::size_t shownAtStop = paints.Seen.size() - 1;
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csStopped);
    ASSERT_TRUE(waitUntilIdle(window));
    EXPECT_LT(window.LastProgress(), 10000);
    const std::vector<PaintedProgress> stopping(paints.Seen.begin() + static_cast<std::ptrdiff_t>(shownAtStop),
                                                paints.Seen.end());
    EXPECT_TRUE(std::none_of(stopping.begin(), stopping.end(), showsComplete)) << describe(stopping);
    EXPECT_EQ(harness.Questions.back().text.rfind("The conversion was stopped.", 0), 0u);

    paints.Seen.clear();
    harness.ClickStart();
    ASSERT_TRUE(waitUntilIdle(window));
    EXPECT_EQ(harness.Questions.back().text.rfind("The conversion is complete.", 0), 0u);
    ASSERT_FALSE(paints.Seen.empty());
    const PaintedProgress& last = paints.Seen.back();
    EXPECT_EQ(last.value, 100);
    EXPECT_EQ(last.percent, "100 %");
    EXPECT_EQ(last.remaining, "Remaining: 0:00:00");
}

namespace {

// How a conversion ends before its end.
enum class EndedBy { TheStopButton, AConverterError };

void endPartWay(MainWindowHarness& harness, TfrmMain& window, EndedBy by)
{
    if (by == EndedBy::TheStopButton) {
        harness.ClickStart();
        return;
    }
    // The converter reports an error and stops by itself.
    window.SimpleConverterError(window.SimpleConverter, 42);
    window.SimpleConverter->Stop();
}

} // namespace

// Stopped with the button or ended by a converter error, a conversion keeps the progress it
// reached: on the preview's gauge, and in the title while the window is minimised.
TEST(Conversion, OnlyAConversionThatRanToItsEndShowsComplete)
{
    for (const EndedBy by : {EndedBy::TheStopButton, EndedBy::AConverterError}) {
        SCOPED_TRACE(by == EndedBy::TheStopButton ? "stopped" : "converter error");
        MainWindowHarness harness;
        TfrmMain& window = startLongClipWindow(harness);
        TitlesShown titles;
        // The finished dialog goes on, the question whether to replace the first run's output Yes.
        harness.Answer = [&](const Question& q) {
            titles.Note();
            return isFinishedDialog(q) ? mrCustomButton + 2 : q.buttons.Contains(mbYes) ? mrYes : mrOk;
        };
        {
            ProgressPaints paints(*window.SimplePlayerFrame);
            harness.ClickStart();
            ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
            ASSERT_TRUE(waitUntilPaintedPartWay(window, paints));
            const std::size_t shownAtTheEnd = paints.Seen.size() - 1;
            endPartWay(harness, window, by);
            ASSERT_TRUE(waitUntilIdle(window));
            const std::vector<PaintedProgress> ending(paints.Seen.begin() + static_cast<std::ptrdiff_t>(shownAtTheEnd),
                                                      paints.Seen.end());
            EXPECT_TRUE(std::none_of(ending.begin(), ending.end(), showsComplete)) << describe(ending);
        }
        window.SetWindowState(wsMinimized);
        MainWindowHarness::Pump(100);
        harness.ClickStart();
        ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
        ASSERT_TRUE(
            titles.NoteUntil([&] { return window.btnStartConvert->Enabled() && window.LastProgress() >= 1000; }));
        endPartWay(harness, window, by);
        ASSERT_TRUE(titles.NoteUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }));
        titles.Note();
        EXPECT_FALSE(titles.AnyComplete()) << testing::PrintToString(titles.Seen);
    }
}

// Half of a file whose index lies ahead of its data: it opens at its full length, and its
// conversion ends in the converter's error, never as complete, neither on the preview's
// gauge nor in the title of the minimised window, and without the finished dialog.
TEST(Conversion, ASourceCutShortEndsInTheErrorNotAsComplete)
{
    testsupport::TempDir files;
    testmedia::ClipRecipe recipe;
    recipe.seconds = 8.0;
    recipe.indexFirst = true;
    const std::string made = files.file("cut.mp4");
    ASSERT_EQ(testmedia::makeClip(made, recipe), "");
    ASSERT_TRUE(testmedia::truncateFile(made, 0.5));
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        MainWindowHarness harness;
        harness.SetUserInteger("BuldHTML", 1);
        const std::string clip = harness.Files.file("cut.mp4");
        std::filesystem::copy_file(made, clip);
        TfrmMain& window = harness.Start({clip});
        EXPECT_NEAR(window.SimplePlayerFrame->GetSelectionEnd(), 8000.0, 100.0);
        TitlesShown titles;
        harness.Answer = [&](const Question& q) {
            titles.Note();
            return isFinishedDialog(q) ? mrCustomButton + 2 : mrOk;
        };
        if (minimised) {
            window.SetWindowState(wsMinimized);
            MainWindowHarness::Pump(100);
        }
        ProgressPaints paints(*window.SimplePlayerFrame);
        harness.ClickStart();
        ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
        ASSERT_TRUE(titles.NoteUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }));
        titles.Note();
        EXPECT_EQ(finishedDialogs(harness), 0);
        ASSERT_EQ(harness.Questions.size(), 1u) << harness.QuestionTexts();
        EXPECT_EQ(harness.Questions[0].kind, mtError);
        EXPECT_EQ(harness.Questions[0].text, "Internal error. (code: 0x00011042)");
        EXPECT_LT(window.LastProgress(), 10000);
        // (The overlay comes up with no time left to tell: only the gauge counts here.)
        EXPECT_TRUE(std::none_of(paints.Seen.begin(), paints.Seen.end(), [](const PaintedProgress& p) {
            return p.value >= 100 || p.percent == "100 %";
        })) << describe(paints.Seen);
        EXPECT_FALSE(titles.AnyComplete()) << testing::PrintToString(titles.Seen);
    }
}

namespace {

// A profile's video format that counts the copies made of it.
class CountedVideoFormat : public kzm::Object<IKZMVideoFormat> {
public:
    explicit CountedVideoFormat(KZMComPtr<IKZMVideoFormat> format) : format_(std::move(format)) {}
    int copies = 0;

    HRESULT get_Width(std::int32_t* v) override { return format_->get_Width(v); }
    HRESULT set_Width(std::int32_t v) override { return format_->set_Width(v); }
    HRESULT get_Height(std::int32_t* v) override { return format_->get_Height(v); }
    HRESULT set_Height(std::int32_t v) override { return format_->set_Height(v); }
    HRESULT get_FrameRate(double* v) override { return format_->get_FrameRate(v); }
    HRESULT set_FrameRate(double v) override { return format_->set_FrameRate(v); }
    HRESULT get_Bitrate(std::int32_t* v) override { return format_->get_Bitrate(v); }
    HRESULT set_Bitrate(std::int32_t v) override { return format_->set_Bitrate(v); }
    HRESULT get_AspectRatioX(std::int32_t* v) override { return format_->get_AspectRatioX(v); }
    HRESULT set_AspectRatioX(std::int32_t v) override { return format_->set_AspectRatioX(v); }
    HRESULT get_AspectRatioY(std::int32_t* v) override { return format_->get_AspectRatioY(v); }
    HRESULT set_AspectRatioY(std::int32_t v) override { return format_->set_AspectRatioY(v); }
    HRESULT get_CodecName(std::string* v) override { return format_->get_CodecName(v); }
    HRESULT get_fccHandler(std::uint32_t* v) override { return format_->get_fccHandler(v); }
    HRESULT get_InternalCodecType(std::int32_t* v) override { return format_->get_InternalCodecType(v); }
    HRESULT get_Rotation(std::int32_t* v) override { return format_->get_Rotation(v); }
    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        ++copies;
        return format_->CreateDuplicate(copy);
    }
    HRESULT SetDefaultProperties() override { return format_->SetDefaultProperties(); }
    HRESULT get_ColorSpace(std::uint32_t* v) override { return format_->get_ColorSpace(v); }
    HRESULT set_ColorSpace(std::uint32_t v) override { return format_->set_ColorSpace(v); }

private:
    KZMComPtr<IKZMVideoFormat> format_;
};

} // namespace

TEST(Conversion, EachStartBuildsItsVideoFormatOnce)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    ZQ3::AVProfile* profile = window.SelectedProfile();
    ASSERT_NE(profile, nullptr);
    const auto counted = kzm::make<CountedVideoFormat>(profile->GetVideoFormatHandler()->GetFormat());
    profile->GetVideoFormatHandler()->Format = KZMComPtr<IKZMVideoFormat>(counted.get());
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    EXPECT_EQ(counted->copies, 1);
    ASSERT_TRUE(waitUntilIdle(window));
}

TEST(Conversion, ASecondOpenWhileOneRunsIsRefused)
{
    MainWindowHarness harness;
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::WmvNoIndex;
    const std::string unindexed = harness.Files.file("unindexed.wmv");
    ASSERT_EQ(testmedia::makeClip(unindexed, recipe), "");
    const std::string other = makeClip(harness.Files.file("other.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start();

    // The engine asks whether to index the file while it opens it: meanwhile a drop and a
    // second open arrive.
    harness.Answer = [&](const Question&) {
        PostMessage(window.txtInputFile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({other})), 0);
        MainWindowHarness::Pump(50);
        window.OpenSourceFile(other, true);
        return mrNo;
    };
    window.OpenSourceFile(unindexed, true);
    MainWindowHarness::Pump(50);
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_EQ(window.txtInputFile->Text(), unindexed);
    EXPECT_TRUE(window.SourceFlags() & 4) << "opened without index";
}

TEST(Conversion, WhileMinimisedTheTitleShowsTheProgress)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("long.mp4"), 640, 480, 6.0);
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile("H.264 - large (854 x 480)");
    window.SetWindowState(wsMinimized);
    MainWindowHarness::Pump(100);
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    std::vector<std::string> titles;
    ASSERT_TRUE(MainWindowHarness::PumpUntil(
        [&] {
            if (titles.empty() || titles.back() != Application->Title)
                titles.push_back(Application->Title);
            return window.ConversionState() == TfrmMain::csIdle;
        },
        kConversionTimeoutMs));
    EXPECT_EQ(Application->Title, "100 % - Finished");
    const bool progressShown = std::any_of(titles.begin(), titles.end(), [](const std::string& title) {
        return title.ends_with(" % - Converting") && title != "100 % - Converting";
    });
    EXPECT_TRUE(progressShown) << testing::PrintToString(titles);
    // The window is back, with the program's own title.
    window.SetWindowState(wsNormal);
    MainWindowHarness::Pump(100);
    EXPECT_EQ(Application->Title, "Brightmill Reelform");
    // Controls of the web page stay off after a conversion with the option off.
    EXPECT_FALSE(window.cmbPlayerTemplates->Enabled());
}

TEST(Conversion, AnImageThatCannotBeReadIsNotTaken)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    const std::string broken = harness.Files.write("broken.bmp", "BM not a picture");
    TfrmMain& window = harness.Start({clip});
    window.chAddImage->SetChecked(true);
    SetFileDialogRunner([&](TFileDialog& dialog) {
        dialog.FileName = broken;
        return true;
    });
    std::string shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    MainWindowHarness::Click(window.btnImageBrowse);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(shown, "Image not open");
    EXPECT_EQ(window.txtImagePath->Text(), "");
    // The watermark option on without an image passes no watermark at all.
    EXPECT_EQ(window.ApplyWatermarkParams(), 255);
}

namespace {

// A folder in which no file can be made: without write permission for an ordinary user;
// for root, who may write anywhere on disk, a folder of the kernel's file system.
std::string unwritableFolder(testsupport::TempDir& files)
{
    const std::string folder = files.file("read-only");
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return ::geteuid() == 0 ? std::string("/sys/") : folder + "/";
}

bool saysNotWritable(const Question& q)
{
    return q.kind == mtError && q.text.starts_with("Files cannot be written in the output folder: ") &&
           q.text.ends_with("\nChoose a folder you may save files in.");
}

} // namespace

TEST(Conversion, AnUnwritableOutputFolderIsToldAndNotRemembered)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    const std::string readOnly = unwritableFolder(harness.Files);
    TfrmMain& window = harness.Start({clip});
    const std::string beside = window.txtOutputFile->Text();

    // Chosen in the Save dialog: refused at once, in words.
    SetFileDialogRunner([&](TFileDialog& dialog) {
        dialog.FileName = readOnly + "film.flv";
        return true;
    });
    MainWindowHarness::Click(window.btnBrowseOutputFile);
    SetFileDialogRunner(nullptr);
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_TRUE(saysNotWritable(harness.Questions[0])) << harness.Questions[0].text;
    EXPECT_NE(harness.Questions[0].text.find(readOnly), std::string::npos);
    EXPECT_EQ(window.txtOutputFile->Text(), beside);
    EXPECT_EQ(window.OutputName.RememberedOutputFolder, "");
    EXPECT_EQ(KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).ReadString("LastOutputPath", "none"), "none");
}

TEST(Conversion, ARememberedFolderThatCannotBeWrittenStopsStartAndIsForgotten)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    // Remembered from an earlier run, before its rights changed.
    const std::string readOnly = unwritableFolder(harness.Files);
    KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).WriteString("LastOutputPath", readOnly);
    TfrmMain& window = harness.Start({clip});
    ASSERT_EQ(window.txtOutputFile->Text(), readOnly + "clip_NEW.flv");

    harness.ClickStart();
    MainWindowHarness::PumpUntil([&] { return !harness.Questions.empty(); }, kConversionTimeoutMs);
    waitUntilIdle(window);
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_TRUE(saysNotWritable(harness.Questions[0])) << harness.Questions[0].text;
    EXPECT_EQ(window.SimpleConverter->get_Status(), 0);
    EXPECT_EQ(KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).ReadString("LastOutputPath", "none"), "");

    // The next source is put beside itself again.
    window.OpenSourceFile(clip, false);
    EXPECT_EQ(window.txtOutputFile->Text(), harness.Files.file("clip_NEW.flv"));
}
