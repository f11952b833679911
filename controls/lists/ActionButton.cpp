/*
 * Lays out a horizontal row of skinned buttons inside a panel, the first, middle and last taking
 * their own skin entries. UpdateItems places them edge to edge less overlaps read from the skin
 * and, when the row is wider than the panel, shows two scroll buttons and shifts the row by
 * scrollValue_. Holding a scroll button runs a 10 ms delay timer until autoScrollDelay_, then a
 * repeat timer steps by Increment. Deleted buttons are retired and freed only when the retire
 * message arrives.
 */
#include "controls/lists/ActionButton.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

#include <algorithm>

namespace {

constexpr int kScrollButtonWidth = 15;

// Speed 1 gives 181 ms, speed 5 gives 101 ms, speed 10 gives 1 ms (integer division).
unsigned repeatInterval(int speed) { return static_cast<unsigned>(200 - speed * 199 / 10); }

} // namespace

TKZMActionButton::TKZMActionButton(TComponent* owner) : TspSkinPanel(owner)
{
    leftScroll_ = makeScrollButton(0);
    rightScroll_ = makeScrollButton(1);
    leftScroll_->SetBounds(0, 0, kScrollButtonWidth, Height());
    rightScroll_->SetBounds(Width() - kScrollButtonWidth, 0, kScrollButtonWidth, Height());
    // Counts in 10 ms steps toward autoScrollDelay_ in delayTick.
    delayTimer_ = new TTimer(this);
    delayTimer_->SetEnabled(false);
    delayTimer_->SetInterval(10);
    delayTimer_->OnTimer = [this](TObject*) { delayTick(); };
    repeatTimer_ = new TTimer(this);
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(repeatInterval(autoScrollSpeed_));
    repeatTimer_->OnTimer = [this](TObject*) {
        // Steps only while a scroll button is held; mouse up clears pressedScroll_.
        if (pressedScroll_)
            scrollStep(pressedScroll_);
    };
}

TKZMActionButton::~TKZMActionButton()
{
    Destroying();
    // Timers stop before Clear so no step runs while buttons retire.
    delayTimer_->SetEnabled(false);
    repeatTimer_->SetEnabled(false);
    Clear();
    if (imageList_)
        imageList_->RemoveFreeNotification(this);
}

TspSkinButton* TKZMActionButton::makeScrollButton(int pictureIndex)
{
    auto* button = new TspSkinButton(this);
    button->SetParent(this);
    button->SetSkinData(SkinData());
    button->SetSkinDataName(scrollSkinDataName_);
    button->SetVisible(false);
    button->SetImageIndex(pictureIndex);
    // A click gives one step; mouse down starts the delay that leads to repeating.
    button->OnClick = [this](TObject* sender) { scrollStep(sender); };
    button->OnMouseDown = [this](TObject* sender, TMouseButton, TShiftState, int, int) {
        delayTimer_->SetEnabled(true);
        pressedScroll_ = sender;
    };
    button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        delayTimer_->SetEnabled(false);
        repeatTimer_->SetEnabled(false);
        pressedScroll_ = nullptr;
    };
    return button;
}

void TKZMActionButton::scrollStep(TObject* scrollButton)
{
    // The left button subtracts Increment, the right adds it; SetScrollValue clamps the result.
    SetScrollValue(scrollValue_ + (scrollButton == leftScroll_ ? -Increment : Increment));
}

void TKZMActionButton::delayTick()
{
    // With a 300 ms delay this takes 30 ticks; elapsed_ then resets for the next press.
    elapsed_ += static_cast<int>(delayTimer_->Interval());
    if (elapsed_ < autoScrollDelay_)
        return;
    elapsed_ = 0;
    delayTimer_->SetEnabled(false);
    repeatTimer_->SetEnabled(true);
}

TspSkinButton* TKZMActionButton::makeButton()
{
    auto* button = new TspSkinButton(this);
    button->SetParent(this);
    button->SetUseSkinSize(true);
    button->SetSkinData(SkinData());
    button->SendToBack();
    return button;
}

TspSkinButton* TKZMActionButton::AddButton()
{
    TspSkinButton* button = makeButton();
    // The first button is square, Height x Height; later ones sit right after the last with its
    // width.
    if (buttons_.empty()) {
        button->SetBounds(0, 0, Height(), Height());
    } else {
        const TspSkinButton* last = buttons_.back();
        button->SetBounds(last->Left() + last->Width(), 0, last->Width(), Height());
    }
    buttons_.push_back(button);
    // The former last button may now be a middle one, so the role names are reapplied.
    applyRoleNames();
    UpdateItems();
    return button;
}

