// Conversions through the whole program: the main window made as the program makes it,
// a generated clip on its command line, the Start button pressed through the message
// layer, every question answered by the test, and the files checked afterwards.
#include "app/FileDialogs.h"
#include "app/preview/PreviewFrame.h"
#include "app/ShowInFolder.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/app/webpage/PageDocument.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using apptest::MainWindowHarness;
using apptest::Question;

namespace {

const std::string kOddName = "a \"b\" <c> & d'";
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

void click(TControl* control)
{
    const TPoint centre(control->Width() / 2, control->Height() / 2);
    const TPoint screen = control->ClientToScreen(centre);
    SetCursorPos(screen.x, screen.y);
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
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

} // namespace

TEST(Conversion, TrimmedCroppedRangeWithItsWebPage)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    harness.SetUserInteger("LastHtmlSkin", 0);
    const std::string clip = makeClip(harness.Files.file(kOddName + ".mp4"), 320, 240, 3.0);
    TfrmMain& window = harness.Start({"-th:2", clip});
    ASSERT_EQ(window.txtInputFile->Text(), clip);

    // A profile of another size and frame rate than the source: 176 x 144 at 15 fps.
    harness.ChooseProfile("Flash Video - mobile (176 x 144)");
    // The second second of the source on the trim bar, cropped to the right half of the picture.
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    ASSERT_EQ(preview.tbPlayTime->Selections.GetCount(), 1);
    ASSERT_TRUE(preview.tbPlayTime->Selections.GetSelection(0)->SetRange(1000, 2000));
    window.chCropVideo->SetChecked(true);
    ASSERT_NE(preview.VideoPanel(), nullptr);
    preview.VideoPanel()->BeginCrop(160, 0, 320, 240);
    EXPECT_EQ(preview.GetCropRect(), TRect(160, 0, 320, 240));
    // A blue watermark in the top-left corner, chosen in the image dialog and the position group.
    QImage mark(32, 24, QImage::Format_RGB32);
    mark.fill(QColor(0, 0, 255));
    const std::string markFile = harness.Files.file("mark.bmp");
    ASSERT_TRUE(mark.save(QString::fromStdString(markFile)));
    window.chAddImage->SetChecked(true);
    EXPECT_TRUE(window.btnImageBrowse->Enabled());
    SetFileDialogRunner([&](TFileDialog& dialog) {
        EXPECT_EQ(dialog.FilterIndex, 3);
        dialog.FileName = markFile;
        return true;
    });
    click(window.btnImageBrowse);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(window.txtImagePath->Text(), markFile);
    click(window.btnImagePosition);
    EXPECT_TRUE(window.pnlImagePosition->Visible());
    click(window.btnPositions[0]);
    EXPECT_FALSE(window.pnlImagePosition->Visible());

