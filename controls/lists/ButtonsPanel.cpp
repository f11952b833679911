/*
 * Lays out one skinned drag button per collection item in a grid of rows across the panel's client
 * area. The collection reports each add, extract and delete through OnItemChange to ItemChange,
 * which creates a button paired with the item's ID or retires the paired one, and item property
 * changes come back through Update to refresh that button. A click is reported only when press and
 * release land on the same button, and a press moved far enough starts a drag whose drop swaps the
 * two items' actions and image indexes, within one panel or across two. With GroupStyle the
 * buttons share one group index and ItemIndex follows the down button and its action.
 */
#include "controls/lists/ButtonsPanel.h"

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The group index given to every button while GroupStyle is on.
constexpr int kGroupIndex = 7;
// Pixels the pointer may move from the press point on either axis before a drag begins.
constexpr int kDragDistance = 5;

} // namespace

// ---- items

void TKZMButtonItem::SetAction(TBasicAction* action)
{
    if (action == action_)
        return;
    action_ = action;
    // Changed(false) reaches the collection's Update with this item, which refreshes only its
    // button.
    Changed(false);
}

void TKZMButtonItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    Changed(false);
}

void TKZMButtonItem::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    Changed(false);
}

void TKZMButtonItem::Assign(const TPersistent* source)
{
    TCollectionItem::Assign(source);
    // Own fields are copied only from another button item, with one Changed for all three.
    if (const auto* other = dynamic_cast<const TKZMButtonItem*>(source)) {
        action_ = other->action_;
        imageIndex_ = other->imageIndex_;
        skinDataName_ = other->skinDataName_;
        Changed(false);
    }
}

TKZMButtonsCollection::TKZMButtonsCollection(TKZMButtonsPanel* panel)
    : TCollection(TCollection::ItemsOf<TKZMButtonItem>()), panel_(panel)
{
}

TKZMButtonsCollection::~TKZMButtonsCollection()
{
    // Cleared before Clear so deleting the items does not call back into the panel that owns this
    // collection.
    OnItemChange = nullptr;
    Clear();
}

void TKZMButtonsCollection::DoItemChange(TCollectionItem* item, TCollectionNotification action)
{
    if (OnItemChange)
        OnItemChange(item, action);
}

void TKZMButtonsCollection::Notify(TCollectionItem* item, TCollectionNotification action)
{
    DoItemChange(item, action);
    TCollection::Notify(item, action);
}

void TKZMButtonsCollection::Update(TCollectionItem* item)
{
    // A single item refreshes its own button's properties; a null item relays out the whole grid.
    if (item)
        panel_->Redraw(item);
    else
        panel_->Redraw();
    TCollection::Update(item);
}

// ---- the dragged button

TKZMDragButton::TKZMDragButton(TComponent* owner) : TspSkinButton(owner)
{
    SetControlStyle(ControlStyle() << csDisplayDragImage);
}

TKZMDragButton::~TKZMDragButton() = default;

TDragImageList* TKZMDragButton::GetDragImages()
{
    if (!dragImages_)
        dragImages_ = new TDragImageList(this);
    // One image list is reused across drags and refilled each time from a fresh paint of the
    // button.
    dragImages_->Clear();
    TBitmap picture;
    PaintToBitmap(&picture);
    if (picture.Empty())
        return dragImages_;
    dragImages_->SetSize(Width(), Height());
    dragImages_->AddMasked(&picture, clBtnFace);
    TPoint pointer;
    GetCursorPos(&pointer);
    // The hot spot is the pointer's place inside the button, so the image keeps the offset at
    // which it was grabbed.
    const TPoint hotSpot = ScreenToClient(pointer);
    dragImages_->SetDragImage(0, hotSpot.x, hotSpot.y);
    return dragImages_;
}

// ---- the panel

