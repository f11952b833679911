// A source that cannot be opened: the message names it and tells why, in words the user
// can act on, whichever way the source came (file dialog, drop, command line) and in
// every language; the next good source opens as usual.
#include "app/FileDialogs.h"
#include "app/preview/OpeningProgressForm.h"
#include "app/preview/PreviewFrame.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/Patience.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/TestClip.h"
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/MessageField.h"

#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using apptest::MainWindowHarness;

namespace {

const std::string kPrompt = "Choose a video file with Browse... or drop it here";
const std::string kHeading = "Cannot open:";
const std::string kMissing =
    "The file does not exist. It may have been moved, renamed or deleted, or its drive is not connected.";
const std::string kUnreadable =
    "You are not allowed to read this file. Change its permissions, or ask its owner for read access.";
const std::string kEmpty = "The file is empty (0 bytes). Its download or copy may not have finished.";
const std::string kNoDvdVideo = "This DVD folder holds no video files (VTS_01_1.VOB and the like). Copy the whole "
                                "VIDEO_TS folder from the disc, then open it again.";
const std::string kNotVideo = "It is not a video that Reelform can read, or it is damaged or incomplete.";
const std::string kPlainFolder = "This is a folder, and it holds no DVD-Video (no VIDEO_TS folder). Choose a video "
                                 "file, or the VIDEO_TS folder of a DVD.";

// A message's three lines: the heading, the path and the reason.
struct Lines {
    std::string heading, path, reason;
};

Lines linesOf(const std::string& text)
{
    const std::size_t first = text.find('\n');
    const std::size_t last = text.rfind('\n');
    if (first == std::string::npos || first == last)
        return {text, "", ""};
    return {text.substr(0, first), text.substr(first + 1, last - first - 1), text.substr(last + 1)};
}

// The path is shown whole, or as its last folders and name after "/...".
bool showsPath(const std::string& shown, const std::string& path)
{
    return shown == path || (shown.starts_with("/.../") && path.ends_with(shown.substr(4)));
}

testing::AssertionResult tells(const std::string& text, const std::string& path, const std::string& reason)
{
    const Lines lines = linesOf(text);
    if (lines.heading == kHeading && showsPath(lines.path, path) && lines.reason == reason)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" does not name " << path << " with: " << reason;
}

// The preview's video area as it is painted.
QImage previewPicture(TfrmMain& window)
{
    return WidgetOf(window.SimplePlayerFrame->pnlVideoPlayer)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many colours the preview shows: a handful for its empty ground and frame, many for
// the test pattern's picture.
int colourCount(const QImage& picture)
{
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The window holds no source, in every box and in the preview, as at its start.
testing::AssertionResult showsNoSource(TfrmMain& window, int emptyColours)
{
    const int colours = colourCount(previewPicture(window));
    if (window.txtInputFile->Text() != kPrompt || window.txtOutputFile->Text() != "" ||
        window.txtOutputFile->Enabled() || window.btnBrowseOutputFile->Enabled() ||
        window.SimplePlayerFrame->lblPlayTime->Caption() != "00:00 / 00:00" || colours > emptyColours)
        return testing::AssertionFailure()
               << "source \"" << window.txtInputFile->Text() << "\", output \"" << window.txtOutputFile->Text()
               << "\" (enabled " << window.txtOutputFile->Enabled() << "), output browse enabled "
               << window.btnBrowseOutputFile->Enabled() << ", time \""
               << window.SimplePlayerFrame->lblPlayTime->Caption() << "\", " << colours << " colours in the preview, "
               << emptyColours << " at the start";
    return testing::AssertionSuccess();
}

// The sources, made once: a good clip, its first third, and a DVD folder whose video
// files were not copied.
class UnopenedSource : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        ASSERT_EQ(testmedia::makeClip(clip(), testmedia::ClipRecipe{}), "");
        std::filesystem::copy_file(clip(), truncated());
        std::filesystem::resize_file(truncated(), std::filesystem::file_size(clip()) / 3);
        ASSERT_GT(std::filesystem::file_size(truncated()), 1024u);
        ASSERT_EQ(testmedia::authorDvd(dir_->file("disc")), "");
        for (const auto& entry : std::filesystem::directory_iterator(dir_->file("disc/VIDEO_TS")))
            if (entry.path().extension() == ".VOB")
                std::filesystem::remove(entry.path());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string clip() { return dir_->file("clip.mp4"); }
    static std::string truncated() { return dir_->file("cut.mp4"); }
    static std::string dvdWithoutVideo() { return dir_->file("disc/VIDEO_TS/VIDEO_TS.IFO"); }
    // A folder of clips, nothing of a DVD in it.
    static std::string plainFolder()
    {
        dir_->write("clips/notes.txt", "not a DVD");
        return dir_->file("clips");
    }
    static std::string file(const std::string& name) { return dir_->file(name); }
    static std::string write(const std::string& name, const std::string& bytes) { return dir_->write(name, bytes); }

    // The path chosen in the file dialog, as if typed into it.
    static void browse(TfrmMain& window, const std::string& path)
    {
        SetFileDialogRunner([&](TFileDialog& dialog) {
            dialog.FileName = path;
            return true;
        });
        MainWindowHarness::Click(window.btnBrowseInputFile);
        SetFileDialogRunner(nullptr);
    }

    static std::unique_ptr<testsupport::TempDir> dir_;
};
std::unique_ptr<testsupport::TempDir> UnopenedSource::dir_;

} // namespace

TEST_F(UnopenedSource, TheMessageNamesTheFileAndTellsWhy)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string unreadable = file("unreadable.mp4");
    std::filesystem::copy_file(clip(), unreadable, std::filesystem::copy_options::overwrite_existing);
    ::chmod(unreadable.c_str(), 0200);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {file("gone/clip.mp4"), kMissing},
        {unreadable, kUnreadable},
        {write("empty.mp4", ""), kEmpty},
        {truncated(), kNotVideo},
        // Text under a video's name (the engine plays a ".txt" file as a film of its text).
        {write("notes.avi", std::string(4096, 't')), kNotVideo},
        {write("tiny.avi", std::string(1024, 'v')), kNotVideo},
        {dvdWithoutVideo(), kNoDvdVideo},
        {dir_->file("disc/VIDEO_TS"), kNoDvdVideo},
        {plainFolder(), kPlainFolder},
    };
    for (const auto& c : cases) {
        // Permissions do not bind root; the reason is judged as an ordinary user in the
        // source problem's own test.
        if (c.reason == kUnreadable && ::geteuid() == 0)
            continue;
        harness.Questions.clear();
        browse(window, c.path);
        ASSERT_EQ(harness.Questions.size(), 1u) << c.path;
        EXPECT_EQ(harness.Questions[0].kind, mtError);
        EXPECT_EQ(harness.Questions[0].buttons.Bits(), TMsgDlgButtons{mbOK}.Bits());
        EXPECT_TRUE(tells(harness.Questions[0].text, c.path, c.reason));
        EXPECT_EQ(window.txtInputFile->Text(), kPrompt) << c.path;
    }
}

