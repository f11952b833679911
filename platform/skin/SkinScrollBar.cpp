/*
 * Lays a scroll bar out along one axis: an arrow button of buttonLength at each end, the track
 * between, and a thumb whose length follows the page size and whose offset follows the position
 * within min..max. Painting fills a bitmap either from the skin entry (trough, then thumb, then
 * buttons) or plainly. Input changes the position only through SetPosition, so each change is
 * clamped and raises OnChange. The pressed and dragging state set in MouseDown choose the pictures
 * drawn until MouseUp clears it.
 */
#include "platform/skin/SkinScrollBar.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <vector>

namespace {
// Shortest thumb in pixels, however large the range.
constexpr int kMinThumb = 8;
}

TspSkinScrollBar::TspSkinScrollBar(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("hscrollbar");
    // Starts horizontal; SetKind later swaps these two sides.
    SetBounds(0, 0, 121, 16);
}

void TspSkinScrollBar::SetKind(TScrollBarKind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    // Only the other kind's default name is replaced, so a custom entry name survives a kind
    // change.
    if (SkinDataName() == (kind == sbVertical ? "hscrollbar" : "vscrollbar"))
        SetSkinDataName(kind == sbVertical ? "vscrollbar" : "hscrollbar");
    // Swapping width and height turns the bar: 121 by 16 becomes 16 by 121.
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TspSkinScrollBar::SetParams(int position, int minValue, int maxValue)
{
    if (minValue > maxValue)
        return;
    min_ = minValue;
    max_ = maxValue;
    // The page may not exceed the count of values; long long keeps max - min + 1 from overflowing.
    // Range 0..9 caps a page of 20 at 10.
    pageSize_ = static_cast<int>(std::min<long long>(pageSize_, static_cast<long long>(max_) - min_ + 1));
    const int old = position_;
    position_ = std::clamp(position, min_, max_);
    Invalidate();
    // OnChange fires only when the clamped position differs from the old one.
    if (position_ != old && OnChange)
        OnChange(this);
}

void TspSkinScrollBar::SetPosition(int position) { SetParams(position, min_, max_); }

void TspSkinScrollBar::SetPageSize(int pageSize)
{
    // Clamped to 0..count of values; 0 means no page, and then the thumb is square.
    pageSize_ = static_cast<int>(std::clamp<long long>(pageSize, 0, static_cast<long long>(max_) - min_ + 1));
    Invalidate();
}

int TspSkinScrollBar::buttonLength() const
{
    const int breadth = kind_ == sbHorizontal ? Height() : Width();
    // As long as the bar is broad, but at most half its length: a 16 high, 20 wide bar gets two
    // 10-pixel buttons and no track.
    return std::max(0, std::min(breadth, length() / 2));
}

TRect TspSkinScrollBar::UpButtonRect() const
{
    const int b = buttonLength();
    return kind_ == sbHorizontal ? TRect(0, 0, b, Height()) : TRect(0, 0, Width(), b);
}

TRect TspSkinScrollBar::DownButtonRect() const
{
    const int b = buttonLength(), end = length();
    return kind_ == sbHorizontal ? TRect(end - b, 0, end, Height()) : TRect(0, end - b, Width(), end);
}

int TspSkinScrollBar::thumbLength() const
{
    const int track = trackLength();
    // No page size: a square thumb, at least kMinThumb and at most the track.
    if (pageSize_ <= 0)
        return std::min(track, std::max(kMinThumb, kind_ == sbHorizontal ? Height() : Width()));
    const long long range = static_cast<long long>(max_) - min_ + 1;
    // Proportional to page over count: track 89 (121 wide, 16-pixel buttons), page 20, range
    // 0..100 gives 89 * 20 / 101 = 17.
    return std::min(track, std::max(kMinThumb, static_cast<int>(track * static_cast<long long>(pageSize_) / range)));
}

TRect TspSkinScrollBar::ThumbRect() const
{
    const int thumb = thumbLength();
    const int free = trackLength() - thumb;
    const long long span = static_cast<long long>(max_) - min_;
    // The free travel is split linearly over max - min: free 72, position 50 of 0..100 gives 16 +
    // 36 = 52; a one-value range keeps the thumb just after the first button.
    const int start =
        buttonLength() + (span > 0 ? static_cast<int>(free * (static_cast<long long>(position_) - min_) / span) : 0);
    return kind_ == sbHorizontal ? TRect(start, 0, start + thumb, Height()) : TRect(0, start, Width(), start + thumb);
}

void TspSkinScrollBar::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(SkinColor("cScrollBar", clScrollBar));
    c->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
    // The plain thumb lightens while the mouse is over the bar.
    c->Brush()->SetColor(SkinColor(MouseIn() ? "cBtnHighLight" : "cBtnFace", clBtnFace));
    const TRect thumb = ThumbRect();
    c->FillRect(thumb);
    c->Brush()->SetColor(SkinColor("cBtnShadow", clBtnShadow));
    c->FrameRect(thumb);
    drawButton(bitmap, Part::UpButton, nullptr);
    drawButton(bitmap, Part::DownButton, nullptr);
}