TKZMButtonsPanel::TKZMButtonsPanel(TComponent* owner)
    : TspSkinPanel(owner), items_(std::make_unique<TKZMButtonsCollection>(this))
{
    SetSkinDataName("panel");
    SetControlStyle(ControlStyle() << csDisplayDragImage);
    items_->OnItemChange = [this](TCollectionItem* item, TCollectionNotification action) { ItemChange(item, action); };
}

TKZMButtonsPanel::~TKZMButtonsPanel()
{
    Destroying();
    items_.reset();
    for (auto& [id, button] : buttons_)
        delete button;
    buttons_.clear();
    if (imageList_)
        imageList_->RemoveFreeNotification(this);
}

void TKZMButtonsPanel::ItemChange(TCollectionItem* item, TCollectionNotification action)
{
    // Added items get a button, extracted or deleted ones lose theirs, and any other notice relays
    // out the grid.
    if (action == cnAdded)
        AddButton(item);
    else if (action == cnExtracting || action == cnDeleting)
        DeleteButton(item);
    else
        Redraw();
}

void TKZMButtonsPanel::AddButton(TCollectionItem* item)
{
    // An item that already has a button, matched by ID, is not given a second one.
    if (!item || buttonOf(item))
        return;
    buttons_.emplace_back(item->ID(), createButton());
    // Properties come first, then positions, since Redraw() moves buttons using the size
    // Redraw(item) gave them.
    Redraw(item);
    Redraw();
}

void TKZMButtonsPanel::DeleteButton(TCollectionItem* item)
{
    if (!item)
        return;
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [id = item->ID()](const auto& entry) { return entry.first == id; });
    if (found == buttons_.end())
        return;
    TKZMDragButton* button = found->second;
    buttons_.erase(found);
    // The item may go from inside one of its button's own events (a drop, a click).
    retired_.Retire(button);
    Redraw();
}

TKZMDragButton* TKZMButtonsPanel::createButton()
{
    auto* button = new TKZMDragButton(this);
    button->SetParent(this);
    button->SetUseSkinSize(false);
    button->SetCanFocused(false);
    button->SetTabStop(false);
    button->SetLayout(blGlyphTop);
    button->SetShowHint(true);
    button->OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState, int x, int y) {
        buttonDown(sender, b, x, y);
    };
    button->OnMouseUp = [this](TObject* sender, TMouseButton b, TShiftState, int x, int y) {
        buttonUp(sender, b, x, y);
    };
    button->OnMouseMove = [this](TObject* sender, TShiftState, int x, int y) { buttonMove(sender, x, y); };
    button->OnDragOver = [this](TObject* sender, TObject* source, int, int, TDragState, bool& accept) {
        dragOver(sender, source, accept);
    };
    button->OnDragDrop = [this](TObject* sender, TObject* source, int, int) { dragDrop(sender, source); };
    button->OnEndDrag = [](TObject*, TObject*, int, int) {};
    button->OnStartDrag = [this](TObject* sender, TDragObject*& dragObject) {
        dragObject = new TKZMDragObject(static_cast<TControl*>(sender));
        Invalidate();
    };
    return button;
}

TKZMDragButton* TKZMButtonsPanel::buttonOf(const TCollectionItem* item) const
{
    if (!item)
        return nullptr;
    for (const auto& [id, button] : buttons_)
        if (id == item->ID())
            return button;
    return nullptr;
}

TKZMDragButton* TKZMButtonsPanel::Button(int index) const
{
    // Indexes count buttons in creation order; out of range gives null.
    return index >= 0 && index < ButtonCount() ? buttons_[static_cast<std::size_t>(index)].second : nullptr;
}

