#pragma once
// The ready-made sub-control: a skinned push button with an optional icon and a
// caption. Background "SubControls.Common.<prefix>.<states>Solid", icon
// "SubControls.Icons.<IconName>.<states>Solid"; without a background element it draws
// grey with a black frame (white or black where grey would not stand out from what lies
// under it), and without an icon element its plain sign, if it has one.
#include "ucp/UcpStates.h"
#include "ucp/UcpSubControls.h"

#include <memory>
#include <string>

class UcpGraphicContainer;
class UcpSkinPainter;

// What a button shows in place of an icon the skin has no element for.
enum class UcpPlainSign { None, Minus, Plus };

class UcpScButton : public UcpSubControl {
public:
    static constexpr const char* kDefaultSkinPrefix = "DefaultButton";
    static constexpr const char* kCommonGroup = "Common";

    UcpScButton();
    ~UcpScButton() override;

    void Draw(UcpDrawDescriptor* descriptor) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter(int x, int y) override;
    void MouseLeave() override;
    void UpdateSkinData() override;
    virtual void DrawBackground(UcpDrawDescriptor* descriptor, UcpStateFlags states, TRect& contentRect);
    virtual void DrawContent(UcpDrawDescriptor* descriptor, UcpStateFlags states);

    // Holds one reference to the container.
    void SetGraphicContainer(UcpGraphicContainer* container);
    UcpGraphicContainer* GetGraphicContainer() const { return graphicContainer_; }
    // The states the button draws in for its rectangle.
    UcpStateFlags StatesFor(const TRect& r) const;

    bool Enabled = true;
    std::string Caption;
    int Spacing = 3;
    // 0 left, 1 right, 2 centred.
    int Alignment = 2;
    std::string IconName;
    // Drawn half as large as the button, in black or white, whichever stands out from the face.
    UcpPlainSign PlainSign = UcpPlainSign::None;

private:
    void report(UcpScMouseEventDescription::EventKind kind, TMouseButton button, TShiftState shift, int x, int y);
    UcpGraphicContainer* graphicContainer_ = nullptr;
    std::unique_ptr<UcpSkinPainter> background_;
    std::unique_ptr<UcpSkinPainter> icon_;
};