TEST_F(UnopenedSource, ALongPathLosesItsFirstFolders)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string folder = "/a-folder-with-a-long-name/and-another-one-below-it/and-yet-another-one/last-folder";
    const std::string missing = file(folder + "/clip.mp4");
    browse(window, missing);

    ASSERT_EQ(harness.Questions.size(), 1u);
    const std::string text = harness.Questions[0].text;
    const Lines lines = linesOf(text);
    EXPECT_TRUE(lines.path.starts_with("/.../")) << text;
    EXPECT_TRUE(lines.path.ends_with("/last-folder/clip.mp4")) << text;
    EXPECT_TRUE(tells(text, missing, kMissing));

    // The message dialog shows the shortened path on one line of its own.
    TFormMessageDlg dialog(nullptr);
    dialog.SetMessageText(text);
    dialog.SetDialogKind(mtError);
    dialog.CreateStandardButtons({mbOK});
    dialog.Show();
    MainWindowHarness::Pump(50);
    const QTextBlock pathLine = dialog.edMsg->Browser()->document()->findBlockByNumber(1);
    EXPECT_EQ(pathLine.text().toStdString(), lines.path);
    EXPECT_EQ(pathLine.layout()->lineCount(), 1);
    std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
    WidgetOf(&dialog)->grab().save(REELFORM_ARTIFACT_DIR "/unopened-source-long-path.png");
}

TEST_F(UnopenedSource, ADroppedFileThatCannotBeOpenedIsTold)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const std::string notes = write("dropped.avi", std::string(4096, 't'));
    PostMessage(window.txtInputFile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({notes})), 0);

    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return !harness.Questions.empty(); }, 5000));
    EXPECT_EQ(harness.Questions[0].kind, mtError);
    EXPECT_TRUE(tells(harness.Questions[0].text, notes, kNotVideo));
    EXPECT_EQ(window.txtInputFile->Text(), kPrompt);
}

TEST_F(UnopenedSource, AfterASourceThatFailedAGoodOneOpens)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    browse(window, truncated());
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_TRUE(tells(harness.Questions[0].text, truncated(), kNotVideo));

    browse(window, clip());
    EXPECT_EQ(harness.Questions.size(), 1u);
    EXPECT_EQ(window.txtInputFile->Text(), clip());
    EXPECT_TRUE(window.txtOutputFile->Enabled());
    EXPECT_EQ(window.txtOutputFile->Text(), file("clip_NEW.flv"));
    EXPECT_TRUE(window.btnBrowseOutputFile->Enabled());
    EXPECT_NE(window.txtInputFile->Hint().find("160x120, 25 fps"), std::string::npos) << window.txtInputFile->Hint();
}