    std::string shownFile;
    SetShowInFolderHandler([&](const std::string& path) {
        shownFile = path;
        return true;
    });
    // The finished dialog: "Show in folder".
    harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 1 : mrYes; };
    harness.ClickStart();
    EXPECT_EQ(window.ConversionState(), TfrmMain::csConverting);
    EXPECT_FALSE(window.cmbFormatProfile->Enabled());
    EXPECT_FALSE(window.SimpleConverter->get_OneThread());
    ASSERT_TRUE(waitUntilIdle(window));
    SetShowInFolderHandler(nullptr);
    EXPECT_TRUE(window.cmbFormatProfile->Enabled());
    EXPECT_EQ(window.btnStartConvert->Caption(), "Start Conversion");

    ASSERT_EQ(finishedDialogs(harness), 1);
    const Question& finished = harness.Questions.back();
    EXPECT_EQ(finished.kind, mtInformation);
    EXPECT_EQ(finished.customButtons, (std::vector<std::string>{"Open web page", "Show in folder", "Continue"}));
    EXPECT_EQ(finished.text.rfind("The conversion is complete.\n\n", 0), 0u) << finished.text;

    const std::string output = window.txtOutputFile->Text();
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    EXPECT_EQ(folder.filename().string(), kOddName);
    EXPECT_EQ(std::filesystem::path(output).filename().string(), kOddName + "_NEW.flv");
    EXPECT_EQ(shownFile, output);

    // The range within two frames of the output rate, the profile's size.
    const testmedia::MediaInfo info = testmedia::probeMedia(output);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.width, 176);
    EXPECT_EQ(info.height, 144);
    EXPECT_NEAR(info.duration, 1.0, 2.0 / 15);
    const auto frames = testmedia::decodeVideo(output);
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(static_cast<double>(frames.size()), 15.0, 2.0);
    // Only the right half of the picture remains: green over yellow where the left half
    // showed red over blue.
    const testmedia::DecodedFrame& first = frames.front();
    const auto at = [&](int x, int y) { return testmedia::pixelAt(first.rgb.data(), first.width * 3, x, y); };
    EXPECT_TRUE(testmedia::near(at(20, 90), {0, 255, 0})) << int(at(20, 90).r) << "," << int(at(20, 90).g);
    EXPECT_TRUE(testmedia::near(at(20, 130), {255, 255, 0}));
    EXPECT_TRUE(testmedia::near(at(16, 12), {0, 0, 255})) << int(at(16, 12).r) << "," << int(at(16, 12).b);
    EXPECT_TRUE(testmedia::near(at(40, 12), {255, 255, 255}) || testmedia::near(at(40, 12), {0, 0, 0}));

    // The web page beside it, with the player files and the template.
    ASSERT_NE(window.PageChoice().SelectedTemplate(), nullptr);
    const std::string theme = window.PageChoice().SelectedTemplate()->Name + ".swf";
    for (const std::string& name :
         {std::string("index.htm"), std::string("swfobject.js"), std::string("brx_player.swf"), theme})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    const std::string html = testsupport::readFile((folder / "index.htm").string());
    const PageDocument page(html);
    ASSERT_TRUE(page.Parsed());
    EXPECT_TRUE(page.WellFormed());
    EXPECT_EQ(page.Text("/html/head/title"), "Brightmill FLV Player");
    const std::string script = page.Text("/html/body/script");
    EXPECT_NE(script.find("so.addVariable(\"file\", \"a%20%22b%22%20%3Cc%3E%20%26%20d%27_NEW.flv\");"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("so.addVariable(\"theme\", \"" + theme + "\");"), std::string::npos);
    EXPECT_EQ(html.find(kOddName), std::string::npos) << "the name never stands unescaped";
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
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeClip(harness.Files.file("long.mp4"), 640, 480, 8.0);
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile("H.264 - large (854 x 480)");
    harness.Answer = [](const Question& q) { return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes; };
    harness.ClickStart();
    EXPECT_TRUE(window.SimpleConverter->get_OneThread());
    ASSERT_TRUE(waitForProgress(window, 2500));
    // The preview's overlay shows the progress.
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    MainWindowHarness::Pump(250);
    ASSERT_TRUE(preview.OverlayShown());
    EXPECT_GE(preview.ProgressGauge()->Value(), 20);
    EXPECT_EQ(preview.ElapsedLabel()->Caption().rfind("Elapsed: 0:00:", 0), 0u) << preview.ElapsedLabel()->Caption();
    EXPECT_EQ(preview.RemainingLabel()->Caption().rfind("Remaining: ", 0), 0u);
    harness.ClickStart();
    EXPECT_EQ(window.ConversionState(), TfrmMain::csStopped);
    ASSERT_TRUE(waitUntilIdle(window));
    MainWindowHarness::Pump(300);

    EXPECT_FALSE(preview.OverlayShown());
    ASSERT_EQ(finishedDialogs(harness), 1);
    EXPECT_EQ(harness.Questions.back().text.rfind("The conversion was stopped.", 0), 0u);
    expectPlayable(window.txtOutputFile->Text(), 7.0);
}

TEST(Conversion, ClosingDuringAConversionWaitsForTheConverter)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files.file("long.mp4"), 640, 480, 8.0);
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile("H.264 - large (854 x 480)");
    const std::string output = window.txtOutputFile->Text();
    harness.ClickStart();
    ASSERT_TRUE(waitForProgress(window, 1500));

    // The window's close handler runs only once the converter is idle.
    int closes = 0;
    std::int32_t statusAtClose = -1;
    const TCloseEvent close = window.OnClose;
    window.OnClose = [&](TObject* sender, TCloseAction& action) {
        ++closes;
        statusAtClose = window.SimpleConverter->get_Status();
        close(sender, action);
    };

    // No keeps the conversion going.
    harness.Answer = [](const Question&) { return mrNo; };
    window.Close();
    MainWindowHarness::Pump(200);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(window.ConversionState(), TfrmMain::csConverting);

    harness.Answer = [](const Question&) { return mrYes; };
    window.Close();
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return closes > 0; }, 15000));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(statusAtClose, 0);
    EXPECT_EQ(harness.CountQuestions("A conversion is running."), 2);
    EXPECT_EQ(finishedDialogs(harness), 0);
    MainWindowHarness::Pump(200);
    EXPECT_EQ(finishedDialogs(harness), 0);
    expectPlayable(output, 7.5);
}

TEST(Conversion, AConversionEndingDuringTheCloseQuestionEndsOnce)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    const std::string clip = makeClip(harness.Files.file("clip.mp4"), 160, 120, 1.0);
    TfrmMain& window = harness.Start({clip});
    harness.ClickStart();
    ASSERT_EQ(window.ConversionState(), TfrmMain::csConverting);
    harness.Answer = [&](const Question& q) {
        if (q.text.find("A conversion is running.") != std::string::npos) {
            // The conversion ends while the question is open (its finished dialog included).
            EXPECT_TRUE(waitUntilIdle(window));
            return mrNo;
        }
        return isFinishedDialog(q) ? mrCustomButton + 2 : mrYes;
    };
    window.Close();
    MainWindowHarness::Pump(500);
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.ConversionState(), TfrmMain::csIdle);
    EXPECT_FALSE(window.ConvertionTimer->Enabled());
    EXPECT_EQ(finishedDialogs(harness), 1);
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
    click(window.btnImageBrowse);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(shown, "Image not open");
    EXPECT_EQ(window.txtImagePath->Text(), "");
    // The watermark option on without an image passes no watermark at all.
    EXPECT_EQ(window.ApplyWatermarkParams(), 255);
}
