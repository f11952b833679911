#pragma once
// Skinned text entry and drop-down list. The frame, the drop button and the shown
// text are painted from the skin entry ("edit", "combobox"); typing is done by a
// Qt line edit inside the frame, and the drop-down list is a Qt popup menu.
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Strings.h"

class QLineEdit;
class QMenu;

class TspSkinEdit : public TspSkinControl {
public:
    explicit TspSkinEdit(TComponent* owner);
    ~TspSkinEdit() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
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
    struct LineHolder;
    std::unique_ptr<LineHolder> editor_;
    bool readOnly_ = false;
};

class TspSkinComboBox : public TspSkinStateControl {
public:
    explicit TspSkinComboBox(TComponent* owner);
    ~TspSkinComboBox() override;

    TStringList* Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    // -1 or an index of Items; anything else is ignored. Raises no OnChange.
    void SetItemIndex(int index);
    // Opens the list below the control.
    void DropDown();
    // The open list, or null.
    QMenu* DropDownMenu() const;
    bool DroppedDown() const { return DropDownMenu() != nullptr; }

    // Raised when the user picks another item.
    TNotifyEvent OnChange;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Click() override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    void pick(int index);
    void drawText(TBitmap* bitmap, const TRect& r);
    TStringList items_;
    int itemIndex_ = -1;
    struct Popup;
    std::unique_ptr<Popup> popup_;
};
