// The watermark the preview shows against the one the conversion puts into the output: the
// main window made as the program makes it, a generated clip opened, a one-colour picture
// chosen and placed, a profile chosen, the preview's picture read as it is painted and the
// output's first frame decoded.
#include "app/preview/PreviewFrame.h"
#include "platform/engine/ImageView.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"
#include "tests/support/preview/SilentPlayer.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

using apptest::MainWindowHarness;

namespace {

constexpr int kMarkedConversionTimeoutMs = 120000;
// The watermark's colour: far from every colour of the test pattern.
const testmedia::Rgb kMarkOrange{255, 128, 0};

// A rectangle with fractional edges: left and top inclusive, right and bottom exclusive.
struct MarkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

std::ostream& operator<<(std::ostream& out, const MarkBox& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// The smallest rectangle holding every pixel near the watermark's colour.
template <typename ColourAt>
std::optional<MarkBox> markBox(int width, int height, ColourAt colourAt)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (testmedia::near(colourAt(x, y), kMarkOrange, 60)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right < left)
        return std::nullopt;
    return MarkBox{double(left), double(top), double(right), double(bottom)};
}

// A source's size, a profile, an optional crop rectangle, the picture's size and place, and
// whether the preview's player shows the source's first frame in time or is given up.
struct MarkCase {
    const char* name;
    int sourceWidth, sourceHeight;
    const char* profile;
    int outputWidth, outputHeight;
    std::optional<TRect> crop;
    int markWidth, markHeight;
    int positionItem; // of the position group: 0 left-top, 4 centre, 5 right-centre, 8 right-bottom
    bool playerSilent = false;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<MarkCase>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

const char* const kMedium = "Flash Video - medium (480 x 360)";
const char* const kWide = "Flash Video - widescreen (640 x 360)";
const char* const kMobile = "Flash Video - mobile (176 x 144)";

const MarkCase kMarkCases[] = {
    {"a larger source", 1280, 720, kMedium, 480, 360, std::nullopt, 64, 48, 8},
    {"a smaller source", 320, 180, kMedium, 480, 360, std::nullopt, 64, 48, 0},
    {"another aspect", 320, 240, kWide, 640, 360, std::nullopt, 48, 48, 5},
    // The cropped part is scaled to the output; the picture, too large for a quarter of the
    // output, is scaled down to 88 x 66 there.
    {"a cropped part", 640, 480, kMobile, 176, 144, TRect(320, 0, 640, 240), 100, 75, 4},
    // A picture larger than the source and the output: 88 x 66 in the output.
    {"a picture larger than the frame", 640, 360, kMobile, 176, 144, std::nullopt, 800, 600, 0},
    // The preview's player never shows the source's first frame and is given up: the preview
    // still shows the source's picture and the watermark over it.
    {"a player given up", 640, 360, kMobile, 176, 144, std::nullopt, 800, 600, 0, true},
};

class WatermarkPreview : public testing::TestWithParam<MarkCase> {};

} // namespace

// The preview's watermark, carried from source pixels to the output's, covers what the
// output's watermark covers: up to two pixels of the painted preview (which shows the
// source smaller than it is) and two of the coded output.
TEST_P(WatermarkPreview, ShowsTheWatermarkWhereAndAsLargeAsTheOutputHasIt)
{
    const MarkCase& c = GetParam();
    MainWindowHarness harness;
    testmedia::ClipRecipe recipe;
    recipe.width = c.sourceWidth;
    recipe.height = c.sourceHeight;
    recipe.seconds = 0.5;
    const std::string clip = harness.Files.file("clip.mp4");
    ASSERT_EQ(testmedia::makeClip(clip, recipe), "");
    QImage mark(c.markWidth, c.markHeight, QImage::Format_RGB32);
    mark.fill(QColor(kMarkOrange.r, kMarkOrange.g, kMarkOrange.b));
    const std::string markFile = harness.Files.file("mark.bmp");
    ASSERT_TRUE(mark.save(QString::fromStdString(markFile)));

    TfrmMain& window = harness.Start();
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    ASSERT_NE(preview.VideoPanel(), nullptr);
    std::optional<previewtest::SilentPlayer> silence;
    if (c.playerSilent)
        silence.emplace(*preview.VideoPanel());
    MainWindowHarness::ChooseFile(window.btnBrowseInputFile, clip);
    silence.reset();
    ASSERT_EQ(window.txtInputFile->Text(), clip);
    ASSERT_EQ(preview.VideoPanel()->IsLoaded(), !c.playerSilent)
        << (c.playerSilent ? "the player given up" : "the player answered");
    TRect picture(0, 0, c.sourceWidth, c.sourceHeight);
    if (c.crop) {
        window.chCropVideo->SetChecked(true);
        preview.VideoPanel()->BeginCrop(c.crop->left, c.crop->top, c.crop->right, c.crop->bottom);
        picture = *c.crop;
    }
    window.chAddImage->SetChecked(true);
    MainWindowHarness::ChooseFile(window.btnImageBrowse, markFile);
    ASSERT_EQ(window.txtImagePath->Text(), markFile);
    MainWindowHarness::Click(window.btnImagePosition);
    MainWindowHarness::Click(window.btnPositions[static_cast<std::size_t>(c.positionItem)]);
    // The profile last: its output size alone must bring the preview up to date.
    harness.ChooseProfile(c.profile);

    // The preview as painted, read back in source pixels.
    TImageView3& view = *preview.VideoPanel()->ImageView();
    TBitmap painted(view.Width(), view.Height());
    view.PaintTo(painted.Canvas(), 0, 0);
    const QImage& shown = *painted.Surface();
    const std::optional<MarkBox> inView = markBox(shown.width(), shown.height(), [&](int x, int y) {
        const QColor colour(shown.pixel(x, y));
        return testmedia::Rgb{std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
    });
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    view.TransformCoordToControl(0, 0, x0, y0);
    view.TransformCoordToControl(c.sourceWidth, c.sourceHeight, x1, y1);
    const double sourcePerViewX = c.sourceWidth / (x1 - x0), sourcePerViewY = c.sourceHeight / (y1 - y0);
    // Source pixels to output pixels, as the converter scales the picture.
    const double outPerSourceX = double(c.outputWidth) / picture.Width();
    const double outPerSourceY = double(c.outputHeight) / picture.Height();
    const auto toOutputX = [&](double viewX) { return ((viewX - x0) * sourcePerViewX - picture.left) * outPerSourceX; };
    const auto toOutputY = [&](double viewY) { return ((viewY - y0) * sourcePerViewY - picture.top) * outPerSourceY; };

    harness.ClickStart();
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.ConversionState() == TfrmMain::csIdle; },
                                             kMarkedConversionTimeoutMs));
    const std::vector<testmedia::DecodedFrame> frames = testmedia::decodeVideo(window.txtOutputFile->Text(), 1);
    ASSERT_EQ(frames.size(), 1u);
    const testmedia::DecodedFrame& first = frames.front();
    ASSERT_EQ(first.width, c.outputWidth);
    ASSERT_EQ(first.height, c.outputHeight);
    const std::optional<MarkBox> inOutput = markBox(first.width, first.height, [&](int x, int y) {
        return testmedia::pixelAt(first.rgb.data(), first.width * 3, x, y);
    });
    ASSERT_TRUE(inOutput) << "the output has a watermark";

    const bool seen = inView.has_value();
    if (!seen || HasFailure())
        shown.save(QString::fromStdString(std::string(REELFORM_ARTIFACT_DIR) + "/watermark-preview-" +
                                          std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) +
                                          ".png"));
    ASSERT_TRUE(seen) << "the preview shows a watermark";
    const MarkBox previewed{toOutputX(inView->left), toOutputY(inView->top), toOutputX(inView->right),
                            toOutputY(inView->bottom)};
    const double slackX = 2 * sourcePerViewX * outPerSourceX + 2, slackY = 2 * sourcePerViewY * outPerSourceY + 2;
    EXPECT_NEAR(previewed.left, inOutput->left, slackX) << previewed << " against " << *inOutput;
    EXPECT_NEAR(previewed.right, inOutput->right, slackX) << previewed << " against " << *inOutput;
    EXPECT_NEAR(previewed.top, inOutput->top, slackY) << previewed << " against " << *inOutput;
    EXPECT_NEAR(previewed.bottom, inOutput->bottom, slackY) << previewed << " against " << *inOutput;
}

INSTANTIATE_TEST_SUITE_P(SourcesAndProfiles, WatermarkPreview, testing::ValuesIn(kMarkCases), caseName);
