/*
 * A timeline group row: a header that stands for the lineCount_ rows directly after it in the
 * container's item list, and reaches them by GlobalIndex plus an offset. It paints its face from a
 * group skin entry when the container skin has one, and keeps the first successful skin drawing to
 * copy later. Without an entry it paints plain button colours, then the expander and caption on
 * top. A click inside the head width toggles expansion, through OnExpandRequest when set and
 * directly otherwise. Height changes also go through a handler when one is set. Enabling is passed
 * to the owned lines before the group itself.
 */
#include "controls/timeline/LineGroup.h"

#include "controls/timeline/ItemPainting.h"
#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ColorContrast.h"

namespace {

// The plain expander: a box with a minus, a plus while collapsed.
constexpr int kExpanderSize = 9;
// Left offset of the expander inside the row; with no skin entry the box spans x 5 to 14.
constexpr int kExpanderLeft = 5;
// The group's left strip, a drag handle.
constexpr int kStripRight = 25;

} // namespace

TKZMLineGroup3::TKZMLineGroup3()
{
    // Marks the item as a group and names the skin entry it draws with.
    kind_ = kItemGroup;
    skinName_ = "KZMGroupLine";
}

void TKZMLineGroup3::SelectHeader(bool selected)
{
    // Only a real change marks the row for rebuild, and only while the group is enabled.
    if (selected == headerSelected_)
        return;
    headerSelected_ = selected;
    if (enabled_)
        NeedRebuild = true;
}

TKZMLine3* TKZMLineGroup3::GetLine(int index) const
{
    if (index < 0 || index >= lineCount_ || !param_ || !param_->Items)
        return nullptr;
    const long long row = static_cast<long long>(GlobalIndex) + 1 + index;
    if (row < 0 || row >= static_cast<long long>(param_->Items->size()))
        return nullptr;
    return dynamic_cast<TKZMLine3*>((*param_->Items)[static_cast<std::size_t>(row)]);
}

void TKZMLineGroup3::SetHideLineIfHideGroup(bool hide)
{
    if (hide == HideLineIfHideGroup)
        return;
    // The flag is stored before the visibility round trip, so the relayout already sees the new
    // value.
    HideLineIfHideGroup = hide;
    // Twice, so the container lays the group's lines out again.
    SetVisible(!visible_);
    SetVisible(!visible_);
}

void TKZMLineGroup3::SetLineCount(int count)
{
    // A rebuild is needed only when the count crosses zero, because the expander is drawn only
    // while there are lines. Negative counts are stored as 0.
    if ((count == 0) != (lineCount_ == 0))
        NeedRebuild = true;
    lineCount_ = std::max(0, count);
}

void TKZMLineGroup3::ExpandCollapse(bool expand)
{
    if (expand == expanded_)
        return;
    // With OnExpandRequest set, expanded_ is left to the handler; without one it changes here. The
    // row is redrawn either way.
    if (OnExpandRequest)
        OnExpandRequest(GlobalIndex, expand);
    else
        expanded_ = expand;
    RedrawMe();
}

void TKZMLineGroup3::SetEnabled(bool enabled)
{
    // Each owned line is set before the group; GetLine skips indices with no line behind them.
    for (int i = 0; i < lineCount_; ++i) {
        if (TKZMLine3* line = GetLine(i))
            line->SetEnabled(enabled);
    }
    TKZMBaseLine3::SetEnabled(enabled);
}

void TKZMLineGroup3::SetHeight(int height)
{
    // Unchanged and negative heights are ignored. Without a handler only the draw rect's bottom
    // moves: top 40 and height 24 give bottom 64.
    if (height == height_ || height < 0)
        return;
    if (OnHeightRequest) {
        OnHeightRequest(nullptr, this, height);
    } else {
        TRect r = drawRect_;
        r.bottom = r.top + height;
        SetDrawRect(r, true);
    }
    RedrawMe();
}

