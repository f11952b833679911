// The main window's trim bar and time label as a person meets them with and without a
// player template: what shows, what can be grabbed, and whether the time reads.
#include "app/preview/PreviewFrame.h"
#include "platform/engine/ImageView.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/PixelContrast.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"
#include "ui/SkinDataModule.h"
#include "tests/support/ControlMouse.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

// Named, not anonymous: the folder's test files are compiled as one unit.
namespace trimbartest {

using apptest::MainWindowHarness;

// The program's eleven stored skins, and -1: no skin at all (the plain look).
constexpr int kPlainLook = -1;
constexpr int kStoredSkins = 11;

std::string makeClip(const testsupport::TempDir& dir)
{
    testmedia::ClipRecipe recipe;
    recipe.seconds = 3.0;
    const std::string path = dir.file("clip.mp4");
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

QImage painted(TspSkinControl* control)
{
    TBitmap look;
    control->PaintToBitmap(&look);
    return look.Surface()->convertToFormat(QImage::Format_RGB32);
}

// What the window system shows of the control now.
QImage shown(TWinControl* control) { return WidgetOf(control)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Presses at from, moves the pointer across to to and lets go there.
void drag(TWinControl* control, int from, int to, int y)
{
    testsupport::SendMouse(control, QEvent::MouseButtonPress, from, y);
    for (int step = 1; step <= 4; ++step)
        testsupport::SendMouse(control, QEvent::MouseMove, from + (to - from) * step / 4, y);
    testsupport::SendMouse(control, QEvent::MouseButtonRelease, to, y);
    MainWindowHarness::Pump(30);
}

void pressKey(TWinControl* control, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(control), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(control), &release);
    MainWindowHarness::Pump(30);
}

// The columns in which two pictures of one size differ: first and last, or -1 and -1.
std::pair<int, int> differingColumns(const QImage& a, const QImage& b)
{
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

bool sameColumn(const QImage& a, const QImage& b, int x)
{
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y))
            return false;
    return true;
}

// The bar painted with its range set to start..end; the range is put back afterwards.
QImage withRange(TKZMMultyTrim& bar, int start, int end)
{
    TKZMMTSelection& range = *bar.Selections.GetSelection(0);
    const int savedStart = range.SPos(), savedEnd = range.EPos();
    range.SetRange(start, end);
    const QImage picture = painted(&bar);
    range.SetRange(savedStart, savedEnd);
    return picture;
}

// The colour most pixels of the picture have: the ground a text is written on.
TColor groundOf(const QImage& picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    int mostCount = 0;
    for (const auto& [colour, count] : counts)
        if (count > mostCount) {
            most = colour;
            mostCount = count;
        }
    return FromPixel(most);
}

double labelContrast(TspSkinStdLabel* label)
{
    TBitmap look;
    label->PaintToBitmap(&look);
    const TColor ground = groundOf(look.Surface()->convertToFormat(QImage::Format_RGB32));
    return pixel_contrast::Strongest(look, {0, 0, look.Width(), look.Height()}, ground);
}

// The preview's bottom strip (play button, trim bar, time) as the window paints it, kept
// with the test artefacts.
void keepPicture(TSimplePlayerFrame& preview, const std::string& name)
{
    const int top = preview.tbPlayTime->Top() - 8;
    TBitmap whole(preview.Width(), preview.Height());
    preview.PaintTo(whole.Canvas(), 0, 0);
    std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
    whole.Surface()
        ->copy(0, top, preview.Width(), preview.Height() - top)
        .save(QString::fromStdString(std::string(REELFORM_ARTIFACT_DIR) + "/trim-bar-" + name + ".png"));
}

std::string skinName(int skin)
{
    return skin == kPlainLook ? std::string("plain") : SkinData->GlobalSkinData.SkinName();
}

// Ticks the web-page option with a click; the stored template (the first) is chosen.
void tickWebPage(TfrmMain& window)
{
    MainWindowHarness::Click(window.chCreateHTML);
    MainWindowHarness::Pump(30);
    ASSERT_TRUE(window.chCreateHTML->Checked());
    ASSERT_TRUE(window.SimplePlayerFrame->Skinned());
}

TEST(MainWindowTrimBar, WithATemplateTheThumbAndTheRangeEndsShowAndCanBeGrabbed)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files);
    TfrmMain& window = harness.Start({clip});
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    TKZMMultyTrim& bar = *preview.tbPlayTime;
    tickWebPage(window);
    const int templates = window.cmbPlayerTemplates->Items()->Count();
    ASSERT_EQ(templates, 3);
    for (int entry = 0; entry < templates; ++entry) {
        if (entry > 0)
            pressKey(window.cmbPlayerTemplates, Qt::Key_Down);
        ASSERT_EQ(window.cmbPlayerTemplates->ItemIndex(), entry);
        const std::string name = window.PageChoice().SelectedTemplate()->Name;
        // The whole clip selected and the preview at its start, as after opening it.
        const int max = bar.MaxValue();
        ASSERT_TRUE(bar.Selections.GetSelection(0)->SetRange(0, max));
        bar.SetValue(0);
        keepPicture(preview, "template-" + name);
        const int width = bar.Width(), row = bar.Height() / 2;

        // The thumb at 00:00 shows whole inside the bar.
        const QImage whole = painted(&bar);
        bar.SetShowThumb(false);
        const auto [thumbLeft, thumbRight] = differingColumns(whole, painted(&bar));
        bar.SetShowThumb(true);
        ASSERT_GE(thumbLeft, 0) << name;
        EXPECT_GE(thumbRight - thumbLeft + 1, bar.ThumbWidth() - 2) << name << ": the thumb shows whole";

        // The range ends before the bar does: its end is seen, and grabbed there.
        const QImage half = withRange(bar, 0, max / 2);
        const int rangeEnd = differingColumns(whole, half).second;
        EXPECT_TRUE(sameColumn(whole, half, width - 2)) << name << ": the bar's end lies beyond the range's end";
        drag(&bar, rangeEnd, width * 3 / 4, row);
        EXPECT_LT(preview.GetSelectionEnd(), max) << name << ": the range's end was grabbed";
        EXPECT_GT(preview.GetSelectionEnd(), max / 2) << name;

        // The thumb is grabbed at 00:00 and the preview follows it.
        drag(&bar, (thumbLeft + thumbRight) / 2, width / 2, row);
        EXPECT_GT(bar.Value(), max / 4) << name << ": the thumb was grabbed";
        EXPECT_LT(bar.Value(), max * 3 / 4) << name;
        EXPECT_EQ(preview.lblPlayTime->Caption().substr(0, 5), "00:01") << name;

        // With the thumb away, the range's start shows inside the bar and is grabbed there.
        const QImage moved = painted(&bar);
        const int end = bar.Selections.GetSelection(0)->EPos();
        const QImage late = withRange(bar, max / 2, end);
        const int rangeStart = differingColumns(moved, late).first;
        EXPECT_TRUE(sameColumn(moved, late, 1)) << name << ": the bar begins before the range does";
        drag(&bar, rangeStart, width / 4, row);
        EXPECT_GT(preview.GetSelectionStart(), 0) << name << ": the range's start was grabbed";
    }
}

