#pragma once
// TspSkinColorDialog: picks a colour in a skinned modal dialog. Execute shows the
// dialog on Color; OK stores the chosen colour in Color and answers true, Cancel (or
// closing the window) leaves Color and answers false. The dialog offers the 48 basic
// colours as swatches, the red, green and blue parts as numbers, and a preview.
// Runner replaces the dialog: tests and programs with a dialog of their own set it.
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Forms.h"

#include <array>
#include <functional>
#include <string>

class TspSkinButton;
class TPanel;
class TspSkinSpinEdit;
class TspDynamicSkinForm;

// The 48 swatches in 8 columns and 6 rows; a click picks one.
class TspColorSwatchGrid : public TCustomControl {
public:
    static constexpr int kColumns = 8, kRows = 6, kCell = 20;
    static const std::array<TColor, kColumns * kRows>& Colors();

    explicit TspColorSwatchGrid(TComponent* owner);
    // The swatch under the point, or -1.
    int IndexAt(int x, int y) const;
    // The swatch showing the colour, or -1.
    int Selected() const { return selected_; }
    void SetColor(TColor color);

    // A swatch was clicked (its colour).
    std::function<void(TObject* sender, TColor color)> OnPick;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int selected_ = -1;
};

// The dialog's form, made by Execute; public for tests of its parts.
class TspColorDialogForm : public TForm {
public:
    TspColorDialogForm(TComponent* owner, TspSkinData* skinData, const std::string& caption, TColor color);

    TColor SelectedColor() const { return color_; }
    // Sets the swatches, the numbers and the preview.
    void ShowColor(TColor color);
    TspColorSwatchGrid* Grid() const { return grid_; }
    TspSkinSpinEdit* Part(int index) const { return parts_[static_cast<std::size_t>(index)]; }
    TPanel* Preview() const { return preview_; }
    TspSkinButton* OkButton() const { return ok_; }
    TspSkinButton* CancelButton() const { return cancel_; }

private:
    void partsChanged();
    TColor color_ = clBlack;
    bool showing_ = false;
    TspDynamicSkinForm* skinForm_ = nullptr;
    TspColorSwatchGrid* grid_ = nullptr;
    std::array<TspSkinSpinEdit*, 3> parts_{};
    TPanel* preview_ = nullptr;
    TspSkinButton* ok_ = nullptr;
    TspSkinButton* cancel_ = nullptr;
};

class TspSkinColorDialog : public TspSkinComponent {
public:
    explicit TspSkinColorDialog(TComponent* owner);

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    std::string Caption = "Color";

    bool Execute();

    // Takes the colour to start from and gives the chosen one back; true for OK.
    std::function<bool(TColor& color)> Runner;

private:
    TColor color_ = clBlack;
};