void TKZMButtonsPanel::Redraw(TCollectionItem* item)
{
    if (destroying())
        return;
    auto* buttonItem = dynamic_cast<TKZMButtonItem*>(item);
    TKZMDragButton* button = buttonOf(item);
    if (!buttonItem || !button)
        return;
    // The panel's button skin name is set first and replaced by the item's own name when it has
    // one.
    button->SetSkinDataName(buttonSkinName_);
    button->SetBounds(button->Left(), button->Top(), buttonWidth_, buttonHeight_);
    button->SetGroupIndex(groupStyle_ ? kGroupIndex : 0);
    button->SetAction(buttonItem->Action());
    button->SetImageIndex(buttonItem->ImageIndex());
    if (!buttonItem->SkinDataName().empty())
        button->SetSkinDataName(buttonItem->SkinDataName());
    button->SetImageList(imageList_);
    button->SetSkinData(SkinData());
}

void TKZMButtonsPanel::Redraw()
{
    if (destroying())
        return;
    // Nothing moves when not even one button fits across.
    const int perRow = CalcButtonsCountInRow();
    if (perRow <= 0)
        return;
    for (int i = 0; i < items_->Count(); ++i) {
        TKZMDragButton* button = buttonOf(items_->Items(i));
        if (!button)
            continue;
        // Item i goes to column i mod perRow and row i div perRow: with perRow 3, item 4 sits in
        // column 1, row 1, at x = buttonWidth + buttonMargin + margin.
        button->SetBounds((i % perRow) * (buttonWidth_ + buttonMargin_) + margin_,
                          (i / perRow) * (buttonHeight_ + buttonMargin_) + margin_, button->Width(), button->Height());
    }
}

int TKZMButtonsPanel::CalcButtonsCountInRow() const
{
    // n buttons fit when n*w + (n-1)*gap + 2*margin is at most ClientWidth, giving (ClientWidth +
    // gap - 2*margin) / (w + gap): width 200, margin 10, buttons 50 wide with gap 5 give 185 / 55
    // = 3.
    return (ClientWidth() + buttonMargin_ - 2 * margin_) / (buttonWidth_ + buttonMargin_);
}

int TKZMButtonsPanel::CalcButtonsCountInCol() const
{
    return (ClientHeight() + buttonHeight_ - 2 * margin_) / (buttonHeight_ + buttonMargin_);
}

int TKZMButtonsPanel::IndexAt(int x, int y) const
{
    // Points on or outside the client edge give -1; inside, the first button in creation order
    // whose bounds hold the point wins.
    if (!(0 < x && x < ClientWidth() && 0 < y && y < ClientHeight()))
        return -1;
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i)->BoundsRect().Contains(TPoint(x, y)))
            return i;
    return -1;
}

int TKZMButtonsPanel::IndexOf(const TspSkinButton* button) const
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i) == button)
            return i;
    return -1;
}

int TKZMButtonsPanel::IndexOf(const TBasicAction* action) const
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i)->Action() == action)
            return i;
    return -1;
}

void TKZMButtonsPanel::SetItems(const TKZMButtonsCollection* items)
{
    if (items)
        items_->Assign(items);
}

void TKZMButtonsPanel::SetImageList(TCustomImageList* list)
{
    if (list == imageList_)
        return;
    // The free notification follows the list so that a freed list clears the pointer in
    // Notification.
    if (imageList_)
        imageList_->RemoveFreeNotification(this);
    imageList_ = list;
    if (list)
        list->FreeNotification(this);
    for (const auto& [id, button] : buttons_)
        button->SetImageList(list);
}

void TKZMButtonsPanel::SetButtonWidth(int width)
{
    // Sizes below 6 pixels and unchanged values are ignored.
    if (width == buttonWidth_ || width < 6)
        return;
    buttonWidth_ = width;
    for (const auto& [id, button] : buttons_)
        button->SetWidth(width);
    Redraw();
}

void TKZMButtonsPanel::SetButtonHeight(int height)
{
    if (height == buttonHeight_ || height < 6)
        return;
    buttonHeight_ = height;
    for (const auto& [id, button] : buttons_)
        button->SetHeight(height);
    Redraw();
}