TEST(MainWindowTrimBar, TheTimeReadsInEverySkinWithAndWithoutATemplate)
{
    for (int skin = kPlainLook; skin < kStoredSkins; ++skin) {
        MainWindowHarness harness;
        harness.SetMachineInteger("CurSkin", std::max(skin, 0));
        const std::string clip = makeClip(harness.Files);
        TfrmMain& window = harness.Start({clip});
        if (skin == kPlainLook) {
            // The window's skin object emptied: every control falls back on its own look.
            SkinData->GlobalSkinData.LoadFromIniFile(harness.Files.file("no-skin.ini"));
            MainWindowHarness::Pump(30);
        }
        TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
        const std::string name = skinName(skin);
        ASSERT_EQ(SkinData->GlobalSkinData.Empty(), skin == kPlainLook) << name;
        keepPicture(preview, name);
        EXPECT_GE(labelContrast(preview.lblPlayTime), 4.5) << name;
        tickWebPage(window);
        for (int entry = 0; entry < window.cmbPlayerTemplates->Items()->Count(); ++entry) {
            if (entry > 0)
                pressKey(window.cmbPlayerTemplates, Qt::Key_Down);
            const std::string where = name + " with " + window.PageChoice().SelectedTemplate()->Name;
            keepPicture(preview, name + "-" + window.PageChoice().SelectedTemplate()->Name);
            EXPECT_GE(labelContrast(preview.lblPlayTime), 4.5) << where;
        }
    }
}