void TspSkinScrollBar::drawButton(TBitmap* bitmap, Part part, const TspDataSkinStdControl* e)
{
    const bool up = part == Part::UpButton;
    const TRect r = up ? UpButtonRect() : DownButtonRect();
    if (r.IsEmpty())
        return;
    const bool down = pressed_ == part;
    if (e) {
        const TRect& normal = up ? e->UpButtonRect : e->DownButtonRect;
        const TRect& active = up ? e->ActiveUpButtonRect : e->ActiveDownButtonRect;
        const TRect& pressed = up ? e->DownUpButtonRect : e->DownDownButtonRect;
        // The pressed picture while this button is pressed, else the active one while the mouse is
        // in, else the normal one, each only when the entry gives it.
        const TRect picture = down && !pressed.IsEmpty() ? pressed : MouseIn() && !active.IsEmpty() ? active : normal;
        // A fresh entry with only the picture index copied, so the button is cut from the
        // control's own skin picture.
        TspDataSkinStdControl button("", "scrollbar");
        button.PictureIndex = e->PictureIndex;
        // When the skin picture cannot be drawn, the plain button below is drawn instead.
        if (!picture.IsEmpty() && DrawEntryPicture(SkinData(), button, picture, bitmap, r))
            return;
    }
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    c->FillRect(r);
    DrawPlainFrame(bitmap, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow), down);
    // A small triangle pointing away from the track.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Half the arrow's size is a quarter of the button's smaller side, at least 1: a 16-pixel
    // button gives s = 4.
    const int s = std::max(1, std::min(r.Width(), r.Height()) / 4);
    // d turns the tip: -1 points left or up, +1 right or down.
    const int d = up ? -1 : 1;
    std::vector<TPoint> arrow = kind_ == sbHorizontal
                                    ? std::vector<TPoint>{{cx + d * s, cy}, {cx - d * s, cy - s}, {cx - d * s, cy + s}}
                                    : std::vector<TPoint>{{cx, cy + d * s}, {cx - s, cy - d * s}, {cx + s, cy - d * s}};
    const TColor text = Enabled() ? SkinColor("cBtnText", clBtnText) : SkinColor("cGrayText", clGrayText);
    c->Brush()->SetColor(text);
    c->Pen()->SetColor(text);
    c->Polygon(arrow);
}

void TspSkinScrollBar::buttonClick(Part part)
{
    // SetPosition clamps, and the button's event is raised even when the position was already at
    // its end.
    SetPosition(position_ + (part == Part::UpButton ? -SmallChange : SmallChange));
    const TNotifyEvent& event = part == Part::UpButton ? OnUpButtonClick : OnDownButtonClick;
    if (event)
        event(this);
}

void TspSkinScrollBar::CreateControlSkinImage(TBitmap* bitmap)
{
    const TspDataSkinStdControl& e = *StateEntry();
    // Without a drawable trough picture the whole bar, thumb and buttons included, is drawn
    // plainly.
    if (!DrawEntryPicture(SkinData(), e, e.SkinRect, bitmap, {0, 0, bitmap->Width(), bitmap->Height()})) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TspDataSkinStdControl thumb("", "scrollbar");
    thumb.PictureIndex = e.PictureIndex;
    // The four corners come from the item's top-left and bottom-right points, and the client
    // rectangle spans them, so the thumb stretches in nine parts.
    thumb.LeftTopPoint = e.ItemLeftTopPoint;
    thumb.RightTopPoint = {e.ItemRightBottomPoint.x, e.ItemLeftTopPoint.y};
    thumb.LeftBottomPoint = {e.ItemLeftTopPoint.x, e.ItemRightBottomPoint.y};
    thumb.RightBottomPoint = e.ItemRightBottomPoint;
    thumb.ClientRect = {e.ItemLeftTopPoint, e.ItemRightBottomPoint};
    // Pressed picture while dragging, active while the mouse is in, else normal, each only when
    // the entry gives it.
    const TRect part = dragging_ && !e.DownItemRect.IsEmpty()     ? e.DownItemRect
                       : MouseIn() && !e.ActiveItemRect.IsEmpty() ? e.ActiveItemRect
                                                                  : e.ItemRect;
    DrawEntryPicture(SkinData(), thumb, part, bitmap, ThumbRect());
    drawButton(bitmap, Part::UpButton, &e);
    drawButton(bitmap, Part::DownButton, &e);
}

void TspSkinScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    const TRect thumb = ThumbRect();
    for (Part part : {Part::UpButton, Part::DownButton}) {
        // A press on an arrow button steps once and keeps it drawn pressed until MouseUp.
        if ((part == Part::UpButton ? UpButtonRect() : DownButtonRect()).Contains({x, y})) {
            pressed_ = part;
            Invalidate();
            buttonClick(part);
            return;
        }
    }
    if (thumb.Contains({x, y})) {
        dragging_ = true;
        // Keeps where inside the thumb it was grabbed, so the thumb does not jump under the
        // pointer.
        dragOffset_ = along(x, y) - along(thumb.left, thumb.top);
    } else {
        // A press in the trough pages toward the pointer, by the page size or by LargeChange when
        // no page is set.
        const int page = pageSize_ > 0 ? pageSize_ : LargeChange;
        SetPosition(position_ + (along(x, y) < along(thumb.left, thumb.top) ? -page : page));
    }
}

void TspSkinScrollBar::MouseMove(TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseMove(shift, x, y);
    const int free = trackLength() - thumbLength();
    // free <= 0 means the thumb fills the track, so no drag position can be mapped.
    if (!dragging_ || free <= 0)
        return;
    const int start = std::clamp(along(x, y) - dragOffset_ - buttonLength(), 0, free);
    // The inverse of ThumbRect: free 72 and a thumb start of 36 in range 0..100 give position 50.
    SetPosition(min_ + static_cast<int>((static_cast<long long>(max_) - min_) * start / free));
}

void TspSkinScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        // Dragging and the pressed button end only on release of the left button.
        dragging_ = false;
        if (pressed_ != Part::None) {
            pressed_ = Part::None;
            Invalidate();
        }
    }
    TspSkinStateControl::MouseUp(button, shift, x, y);
}

bool TspSkinScrollBar::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TspSkinStateControl::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    // One small step per wheel event, whatever the delta's size; turning the wheel up moves toward
    // the minimum.
    SetPosition(position_ + (wheelDelta > 0 ? -SmallChange : SmallChange));
    return true;
}
