// The audio graph family in a skin of its own: a grey 64 x 64 picture, an
// "audiotransformdisplay" entry whose envelope is red with blue points, and a
// "traffgraphic" entry whose chart sits 4 pixels inside the control.
#include "controls/audio/AudioDisplaySkinData.h"
#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/TraffGraphic.h"
#include "platform/skin/SkinKinds.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/TempDir.h"
#include "tests/controls/audio/SkinKindHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace {

// The skin picture is filled with this grey, and it must still show at (1, 1), outside the client
// rectangle.
constexpr TColor kFace = 0x808080;

class SkinnedGraphs : public testing::Test {
protected:
    // Both kinds are registered before the ini is loaded, so their entries are read. The picture
    // and ini are written fresh into a new temp directory for each test.
    void SetUp() override
    {
        registerKind<TKZMAudioTransformDisplaySkinData>();
        registerKind<TKZMTraffGraphicSkinData>();
        TBitmap picture(64, 64);
        picture.Canvas()->Brush()->SetColor(kFace);
        picture.Canvas()->FillRect(TRect(0, 0, 64, 64));
        ASSERT_TRUE(picture.SaveToFile(dir_.file("graph.bmp")));
        // Both entries share this frame: the whole picture, anchored 4 pixels in from each corner,
        // with the client rectangle inset by the same 4.
        const std::string frame = "pictureindex=0\nskinrect=0,0,64,64\nlefttoppoint=4,4\nrightbottompoint=60,60\n"
                                  "clientrect=4,4,60,60\n";
        // Appended to the strip key names, giving for example "LeftScaleRect=0,0,64,64".
        const std::string strip = "=0,0,64,64\n";
        std::ofstream(dir_.file("skin.ini"))
            << "[PICTURES]\ncount=1\n0=graph.bmp\n"
               "[SKINCONTROLS]\ncount=2\n0=KZMAudioTransformDisplaySkinData:audiotransformdisplay\n"
               "1=KZMTraffGraphic:traffgraphic\n"
               "[KZMAudioTransformDisplaySkinData]\n"
            << frame << "RectForScale=2,2,62,62\nLeftScaleRect" << strip << "LSLTPoint=2,2\nLSRPPoint=62,62\n"
            << "BottomScaleRect" << strip << "BSLTPoint=2,2\nBSRPPoint=62,62\n"
            << "EnvelopeLineColor=255\nEnvelopePointColor=16711680\nEnvelopeLineSize=2\nEnvelopePointSize=6\n"
               "[KZMTraffGraphic]\n"
            << frame << "AxisColor=65280\nGridColor=0\n";
        ASSERT_TRUE(skin_.LoadFromIniFile(dir_.file("skin.ini")));
    }
    static std::unique_ptr<TBitmap> paint(TspSkinControl& control)
    {
        auto bitmap = std::make_unique<TBitmap>();
        control.PaintToBitmap(bitmap.get());
        return bitmap;
    }

    testsupport::TempDir dir_;
    TspSkinData skin_;
};

TEST_F(SkinnedGraphs, TheEnvelopeTakesTheSkinsFrameAndColours)
{
    TKZMEnvelopeContainer envelope(nullptr);
    envelope.SetBounds(0, 0, 240, 160);
    envelope.SetSkinData(&skin_);
    // At 240 x 160, the 2-pixel inset of RectForScale and the 4-pixel client inset keep their
    // distance from each edge.
    EXPECT_EQ(envelope.ScaleRect(), TRect(2, 2, 238, 158));
    EXPECT_EQ(envelope.InternalArea(), TRect(4, 4, 236, 156)) << "the client rectangle, anchored";
    envelope.AddPoint(0.5, 1.0, false);
    auto bitmap = paint(envelope);
    const TRect area = envelope.ValueArea();
    const int quarter = area.left + static_cast<int>(std::lround(area.Width() * 0.25));
    // The point at x 0.5 must be drawn at the quarter column of the value area, in a colour with
    // blue above 150.
    const TColor point = bitmap->Canvas()->Pixel(quarter, static_cast<int>(envelope.YValueToPixel(1.0)));
    EXPECT_GT(GetBValue(point), 150) << "the skin's point colour at the quarter column";
    const int column = area.left + area.Width() * 3 / 4;
    double curve = 0;
    // The curve's value at the three-quarter column locates the pixel that must carry the red line
    // colour.
    envelope.Spline()->Calc(envelope.XPixelToValue(column), &curve);
    const TColor line = bitmap->Canvas()->Pixel(column, static_cast<int>(envelope.YValueToPixel(curve)));
    EXPECT_GT(GetRValue(line), 150) << "the skin's line colour";
    EXPECT_EQ(bitmap->Canvas()->Pixel(1, 1), kFace) << "the skin picture behind";
}

TEST_F(SkinnedGraphs, ScaleStripsComeFromThePicture)
{
    TKZMEnvelopeContainer envelope(nullptr);
    envelope.SetBounds(0, 0, 240, 160);
    envelope.SetSkinData(&skin_);
    envelope.SetLeftScaleVisible(true);
    envelope.SetBottomScaleVisible(true);
    auto bitmap = paint(envelope);
    // Showing both scale strips pushes the value area more than 10 pixels to the right. The Y grid
    // then has three lines, for 0, 1 and 2.
    EXPECT_GT(envelope.InternalArea().left, 10);
    EXPECT_GE(envelope.XGrid().size(), 2u);
    EXPECT_EQ(envelope.YGrid().size(), 3u) << "labels 0, 1 and 2";
}

TEST_F(SkinnedGraphs, TheTrafficGraphsNewestPointAtTheRightEdgeOfItsSkinnedChart)
{
    TKZMTraffGraphic chart(nullptr);
    chart.SetBounds(0, 0, 228, 128);
    chart.SetSkinData(&skin_);
    // At 228 x 128, the 4-pixel skin inset gives a chart of (4, 4, 224, 124).
    EXPECT_EQ(chart.ChartRect(), TRect(4, 4, 224, 124));
    chart.AddSeries("in", clRed, 3);
    chart.SetAutoSize(false);
    chart.SetMaxY(100);
    for (int i = 0; i < 3; ++i)
        chart.AppendPoints({50});
    // After three points, the newest sits exactly at the plot's right edge.
    EXPECT_DOUBLE_EQ(chart.PointX(2), chart.PlotRect().right);
    auto bitmap = paint(chart);
    const int row = static_cast<int>(chart.ValueY(50));
    const TColor newest = bitmap->Canvas()->Pixel(chart.PlotRect().right - 4, row);
    // Four pixels left of that edge, on the row for value 50, the series line must be clearly
    // redder than it is blue.
    EXPECT_GT(GetRValue(newest), GetBValue(newest) + 20);
}

} // namespace
