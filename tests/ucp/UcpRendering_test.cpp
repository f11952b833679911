/*
 * Checks, by sampling single pixels of painted pictures, how a grouped item view, its group header
 * view and the header's expand button look with the stored skin and without one. Rendered wires
 * the harness view, its item view and a header view to the same skin-data name and selects grouped
 * position {1, 0}, so each test can compare a plain row with a selected one. The button test calls
 * UcpScButton::DrawBackground directly through a layout whose owner does nothing. Expected colours
 * come from ElementColour for named skin elements, or are fixed values.
 */
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpScButton.h"
#include "ucp/UcpSkinData.h"

#include <gtest/gtest.h>

namespace {

struct Rendered {
    // Declared first so it is destroyed last, after the harness whose container holds a pointer to
    // it.
    std::unique_ptr<TspSkinData> skin;
    ItemViewHarness h{2, 3, 220, 190};
    UcpStandardGroupHeaderView header{nullptr};

    explicit Rendered(bool skinned)
    {
        // Without a skin this stays null, and the container below is given a null skin, which
        // gives the unskinned test its plain look.
        if (skinned)
            skin = LoadStoredSkin();
        header.SetView(h.view.get());
        h.view->SetSkinDataName("UcpItemView");
        h.itemView->SetSkinDataName("UcpItemView");
        header.SetSkinDataName("UcpItemView");
        h.container->SetSkinData(skin.get());
        // Gives each test one selected row, at grouped position {1, 0}, to set against the plain
        // row at {0, 0}.
        h.Selection()->Select(UcpGroupedItemInfo{1, 0});
    }
    // Detaches the header explicitly before the members go; they are destroyed in reverse
    // declaration order, header first, then h, then skin.
    ~Rendered() { header.SetView(nullptr); }
};

} // namespace

TEST(UcpRendering, StoredSkinDressesViewItemsHeaderAndButton)
{
    Rendered r(true);
    const auto picture = r.h.Paint();
    TCanvas* c = picture->Canvas();
    const TRect plainRow = r.h.view->GetItemRectGrouped({0, 0});
    const TRect selectedRow = r.h.view->GetItemRectGrouped({1, 0});
    // Samples 40 pixels right of and 3 below each row's top-left corner, against the solid colour
    // of the matching skin element.
    EXPECT_EQ(c->Pixel(plainRow.left + 40, plainRow.top + 3), ElementColour(r.skin.get(), "ItemViews.Default.Solid"));
    EXPECT_EQ(c->Pixel(selectedRow.left + 40, selectedRow.top + 3),
              ElementColour(r.skin.get(), "ItemViews.Default.Selected.Solid"));
    // Below the last group: the view's background; at the very edge its border.
    const TRect lastRow = r.h.view->GetItemRectGrouped({2, 1});
    EXPECT_EQ(c->Pixel(100, lastRow.bottom + 10), ElementColour(r.skin.get(), "Views.Default.Background", false));
    // x = 0 is the picture's left edge, where the view's border is drawn.
    EXPECT_EQ(c->Pixel(0, 100), ElementColour(r.skin.get(), "Views.Default.Borders", true, 0, 14));
    // The header's separator line and its expand button.
    const TRect headerRect = r.h.view->GetHeaderRect(1);
    // Checked against a fixed colour, not against a skin element.
    EXPECT_EQ(c->Pixel(50, headerRect.bottom), static_cast<TColor>(0xAFAFAF));
    // The button's rectangle is derived from group 1's header rectangle, so it follows that header
    // wherever the layout puts it.
    const TRect button = r.header.GetExpandButton()->GetControlRect(headerRect);
    EXPECT_EQ(c->Pixel(button.left + 2, button.top + 10),
              ElementColour(r.skin.get(), "SubControls.Common.DefaultButton.Solid", true, 2, 14));
}

