/*
 * Picks a colour with a swatch grid, three red, green and blue spin edits and a preview panel on a
 * modal skinned form. Every change, whether from a swatch click or a spin edit, goes through
 * ShowColor, which stores the colour and updates all three views. The showing_ flag stops the spin
 * edits' change events from feeding back while ShowColor sets them. Execute runs the form, or
 * Runner when it is set, and keeps the colour only on OK.
 */
#include "platform/skin/SkinColorDialog.h"

#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"

#include <memory>

namespace {

constexpr int kMargin = 8;

} // namespace

const std::array<TColor, TspColorSwatchGrid::kColumns * TspColorSwatchGrid::kRows>& TspColorSwatchGrid::Colors()
{
    // Rows from light to dark; columns red, orange, yellow, green, cyan, blue, purple, grey.
    static const std::array<TColor, kColumns* kRows> colors = {
        RGB(255, 128, 128), RGB(255, 192, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(128, 255, 255),
        RGB(128, 128, 255), RGB(255, 128, 255), RGB(255, 255, 255), RGB(255, 0, 0),     RGB(255, 128, 0),
        RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(255, 0, 255),
        RGB(192, 192, 192), RGB(192, 0, 0),     RGB(192, 96, 0),    RGB(192, 192, 0),   RGB(0, 192, 0),
        RGB(0, 192, 192),   RGB(0, 0, 192),     RGB(192, 0, 192),   RGB(128, 128, 128), RGB(128, 0, 0),
        RGB(128, 64, 0),    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(96, 96, 96),    RGB(64, 0, 0),      RGB(64, 32, 0),     RGB(64, 64, 0),
        RGB(0, 64, 0),      RGB(0, 64, 64),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 64, 64),
        RGB(255, 220, 220), RGB(255, 240, 200), RGB(255, 255, 220), RGB(220, 255, 220), RGB(220, 255, 255),
        RGB(220, 220, 255), RGB(255, 220, 255), RGB(0, 0, 0)};
    return colors;
}

TspColorSwatchGrid::TspColorSwatchGrid(TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, kColumns * kCell, kRows * kCell);
}

// The index is the row times 8 plus the column: for example, (45, 30) is column 2, row 1, index
// 10; points outside the 160 by 120 grid give -1.
int TspColorSwatchGrid::IndexAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kColumns * kCell || y >= kRows * kCell)
        return -1;
    return y / kCell * kColumns + x / kCell;
}

// Matches the colour after ColorToRGB, so a system colour selects a swatch only by its current
// value; a colour with no swatch clears the selection, and duplicates select the first.
void TspColorSwatchGrid::SetColor(TColor color)
{
    const auto& colors = Colors();
    int found = -1;
    for (std::size_t i = 0; i < colors.size() && found < 0; ++i)
        if (colors[i] == ColorToRGB(color))
            found = static_cast<int>(i);
    if (found == selected_)
        return;
    selected_ = found;
    Invalidate();
}

void TspColorSwatchGrid::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    const auto& colors = Colors();
    for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
        // Each 20 px cell gets a 1 px inset border, black for the selected swatch and grey
        // otherwise, then the colour inset 3 px, which leaves a 14 px square.
        const TRect cell = Bounds(i % kColumns * kCell, i / kColumns * kCell, kCell, kCell);
        c->Brush()->SetColor(i == selected_ ? clBlack : clGray);
        c->FillRect({cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1});
        c->Brush()->SetColor(colors[static_cast<std::size_t>(i)]);
        c->FillRect({cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3});
    }
}

void TspColorSwatchGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    const int index = IndexAt(x, y);
    // The base MouseDown runs for every button, but only left clicks inside a cell pick a colour.
    if (button != mbLeft || index < 0)
        return;
    const TColor color = Colors()[static_cast<std::size_t>(index)];
    SetColor(color);
    if (OnPick)
        OnPick(this, color);
}

