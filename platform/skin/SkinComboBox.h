#pragma once
// Skinned drop-down lists of fixed style: the box shows the chosen item and has no edit
// field; the list drops down as a popup menu below it. The frame and the drop button
// are painted from the skin entry ("combobox").
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/OwnerDrawState.h"
#include "platform/vcl/Strings.h"

#include <functional>
#include <memory>

class QMenu;

// Draws item Index of an owner-drawn combo box on the canvas inside the rectangle: a row
// of the open list, or (State holding odComboBoxEdit) the text area of the closed box.
// The canvas carries the font and text colour for the state; a list row's background
// is painted already (highlighted under odSelected); the closed box's is the box's own.
using TspDrawSkinItemEvent = std::function<void(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state)>;

// ItemIndex set by code raises OnClick (every assignment of a valid value, also when it
// stays the same) and no OnChange. A pick of the user (from the list, or the arrow keys
// on the box) sets ItemIndex likewise, raising OnClick, then OnChange when the item
// changed. A click on the box opens the list and raises no OnClick. With OnDrawItem set
// the items are drawn by it, in the list and in the closed box.
class TspSkinCustomComboBox : public TspSkinStateControl {
public:
    explicit TspSkinCustomComboBox(TComponent* owner);
    ~TspSkinCustomComboBox() override;

    TStringList* Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    // -1 or an index of Items; anything else is ignored.
    void SetItemIndex(int index);
    // Opens the list below the control (OnDropDown first).
    void DropDown();
    // Closes the open list.
    void CloseUp();
    // The list is open.
    bool DroppedDown() const;
    void SetDroppedDown(bool droppedDown);
    // The open list, or null.
    QMenu* DropDownMenu() const;
    // The width that shows the widest item whole in the closed box: its text in the font
    // the box draws it with, beside the drop button and inside the frame.
    int ItemsFitWidth() const;
    // The height of an owner-drawn row of the list (20; at least 1).
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    // Raised when the user picks another item.
    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    // Raised when the open list closes.
    TNotifyEvent OnCloseUp;
    TspDrawSkinItemEvent OnDrawItem;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Click() override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    void pick(int index);
    void closedUp();
    void addRow(QMenu* menu, int index);
    // The open list's colours: the skin's list ground and text, by the ink rule.
    TspPopupColors listColors() const;
    // Paints a list row of an owner-drawn box into the bitmap.
    void paintRow(TBitmap* bitmap, int index, bool selected);
    void drawText(TBitmap* bitmap, const TRect& r);
    TStringList items_;
    int itemIndex_ = -1;
    int itemHeight_ = 20;
    struct Popup;
    std::unique_ptr<Popup> popup_;
};

class TspSkinComboBox : public TspSkinCustomComboBox {
public:
    using TspSkinCustomComboBox::TspSkinCustomComboBox;
};
