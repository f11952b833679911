// The graph family and the colour-scheme editor in the stored skins, where the faults
// showed: the envelope's quarter point and X grid, the traffic graph's newest point and its
// time labels, the editor's preview blends and its skinned parts.
#include "controls/audio/AudioDisplaySkinData.h"
#include "controls/audio/ColorLinks.h"
#include "controls/audio/ColorLinksPreview.h"
#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/TraffGraphic.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/SkinListView.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/Looks.h"
#include "tests/support/PixelContrast.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/controls/audio/SkinKindHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

class StoredSkinGraphs : public testing::Test {
protected:
    void SetUp() override
    {
        registerKind<TKZMAudioTransformDisplaySkinData>();
        registerKind<TKZMTraffGraphicSkinData>();
        const std::vector<std::string> skins = testsupport::StoredSkinNames();
        ASSERT_FALSE(skins.empty());
        load(skins.front());
    }
    void load(const std::string& skin)
    {
        TspCompressedStoredSkin stored;
        ASSERT_TRUE(stored.LoadFromCompressFile(testsupport::StoredSkinFile(skin))) << skin;
        ASSERT_TRUE(skin_.LoadCompressedStoredSkin(stored));
    }
    static std::unique_ptr<TBitmap> paint(TspSkinControl& control)
    {
        auto bitmap = std::make_unique<TBitmap>();
        control.PaintToBitmap(bitmap.get());
        return bitmap;
    }
    TspSkinData skin_;
};

} // namespace

TEST_F(StoredSkinGraphs, TheEnvelopesQuarterPointAndItsGridSpreadOverTheWidth)
{
    TKZMEnvelopeContainer envelope(nullptr);
    envelope.SetBounds(0, 0, 240, 160);
    envelope.SetSkinData(&skin_);
    ASSERT_NE(envelope.SkinEntry(), nullptr);
    envelope.SetBottomScaleVisible(true);
    envelope.AddPoint(0.5, 1.0, false);
    auto bitmap = paint(envelope);
    const TRect area = envelope.ValueArea();
    const int quarter = area.left + static_cast<int>(std::lround(area.Width() * 0.25));
    EXPECT_EQ(envelope.XValueToPixel(0.5), quarter);
    const int top = static_cast<int>(envelope.YValueToPixel(1.0));
    const TColor point = bitmap->Canvas()->Pixel(quarter, top);
    const TColor beside = bitmap->Canvas()->Pixel(area.left + area.Width() * 5 / 8, top);
    EXPECT_NE(point, beside) << "the point is drawn at the quarter column";
    ASSERT_GE(envelope.XGrid().size(), 2u);
    EXPECT_GE(envelope.XGrid().back(), area.Width() / 2 - 1) << "1 at the middle, not 1 pixel";
}

TEST_F(StoredSkinGraphs, TheTrafficGraphsNewestPointIsAtTheRightEdge)
{
    TKZMTraffGraphic chart(nullptr);
    chart.SetBounds(0, 0, 228, 128);
    chart.SetSkinData(&skin_);
    ASSERT_NE(chart.SkinEntry(), nullptr);
    chart.AddSeries("in", clRed, 3);
    chart.SetAutoSize(false);
    chart.SetMaxY(100);
    for (int i = 0; i < 3; ++i)
        chart.AppendPoints({50});
    EXPECT_DOUBLE_EQ(chart.PointX(2), chart.PlotRect().right);
    auto bitmap = paint(chart);
    const TColor newest = bitmap->Canvas()->Pixel(chart.PlotRect().right - 4, static_cast<int>(chart.ValueY(50)));
    EXPECT_GT(GetRValue(newest), GetBValue(newest) + 20);
}

TEST_F(StoredSkinGraphs, TheColourEditorShowsItsPreviewBlendsPlainAndSkinned)
{
    settingstest::ScratchSettings scratch;
    for (const bool skinned : {false, true}) {
        TKZMColorLinks links(nullptr);
        links.SetRegistryPath("SOFTWARE\\KZM\\AudioEditor\\Colors");
        if (skinned) {
            links.SetSkinData(&skin_);
            EXPECT_NE(links.ElementList()->SkinEntry(), nullptr);
            // The dialogs keep their own area inside the skin's frame.
            EXPECT_GT(links.SaveDialog()->Width(), 336);
            EXPECT_GT(links.MessageDialog()->Height(), 97);
        }
        links.HandleNeeded();
        TBitmap picture(links.Width(), links.Height());
        links.PaintTo(picture.Canvas(), 0, 0);
        // The selection blend of the preview (at 189, 68 in the editor's panel).
        TBitmap preview(241, 185);
        PaintColorLinksPreview(&preview, links.Colors());
        for (const TPoint p : {TPoint{4 * 241 / 8 + 3, 150}, TPoint{56, 150}, TPoint{2, 150}})
            EXPECT_EQ(picture.Canvas()->Pixel(189 + p.x, 68 + p.y), preview.Canvas()->Pixel(p.x, p.y))
                << (skinned ? "skinned " : "plain ") << p.x;
    }
}

