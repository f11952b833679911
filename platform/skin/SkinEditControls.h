#pragma once
// Skinned text entry and drop-down list. The edit's frame is painted from the skin
// entry ("edit"); typing is done by a Qt line edit inside the frame.
#include "platform/skin/SkinComboBox.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Strings.h"

class QLineEdit;

// The text entry's keys and focus changes reach the edit's WindowProc as the edit's own
// (CN_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SETFOCUS, WM_KILLFOCUS), so OnKeyDown,
// OnKeyPress, OnEnter and OnExit and a replaced window procedure see them; a key that a
// handler takes (sets to 0) does not reach the text. With UseSkinSize (on at first) an
// edit whose entry picture cannot stretch keeps the picture's height.
class TspSkinEdit : public TspSkinControl {
public:
    explicit TspSkinEdit(TComponent* owner);
    ~TspSkinEdit() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The most characters typing can reach (0: no limit); text set by code is kept whole.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);
    bool UseSkinSize() const { return useSkinSize_; }
    void SetUseSkinSize(bool useSkinSize);
    // The text entry inside the frame (made with the window), or null.
    QLineEdit* Editor() const;

    // Raised when the text changes, by typing or by SetText.
    TNotifyEvent OnChange;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    void ChangeSkinData() override;
    // The editor's place inside the frame.
    virtual TRect EditorRect() const;

private:
    void placeEditor();
    void applyMaxLength();
    void applySkinSize();
    struct LineHolder;
    std::unique_ptr<LineHolder> editor_;
    bool readOnly_ = false;
    int maxLength_ = 0;
    bool useSkinSize_ = true;
    // Set while a key of the text entry goes round the edit's messages: a handler took it.
    bool keyTaken_ = false;
};
