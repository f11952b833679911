// The colour dialog: Execute through an injected runner, and the dialog's own parts.
#include "platform/skin/SkinColorDialog.h"
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/ExtCtrls.h"

#include <gtest/gtest.h>

TEST(SkinColorDialog, ExecuteTakesTheColourOnlyOnOk)
{
    TspSkinColorDialog dialog(nullptr);
    dialog.SetColor(0x112233);
    TColor offered = 0;
    dialog.Runner = [&](TColor& color) {
        offered = color;
        color = 0x445566;
        return false;
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(offered, 0x112233);
    EXPECT_EQ(dialog.Color(), 0x112233);
    dialog.Runner = [](TColor& color) {
        color = 0x445566;
        return true;
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), 0x445566);
}

TEST(SkinColorDialog, SwatchesAndNumbersSetTheColour)
{
    TspColorDialogForm form(nullptr, nullptr, "Color", 0x0000FF);
    EXPECT_EQ(form.SelectedColor(), 0x0000FF);
    EXPECT_EQ(form.Grid()->Selected(), 8) << "pure red is a basic colour";
    EXPECT_EQ(form.Part(0)->Value(), 255);

    TspColorSwatchGrid* grid = form.Grid();
    const int cell = TspColorSwatchGrid::kCell;
    grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5 * cell + 5, 1 * cell + 5));
    grid->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5 * cell + 5, 1 * cell + 5));
    EXPECT_EQ(form.SelectedColor(), static_cast<TColor>(RGB(0, 0, 255)));
    EXPECT_EQ(form.Part(2)->Value(), 255);
    EXPECT_EQ(form.Preview()->Color(), static_cast<TColor>(RGB(0, 0, 255)));

    form.Part(1)->SetValue(100);
    EXPECT_EQ(form.SelectedColor(), static_cast<TColor>(RGB(0, 100, 255)));
    EXPECT_EQ(form.Grid()->Selected(), -1);
    EXPECT_EQ(grid->IndexAt(-1, 3), -1);
    EXPECT_EQ(grid->IndexAt(8 * cell, 3), -1);
}

TEST(SkinColorDialog, OkAndCancelEndTheModalDialog)
{
    TspColorDialogForm form(nullptr, nullptr, "Color", clBlack);
    const auto click = [](TspSkinButton* button) {
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    click(form.OkButton());
    EXPECT_EQ(form.ModalResult(), mrOk);
    click(form.CancelButton());
    EXPECT_EQ(form.ModalResult(), mrCancel);
}
