// The timeline's two scroll bars in step with the container and the ruler, the ruler's
// view changes, and the head buttons.
#include "controls/timeline/Line.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLine.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinStdControls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Two positions this close are the same.
constexpr double kViewTolerance = 0.0001;

// A position as the bars count it: truncated, saturating at the ends of int.
int barValue(double v)
{
    // A NaN position counts as 0, and the clamp keeps the cast in range: 3.9 gives 3, -3.9 gives
    // -3, and 1e12 gives INT_MAX.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// A bar over an extent of `total` whose visible part is `visible` long: the position runs
// from first to last (where the visible part ends at the extent's end), and the thumb
// takes visible / total of the track.
void setBarExtent(TspSkinScrollBar* bar, int position, int first, int last, long long visible, long long total)
{
    // Raising last to first keeps the span at one or more, even when the visible part is longer
    // than the extent.
    last = std::max(first, last);
    const long long span = static_cast<long long>(last) - first + 1;
    // The thumb's share scales the span, clamped to 1..span, and a non-positive total makes it
    // fill the track: visible 200, total 1000 and span 0..800 (801) give 200*801/1000 = 160.
    const long long page = total > 0 ? std::clamp<long long>(visible * span / total, 1, span) : span;
    // The current position is pulled into the new range, so shrinking the range moves the thumb.
    bar->SetParams(std::clamp(position, first, last), first, last);
    bar->SetPageSize(static_cast<int>(page));
}

} // namespace

// ---- the vertical bar: the rows' extent against the container's height

void TKZMTimeLine3::updateVBar()
{
    if (!container_ || !vBar_ || destroying_)
        return;
    const int n = container_->GetItemCount();
    const int f = container_->FixedCount();
    int a = 0;
    int b = 0;
    // a is how far the scrollable rows are already scrolled up and b the largest scroll position;
    // both stay 0 when there are no rows or only fixed ones.
    if (n > 0 && f < n) {
        const TKZMBaseLine3* p = container_->GetPreviosVisibleItem(f);
        const TKZMBaseLine3* q = container_->GetNextVisibleItem(f - 1);
        // p comes from GetPreviosVisibleItem(f) and q from GetNextVisibleItem(f - 1); a q that
        // starts above p's bottom has slid under the fixed block.
        if (f > 0 && p && q && q->DrawRect().top < p->DrawRect().bottom) {
            // The rows under the fixed block are scrolled up by the overlap.
            a = p->DrawRect().bottom - q->DrawRect().top;
        } else {
            const TKZMBaseLine3* first = container_->GetNextVisibleItem(-1);
            // Without fixed rows, the first visible row's negative top is the scroll: a top of
            // -120 gives a = 120.
            a = first && first->DrawRect().top < 0 ? -first->DrawRect().top : 0;
        }
        const TKZMBaseLine3* last = container_->GetPreviosVisibleItem(n);
        // The last row's bottom plus the scroll already made, less the visible height: a = 120,
        // bottom 500, height 400 give b = 220.
        b = a + (last ? last->DrawRect().bottom : 0) - container_->Height();
    } else if (showVScrol_ == svAuto) {
        if (vBar_->Visible()) {
            vBar_->SetVisible(false);
            vBar_->SetPosition(0);
            Relayout();
        }
        return;
    }
    if ((b > 0 && showVScrol_ == svAuto) || showVScrol_ == svAlways) {
        const int lineHeight = container_->LineHeight();
        // A step is a tenth of a row height (60 gives 6), a page one row.
        vBar_->SmallChange = lineHeight / 10;
        vBar_->LargeChange = lineHeight;
        const int height = container_->Height();
        // Example: height 400 and b 220 give the range 0..220 and a page of 400*221/620 = 142.
        setBarExtent(vBar_, vBar_->Position(), 0, std::max(b, 0), height,
                     static_cast<long long>(height) + std::max(b, 0));
        // The container follows the bar's position after clamping, so a shorter extent pulls the
        // rows back into view.
        container_->SetScrollPos(vBar_->Position());
        if (!vBar_->Visible()) {
            vBar_->SetVisible(true);
            // Relayout runs only when the visibility changes, because the placement of the
            // children depends on it.
            Relayout();
        }
    } else if (vBar_->Visible()) {
        vBar_->SetVisible(false);
        vBar_->SetPosition(0);
        container_->SetScrollPos(0);
        if (n > 0)
            container_->ChangePosY(0, n - 1, a, false);
        Relayout();
    }
}