// The traffic graph's time labels stand apart, never run together ("55:1755:19") nor touch,
// wherever the appended points have moved them, in the plain look and every stored skin: at
// least two clear columns between two labels. And they are there: one every label step
// along the chart, but for one left out where it would run into its neighbour.
TEST_F(StoredSkinGraphs, TheTrafficGraphsTimeLabelsKeepApartInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        if (!look.empty())
            load(look);
        TKZMTraffGraphic chart(nullptr);
        chart.SetBounds(0, 0, 300, 210);
        if (!look.empty())
            chart.SetSkinData(&skin_);
        chart.SetWidthCaption(30);
        chart.Clock = [] { return 55 * 60 + 30.0; };
        chart.SetPointToSecond(1);
        chart.AddSeries("in", clRed, 3);
        chart.SetAutoSize(false);
        chart.SetMaxY(100);
        TFont font;
        font.Assign(chart.Font());
        if (const auto* entry = dynamic_cast<const TKZMTraffGraphicSkinData*>(chart.SkinEntry())) {
            font.SetName(entry->FontName);
            font.SetHeight(entry->FontHeight);
            font.SetStyle(entry->FontStyle);
        }
        const int label = pixel_contrast::InkWidth("00:00", &font) + 2;
        TBitmap measure(1, 1);
        measure.Canvas()->SetFont(&font);
        const int labelStep = 2 * measure.Canvas()->TextWidth("00:00");
        for (int points = 0; points <= 20; ++points) {
            if (points > 0)
                chart.AppendPoints({50});
            auto bitmap = paint(chart);
            TCanvas* c = bitmap->Canvas();
            const TRect plot = chart.PlotRect();
            // The columns of the label row holding ink against the row's ground.
            std::vector<bool> inked(static_cast<std::size_t>(bitmap->Width()), false);
            for (int y = plot.bottom + 2; y < std::min(plot.bottom + chart.HeightCaption(), bitmap->Height()); ++y) {
                std::map<TColor, int> counts;
                for (int x = 0; x < bitmap->Width(); ++x)
                    ++counts[c->Pixel(x, y)];
                const TColor ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                          return a.second < b.second;
                                      })->first;
                for (int x = 0; x < bitmap->Width(); ++x)
                    if (pixel_contrast::Ratio(c->Pixel(x, y), ground) >= 2.0)
                        inked[static_cast<std::size_t>(x)] = true;
            }
            // A run of ink broken by fewer than two clear columns is one text: one label at most.
            int first = -1, last = -2, labels = 0;
            for (int x = 0; x <= bitmap->Width(); ++x) {
                const bool ink = x < bitmap->Width() && inked[static_cast<std::size_t>(x)];
                if ((ink && x - last > 2) || (x == bitmap->Width() && first >= 0)) {
                    if (first >= 0) {
                        EXPECT_LE(last - first + 1, label)
                            << "at " << first << " after " << points << " points in " << testsupport::LookName(look);
                        ++labels;
                    }
                    first = x;
                }
                if (ink)
                    last = x;
            }
            EXPECT_GE(labels, plot.Width() / labelStep - 1)
                << "time labels shown after " << points << " points in " << testsupport::LookName(look);
        }
    }
}

