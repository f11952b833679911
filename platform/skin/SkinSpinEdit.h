#pragma once
// A skinned whole-number entry: the edit's frame and text entry ("edit" entry) with two
// arrow buttons at its right end ("vupdown" entry, else a plain look) that step the
// value by Increment; the Up and Down keys step it too. Only digits (and a minus) can be
// typed. The edit's OnChange is raised whenever the text changes, by typing, stepping or
// SetValue; Value reads the text, kept inside the range. Leaving the text entry writes
// the value back as its text, then raises OnEditExit.
#include "platform/skin/SkinEditControls.h"

#include <memory>

class TspSkinSpinEdit : public TspSkinEdit {
public:
    explicit TspSkinSpinEdit(TComponent* owner);
    ~TspSkinSpinEdit() override;

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    // Ignores a range whose minimum is above its maximum; the value is kept inside.
    void SetRange(int minValue, int maxValue);
    // The text as a number inside the range; MinValue when it is no number.
    int Value() const;
    void SetValue(int value);
    int Increment = 1;

    // Keys of the text entry that it does not use itself (Enter, Escape, Up, Down ...),
    // before the spin edit acts on them.
    TKeyEvent OnEditKeyDown;
    // The text entry lost the focus to another control of the program.
    TNotifyEvent OnEditExit;

    // The two buttons, in control coordinates.
    TRect UpButtonRect() const;
    TRect DownButtonRect() const;

protected:
    TRect EditorRect() const override;
    void CreateWnd() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // A focus-out filter on the text entry: leaving it clamps the value and raises OnEditExit.
    class ExitWatch;
    enum class Pressed { None, Up, Down };
    TRect buttonsRect() const;
    void drawButtons(TBitmap* bitmap);
    void drawButton(TBitmap* bitmap, const TRect& r, bool up, bool down);
    void step(int direction);
    void editorLeft();

    int min_ = 0;
    int max_ = 100;
    Pressed pressed_ = Pressed::None;
    std::unique_ptr<ExitWatch> exitWatch_;
};
