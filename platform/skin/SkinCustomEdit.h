#pragma once
// The skinned one-line text entry. The frame is painted from the skin entry ("edit");
// typing is done by a Qt line edit inside the frame.
#include "platform/skin/SkinStdControls.h"

#include <memory>
#include <string>

class QFont;
class QLineEdit;

// The text entry's keys and focus changes reach the edit's WindowProc as the edit's own
// (CN_KEYDOWN, CN_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SETFOCUS, WM_KILLFOCUS), so
// OnKeyDown, OnKeyPress, OnEnter and OnExit and a replaced window procedure see them; a
// key that a handler takes (sets to 0, or answers its CN_ message with a non-zero
// Result) does not reach the text. Cutting and pasting, by the keys (Ctrl+X, Shift+Del,
// Ctrl+V, Shift+Ins) or the text entry's context menu, arrive as WM_CUT and WM_PASTE,
// whose default handling cuts and pastes; a class or a replaced window procedure that
// takes them decides instead. With UseSkinSize (on at first) an edit whose entry picture
// cannot stretch keeps the picture's height; otherwise the edit grows (about its vertical
// centre, never shrinking) to the height its font's real metrics need.
//
// Positions and lengths of the selection count bytes of the UTF-8 text; a position
// inside a character moves to its start.
class TspSkinCustomEdit : public TspSkinControl {
public:
    explicit TspSkinCustomEdit(TComponent* owner);
    ~TspSkinCustomEdit() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The most characters typing can reach (0: no limit); text set by code is kept whole.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);
    bool UseSkinSize() const { return useSkinSize_; }
    void SetUseSkinSize(bool useSkinSize);
    // The text entry inside the frame (made with the window), or null.
    QLineEdit* Editor() const;

    // A button at the right end of the frame. Releasing the left button on it sends the
    // edit WM_NCLBUTTONUP (WParam HTBORDER, LParam the screen point), whose default
    // handling raises OnButtonClick.
    bool ButtonMode() const { return buttonMode_; }
    void SetButtonMode(bool buttonMode);
    // The button, in control coordinates (empty without ButtonMode).
    TRect ButtonRect() const;

    // The selection (the selection functions make the window when it is missing).
    int SelStart();
    // Moves the caret there, selecting nothing.
    void SetSelStart(int start);
    int SelLength();
    // Selects that many bytes from SelStart.
    void SetSelLength(int length);
    std::string SelText();
    // Replaces the selection by the text (Undo takes it back) and puts the caret after it.
    void SetSelText(const std::string& text);
    void SelectAll();
    bool CanUndo();
    void Undo();
    // Where the caret is drawn, in control coordinates.
    TPoint CaretPos();

    // Raised when the text changes, by typing, by an edit of the selection or by SetText.
    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void ChangeSkinData() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // The editor's place inside the frame.
    virtual TRect EditorRect() const;
    // Just around the editor.
    TRect FocusRect() const override;
    // The text changed: raises OnChange.
    virtual void Change();
    // The button was clicked: raises OnButtonClick.
    virtual void ButtonClick();

private:
    class EditorLine;
    void placeEditor();
    void applyMaxLength();
    void fitHeight();
    QFont editorFont() const;
    void editorTextChanged();
    void drawButton(TBitmap* bitmap);
    // The frame's inside, where the editor and the button go.
    TRect innerRect() const;
    struct LineHolder;
    std::unique_ptr<LineHolder> editor_;
    bool readOnly_ = false;
    int maxLength_ = 0;
    bool useSkinSize_ = true;
    bool buttonMode_ = false;
    bool buttonDown_ = false;
    // Set while a key of the text entry goes round the edit's messages: a handler took it.
    bool keyTaken_ = false;
};