void TKZMTimeLine3::vBarMoved()
{
    if (container_)
        container_->ScrollChange();
}

// A hidden or absent bar steps by 0.
int TKZMTimeLine3::GetVSmallChange() const { return vBar_ && vBar_->Visible() ? vBar_->SmallChange : 0; }

int TKZMTimeLine3::GetVLargeChange() const { return vBar_ && vBar_->Visible() ? vBar_->LargeChange : 0; }

// ---- the horizontal bar: the ruler's view within its range

void TKZMTimeLine3::updateHBar()
{
    if (!scale_ || !hBar_ || destroying_)
        return;
    const TKZMScaleSlider3& s = *scale_;
    // The whole range is shown when both ends of the view match the ruler's range within
    // kViewTolerance.
    const bool whole =
        std::abs(s.StartView() - s.MinPos()) <= kViewTolerance && std::abs(s.EndView() - s.MaxPos()) <= kViewTolerance;
    if ((showHScrol_ == svAuto && !whole) || showHScrol_ == svAlways) {
        const double length = s.EndView() - s.StartView();
        const double range = s.MaxPos() - s.MinPos();
        // Setting the range can move the bar; with hScrollActive_ false, hBarMoved ignores that
        // move and does not scroll the ruler back.
        hScrollActive_ = false;
        // The position is the view's start: from MinPos to where the view ends at MaxPos.
        setBarExtent(hBar_, barValue(s.StartView()), barValue(s.MinPos()), barValue(s.MaxPos() - length),
                     barValue(length), barValue(range));
        // A page is 5% of the range (50 for 1000), a step 5% of the view's length but at least 1
        // (10 for 200).
        const int large = barValue(range * 0.05);
        const int small = std::max(barValue(length * 0.05), 1);
        if (hBar_->LargeChange != large)
            hBar_->LargeChange = large;
        if (hBar_->SmallChange != small)
            hBar_->SmallChange = small;
        if (!hBar_->Visible()) {
            hBar_->SetVisible(true);
            Relayout();
        }
        // The ruler is scrolled by differences from this value, so it must follow every reset of
        // the bar.
        lastHPos_ = hBar_->Position();
    } else if (hBar_->Visible()) {
        hBar_->SetVisible(false);
        Relayout();
    }
    hScrollActive_ = true;
}

// Every move of the bar scrolls the ruler, a view of 100 units as any other.
void TKZMTimeLine3::hBarMoved()
{
    if (!scale_ || !container_ || !hScrollActive_)
        return;
    // A move from 250 to 300 scrolls the ruler by 50.
    const int position = hBar_->Position();
    scale_->Scrolling(static_cast<double>(position) - lastHPos_);
    lastHPos_ = position;
}

void TKZMTimeLine3::viewChanged(bool lengthChanged)
{
    if (!scale_ || destroying_)
        return;
    // The bar is put back in step with the ruler's new start while hScrollActive_ is false, so
    // that putting it back does not scroll the ruler a second time.
    if (hBar_ && hBar_->Visible() && hBar_->Position() != barValue(scale_->StartView())) {
        hScrollActive_ = false;
        updateHBar();
        lastHPos_ = barValue(scale_->StartView());
        hScrollActive_ = true;
    }
    if (container_)
        container_->Param().ViewChanged = lengthChanged;
    const bool shown = hBar_ && hBar_->Visible();
    if (lengthChanged)
        updateHBar();
    // Zoom runs for a plain scroll, or after a length change that left the bar shown or hidden as
    // before; when updateHBar showed or hid the bar, Zoom is not called here.
    if (container_ && (!lengthChanged || (hBar_ && hBar_->Visible() == shown)))
        container_->Zoom(true);
    if (container_)
        container_->Param().ViewChanged = true;
}

