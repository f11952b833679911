#pragma once
// The window a hint shows in: a top-level window without a frame that never takes the
// focus. The application shows hints in a window made by its hint window maker
// (Application->SetHintWindowClass), a plain THintWindow unless the program installs
// its own kind (a skinned one).
#include "platform/vcl/Controls.h"

#include <functional>
#include <string>

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);

    // The rectangle the text needs (top-left at 0, 0), its lines no wider than maxWidth;
    // data is the hint's THintInfo::HintData.
    virtual TRect CalcHintRect(int maxWidth, const std::string& hint, void* data);
    // Shows the text in the screen rectangle.
    virtual void ActivateHint(const TRect& rect, const std::string& hint);
    // The same, with the hint's data; ActivateHint unless a window draws the data.
    virtual void ActivateHintData(const TRect& rect, const std::string& hint, void* data);
    // Hides the window.
    virtual void ReleaseHandle();
    // A window of its own, with no parent: it shows while the window system shows it.
    bool Showing() const override;

protected:
    void CreateWidget() override;
    void VisibleChanged() override;
    void Paint() override;
};

// Makes the window the application shows its hints in.
using THintWindowClass = std::function<THintWindow*(TComponent* owner)>;