TspSkinButton* TKZMActionButton::InsertButton(int index)
{
    index = std::max(index, 0);
    // Negative indexes insert at 0; indexes past the end append.
    if (index >= GetCount())
        return AddButton();
    TspSkinButton* button = makeButton();
    // Width copies a neighbour: index 0 uses button 1, or button 0 when it is alone; otherwise the
    // button before. UpdateItems sets the position.
    const int neighbour = index == 0 ? std::min(1, GetCount() - 1) : index - 1;
    button->SetBounds(0, 0, buttons_[static_cast<std::size_t>(neighbour)]->Width(), Height());
    buttons_.insert(buttons_.begin() + index, button);
    applyRoleNames();
    UpdateItems();
    return button;
}

void TKZMActionButton::DeleteItems(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    TspSkinButton* button = buttons_[static_cast<std::size_t>(index)];
    // The gap to the next button; the buttons after it move left by that much, and deleting the
    // last moves nothing.
    const int shift =
        index + 1 < GetCount() ? buttons_[static_cast<std::size_t>(index + 1)]->Left() - button->Left() : 0;
    buttons_.erase(buttons_.begin() + index);
    // A click handler may be deleting its own button.
    retired_.Retire(button);
    for (std::size_t i = static_cast<std::size_t>(index); i < buttons_.size(); ++i)
        buttons_[i]->SetLeft(buttons_[i]->Left() - shift);
    applyRoleNames();
    UpdateItems();
}

void TKZMActionButton::Clear()
{
    std::vector<TspSkinButton*> gone;
    // Swapping empties buttons_ before any button is retired.
    gone.swap(buttons_);
    for (TspSkinButton* button : gone)
        retired_.Retire(button);
}

int TKZMActionButton::IndexOf(const TspSkinButton* button) const
{
    const auto found = std::find(buttons_.begin(), buttons_.end(), button);
    return found == buttons_.end() ? -1 : static_cast<int>(found - buttons_.begin());
}

