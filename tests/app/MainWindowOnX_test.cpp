// The main window on a real X server (Xvfb): a conversion with every option, one started
// and stopped with the X server's mouse, and screenshots of the window in two skins and two
// languages, kept in the build's test artefacts. The outer test runs this program again
// under xvfb-run with the disabled inner test switched on.
#include "app/preview/PreviewFrame.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Threads.h"
#include "tests/app/EndToEnd.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/Patience.h"
#include "tests/support/media/TestClip.h"
#include "tests/support/XServerInput.h"
#include "tests/support/XServerRun.h"
#include "ui/SkinDataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using apptest::MainWindowHarness;

namespace {

const std::string kArtifacts = REELFORM_ARTIFACT_DIR;

// What the X server shows of the window.
QImage screenshot(TCustomForm& form)
{
    form.Repaint();
    MainWindowHarness::Pump(400);
    return QGuiApplication::primaryScreen()
        ->grabWindow(WidgetOf(&form)->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The point of a control in its form's window.
TPoint inForm(TControl* control, int x, int y)
{
    TPoint p{x, y};
    for (TControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent())
        p = {p.x + c->Left(), p.y + c->Top()};
    return p;
}

TColor painted(TspSkinControl* control, int x, int y)
{
    TBitmap look;
    control->PaintToBitmap(&look);
    return look.Canvas()->Pixel(x, y);
}

TColor shown(const QImage& shot, const TPoint& at) { return FromPixel(shot.pixel(at.x, at.y)); }

struct Look {
    TColor caption;
    TColor button;
    std::string startCaption;
};

Look photograph(int language, int skin, const std::string& clip)
{
    MainWindowHarness harness;
    harness.SetMachineInteger("CurLang", language);
    harness.SetMachineInteger("CurSkin", skin);
    TfrmMain& window = harness.Start({clip});
    EXPECT_EQ(window.txtInputFile->Text(), clip);
    const QImage shot = screenshot(window);
    const std::string name = "main-window-" + SkinData->GlobalSkinData.SkinName() + "-" +
                             (language == 0 ? std::string("english") : std::string("german"));
    std::filesystem::create_directories(kArtifacts);
    EXPECT_TRUE(shot.save(QString::fromStdString(kArtifacts + "/" + name + ".png")));

    // The skin draws the frame; the controls show as they paint themselves.
    EXPECT_TRUE(window.SkinForm->SkinsFrame()) << name;
    TspSkinButton* start = window.btnStartConvert;
    const TPoint buttonPoint = inForm(start, 4, start->Height() / 2);
    EXPECT_EQ(shown(shot, buttonPoint), painted(start, 4, start->Height() / 2)) << name;
    TspSkinButton* browse = window.btnBrowseInputFile;
    EXPECT_EQ(shown(shot, inForm(browse, 3, 10)), painted(browse, 3, 10)) << name;
    const TRect insets = window.SkinForm->FrameInsets();
    return {shown(shot, {window.Width() / 2, insets.top / 2}), shown(shot, buttonPoint), start->Caption()};
}

QRect placeInForm(TControl* control)
{
    const TPoint at = inForm(control, 0, 0);
    return QRect(at.x, at.y, control->Width(), control->Height());
}

QImage paintedImage(TspSkinControl* control)
{
    TBitmap look;
    control->PaintToBitmap(&look);
    return look.Surface()->convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The window while it converts: the percentage on the gauge, the elapsed and the remaining
// time on the band over the video, all three on the X server's picture.
void photographConverting(int language, int skin, const std::string& clip)
{
    MainWindowHarness harness;
    harness.SetMachineInteger("CurLang", language);
    harness.SetMachineInteger("CurSkin", skin);
    TfrmMain& window = harness.Start({"-th:1", clip});
    harness.ChooseProfile("H.264 - large (854 x 480)");
    harness.ClickStart();
    ASSERT_TRUE(MainWindowHarness::PumpUntil(
        [&] { return window.btnStartConvert->Enabled() && window.LastProgress() >= 1000; }, 60000));
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    // A few ticks show the progress; then the texts hold still for the picture.
    MainWindowHarness::Pump(300);
    window.ConvertionTimer->SetEnabled(false);
    const QImage shot = screenshot(window);
    const std::string name = "converting-" + SkinData->GlobalSkinData.SkinName() + "-" +
                             (language == 0 ? std::string("english") : std::string("german"));
    EXPECT_TRUE(shot.save(QString::fromStdString(kArtifacts + "/" + name + ".png")));

    TspSkinGauge* gauge = preview.ProgressGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_NE(gauge->Caption().find(" %"), std::string::npos) << name;
    for (TspSkinStdLabel* label : {preview.ElapsedLabel(), preview.RemainingLabel()})
        EXPECT_GT(apptest::LightPixels(shot.copy(placeInForm(label))), 20) << name << " " << label->Caption();
    // The screen is nearer the gauge with its percentage than without it. (Its rounded
    // corners blend with what lies under them, which a picture of the gauge alone lacks.)
    const QImage gaugeShown = shot.copy(placeInForm(gauge));
    const QImage withText = paintedImage(gauge);
    gauge->SetShowProgressText(false);
    const QImage withoutText = paintedImage(gauge);
    gauge->SetShowProgressText(true);
    ASSERT_EQ(gaugeShown.size(), withText.size()) << name;
    EXPECT_LT(differingPixels(gaugeShown, withText), differingPixels(gaugeShown, withoutText))
        << name << ": the percentage is written on the gauge";

    window.ConvertionTimer->SetEnabled(true);
    harness.ClickStart();
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }, 60000));
}

bool idleAgain(TfrmMain& window)
{
    return window.ConversionState() == TfrmMain::csIdle && window.btnStartConvert->Enabled() &&
           window.btnStartConvert->Caption() == "Start Conversion" && window.cmbFormatProfile->Enabled() &&
           window.txtInputFile->Enabled() && window.btnBrowseInputFile->Enabled();
}

// Started and stopped part-way with the mouse, the window is ready again at once, and the
// next conversion runs to its end.
void stopWithTheMouse(const std::string& clip)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start({clip});
    TspSkinButton* start = window.btnStartConvert;
    testsupport::ClickOnX(start);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csConverting; }, 2000));
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return start->Enabled() && window.LastProgress() >= 1000; }, 60000));
    EXPECT_EQ(start->Caption(), "Stop Conversion");
    // A second press on the same spot within the double-click time is a double click, not the
    // click a person makes on Stop after watching the conversion start.
    MainWindowHarness::Pump(QApplication::doubleClickInterval() + 100);
    testsupport::ClickOnX(start);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() != TfrmMain::csConverting; }, 1000));
    // The window is busy while the converter ends, so the converter's stop notice is queued
    // before the window's next tick; then the window is ready again, after its half-second
    // pause on the progress. (How soon is a figure of bench/app_bench; this waits out a hang.)
    for (int waited = 0; window.SimpleConverter->get_Status() != 0 && waited < testsupport::PatienceMs(10000);
         waited += 5)
        Sleep(5);
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return idleAgain(window); }, 5000))
        << "state " << window.ConversionState() << " after " << sinceEnd.elapsed() << " ms";
    EXPECT_LT(window.LastProgress(), 10000);
    const QImage shot = screenshot(window);
    EXPECT_TRUE(shot.save(QString::fromStdString(kArtifacts + "/stopped-with-the-mouse.png")));
    EXPECT_FALSE(window.SimplePlayerFrame->OverlayShown());
    // The screen shows the button as it paints itself now, enabled and captioned Start (only
    // its rounded corners blend with what lies under them).
    const QImage buttonShown = shot.copy(placeInForm(start));
    EXPECT_LT(differingPixels(buttonShown, paintedImage(start)), buttonShown.width() * buttonShown.height() / 20);

    testsupport::ClickOnX(start);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csConverting; }, 2000));
    EXPECT_EQ(harness.CountQuestions(" already exists. Replace it?"), 1);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return idleAgain(window); }, 60000));
    EXPECT_EQ(window.LastProgress(), 10000);
}

} // namespace