void TKZMButtonsPanel::SetButtonMargin(int margin)
{
    if (margin == buttonMargin_ || margin < 0)
        return;
    buttonMargin_ = margin;
    Redraw();
}

void TKZMButtonsPanel::SetMargin(int margin)
{
    if (margin == margin_ || margin < 0)
        return;
    margin_ = margin;
    Redraw();
}

void TKZMButtonsPanel::SetGroupStyle(bool groupStyle)
{
    if (groupStyle == groupStyle_)
        return;
    groupStyle_ = groupStyle;
    for (const auto& [id, button] : buttons_)
        button->SetGroupIndex(groupStyle ? kGroupIndex : 0);
    // Turning the group on selects the first button, which checks and executes its action.
    if (groupStyle && ButtonCount() > 0)
        SetItemIndex(0);
}

int TKZMButtonsPanel::ItemIndex() const
{
    // Without GroupStyle there is no selection; otherwise the first down button in creation order
    // is the selection.
    if (!groupStyle_)
        return -1;
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i)->Down())
            return i;
    return -1;
}

void TKZMButtonsPanel::SetItemIndex(int index)
{
    if (!groupStyle_)
        return;
    // An out-of-range index releases every button whose action is a TAction and unchecks that
    // action; other buttons keep their state.
    if (index < 0 || index >= ButtonCount()) {
        for (const auto& [id, button] : buttons_)
            if (auto* action = dynamic_cast<TAction*>(button->Action())) {
                action->SetChecked(false);
                button->SetDown(false);
            }
        return;
    }
    TKZMDragButton* button = Button(index);
    auto* action = dynamic_cast<TAction*>(button->Action());
    // A button without a TAction cannot be selected. Selecting an index that is already selected
    // is not skipped, so the action runs and OnButtonClick fires each time.
    if (!action)
        return;
    action->SetChecked(true);
    if (!button->Down())
        button->SetDown(true);
    action->Execute();
    if (OnButtonClick)
        OnButtonClick(this, index);
}

void TKZMButtonsPanel::SetSkinData(TspSkinData* skinData)
{
    // The buttons take the skin data before the panel's own base setter runs.
    for (const auto& [id, button] : buttons_)
        button->SetSkinData(skinData);
    TspSkinPanel::SetSkinData(skinData);
}

void TKZMButtonsPanel::Notification(TComponent* component, TOperation operation)
{
    TspSkinPanel::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == imageList_) {
        imageList_ = nullptr;
        for (const auto& [id, button] : buttons_)
            button->SetImageList(nullptr);
    }
}

void TKZMButtonsPanel::Dispatch(TMessage& message)
{
    // Retired buttons are freed here, outside their own event handlers, and the message is not
    // passed on.
    if (message.Msg == TRetiredControls::kFreeMessage) {
        retired_.FreeAll();
        return;
    }
    TspSkinPanel::Dispatch(message);
    // After the base handles a resize, the grid is laid out again for the new width.
    if (message.Msg == WM_SIZE) {
        Redraw();
        message.Result = 0;
    }
}

// ---- clicks and dragging

void TKZMButtonsPanel::buttonDown(TObject* sender, TMouseButton button, int x, int y)
{
    if (button != mbLeft)
        return;
    pressActive_ = true;
    // The press point is in the button's own coordinates, matching the coordinates buttonMove
    // receives.
    pressPoint_ = TPoint(x, y);
    pressedIndex_ = IndexOf(dynamic_cast<TspSkinButton*>(sender));
}

void TKZMButtonsPanel::buttonUp(TObject* sender, TMouseButton button, int x, int y)
{
    if (button != mbLeft)
        return;
    auto* control = dynamic_cast<TControl*>(sender);
    if (control && pressActive_) {
        // Button-local coordinates shifted by the button's position give panel coordinates for
        // IndexAt, and the click counts only if the release lands on the button that was pressed.
        const TPoint p(control->Left() + x, control->Top() + y);
        if (IndexAt(p.x, p.y) == pressedIndex_ && OnButtonClick)
            OnButtonClick(this, pressedIndex_);
    }
    pressActive_ = false;
}