// Falls back to a 20-pixel head when there is no parameter block.
int TKZMLineGroup3::WidthHead() const { return param_ ? param_->ExpanderWidth : 20; }

int TKZMLineGroup3::HitTest(const TPoint& point, TKZMDrawItem3*)
{
    // ExpanderRect is relative to the row, so it is shifted to the row's origin before the test.
    // The strip runs from the row's left edge to x kStripRight.
    TRect expander = ExpanderRect();
    OffsetRect(&expander, drawRect_.left, drawRect_.top);
    if (PtInRect(&expander, point))
        return kGroupHitExpander;
    const TRect strip(drawRect_.left, drawRect_.top, kStripRight, drawRect_.bottom);
    return PtInRect(&strip, point) ? kGroupHitStrip : kGroupHitRest;
}

int TKZMLineGroup3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Through the container, so that the group's lines follow and the events fire.
    if (x - drawRect_.left < WidthHead())
        ExpandCollapse(!expanded_);
    else
        TKZMBaseLine3::MouseDown(button, shift, x, y);
    // Every click gives the same result code, whichever branch handled it.
    return kGroupHitExpander;
}

int TKZMLineGroup3::MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept)
{
    TKZMBaseLine3::MouseMove(shift, x, y, query, accept);
    return kGroupHitExpander;
}

int TKZMLineGroup3::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TKZMBaseLine3::MouseUp(button, shift, x, y);
    // After the base release handling the container cursor goes back to the default.
    SetContainerCursor(crDefault);
    return kGroupHitExpander;
}

const TKZMGroupLineSkinData* TKZMLineGroup3::skinEntry() const
{
    // Null when the container skin has no entry at skinIndex_ or that entry is not a group entry;
    // every caller then falls back to the plain look.
    return dynamic_cast<const TKZMGroupLineSkinData*>(timeline::SkinEntry(timeline::ContainerSkin(param_), skinIndex_));
}

TRect TKZMLineGroup3::GetRectForPaint()
{
    const TKZMGroupLineSkinData* entry = skinEntry();
    // Indented by indent_ and raised by the skin entry's DrawOffset when there is one.
    return TRect(drawRect_.left + indent_, drawRect_.top - (entry ? entry->DrawOffset : 0), drawRect_.right,
                 drawRect_.bottom);
}

void TKZMLineGroup3::DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics)
{
    if (!bitmap)
        return;
    const TRect r(0, 0, bitmap->Width(), bitmap->Height());
    if (defaultDraw_) {
        TCanvas* canvas = bitmap->Canvas();
        const TKZMGroupLineSkinData* entry = skinEntry();
        const bool lit = selected_ || headerSelected_;
        if (!entry) {
            timeline::Fill(canvas, r, plainFace());
            DrawFrameRect(canvas, ColorToRGB(clBtnShadow), true, r);
        } else if (skinPicture_) {
            // Later draws copy the cached skin picture, stretched to this bitmap, instead of
            // drawing the skin part again.
            canvas->CopyRect(r, skinPicture_->Canvas(), TRect(0, 0, skinPicture_->Width(), skinPicture_->Height()));
        } else {
            TRect part = entry->SkinRect;
            // The disabled rect takes priority over the lit one; an empty state rect falls back to
            // SkinRect.
            if (!enabled_ && !entry->DisabledRect.IsEmpty())
                part = entry->DisabledRect;
            else if (lit && !entry->ActivedRect.IsEmpty())
                part = entry->ActivedRect;
            // The drawn bitmap is cached only when the skin part was drawn successfully.
            if (timeline::DrawEntryPart(timeline::ContainerSkin(param_), *entry, part, bitmap, r)) {
                skinPicture_ = std::make_unique<TBitmap>();
                skinPicture_->Assign(bitmap);
            }
        }
    }
    DrawInternalArea(bitmap, graphics, r);
}