TEST(MainWindowTrimBar, TheTimeShowsItsNewGroundAtOnceWhenTheOptionChanges)
{
    // The stored skin at first (a dark one), then a light template.
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files);
    TfrmMain& window = harness.Start({clip});
    TKZMMultyTrim& bar = *window.SimplePlayerFrame->tbPlayTime;
    TspSkinStdLabel* label = window.SimplePlayerFrame->lblPlayTime;
    ASSERT_EQ(shown(label), painted(label));
    const TColor plainGround = groundOf(shown(label));

    tickWebPage(window);
    while (window.PageChoice().SelectedTemplate()->Name != "sunrise") {
        const int entry = window.cmbPlayerTemplates->ItemIndex();
        pressKey(window.cmbPlayerTemplates, Qt::Key_Down);
        ASSERT_NE(window.cmbPlayerTemplates->ItemIndex(), entry) << "no template sunrise";
    }
    MainWindowHarness::Pump(50);
    EXPECT_EQ(shown(label), painted(label)) << "the template's look at once";
    EXPECT_NE(groundOf(shown(label)), plainGround);
    // Scrubbing writes a new time on the template's ground.
    drag(&bar, bar.ValueToPixel(bar.Value(), mtbFull, false, true), bar.Width() / 2, bar.Height() / 2);
    ASSERT_GT(bar.Value(), 0);

    MainWindowHarness::Click(window.chCreateHTML);
    ASSERT_FALSE(window.chCreateHTML->Checked());
    MainWindowHarness::Pump(50);
    EXPECT_EQ(shown(label), painted(label)) << "the window's own look at once";
    EXPECT_EQ(groundOf(shown(label)), plainGround);
}

// A Windows Media file written to a pipe, as the window opens it: its header tells no
// length, which only indexing learns. The test pattern shows each frame's number.
constexpr int kPipedWidth = 160;
constexpr int kPipedHeight = 120;
constexpr double kPipedFrameMs = 40.0;