void TKZMButtonsPanel::buttonMove(TObject* sender, int x, int y)
{
    auto* button = dynamic_cast<TKZMDragButton*>(sender);
    if (!DragButtons || !pressActive_ || !button || button->Dragging())
        return;
    // Movement of up to 5 pixels on both axes stays a click: a press at (10, 10) with the pointer
    // at (16, 12) is 6 across, which starts the drag.
    if (std::abs(x - pressPoint_.x) <= kDragDistance && std::abs(y - pressPoint_.y) <= kDragDistance)
        return;
    pressPoint_ = TPoint(0, 0);
    button->BeginDrag(true);
    Invalidate();
}

void TKZMButtonsPanel::dragOver(TObject* sender, TObject* source, bool& accept)
{
    accept = false;
    auto* object = dynamic_cast<TKZMDragObject*>(source);
    auto* target = dynamic_cast<TKZMDragButton*>(sender);
    // Only a drag object carried by a control other than the target is accepted, and only when
    // both sit on buttons panels and the target panel allows dragging.
    if (!object || !target || object->Control == target)
        return;
    auto* sourcePanel = object->Control ? dynamic_cast<TKZMButtonsPanel*>(object->Control->Parent()) : nullptr;
    auto* targetPanel = dynamic_cast<TKZMButtonsPanel*>(target->Parent());
    accept = sourcePanel && targetPanel && targetPanel->DragButtons;
}

void TKZMButtonsPanel::dragDrop(TObject* sender, TObject* source)
{
    // The source is either the drag object made in OnStartDrag or a bare drag button.
    TControl* dragged = nullptr;
    if (auto* object = dynamic_cast<TKZMDragObject*>(source))
        dragged = object->Control;
    else
        dragged = dynamic_cast<TKZMDragButton*>(source);
    auto* target = dynamic_cast<TKZMDragButton*>(sender);
    if (!dragged || !target)
        return;
    auto* sourcePanel = dynamic_cast<TKZMButtonsPanel*>(dragged->Parent());
    auto* targetPanel = dynamic_cast<TKZMButtonsPanel*>(target->Parent());
    if (!sourcePanel || !targetPanel)
        return;
    // The buttons' creation-order positions are used as positions in each panel's collection.
    const int sourceIndex = sourcePanel->IndexOf(static_cast<TspSkinButton*>(static_cast<TKZMDragButton*>(dragged)));
    const int targetIndex = targetPanel->IndexOf(target);
    TKZMButtonItem* sourceItem = sourcePanel->Items()->GetItem(sourceIndex);
    TKZMButtonItem* targetItem = targetPanel->Items()->GetItem(targetIndex);
    if (!sourceItem || !targetItem)
        return;
    // The source values are saved before the source item takes the target's, so the swap keeps
    // them.
    TBasicAction* sourceAction = sourceItem->Action();
    const int sourceImage = sourceItem->ImageIndex();
    sourceItem->SetAction(targetItem->Action());
    sourceItem->SetImageIndex(targetItem->ImageIndex());
    sourcePanel->Redraw(sourceItem);
    dragged->Invalidate();
    targetItem->SetAction(sourceAction);
    targetItem->SetImageIndex(sourceImage);
    targetPanel->Redraw(targetItem);
    // The actions may change the panels: each step looks its button up again.
    if (sourcePanel->ItemIndex() == sourceIndex)
        if (TKZMDragButton* button = sourcePanel->Button(sourceIndex))
            if (TBasicAction* action = button->Action())
                action->Execute();
    if (targetPanel->ItemIndex() == targetIndex)
        if (TKZMDragButton* button = targetPanel->Button(targetIndex))
            if (TBasicAction* action = button->Action())
                action->Execute();
}