TColor TKZMLineGroup3::plainFace() const
{
    // Only an enabled, lit group shifts the face channels by 30; a disabled one keeps the plain
    // button face.
    return enabled_ && (selected_ || headerSelected_) ? ColorChannelsChange(clBtnFace, 30) : clBtnFace;
}

TRect TKZMLineGroup3::expanderPart(const TKZMGroupLineSkinData& entry) const
{
    const bool lit = selected_ || headerSelected_;
    // Same order as the face: disabled first, then lit, each only when its rect is not empty, else
    // the plain header rect for the open or closed state.
    if (expanded_)
        return !enabled_ && !entry.OpenHeaderDisabledRect.IsEmpty() ? entry.OpenHeaderDisabledRect
               : lit && !entry.OpenHeaderSelectedRect.IsEmpty()     ? entry.OpenHeaderSelectedRect
                                                                    : entry.OpenHeaderRect;
    return !enabled_ && !entry.HeaderDisabledRect.IsEmpty() ? entry.HeaderDisabledRect
           : lit && !entry.HeaderSelectedRect.IsEmpty()     ? entry.HeaderSelectedRect
                                                            : entry.HeaderRect;
}

// Placed from the group's height and state, so a group that was never painted still
// answers a click on its expander.
TRect TKZMLineGroup3::ExpanderRect() const
{
    // Roughly centres the 9-pixel box: a height of 24 puts its top at 8.
    const int top = height_ / 2 - 4;
    const TKZMGroupLineSkinData* entry = skinEntry();
    if (!entry)
        return TRect(kExpanderLeft, top, kExpanderLeft + kExpanderSize, top + kExpanderSize);
    const TRect part = expanderPart(*entry);
    return TRect(kExpanderLeft, top, kExpanderLeft + part.Width(), top + part.Height());
}

void TKZMLineGroup3::drawExpander(TBitmap* bitmap, const TRect& box)
{
    // No lines, no expander.
    if (lineCount_ <= 0)
        return;
    TCanvas* canvas = bitmap->Canvas();
    const TKZMGroupLineSkinData* entry = skinEntry();
    if (!entry) {
        // A box that stands out from the row, in the button shadow where that does, and its
        // minus or plus in an ink that stands out from the box: a box and bars both in the
        // button shadow, or a lightened box on a lightened row, would not be seen.
        const TColor fill =
            InkStandingOut({clBtnShadow, cl3DDkShadow, clBtnText, clBlack, clWhite}, {plainFace()}, kMarkContrast);
        const TColor sign = InkStandingOut({clBtnFace, clWindow, clBlack, clWhite}, {fill}, kMarkContrast);
        timeline::Fill(canvas, box, fill);
        DrawFrameRect(canvas, ColorToRGB(clBtnFace), true, box);
        // The minus is a 5 by 1 bar at (2,4) in the box; the plus adds a 1 by 5 bar at (4,2),
        // crossing at the box's centre pixel.
        timeline::Fill(canvas, TRect(box.left + 2, box.top + 4, box.left + 7, box.top + 5), sign);
        if (!expanded_)
            timeline::Fill(canvas, TRect(box.left + 4, box.top + 2, box.left + 5, box.top + 7), sign);
        return;
    }
    const TRect part = expanderPart(*entry);
    // An empty skin part means no expander is drawn for this state.
    if (part.IsEmpty())
        return;
    timeline::DrawSkinPart(timeline::ContainerSkin(param_), entry->PictureIndex, part, TRect(), TPoint(), TPoint(),
                           TPoint(), TPoint(), bitmap, box);
}

void TKZMLineGroup3::DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics*, const TRect&)
{
    if (!bitmap)
        return;
    // Placed from ExpanderRect, the same rect HitTest uses, so the drawn box and the clickable
    // area match.
    const TRect box = ExpanderRect();
    drawExpander(bitmap, box);
    const TRect text(box.left + box.right, 0, width_ - 1, height_ - 1);
    timeline::DrawCaption(bitmap->Canvas(), timeline::ContainerSkin(param_), caption_, text, GetFont(), textAlign_);
}