TspColorDialogForm::TspColorDialogForm(TComponent* owner, TspSkinData* skinData, const std::string& caption,
                                       TColor color)
    : TForm(owner)
{
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    // The grid is 160 by 120; side is 176, where the column of preview and spin edits starts; the
    // client area is 280 wide and 169 tall, leaving room for the button row.
    const int gridWidth = TspColorSwatchGrid::kColumns * TspColorSwatchGrid::kCell;
    const int gridHeight = TspColorSwatchGrid::kRows * TspColorSwatchGrid::kCell;
    const int side = kMargin * 2 + gridWidth;
    SetClientWidth(side + 96 + kMargin);
    SetClientHeight(kMargin * 2 + gridHeight + 33);
    grid_ = new TspColorSwatchGrid(this);
    grid_->SetParent(this);
    grid_->SetBounds(kMargin, kMargin, gridWidth, gridHeight);
    grid_->OnPick = [this](TObject*, TColor picked) { ShowColor(picked); };
    preview_ = new TPanel(this);
    preview_->SetParent(this);
    preview_->SetBevelOuter(bvLowered);
    preview_->SetBounds(side, kMargin, 96, 40);
    const char* const names[] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new TspSkinStdLabel(this);
        label->SetParent(this);
        label->SetCaption(names[i]);
        label->SetBounds(side, kMargin + 48 + i * 26, 16, 22);
        TspSkinSpinEdit*& part = parts_[static_cast<std::size_t>(i)];
        part = new TspSkinSpinEdit(this);
        part->SetParent(this);
        part->SetRange(0, 255);
        part->SetBounds(side + 18, kMargin + 48 + i * 26, 78, 22);
        part->OnChange = [this](TObject*) { partsChanged(); };
    }
    ok_ = new TspSkinButton(this);
    cancel_ = new TspSkinButton(this);
    const std::pair<TspSkinButton*, const char*> buttons[] = {{ok_, "Ok"}, {cancel_, "Cancel"}};
    // Two 80 px buttons with a 6 px gap sit right-aligned at the margin: with a width of 280, OK
    // starts at 106 and Cancel at 192.
    int left = ClientWidth() - kMargin - 2 * 80 - 6;
    for (const auto& [button, text] : buttons) {
        button->SetParent(this);
        button->SetCaption(text);
        button->SetBounds(left, ClientHeight() - kMargin - 25, 80, 25);
        left += 86;
    }
    ok_->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    cancel_->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    skinForm_ = new TspDynamicSkinForm(this);
    skinForm_->SetSizeable(false);
    skinForm_->SetBorderIcons(TspBorderIcons() << spbiSystemMenu);
    skinForm_->SetSkinData(skinData);
    ShowColor(color);
}

void TspColorDialogForm::ShowColor(TColor color)
{
    // Only the low 24 bits of the converted colour are kept, so the stored colour is a plain RGB
    // value.
    color_ = ColorToRGB(color) & 0xFFFFFF;
    // The flag blocks partsChanged while the three SetValue calls fire OnChange; without it, the
    // first SetValue would rebuild the colour from two stale parts.
    showing_ = true;
    grid_->SetColor(color_);
    parts_[0]->SetValue(GetRValue(color_));
    parts_[1]->SetValue(GetGValue(color_));
    parts_[2]->SetValue(GetBValue(color_));
    showing_ = false;
    preview_->SetColor(color_);
    preview_->Invalidate();
}

void TspColorDialogForm::partsChanged()
{
    if (showing_)
        return;
    ShowColor(static_cast<TColor>(RGB(parts_[0]->Value(), parts_[1]->Value(), parts_[2]->Value())));
}

TspSkinColorDialog::TspSkinColorDialog(TComponent* owner) : TspSkinComponent(owner) {}

bool TspSkinColorDialog::Execute()
{
    TColor color = color_;
    bool ok = false;
    // With a Runner no form is made; the Runner gets a copy of the colour and may change it.
    if (Runner) {
        ok = Runner(color);
    } else {
        auto* ownerForm = dynamic_cast<TComponent*>(Owner());
        // The form is freed when Execute returns; its colour is read even on Cancel but kept only
        // on OK.
        std::unique_ptr<TspColorDialogForm> form(new TspColorDialogForm(ownerForm, SkinData(), Caption, color));
        ok = form->ShowModal() == mrOk;
        color = form->SelectedColor();
    }
    if (ok)
        color_ = color;
    return ok;
}
