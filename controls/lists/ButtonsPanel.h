#pragma once
// The buttons panel: a skinned panel laying out a grid of large tool buttons, one per item
// of its Items collection (an action, a picture of the PNG image list, an optional skin
// entry). Rows fill from the left and wrap at the panel's width. In group style the
// buttons are one radio group whose pressed button is ItemIndex. With DragButtons on a
// button dropped on another, also on another such panel, swaps the two items' actions
// and pictures.
#include "controls/lists/RetiredControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Collections.h"
#include "platform/vcl/DragObjects.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBasicAction;
class TCustomImageList;
class TDragImageList;
class TKZMButtonsPanel;

class TKZMButtonItem : public TCollectionItem {
public:
    explicit TKZMButtonItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}

    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* action);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);
    void Assign(const TPersistent* source) override;

private:
    TBasicAction* action_ = nullptr;
    int imageIndex_ = -1;
    std::string skinDataName_;
};

using TKZMItemChangeEvent = std::function<void(TCollectionItem* Item, TCollectionNotification Action)>;

class TKZMButtonsCollection : public TCollection {
public:
    explicit TKZMButtonsCollection(TKZMButtonsPanel* panel);
    ~TKZMButtonsCollection() override;

    TKZMButtonItem* Add() { return static_cast<TKZMButtonItem*>(TCollection::Add()); }
    TKZMButtonItem* GetItem(int index) const { return static_cast<TKZMButtonItem*>(Items(index)); }
    TKZMItemChangeEvent OnItemChange;

protected:
    virtual void DoItemChange(TCollectionItem* item, TCollectionNotification action);
    void Notify(TCollectionItem* item, TCollectionNotification action) override;
    void Update(TCollectionItem* item) override;

private:
    TKZMButtonsPanel* panel_;
};

// A big tool button that can be dragged and shows its own picture while dragged.
class TKZMDragButton : public TspSkinButton {
public:
    explicit TKZMDragButton(TComponent* owner);
    ~TKZMDragButton() override;
    TDragImageList* GetDragImages() override;

private:
    TDragImageList* dragImages_ = nullptr;
};

class TKZMDragObject : public TDragControlObjectEx {
public:
    using TDragControlObjectEx::TDragControlObjectEx;
};

class TKZMButtonsPanel : public TspSkinPanel {
public:
    explicit TKZMButtonsPanel(TComponent* owner);
    ~TKZMButtonsPanel() override;

    TKZMButtonsCollection* Items() const { return items_.get(); }
    void SetItems(const TKZMButtonsCollection* items);
    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* list);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int height);
    int ButtonMargin() const { return buttonMargin_; }
    void SetButtonMargin(int margin);
    int Margin() const { return margin_; }
    void SetMargin(int margin);
    bool GroupStyle() const { return groupStyle_; }
    void SetGroupStyle(bool groupStyle);
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool DragButtons = false;

    std::function<void(TObject* Sender, int ColumnIndex)> OnButtonClick;

    virtual void ItemChange(TCollectionItem* item, TCollectionNotification action);
    void AddButton(TCollectionItem* item);
    void DeleteButton(TCollectionItem* item);
    // The item's button made again from the item.
    void Redraw(TCollectionItem* item);
    // Every button placed in the grid.
    void Redraw();
    int CalcButtonsCountInRow() const;
    int CalcButtonsCountInCol() const;
    int IndexAt(int x, int y) const;
    int IndexOf(const TspSkinButton* button) const;
    int IndexOf(const TBasicAction* action) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TKZMDragButton* Button(int index) const;
    void SetSkinData(TspSkinData* skinData);
    void Dispatch(TMessage& message) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TKZMDragButton* createButton();
    TKZMDragButton* buttonOf(const TCollectionItem* item) const;
    bool destroying() const { return ComponentState().Contains(csDestroying); }
    void buttonDown(TObject* sender, TMouseButton button, int x, int y);
    void buttonUp(TObject* sender, TMouseButton button, int x, int y);
    void buttonMove(TObject* sender, int x, int y);
    void dragOver(TObject* sender, TObject* source, bool& accept);
    void dragDrop(TObject* sender, TObject* source);

    std::unique_ptr<TKZMButtonsCollection> items_;
    std::vector<std::pair<int, TKZMDragButton*>> buttons_;
    TRetiredControls retired_{this};
    bool groupStyle_ = false;
    int buttonWidth_ = 56, buttonHeight_ = 54, buttonMargin_ = 2, margin_ = 4;
    std::string buttonSkinName_ = "bigtoolbutton";
    TCustomImageList* imageList_ = nullptr;
    int pressedIndex_ = 0;
    bool pressActive_ = false;
    TPoint pressPoint_;
};
