#pragma once
// Animated buttons: a skinned column of picture buttons with captions. Each button has a
// normal, a pressed and a hover picture (one index into each of three image lists); the
// mouse entering a button fades or stretches it to its hover picture, leaving turns it
// back; one button at a time stays pressed, like a radio group.
#include "platform/skin/SkinControls.h"
#include "platform/vcl/GdiPlus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCustomImageList;
class TChangeLink;
class TspPngImageList;
class TTimer;

enum TKZMTypeAnimation { abTransparent, abStretch };

class TKZMAnimateButton {
public:
    enum class State { Rest, Growing, HoveredRest, Shrinking, Pressed };
    // Kind 0: hover changed, 1: down changed.
    using Notify = std::function<void(TKZMAnimateButton* button, int kind)>;

    explicit TKZMAnimateButton(Notify notify) : notify_(std::move(notify)) {}

    bool Hover() const { return hover_; }
    void SetHover(bool hover);
    bool Down() const { return down_; }
    void SetDown(bool down);
    bool Enabled = true;
    std::string Caption;
    std::string Hint;

    double Progress = 0;
    double Width = 0, Height = 0;
    State AnimationState = State::Rest;
    TRect Bounds;
    std::unique_ptr<Gdiplus::Bitmap> NormalPicture, HoverPicture;

private:
    bool hover_ = false;
    bool down_ = false;
    Notify notify_;
};

class TKZMAnimateButtons : public TspSkinCustomControl {
public:
    explicit TKZMAnimateButtons(TComponent* owner);
    ~TKZMAnimateButtons() override;

    TKZMTypeAnimation AnimationType() const { return animationType_; }
    void SetAnimationType(TKZMTypeAnimation type);
    TCustomImageList* SmallImage() const { return lists_[0]; }
    void SetSmallImage(TCustomImageList* list) { setList(0, list); }
    TCustomImageList* DownImage() const { return lists_[1]; }
    void SetDownImage(TCustomImageList* list) { setList(1, list); }
    TCustomImageList* SelectImage() const { return lists_[2]; }
    void SetSelectImage(TCustomImageList* list) { setList(2, list); }
    int AnimationTime = 500;
    int AnimationStep() const { return animationStep_; }
    // Values below 1 are ignored.
    void SetAnimationStep(int steps);
    int BtnInterval() const { return btnInterval_; }
    void SetBtnInterval(int interval);
    int TextOffset() const { return textOffset_; }
    void SetTextOffset(int offset);
    int ButtonsCount() const { return static_cast<int>(buttons_.size()); }
    TKZMAnimateButton* Button(int index) const;
    int IndexOf(const TKZMAnimateButton* button) const;
    int HoveredIndex() const { return hovered_; }
    int PressedIndex() const { return pressed_; }
    // The button under the point (its picture or its caption band), -1 for none.
    int HitTest(int x, int y);
    void LayOut();

    // Made at the first mouse move.
    TTimer* AnimationTimer() const { return animationTimer_; }
    TTimer* HintTimer() const { return hintTimer_; }

    std::function<void(TKZMAnimateButtons* Sender, int ButtonIndex)> OnClick;

    void Dispatch(TMessage& message) override;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void setList(int which, TCustomImageList* list);
    void buttonChanged(TKZMAnimateButton* button, int kind);
    void rebuild();
    std::unique_ptr<Gdiplus::Bitmap> pngPicture(int which, int index) const;
    void advance(TKZMAnimateButton& button) const;
    void drawButtons(TBitmap* bitmap);
    void drawPicture(TBitmap* bitmap, int which, int index, const TKZMAnimateButton& button);
    void drawAnimation(Gdiplus::Graphics& graphics, int index, TKZMAnimateButton& button);
    void drawCaption(Gdiplus::Graphics& graphics, const TKZMAnimateButton& button);
    int captionTop(const TKZMAnimateButton& button) const;
    int captionHeight();
    Gdiplus::Font captionFont() const;
    void leave();

    Gdiplus::ULONG_PTR token_ = 0;
    TKZMTypeAnimation animationType_ = abTransparent;
    TCustomImageList* lists_[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TChangeLink> links_[3];
    bool rebuildPending_ = true;
    int animationStep_ = 20;
    double step_ = 0.05;
    int hovered_ = -1, pressed_ = -1;
    int btnInterval_ = 20;
    int textOffset_ = 0;
    std::vector<std::unique_ptr<TKZMAnimateButton>> buttons_;
    TTimer* animationTimer_ = nullptr;
    TTimer* hintTimer_ = nullptr;
    std::string savedHint_;
};
