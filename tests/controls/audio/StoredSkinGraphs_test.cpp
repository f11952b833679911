// The graph family and the colour-scheme editor in the first stored skin, where the
// faults showed: the envelope's quarter point and X grid, the traffic graph's newest
// point, the editor's preview blends and its skinned parts.
#include "controls/audio/AudioDisplaySkinData.h"
#include "controls/audio/ColorLinks.h"
#include "controls/audio/ColorLinksPreview.h"
#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/TraffGraphic.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/SkinListView.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/controls/audio/SkinKindHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

class StoredSkinGraphs : public testing::Test {
protected:
    void SetUp() override
    {
        registerKind<TKZMAudioTransformDisplaySkinData>();
        registerKind<TKZMTraffGraphicSkinData>();
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(REELFORM_STORED_SKINS_DIR))
            if (entry.path().extension() == ".skn")
                files.push_back(entry.path().string());
        ASSERT_FALSE(files.empty());
        std::sort(files.begin(), files.end());
        TspCompressedStoredSkin stored;
        ASSERT_TRUE(stored.LoadFromCompressFile(files.front()));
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