// With the Y scale at its left the envelope's first bottom label, "0" under the graph's left
// edge, shows whole beside that scale, not cut to ")"; and its curve stands out 3:1 from the
// ground it is drawn on; in the plain look and every stored skin.
TEST_F(StoredSkinGraphs, TheEnvelopesZeroShowsWholeAndItsCurveStandsOutInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        if (!look.empty())
            load(look);
        TKZMEnvelopeContainer envelope(nullptr);
        envelope.SetBounds(0, 0, 290, 210);
        if (!look.empty())
            envelope.SetSkinData(&skin_);
        envelope.SetBottomScaleVisible(true);
        envelope.SetLeftScaleVisible(true);
        envelope.AddPoint(0.5, 1.0, false);
        TFont font;
        font.Assign(envelope.Font());
        if (const auto* entry = dynamic_cast<const TKZMAudioTransformDisplaySkinData*>(envelope.SkinEntry())) {
            font.SetName(entry->FontName);
            font.SetHeight(entry->FontHeight);
            font.SetStyle(entry->FontStyle);
        }
        auto curve = paint(envelope);
        const TRect area = envelope.ValueArea();
        // Right of the Y scale, below the ticks and above the strip's lower edge.
        const TRect zero(area.left, area.bottom + 8, area.left + 14, curve->Height() - 3);
        const TColor ground = curve->Canvas()->Pixel(area.left + 20, curve->Height() - 5);
        EXPECT_GE(pixel_contrast::WidestInk(*curve, zero, ground), pixel_contrast::InkWidth("0", &font) - 1)
            << testsupport::LookName(look);
        envelope.SetEnvelopeVisible(false);
        auto bare = paint(envelope);
        double strongest = 1.0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                strongest = std::max(strongest,
                                     pixel_contrast::Ratio(curve->Canvas()->Pixel(x, y), bare->Canvas()->Pixel(x, y)));
        EXPECT_GE(strongest, 3.0) << "the curve in " << testsupport::LookName(look);
    }
}

// The graphs' labels read 4.5:1 on the strip or face they are written on, in the plain look and
// every stored skin: the envelope's X labels under its graph and Y labels left of it, the
// traffic graph's value labels left of its plot and time labels under it: each label, by the
// ink of its strongest stroke. A label row left without text fails too.
TEST_F(StoredSkinGraphs, TheGraphsLabelsReadInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        if (!look.empty())
            load(look);
        TspSkinData* skin = look.empty() ? nullptr : &skin_;
        TKZMEnvelopeContainer envelope(nullptr);
        envelope.SetBounds(0, 0, 290, 210);
        envelope.SetSkinData(skin);
        envelope.SetBottomScaleVisible(true);
        envelope.SetLeftScaleVisible(true);
        envelope.AddPoint(0.5, 1.0, false);
        TKZMTraffGraphic chart(nullptr);
        chart.SetBounds(0, 0, 300, 210);
        chart.SetSkinData(skin);
        chart.SetWidthCaption(30);
        chart.Clock = [] { return 55 * 60 + 30.0; };
        chart.SetPointToSecond(1);
        chart.AddSeries("in", clRed, 20);
        chart.SetAutoSize(false);
        chart.SetMaxY(176.4);
        for (int i = 0; i < 20; ++i)
            chart.AppendPoints({40.0 + 6 * (i % 7)});
        const auto envelopePicture = paint(envelope);
        const auto chartPicture = paint(chart);
        // Clear of the ticks (7 pixels at the graph's side of a strip) and of the strips' and
        // the graphs' edges.
        const TRect inside = envelope.InternalArea(), scale = envelope.ScaleRect();
        const TRect chartArea = chart.ChartRect(), plot = chart.PlotRect();
        const struct {
            const char* labels;
            TBitmap& picture;
            TRect area;
            bool stacked;
        } cases[] = {
            {"envelope's X labels",
             *envelopePicture,
             {inside.left + 2, inside.bottom + 7, inside.right - 2, scale.bottom - 2},
             false},
            {"envelope's Y labels",
             *envelopePicture,
             {scale.left + 2, inside.top + 2, inside.left - 7, inside.bottom - 2},
             true},
            {"traffic graph's value labels",
             *chartPicture,
             {chartArea.left + 1, chartArea.top, plot.left - 1, plot.bottom},
             true},
            {"traffic graph's time labels",
             *chartPicture,
             {plot.left, plot.bottom + 2, plot.right,
              std::min(plot.bottom + chart.HeightCaption(), chartArea.bottom - 1)},
             false},
        };
        for (const auto& [labels, picture, area, stacked] : cases) {
            const pixel_contrast::LabelsReading reading =
                pixel_contrast::EveryLabelOnCommonGround(picture, area, stacked);
            const std::string where = std::string("the ") + labels + " in the " + testsupport::LookName(look) + " look";
            EXPECT_GE(reading.labels, 2) << where;
            EXPECT_GE(reading.weakest, pixel_contrast::kTextReadable) << where << " (" << reading.labels << " labels)";
        }
    }
}
