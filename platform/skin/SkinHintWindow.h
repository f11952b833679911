#pragma once
// The hint window: a small window without a frame that shows a hint text at a screen
// rectangle, painted from the skin's "hint" entry (a panel entry: its picture as a
// nine-part frame, the text in its client rectangle and font) or, without one, plainly
// in the hint colours. It never takes the focus or activates.
#include "platform/skin/SkinControls.h"

#include <string>

class TspDataSkinPanelControl;

class TspSkinHintWindow : public TspSkinControl {
public:
    explicit TspSkinHintWindow(TComponent* owner);

    // The rectangle, at (0, 0), that shows the text wrapped at maxWidth pixels, frame
    // included. The data is the caller's hint data; the window does not use it.
    TRect CalcHintRect(int maxWidth, const std::string& text, void* data = nullptr);
    // Shows the text in the screen rectangle, without taking the focus.
    void ActivateHint(const TRect& rect, const std::string& text);
    // Hides the window.
    void ReleaseHandle();
    bool Showing() const;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void CreateWnd() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    const TspDataSkinPanelControl* hintEntry() const;
    // The space between the window's edges and its text.
    TRect margins() const;
    void setTextFont(TCanvas* canvas) const;
    void drawText(TBitmap* bitmap);
};