TEST_F(UnopenedSource, EveryLanguageTellsEachReason)
{
    const std::string empty = write("empty.mp4", "");
    const std::string notes = write("notes.avi", std::string(4096, 't'));
    const std::string sources[] = {file("gone.mp4"), empty, notes, dvdWithoutVideo(), plainFolder()};
    std::vector<std::string> english;
    for (int language = 0; language < 7; ++language) {
        MainWindowHarness harness;
        harness.SetMachineInteger("CurLang", language);
        TfrmMain& window = harness.Start();
        for (const std::string& source : sources)
            browse(window, source);
        ASSERT_EQ(harness.Questions.size(), std::size(sources)) << language;
        std::set<std::string> reasons;
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            const Lines lines = linesOf(harness.Questions[i].text);
            EXPECT_TRUE(showsPath(lines.path, sources[i])) << harness.Questions[i].text;
            reasons.insert(lines.reason);
            if (language == 0) {
                english.push_back(lines.reason);
                continue;
            }
            EXPECT_NE(lines.heading, kHeading) << "untranslated in language " << language;
            EXPECT_NE(lines.reason, english[i]) << "untranslated in language " << language;
        }
        EXPECT_EQ(reasons.size(), std::size(sources)) << "the reasons are told apart in language " << language;
    }
}

// After a source that failed, the boxes and the preview agree: no source in either, also
// when a good one was shown before; the next good source shows again.
TEST_F(UnopenedSource, AFailedOpenLeavesNoPictureOfTheSourceBefore)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const int emptyColours = colourCount(previewPicture(window));
    ASSERT_TRUE(showsNoSource(window, emptyColours));
    for (const std::string& path : {truncated(), clip(), truncated(), clip(), truncated()}) {
        browse(window, path);
        MainWindowHarness::Pump(50);
        if (path == clip()) {
            EXPECT_EQ(window.txtInputFile->Text(), clip());
            EXPECT_GT(colourCount(previewPicture(window)), emptyColours + 10) << "the clip's picture shows";
        } else {
            EXPECT_TRUE(showsNoSource(window, emptyColours)) << "after " << path;
        }
    }
    EXPECT_EQ(harness.Questions.size(), 3u);
    std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
    previewPicture(window).save(REELFORM_ARTIFACT_DIR "/unopened-source-preview.png");
}

// Cancel on the opening's progress window, clicked while the clip opens: the user's own
// choice, so no message; the window is left without a source, and opens the next one.
TEST_F(UnopenedSource, ACancelledOpeningIsNoError)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const int emptyColours = colourCount(previewPicture(window));
    browse(window, clip());
    ASSERT_EQ(window.txtInputFile->Text(), clip());

    int cancels = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        TfrmProgress* progress = OpenProgressWindow();
        if (progress && !progress->Cancelled()) {
            MainWindowHarness::Click(progress->btnCancel);
            ++cancels;
        }
    });
    canceller.start(0);
    browse(window, clip());
    canceller.stop();
    MainWindowHarness::Pump(50);

    ASSERT_EQ(cancels, 1) << "the progress window came up once and took the click";
    EXPECT_TRUE(harness.Questions.empty()) << harness.Questions.front().text;
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    EXPECT_TRUE(showsNoSource(window, emptyColours));

    browse(window, clip());
    EXPECT_EQ(window.txtInputFile->Text(), clip());
    EXPECT_TRUE(window.btnBrowseOutputFile->Enabled());
    EXPECT_TRUE(harness.Questions.empty());
}

// A source named on the command line whose end must be read: a clip whose bytes after it are
// zeros (a download that reserved its space), so that where its media ends is found only by
// reading through them. The opening shows its progress while it reads, moving on past where
// the header was read, and Cancel ends it with no message, the window left without a source.
TEST_F(UnopenedSource, ANamedSourceWhoseEndIsReadShowsItsProgressAndCanBeCancelled)
{
    MainWindowHarness harness;
    const std::string reserved = harness.Files.file("reserved.mkv");
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::Mkv;
    recipe.seconds = 2;
    ASSERT_EQ(testmedia::makeClip(reserved, recipe), "");
    std::filesystem::resize_file(reserved, std::uintmax_t(1) << 30); // zeros, as a hole in the file

    std::vector<int> shown; // the gauge's values while the progress window is up
    bool cancelled = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TfrmProgress* progress = OpenProgressWindow();
        if (!progress || progress->Cancelled())
            return;
        const int value = progress->ggProgress->Value();
        if (shown.empty() || shown.back() != value)
            shown.push_back(value);
        // Two values while the end is read: the reading tells how far it has come.
        if (std::count_if(shown.begin(), shown.end(), [](int v) { return v > 80; }) >= 2 && !cancelled) {
            WidgetOf(progress)->grab().save(REELFORM_ARTIFACT_DIR "/opening-progress-reading-the-end.png");
            MainWindowHarness::Click(progress->btnCancel);
            cancelled = true;
        }
    });
    std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
    watcher.start(0);
    TfrmMain& window = harness.Start({reserved});
    MainWindowHarness::PumpUntil([&] { return cancelled && !OpenProgressWindow(); }, 60000);
    watcher.stop();

    EXPECT_TRUE(cancelled) << "values shown: " << testing::PrintToString(shown);
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    EXPECT_TRUE(harness.Questions.empty()) << harness.QuestionTexts();
    EXPECT_EQ(window.txtInputFile->Text(), kPrompt);
}
