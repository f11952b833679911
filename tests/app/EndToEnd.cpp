/*
 * Drives one conversion through the real main window held by a MainWindowHarness, then inspects
 * everything it produced. The order of steps matters. The clip is made and the settings written
 * before Start reads them. The profile, trim range, crop and watermark are set before Start
 * Conversion is clicked. The file-dialog and show-in-folder hooks are installed only around the
 * clicks that use them. Once the window is idle again, the recorded questions, the output's size,
 * length and pixels, and the generated page with its copied player files are checked against those
 * choices.
 */
#include "tests/app/EndToEnd.h"

#include "app/FileDialogs.h"
#include "app/ShowInFolder.h"
#include "app/preview/PreviewFrame.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/support/webpage/PageDocument.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace apptest {

namespace {

// The name holds a double quote, angle brackets, an ampersand and an apostrophe, so any unescaped
// use in a path or in the generated HTML shows up; the final page check searches for it raw.
const std::string kOddName = "a \"b\" <c> & d'";
// Given to PumpUntil, which stretches it further by the test patience before giving up.
constexpr int kConversionTimeoutMs = 120000;

// A non-empty string from testmedia::makeClip is a failure message; EXPECT_EQ records it without
// stopping, and the path is returned either way so the caller can hand it straight to Start.
std::string makeClip(const std::string& path, int width, int height, double seconds)
{
    testmedia::ClipRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.seconds = seconds;
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

// The completion message is recognised only by carrying custom buttons; the later count of exactly
// one such question relies on that.
bool isFinishedDialog(const Question& q) { return !q.customButtons.empty(); }

} // namespace

void ConvertWithEveryOption(MainWindowHarness& harness)
{
    // BuldHTML turns the web page on and LastHtmlSkin picks the first template; both must be
    // written before Start, which reads the settings.
    harness.SetUserInteger("BuldHTML", 1);
    harness.SetUserInteger("LastHtmlSkin", 0);
    const std::string clip = makeClip(harness.Files.file(kOddName + ".mp4"), 320, 240, 3.0);
    // The -th:2 argument goes with the later expectation that the converter is not in one-thread
    // mode.
    TfrmMain& window = harness.Start({"-th:2", clip});
    ASSERT_EQ(window.txtInputFile->Text(), clip);

    // A profile of another size and frame rate than the source: 176 x 144 at 15 fps.
    harness.ChooseProfile("Flash Video - mobile (176 x 144)");
    // The second second of the source on the trim bar, cropped to the right half of the picture.
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    ASSERT_EQ(preview.tbPlayTime->Selections.GetCount(), 1);
    // The range is in milliseconds, 1000 to 2000, so one second is kept; the probed duration is
    // later expected near 1.0.
    ASSERT_TRUE(preview.tbPlayTime->Selections.GetSelection(0)->SetRange(1000, 2000));
    window.chCropVideo->SetChecked(true);
    ASSERT_NE(preview.VideoPanel(), nullptr);
    // For the 320 x 240 source, x from 160 to 320 over the full height is exactly the right half.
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
    MainWindowHarness::Click(window.btnImageBrowse);
    // Cleared right after the click so that later dialogs open normally instead of being answered
    // by this lambda.
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(window.txtImagePath->Text(), markFile);
    MainWindowHarness::Click(window.btnImagePosition);
    EXPECT_TRUE(window.pnlImagePosition->Visible());
    // The first position button is the top-left corner; choosing it closes the position panel.
    MainWindowHarness::Click(window.btnPositions[0]);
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
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; },
                                             kConversionTimeoutMs));
    SetShowInFolderHandler(nullptr);
    EXPECT_TRUE(window.cmbFormatProfile->Enabled());
    EXPECT_EQ(window.btnStartConvert->Caption(), "Start Conversion");

    // Exactly one completion dialog, and back() assumes it was the last question asked.
    ASSERT_EQ(std::count_if(harness.Questions.begin(), harness.Questions.end(), isFinishedDialog), 1);
    const Question& finished = harness.Questions.back();
    EXPECT_EQ(finished.kind, mtInformation);
    EXPECT_EQ(finished.customButtons, (std::vector<std::string>{"Open web page", "Show in folder", "Continue"}));
    // rfind with start position 0 only matches at the beginning, so this is a prefix test.
    EXPECT_EQ(finished.text.rfind("The conversion is complete.\n\n", 0), 0u) << finished.text;

    const std::string output = window.txtOutputFile->Text();
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    // The output lands in a folder named after the clip's base name, and the file is that base
    // plus _NEW.flv.
    EXPECT_EQ(folder.filename().string(), kOddName);
    EXPECT_EQ(std::filesystem::path(output).filename().string(), kOddName + "_NEW.flv");
    EXPECT_EQ(shownFile, output);

    // The range within two frames of the output rate, the profile's size.
    const testmedia::MediaInfo info = testmedia::probeMedia(output);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.width, 176);
    EXPECT_EQ(info.height, 144);
    // The tolerance 2/15 s is two frames at the profile's 15 fps, about 0.133 s.
    EXPECT_NEAR(info.duration, 1.0, 2.0 / 15);
    const auto frames = testmedia::decodeVideo(output);
    ASSERT_FALSE(frames.empty());
    // One second at 15 fps gives 15 frames; two either way are accepted.
    EXPECT_NEAR(static_cast<double>(frames.size()), 15.0, 2.0);
    // Only the right half of the picture remains: green over yellow where the left half
    // showed red over blue.
    const testmedia::DecodedFrame& first = frames.front();
    // The row stride is width * 3 because the decoded frame is packed RGB.
    const auto at = [&](int x, int y) { return testmedia::pixelAt(first.rgb.data(), first.width * 3, x, y); };
    EXPECT_TRUE(testmedia::near(at(20, 90), {0, 255, 0})) << int(at(20, 90).r) << "," << int(at(20, 90).g);
    EXPECT_TRUE(testmedia::near(at(20, 130), {255, 255, 0}));
    // (16, 12) is the middle of the mark's 32 x 24 size, so it must read blue.
    EXPECT_TRUE(testmedia::near(at(16, 12), {0, 0, 255})) << int(at(16, 12).r) << "," << int(at(16, 12).b);
    // (40, 12) lies past the mark's width, so only a non-blue white or black is asked there.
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
    // The file variable must be the percent-escaped output name, with every space, quote, bracket,
    // ampersand and apostrophe encoded.
    EXPECT_NE(script.find("so.addVariable(\"file\", \"a%20%22b%22%20%3Cc%3E%20%26%20d%27_NEW.flv\");"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("so.addVariable(\"theme\", \"" + theme + "\");"), std::string::npos);
    // No raw occurrence anywhere in the page, not only in the script.
    EXPECT_EQ(html.find(kOddName), std::string::npos) << "the name never stands unescaped";
}

} // namespace apptest