TEST(MainWindowOnX, ConvertsAndIsPhotographed)
{
    testsupport::RunOnXServer(QStringLiteral("MainWindowOnX.DISABLED_OnARealXServer"), 240000);
}

// Run by the test above, on the X server.
TEST(MainWindowOnX, DISABLED_OnARealXServer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    testsupport::TempDir files;
    testmedia::ClipRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.seconds = 2.0;
    const std::string clip = files.file("clip.mp4");
    ASSERT_EQ(testmedia::makeClip(clip, recipe), "");

    const Look first = photograph(0, 4, clip);
    const Look second = photograph(2, 0, clip);
    EXPECT_EQ(first.startCaption, "Start Conversion");
    EXPECT_EQ(second.startCaption, "Umwandlung starten");
    EXPECT_NE(first.caption, second.caption);
    EXPECT_NE(first.button, second.button);

    // Converting, in the same two skins and languages.
    testmedia::ClipRecipe longer = recipe;
    longer.width = 640;
    longer.height = 480;
    longer.seconds = 8.0;
    const std::string longClip = files.file("long.mp4");
    ASSERT_EQ(testmedia::makeClip(longClip, longer), "");
    photographConverting(0, 4, longClip);
    photographConverting(2, 0, longClip);

    // Stopped part-way with the mouse: tens of seconds of a small picture.
    testmedia::ClipRecipe lasting = recipe;
    lasting.width = 160;
    lasting.height = 120;
    lasting.seconds = 120.0;
    const std::string lastingClip = files.file("lasting.mp4");
    ASSERT_EQ(testmedia::makeClip(lastingClip, lasting), "");
    stopWithTheMouse(lastingClip);

    // The whole road of a conversion on the X server.
    MainWindowHarness harness;
    apptest::ConvertWithEveryOption(harness);
}