TspSkinButton* TKZMActionButton::GetButton(int index) const
{
    return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void TKZMActionButton::applyRoleNames()
{
    SetLeftSkinDataName(leftSkinDataName_);
    SetMiddleSkinDataName(middleSkinDataName_);
    SetRightSkinDataName(rightSkinDataName_);
}

void TKZMActionButton::SetScrollSkinDataName(const std::string& name)
{
    scrollSkinDataName_ = name;
    leftScroll_->SetSkinDataName(name);
    rightScroll_->SetSkinDataName(name);
}

void TKZMActionButton::SetLeftSkinDataName(const std::string& name)
{
    leftSkinDataName_ = name;
    if (!buttons_.empty())
        buttons_.front()->SetSkinDataName(name);
}

void TKZMActionButton::SetMiddleSkinDataName(const std::string& name)
{
    middleSkinDataName_ = name;
    // Middle buttons are indexes 1..count-2; with one or two buttons there are none.
    for (int i = 1; i < GetCount() - 1; ++i)
        buttons_[static_cast<std::size_t>(i)]->SetSkinDataName(name);
}

void TKZMActionButton::SetRightSkinDataName(const std::string& name)
{
    rightSkinDataName_ = name;
    // A single button counts as the first only and keeps the left name.
    if (GetCount() >= 2)
        buttons_.back()->SetSkinDataName(name);
}

void TKZMActionButton::SetImageList(TCustomImageList* list)
{
    if (list == imageList_)
        return;
    if (imageList_)
        imageList_->RemoveFreeNotification(this);
    imageList_ = list;
    if (imageList_)
        imageList_->FreeNotification(this);
    for (TspSkinButton* scroll : {leftScroll_, rightScroll_}) {
        scroll->SetImageList(list);
        // The scroll buttons follow the list, their images reset to 0 and 1.
        scroll->SetImageIndex(scroll == leftScroll_ ? 0 : 1);
    }
}

void TKZMActionButton::Notification(TComponent* component, TOperation operation)
{
    TspSkinPanel::Notification(component, operation);
    if (operation == opRemove && component == imageList_)
        SetImageList(nullptr);
}

void TKZMActionButton::SetAutoScrollSpeed(int speed)
{
    if (speed == autoScrollSpeed_)
        return;
    // The clamp follows the equality test: 15 is stored as 10.
    autoScrollSpeed_ = std::clamp(speed, 1, 10);
    repeatTimer_->SetInterval(repeatInterval(autoScrollSpeed_));
}

void TKZMActionButton::SetAutoScrollDelay(int delay)
{
    if (delay == autoScrollDelay_)
        return;
    // The delay is kept within 50..700 ms.
    autoScrollDelay_ = std::clamp(delay, 50, 700);
}

int TKZMActionButton::overlapOf(const std::string& name) const
{
    if (!SkinData() || SkinData()->Empty())
        return 0;
    const TspDataSkinControl* entry = SkinData()->Control(SkinData()->GetControlIndex(name));
    const auto* button = dynamic_cast<const TspDataSkinStdControl*>(entry);
    // The overlap is the entry's LeftTopPoint.x, only for "button" entries; others give 0.
    return button && button->Keyword() == "button" ? button->LeftTopPoint.x : 0;
}

int TKZMActionButton::overlapAt(int index, int middle, int right) const
{
    // The first button never overlaps; the last takes the right overlap, the others the middle
    // one.
    if (GetCount() < 2 || index == 0)
        return 0;
    return index == GetCount() - 1 ? right : middle;
}

void TKZMActionButton::UpdateItems()
{
    contentWidth_ = 0;
    leftScroll_->SetBounds(0, 0, kScrollButtonWidth, Height());
    rightScroll_->SetBounds(Width() - kScrollButtonWidth, 0, kScrollButtonWidth, Height());
    const int middle = overlapOf(middleSkinDataName_), right = overlapOf(rightSkinDataName_);
    for (int i = 0; i < GetCount(); ++i)
        contentWidth_ += buttons_[static_cast<std::size_t>(i)]->Width() - overlapAt(i, middle, right);
    const bool scrolling = Width() < contentWidth_;
    leftScroll_->SetVisible(scrolling);
    rightScroll_->SetVisible(scrolling);
    // While scrolling the row starts at the left scroll button's left edge less scrollValue_, else
    // at 0.
    int x = scrolling ? leftScroll_->Left() - scrollValue_ : 0;
    for (int i = 0; i < GetCount(); ++i) {
        TspSkinButton* button = buttons_[static_cast<std::size_t>(i)];
        // Each button moves left by its overlap to lie under the previous one.
        x -= overlapAt(i, middle, right);
        // Sent to the back in row order: an earlier button lies over the later one.
        button->SendToBack();
        button->SetBounds(x, 0, button->Width(), Height());
        x += button->Width();
    }
    if (!inSkinChange_)
        SetSkinData(SkinData());
}

void TKZMActionButton::SetScrollValue(int value)
{
    value = std::max(value, 0);
    // The maximum is contentWidth_ less the right scroll button's left: 112 wide content in a 100
    // px panel gives 112 - 85 = 27.
    value = std::min(value, contentWidth_ - rightScroll_->Left());
    if (value == scrollValue_)
        return;
    for (TspSkinButton* button : buttons_)
        button->SetLeft(button->Left() + scrollValue_ - value);
    scrollValue_ = value;
    UpdateItems();
}

void TKZMActionButton::SetSkinData(TspSkinData* skinData)
{
    TspSkinPanel::SetSkinData(skinData);
    for (TspSkinButton* button : buttons_)
        button->SetSkinData(skinData);
    leftScroll_->SetSkinData(skinData);
    rightScroll_->SetSkinData(skinData);
    ChangeSkinData();
}

void TKZMActionButton::ChangeSkinData()
{
    TspSkinPanel::ChangeSkinData();
    inSkinChange_ = true;
    UpdateItems();
    inSkinChange_ = false;
}

void TKZMActionButton::Dispatch(TMessage& message)
{
    if (message.Msg == TRetiredControls::kFreeMessage) {
        // Retired buttons are freed here, outside the handler that deleted them.
        retired_.FreeAll();
        return;
    }
    TspSkinPanel::Dispatch(message);
}

void TKZMActionButton::Resize()
{
    TspSkinPanel::Resize();
    // The scroll buttons move to the new width and the scrolling test is redone.
    UpdateItems();
}