TEST(UcpRendering, TheButtonHasFourSkinnedStatesAndAGreyFallbackWhenTooSmall)
{
    auto skin = LoadStoredSkin();
    UcpScButton* button = new UcpScButton();
    // An owner with empty callbacks that reports no active layout (-1), which is enough for the
    // layouts to exist without a window.
    struct Owner : UcpSubControlsOwner {
        void ScInvalidate() override {}
        int ScGetActiveLayoutAt(TPoint&, TRect&) override { return -1; }
        void ScSetCapture() override {}
        void ScReleaseCapture() override {}
        void ScOnControlEvent(UcpScEventDescription*) override {}
        void ScSetCursor() override {}
    } owner;
    UcpScLayouts layouts(&owner);
    auto* layout = new UcpScLayout();
    layout->Add(button);
    layouts.Add(layout);
    // The skin and its data name are set on the layouts, and the button reached through its layout
    // draws with them.
    layouts.SetSkinData(skin.get());
    layouts.SetSkinDataName("UcpItemView");
    // Each state set is paired with the element the button should fill with; the pressed look
    // appears here only together with usActivated.
    const std::pair<UcpStateFlags, const char*> states[] = {
        {{}, "SubControls.Common.DefaultButton.Solid"},
        {{usActivated}, "SubControls.Common.DefaultButton.Activated.Solid"},
        {{usActivated, usPressed}, "SubControls.Common.DefaultButton.Activated.Pressed.Solid"},
        {{usDisabled}, "SubControls.Common.DefaultButton.Disabled.Solid"},
    };
    for (const auto& [flags, element] : states) {
        TBitmap bitmap(40, 30);
        UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 40, 30), nullptr);
        TRect content;
        button->DrawBackground(&descriptor, flags, content);
        EXPECT_EQ(bitmap.Canvas()->Pixel(20, 15), ElementColour(skin.get(), element)) << element;
        // In every state the content is the 40 x 30 rectangle inset by 3 on each side: (3, 3, 37,
        // 27).
        EXPECT_EQ(content, TRect(3, 3, 37, 27)) << element;
    }
    // Smaller than the element's fixed corners: the skin cannot draw it.
    TBitmap small(6, 6);
    // A 5 x 5 draw rectangle inside a 6 x 6 bitmap; the fallback fills grey, outlines in black,
    // and gives back the whole rectangle as content.
    UcpDrawDescriptor descriptor(&small, TRect(0, 0, 5, 5), nullptr);
    TRect content;
    button->DrawBackground(&descriptor, {}, content);
    EXPECT_EQ(small.Canvas()->Pixel(2, 2), static_cast<TColor>(0x808080));
    EXPECT_EQ(small.Canvas()->Pixel(0, 0), clBlack);
    EXPECT_EQ(content, TRect(0, 0, 5, 5));
}

TEST(UcpRendering, WithoutASkinEverythingHasItsPlainLook)
{
    Rendered r(false);
    const auto picture = r.h.Paint();
    TCanvas* c = picture->Canvas();
    const TRect plainRow = r.h.view->GetItemRectGrouped({0, 0});
    const TRect selectedRow = r.h.view->GetItemRectGrouped({1, 0});
    EXPECT_EQ(c->Pixel(plainRow.right - 3, plainRow.top + 3), clWhite);
    EXPECT_EQ(c->Pixel(selectedRow.right - 3, selectedRow.top + 3), static_cast<TColor>(0x993300));
    const TRect lastRow = r.h.view->GetItemRectGrouped({2, 1});
    EXPECT_EQ(c->Pixel(100, lastRow.bottom + 10), static_cast<TColor>(0x7F7F7F));
    EXPECT_EQ(c->Pixel(0, 100), clBlack);
    const TRect headerRect = r.h.view->GetHeaderRect(0);
    const TRect button = r.header.GetExpandButton()->GetControlRect(headerRect);
    // White on the grey view, where the button's plain grey would not stand out.
    EXPECT_EQ(c->Pixel(button.left + 5, button.top + 5), clWhite);
    EXPECT_EQ(c->Pixel(button.left, button.top), clBlack);
}
