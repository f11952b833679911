#pragma once
// The action button row: a skinned panel holding a row of skinned push buttons drawn as
// one joined strip (first, inner and last buttons from their own entries, each later one
// overlapping the one before by its entry's left corner). A row wider than the panel gets
// two narrow scroll buttons at the ends; holding one repeats its step after a delay.
#include "controls/lists/RetiredControls.h"
#include "platform/skin/SkinStdControls.h"

#include <string>
#include <vector>

class TCustomImageList;
class TTimer;

class TKZMActionButton : public TspSkinPanel {
public:
    explicit TKZMActionButton(TComponent* owner);
    ~TKZMActionButton() override;

    TspSkinButton* AddButton();
    // Inserts before the button at the index (held at 0 or above); at or beyond the
    // count the button is appended.
    TspSkinButton* InsertButton(int index);
    void DeleteItems(int index);
    // Frees every button (no new layout).
    void Clear();
    int IndexOf(const TspSkinButton* button) const;
    TspSkinButton* GetButton(int index) const;
    int GetCount() const { return static_cast<int>(buttons_.size()); }

    const std::string& ScrollSkinDataName() const { return scrollSkinDataName_; }
    void SetScrollSkinDataName(const std::string& name);
    const std::string& LeftSkinDataName() const { return leftSkinDataName_; }
    void SetLeftSkinDataName(const std::string& name);
    const std::string& MiddleSkinDataName() const { return middleSkinDataName_; }
    void SetMiddleSkinDataName(const std::string& name);
    const std::string& RightSkinDataName() const { return rightSkinDataName_; }
    void SetRightSkinDataName(const std::string& name);
    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* list);
    int ScrollValue() const { return scrollValue_; }
    void SetScrollValue(int value);
    int AutoScrollSpeed() const { return autoScrollSpeed_; }
    void SetAutoScrollSpeed(int speed);
    int AutoScrollDelay() const { return autoScrollDelay_; }
    void SetAutoScrollDelay(int delay);
    int Increment = 1;

    // Width of the joined row.
    int ContentWidth() const { return contentWidth_; }
    void UpdateItems();
    void SetSkinData(TspSkinData* skinData);

    TspSkinButton* LeftScrollButton() const { return leftScroll_; }
    TspSkinButton* RightScrollButton() const { return rightScroll_; }
    TTimer* DelayTimer() const { return delayTimer_; }
    TTimer* RepeatTimer() const { return repeatTimer_; }

protected:
    void ChangeSkinData() override;
    void Resize() override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TspSkinButton* makeButton();
    TspSkinButton* makeScrollButton(int pictureIndex);
    void applyRoleNames();
    // The X of the entry's left-top corner when the skin holds it as a button entry.
    int overlapOf(const std::string& name) const;
    int overlapAt(int index, int middle, int right) const;
    void scrollStep(TObject* scrollButton);
    void delayTick();

    std::vector<TspSkinButton*> buttons_;
    TRetiredControls retired_{this};
    bool inSkinChange_ = false;
    int scrollValue_ = 0;
    int contentWidth_ = 0;
    TCustomImageList* imageList_ = nullptr;
    TTimer* delayTimer_ = nullptr;
    TTimer* repeatTimer_ = nullptr;
    int autoScrollDelay_ = 200;
    int autoScrollSpeed_ = 3;
    int elapsed_ = 0;
    TObject* pressedScroll_ = nullptr;
    std::string scrollSkinDataName_ = "button";
    std::string leftSkinDataName_ = "ActionLine_first";
    std::string middleSkinDataName_ = "ActionLine_mid";
    std::string rightSkinDataName_ = "ActionLine_last";
    TspSkinButton* leftScroll_ = nullptr;
    TspSkinButton* rightScroll_ = nullptr;
};