void TKZMTimeLine3::fullLineRedraw() { RedrawLines(false); }

void TKZMTimeLine3::headChange(TObject* sender, int mode)
{
    layout();
    // The event fires only when a sender is given; the layout and the repaint always happen.
    if (OnHeadChange && sender)
        OnHeadChange(this, mode);
    Invalidate();
}

// ---- head buttons

TspSkinButton* TKZMTimeLine3::makeButton(int index, bool placeholder)
{
    auto* button = new TspSkinButton(this);
    button->SetUseSkinSize(false);
    button->SetSkinData(SkinData());
    button->SetSkinDataName("timeline_button");
    button->SetParent(this);
    // The placeholder is only a disabled skinned face, with no tag, click, image or hint.
    if (placeholder) {
        button->SetEnabled(false);
        return button;
    }
    button->SetTabStop(false);
    button->SetCanFocused(false);
    button->Tag = index;
    // The tag is read at click time, so the handler follows later changes of Tag.
    button->OnClick = [this, button](TObject*) { buttonClick(button->Tag); };
    button->SetShowHint(ShowHint());
    button->SetImageList(imageList_);
    button->SetImageIndex(index);
    showButtonSign(button);
    // A button whose index has no hint entry keeps no hint.
    if (index < buttonHint_.Count())
        button->SetHint(buttonHint_[index]);
    button->SetEnabled(Enabled());
    return button;
}

void TKZMTimeLine3::showButtonSign(TspSkinButton* button) const
{
    // Zoom in, zoom out, the whole range.
    static const char* const kSigns[] = {"+", "-", "<>"};
    // Captions are shown only without an image list, and only for tags 0..2; every other button
    // gets an empty caption.
    const bool sign = !imageList_ && button->Tag >= 0 && button->Tag < 3;
    button->SetCaption(sign ? kSigns[button->Tag] : "");
}

void TKZMTimeLine3::deleteButtons()
{
    while (!buttons_.empty()) {
        TspSkinButton* button = buttons_.back();
        buttons_.pop_back();
        delete button;
    }
}

void TKZMTimeLine3::SetButtonCount(int count)
{
    if (count < 0)
        return;
    if (count != buttonCount_) {
        // At count 0 buttons_ holds only the placeholder; it goes first, so going from 0 to 3
        // leaves real buttons 0, 1 and 2.
        if (buttonCount_ == 0)
            deleteButtons(); // the placeholder
        for (int i = buttonCount_; i < count; ++i)
            buttons_.push_back(makeButton(i, false));
        // Going from 3 to 1 deletes the last two buttons; going to 0 deletes all of them and then
        // adds the placeholder.
        while (static_cast<int>(buttons_.size()) > count) {
            TspSkinButton* last = buttons_.back();
            buttons_.pop_back();
            delete last;
        }
        if (count == 0)
            buttons_.push_back(makeButton(0, true));
        buttonCount_ = count;
        Relayout();
    }
    // The control repaints even when the count is unchanged.
    Invalidate();
}

void TKZMTimeLine3::buttonClick(int tag)
{
    // An installed handler replaces the zoom actions for every tag.
    if (OnButtonClick) {
        OnButtonClick(this, tag);
        return;
    }
    switch (tag) {
    case 0: ZoomIn(); break;
    case 1: ZoomOut(); break;
    case 2: ZoomFull(); break;
    default: break;
    }
}

void TKZMTimeLine3::buttonHintChanged()
{
    // Only the real buttons are updated, so at count 0 the placeholder never gets a hint.
    for (int i = 0; i < buttonCount_ && i < static_cast<int>(buttons_.size()); ++i)
        if (i < buttonHint_.Count())
            buttons_[static_cast<std::size_t>(i)]->SetHint(buttonHint_[i]);
}