std::string makePipedClip(const testsupport::TempDir& dir)
{
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::WmvPiped;
    recipe.width = kPipedWidth;
    recipe.height = kPipedHeight;
    recipe.seconds = 8.0;
    const std::string path = dir.file("piped.wmv");
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

// The frame number the preview's still picture shows, read where the picture lies in it.
int shownPictureNumber(TSimplePlayerFrame& preview)
{
    TImageView3& view = *preview.VideoPanel()->ImageView();
    TBitmap look(view.Width(), view.Height());
    view.PaintTo(look.Canvas(), 0, 0);
    double left = 0, top = 0, right = 0, bottom = 0;
    view.TransformCoordToControl(0, 0, left, top);
    view.TransformCoordToControl(kPipedWidth, kPipedHeight, right, bottom);
    const QRect area(QPoint(int(std::ceil(left)), int(std::ceil(top))),
                     QPoint(int(std::floor(right)) - 1, int(std::floor(bottom)) - 1));
    const QImage picture = look.Surface()->copy(area).convertToFormat(QImage::Format_RGB888);
    return testmedia::frameNumberOf(picture.constBits(), picture.width(), picture.height(),
                                    int(picture.bytesPerLine()));
}

int frameAt(double ms) { return int(ms / kPipedFrameMs); }

// The still picture shows the frame at the time, and the player, which plays on from
// there, comes to it too.
void expectFrameAt(TSimplePlayerFrame& preview, double ms, const std::string& what)
{
    EXPECT_EQ(shownPictureNumber(preview), frameAt(ms)) << what << " at " << ms << " ms";
    TCVideoFilePlayerCtrl& player = *preview.VideoPanel()->Player();
    const auto playerFrame = [&] { return readertest::patternFrameNumber(player.ShownFrame().get()); };
    EXPECT_TRUE(MainWindowHarness::PumpUntil([&] { return playerFrame() == frameAt(ms); }, 10000))
        << what << ": the player shows frame " << playerFrame() << " for " << ms << " ms";
}

// Indexed on request, such a file is previewed and trimmed as any indexed file: the time
// tells its length, the range covers it, the thumb and the range's ends show the picture
// where they are let go, and the conversion gives the range chosen.
TEST(MainWindowTrimBar, AnIndexedPipedWmvIsPreviewedAndTrimmedWhereTheBarSays)
{
    MainWindowHarness harness;
    const std::string piped = makePipedClip(harness.Files);
    TfrmMain& window = harness.Start({piped});
    ASSERT_EQ(harness.CountQuestions("Index it now?"), 1) << harness.QuestionTexts();
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    TKZMMultyTrim& bar = *preview.tbPlayTime;
    EXPECT_EQ(preview.lblPlayTime->Caption(), "00:00 / 00:08");
    ASSERT_TRUE(bar.Enabled());
    const int max = bar.MaxValue();
    EXPECT_NEAR(max, 8000, 100);
    ASSERT_EQ(bar.Selections.GetCount(), 1);
    EXPECT_EQ(preview.GetSelectionStart(), 0.0);
    EXPECT_EQ(preview.GetSelectionEnd(), max);
    EXPECT_NEAR(preview.VideoPanel()->GetPlayerDuration(), max, 1.0);
    const int width = bar.Width(), row = bar.Height() / 2;

    // The thumb, grabbed at 00:00 and let go half-way.
    const QImage whole = painted(&bar);
    bar.SetShowThumb(false);
    const auto [thumbLeft, thumbRight] = differingColumns(whole, painted(&bar));
    bar.SetShowThumb(true);
    ASSERT_GE(thumbLeft, 0);
    drag(&bar, (thumbLeft + thumbRight) / 2, width / 2, row);
    const int value = bar.Value();
    ASSERT_GT(value, max / 4) << "the thumb was grabbed";
    ASSERT_LT(value, max * 3 / 4);
    EXPECT_EQ(preview.lblPlayTime->Caption(), TSimplePlayerFrame::FormatPlayTime(value, false) + " / 00:08");
    expectFrameAt(preview, value, "the thumb");

    // The range's end, grabbed at the bar's end, and its start, grabbed at 00:00.
    const int rangeEnd = differingColumns(painted(&bar), withRange(bar, 0, max / 2)).second;
    drag(&bar, rangeEnd, width * 3 / 4, row);
    const double end = preview.GetSelectionEnd();
    ASSERT_GT(end, max / 2) << "the range's end was grabbed";
    ASSERT_LT(end, max);
    expectFrameAt(preview, end, "the range's end");
    const int rangeStart = differingColumns(painted(&bar), withRange(bar, max / 2, int(end))).first;
    drag(&bar, rangeStart, width / 4, row);
    const double start = preview.GetSelectionStart();
    ASSERT_GT(start, 0) << "the range's start was grabbed";
    ASSERT_LT(start, max / 2);
    expectFrameAt(preview, start, "the range's start");

    harness.ClickStart();
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; }, 120000));
    const std::string output = window.txtOutputFile->Text();
    const testmedia::MediaInfo info = testmedia::probeMedia(output);
    ASSERT_TRUE(info.opened);
    EXPECT_NEAR(info.duration, (end - start) / 1000.0, 2 * kPipedFrameMs / 1000.0);
    const std::vector<testmedia::DecodedFrame> first = testmedia::decodeVideo(output, 1);
    ASSERT_EQ(first.size(), 1u);
    const testmedia::DecodedFrame& picture = first.front();
    EXPECT_NEAR(testmedia::frameNumberOf(picture.rgb.data(), picture.width, picture.height, picture.width * 3),
                frameAt(start), 1);
}

// Declined, the index is not built: the file opens with the length its packets hold (its
// header never told one), converts whole, and has no range to trim, since it cannot seek.
TEST(MainWindowTrimBar, APipedWmvOpenedWithoutIndexingShowsItsLengthButNoRangeToTrim)
{
    MainWindowHarness harness;
    const std::string piped = makePipedClip(harness.Files);
    harness.Answer = [](const apptest::Question&) { return mrNo; };
    TfrmMain& window = harness.Start({piped});
    ASSERT_EQ(harness.CountQuestions("Index it now?"), 1) << harness.QuestionTexts();
    ASSERT_EQ(window.txtInputFile->Text(), piped);
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    EXPECT_EQ(preview.lblPlayTime->Caption(), "00:00 / 00:08");
    EXPECT_FALSE(preview.tbPlayTime->Enabled());
    EXPECT_EQ(preview.tbPlayTime->Selections.GetCount(), 0);
    EXPECT_NEAR(preview.GetSelectionEnd(), 8000.0, 100.0);
    EXPECT_FALSE(preview.VideoPanel()->IsSeekEnabled());
}

} // namespace trimbartest
