#pragma once
// The skinned hint window: the class library's hint window (frameless, never taking the
// focus) painted from the skin's "hint" entry (a panel entry: its picture as a nine-part
// frame, the text in its client rectangle's place in its font) or, without one, plainly
// in the skin's hint colours. TspSkinHint installs it as the application's hint window.
#include "platform/skin/SkinData.h"
#include "platform/vcl/HintWindow.h"

#include <memory>
#include <string>

class TBitmap;
class TspDataSkinPanelControl;

class TspSkinHintWindow : public THintWindow {
public:
    explicit TspSkinHintWindow(TComponent* owner);
    ~TspSkinHintWindow() override;

    TspSkinData* SkinData() const;
    void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);
    // The entry in use, or null.
    const TspDataSkinPanelControl* SkinEntry() const { return entry_; }

    // The rectangle, at (0, 0), that shows the text wrapped at maxWidth pixels, frame
    // included. The data is the caller's hint data; the window does not use it.
    TRect CalcHintRect(int maxWidth, const std::string& text, void* data = nullptr) override;
    // Paints the window's look into the bitmap (sized to the window).
    void PaintToBitmap(TBitmap* bitmap);

protected:
    void Paint() override;

private:
    class SkinLink;
    void changeSkinData();
    // The space between the window's edges and its text.
    TRect margins() const;
    void setTextFont(TCanvas* canvas) const;
    TColor skinColor(const char* name, TColor systemColor) const;
    std::unique_ptr<SkinLink> link_;
    std::string skinDataName_ = "hint";
    const TspDataSkinPanelControl* entry_ = nullptr;
};
