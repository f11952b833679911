// A line's selections, layout, state and painting.
#include "controls/timeline/Line.h"

#include "controls/timeline/ItemPainting.h"
#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <utility>
#include <cmath>

// Starts with an empty view rectangle and takes the selection offsets from the skin entry, or 2
// and 3 pixels without one; no selections exist yet, so placing them vertically does nothing.
TKZMLine3::TKZMLine3()
{
    kind_ = kItemLine;
    skinName_ = "KZMLine";
    viewRect_ = TRect(0, 0, 0, 0);
    SetHeightParagraph();
}

// OnRedraw and OnSelectionDelete are cleared before the controls and selections go, so destruction
// notifies neither handler.
TKZMLine3::~TKZMLine3()
{
    OnRedraw = nullptr;
    ClearControls(true);
    OnSelectionDelete = nullptr;
    ClearSelections();
}

// Without a parameter block a fixed 81; with one, the shared width that ChangeHeadWidth writes.
int TKZMLine3::headWidth() const { return param_ ? param_->HeadWidth : 81; }

int TKZMLine3::WidthHead() const { return headWidth(); }

// ---- selections

TRect TKZMLine3::CreateNewSelectionRect() const
{
    placeSelections();
    // The new selection has zero width one pixel right of the last one: a last right edge of 120
    // gives left and right 121. placeSelections runs first, so that edge follows any pending zoom.
    const int left = selections_.empty() ? 0 : selections_.back()->DrawRect().right + 1;
    return TRect(left, topSelectionOffset_, left, height_ - bottomSelectionOffset_);
}

TKZMSelection3* TKZMLine3::AddSelection() { return InsertSimpleSelection(GetSelectionCount()); }

// The selection gets its rectangle and the line's properties before InsertSelection parents,
// numbers and wires it; from then on the list's unique_ptr owns it.
TKZMSelection3* TKZMLine3::InsertSimpleSelection(int index)
{
    auto* selection = new TKZMSelection3();
    selection->SetDrawRect(CreateNewSelectionRect(), false);
    SetSelectionProperty(selection);
    InsertSelection(index, selection);
    return selection;
}

void TKZMLine3::SetSelectionProperty(TKZMSelection3* selection)
{
    if (!selection)
        return;
    selection->SetParam(param_);
    selection->SetTLTextAlign(textAlign_);
    selection->SetEnabled(enabled_);
    selection->SetVisible(visible_);
    selection->SetTransparency(transparency_);
    selection->SetShowHint(showHint_);
    // Runs after SetParam, so the selection already has the line's parameter block when it looks
    // up its skin.
    selection->SetEvents();
    selection->GetSkinData();
}

void TKZMLine3::SetSelectionEvent(TKZMSelection3* selection)
{
    if (!selection)
        return;
    // Redraws and changes go through the line, so SelectionChange can renumber before the outer
    // handler runs. The envelope and changing handlers are copied as they are now, so changing
    // them on the line later needs SetEvents again.
    selection->OnRedraw = [this](TKZMDrawItem3* item) { DrawSelection(item); };
    selection->ChangedCallback = [this](TObject* sender, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* s,
                                        double start, double end, double fadeIn, double fadeOut) {
        SelectionChange(sender, type, line, s, start, end, fadeIn, fadeOut);
    };
    selection->ChangingCallback = OnSelectionChanging;
    selection->OnAddEnvelopePoint = OnAddEnvelopePoint;
    selection->OnDeleteEnvelopePoint = OnDeleteEnvelopePoint;
    selection->OnChangeEnvelopePoint = OnChangeEnvelopePoint;
    selection->SetEvents();
}

void TKZMLine3::SetEvents()
{
    for (const auto& selection : selections_)
        SetSelectionEvent(selection.get());
}

void TKZMLine3::InsertSelection(int index, TKZMSelection3* selection)
{
    if (!selection)
        return;
    // A negative index inserts first and one past the count appends.
    index = std::clamp(index, 0, GetSelectionCount());
    selections_.insert(selections_.begin() + index, std::unique_ptr<TKZMSelection3>(selection));
    // A pressed selection at or after the insertion point has moved one place right: pressed 2
    // with an insert at 1 becomes 3.
    if (PressedIndex >= index)
        ++PressedIndex;
    selection->SetParent(this);
    selection->SetHeaderWidth(headWidth() - indent_);
    selection->Index = index;
    selection->SetVisible(visible_);
    SetSelectionEvent(selection);
    renumberFrom(index);
    // Only the first insertion into a line without a current selection sets it, to the front of
    // the list.
    if (!current_)
        current_ = selections_.front().get();
    RedrawMe();
}

TKZMSelection3* TKZMLine3::DeleteSelection(int index, bool destroy)
{
    if (index < 0 || index >= GetSelectionCount())
        return nullptr;
    // The selection leaves the list before OnSelectionDelete runs, so the handler already sees the
    // list without it.
    std::unique_ptr<TKZMSelection3> selection = std::move(selections_[static_cast<std::size_t>(index)]);
    selections_.erase(selections_.begin() + index);
    // Removing the current selection makes the first remaining one current, or none.
    if (current_ == selection.get())
        current_ = selections_.empty() ? nullptr : selections_.front().get();
    // Any mouse state above 1 other than the right-button state falls back to 1.
    if (MouseState > 1 && MouseState != kLineRightButton)
        MouseState = 1;
    // The pressed index is cleared if it pointed at the removed selection, or shifted left if it
    // lay after it.
    if (PressedIndex == index)
        PressedIndex = -1;
    else if (PressedIndex > index)
        --PressedIndex;
    if (OnSelectionDelete)
        OnSelectionDelete(selection.get());
    TKZMSelection3* detached = nullptr;
    // With destroy false the caller receives the selection unparented and without a redraw
    // handler; release empties the pointer, so the reset frees it only when destroy is true.
    if (!destroy) {
        selection->OnRedraw = nullptr;
        selection->SetParent(nullptr);
        detached = selection.release();
    }
    selection.reset();
    renumberFrom(index);
    RedrawMe();
    return detached;
}

void TKZMLine3::ClearSelections()
{
    // Removed from the back one at a time; each is passed to OnSelectionDelete after leaving the
    // list and freed at the end of its iteration.
    while (!selections_.empty()) {
        std::unique_ptr<TKZMSelection3> selection = std::move(selections_.back());
        selections_.pop_back();
        if (OnSelectionDelete)
            OnSelectionDelete(selection.get());
    }
    current_ = nullptr;
    PressedIndex = -1;
    RedrawMe();
}

TKZMSelection3* TKZMLine3::GetSelection(int index) const
{
    if (index < 0 || index >= GetSelectionCount())
        return nullptr;
    // Placing first makes the returned selection's rectangle reflect any pending zoom.
    placeSelections();
    return selections_[static_cast<std::size_t>(index)].get();
}

// Reads the Index kept by renumberFrom and IndexSelectionList rather than searching the list.
int TKZMLine3::GetSelectSelectionIndex() const { return current_ ? current_->Index : -1; }

void TKZMLine3::SetCurrentSelection(TKZMSelection3* selection)
{
    // Null clears the current selection; a selection belonging to another line is ignored.
    if (!selection || selection->Parent() == this)
        current_ = selection;
}

void TKZMLine3::MoveSelection(int from, int to)
{
    if (selections_.empty())
        return;
    // Both ends are clamped: with three selections MoveSelection(5, 0) moves the last one to the
    // front. Every index is then renumbered, because all entries between the two places shift.
    from = std::clamp(from, 0, GetSelectionCount() - 1);
    to = std::clamp(to, 0, GetSelectionCount() - 1);
    if (from == to)
        return;
    std::unique_ptr<TKZMSelection3> moved = std::move(selections_[static_cast<std::size_t>(from)]);
    selections_.erase(selections_.begin() + from);
    selections_.insert(selections_.begin() + to, std::move(moved));
    for (int i = 0; i < GetSelectionCount(); ++i)
        selections_[static_cast<std::size_t>(i)]->Index = i;
    RedrawMe();
}

void TKZMLine3::IndexSelectionList()
{
    // With ReindexSelection the list is ordered by StartPos; stable_sort keeps selections with
    // equal starts in their current order.
    if (ReindexSelection)
        std::stable_sort(selections_.begin(), selections_.end(),
                         [](const auto& a, const auto& b) { return a->StartPos() < b->StartPos(); });
    for (int i = 0; i < GetSelectionCount(); ++i)
        selections_[static_cast<std::size_t>(i)]->Index = i;
}

void TKZMLine3::renumberFrom(int index)
{
    // Sorting moves any selection; without it only those from the change on move.
    if (ReindexSelection) {
        IndexSelectionList();
        return;
    }
    for (int i = std::max(0, index); i < GetSelectionCount(); ++i)
        selections_[static_cast<std::size_t>(i)]->Index = i;
}

void TKZMLine3::SelectionChange(TObject* sender, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* selection,
                                double start, double end, double fadeIn, double fadeOut)
{
    // A start change can reorder the list, so indices are fixed before the outer handler sees the
    // change.
    if (type == tlscStart)
        IndexSelectionList();
    if (OnSelectionChange)
        OnSelectionChange(sender, type, line, selection, start, end, fadeIn, fadeOut);
}

// ---- layout

void TKZMLine3::placeSelectionsVertically()
{
    // Only top and bottom change; the horizontal placement stays as it was.
    for (const auto& selection : selections_) {
        const TRect r = selection->DrawRect();
        selection->SetDrawRect(TRect(r.left, topSelectionOffset_, r.right, height_ - bottomSelectionOffset_), false);
    }
}

void TKZMLine3::setSelectionHeaders()
{
    for (const auto& selection : selections_)
        selection->SetHeaderWidth(headWidth() - indent_);
}

// Without a skin entry the offsets are 2 and 3 pixels; the selections then take the new band at
// once.
void TKZMLine3::SetHeightParagraph()
{
    const TKZMLineSkinData* entry = skinEntry();
    topSelectionOffset_ = entry ? entry->TopSelectionOffset : 2;
    bottomSelectionOffset_ = entry ? entry->BottomSelectionOffset : 3;
    placeSelectionsVertically();
}

void TKZMLine3::SetDrawRect(const TRect& rect, bool)
{
    TRect r = rect;
    // A rectangle given upside down is normalised first.
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    // A collapsed or hidden line only records the rectangle, without touching width_, height_, the
    // selections or the controls.
    if (!expanded_ || !visible_) {
        drawRect_ = r;
        return;
    }
    // Any size change drops the cached skin picture and marks a rebuild; the selections are placed
    // vertically again only when the height changed.
    const bool sized = r.Width() != drawRect_.Width() || r.Height() != drawRect_.Height();
    const bool heightChanged = r.Height() != drawRect_.Height();
    drawRect_ = r;
    if (sized) {
        DropSkinPicture();
        width_ = r.Width();
        if (heightChanged) {
            height_ = r.Height();
            placeSelectionsVertically();
        }
        NeedRebuild = true;
    }
    // The controls' view runs from indent_ to the rectangle's right edge.
    SetViewRect(TRect(indent_, r.top, r.right, r.bottom));
}

void TKZMLine3::SetViewRect(const TRect& rect)
{
    if (!expanded_ || !visible_)
        return;
    // During an update the move is deferred; EndUpdate applies it.
    if (Updating()) {
        pendingView_ = true;
        return;
    }
    const TWinControl* container = Container();
    // Controls move by the shift of the view's top-left corner. When the view starts below the
    // container's bottom or ends above the fixed height they are hidden instead: with a container
    // 300 high, a top of 310 hides them.
    if (!container || (container->Height() >= rect.top && rect.bottom >= fixedHeight_)) {
        const int dx = rect.left - viewRect_.left, dy = rect.top - viewRect_.top;
        for (TControl* control : controls_)
            SetControlPos(control, control->Left() + dx, control->Top() + dy, control->Width(), control->Height(),
                          false, rect);
        viewRect_ = rect;
    } else {
        for (TControl* control : controls_)
            control->Hide();
    }
}

void TKZMLine3::SetFixedHeight(int height)
{
    if (height == fixedHeight_)
        return;
    // The height is stored even during an update; EndUpdate then reapplies the view.
    if (Updating())
        pendingFixedHeight_ = true;
    fixedHeight_ = height;
    // The view is refreshed only when the whole line lies between 0 and the new fixed height.
    if (drawRect_.top > 0 && drawRect_.top < height && drawRect_.bottom > 0 && drawRect_.bottom < height)
        SetViewRect(drawRect_);
}

void TKZMLine3::SetHeight(int height)
{
    if (height == height_ || height < 0)
        return;
    // With a height handler the owner decides; otherwise an expanded line resizes through
    // SetDrawRect and a collapsed one only stores the height.
    if (OnHeightRequest) {
        OnHeightRequest(nullptr, this, height);
    } else if (expanded_) {
        TRect r = drawRect_;
        r.bottom = r.top + height;
        SetDrawRect(r, true);
    } else {
        height_ = height;
    }
    RedrawMe();
}

void TKZMLine3::SetParagraph(int paragraph)
{
    if (paragraph == paragraph_)
        return;
    DropSkinPicture();
    // The shift is measured from the current indent, not the old paragraph, and moves controls
    // only while the group is expanded; indent_ itself is unchanged here.
    const int shift = paragraph - indent_;
    paragraph_ = paragraph;
    if (Group && Group->Expanded()) {
        for (TControl* control : controls_)
            control->SetLeft(control->Left() + shift);
    }
    RedrawMe();
}

void TKZMLine3::ChangeHeadWidth(int width)
{
    DropSkinPicture();
    if (param_)
        param_->HeadWidth = width;
    setSelectionHeaders();
    // Controls reaching past the new width are cut at it, down to zero width for one that starts
    // beyond it.
    for (TControl* control : controls_) {
        if (control->Left() + control->Width() > width)
            control->SetWidth(std::max(0, width - control->Left()));
    }
    RedrawMe();
}

void TKZMLine3::LineToGroup(int groupIndex)
{
    // Joining a group when the line had none forces a rebuild.
    if (!Group && groupIndex >= 0)
        NeedRebuild = true;
    DropSkinPicture();
    // No indent outside a group, or when the group is hidden but its lines are not hidden with it.
    const bool flat = groupIndex < 0 || (Group && !Group->Visible() && !Group->HideLineIfHideGroup);
    indent_ = flat ? 0 : paragraph_;
    setSelectionHeaders();
    SetViewRect(TRect(indent_, drawRect_.top, drawRect_.right, drawRect_.bottom));
}

void TKZMLine3::ExpandCollapse(bool expand)
{
    expanded_ = expand;
    SetVisibleControl(visible_);
    setSelectionHeaders();
}

// Counted from the line after the group's own entry: a group at global 4 and this line at 6 give
// 1.
int TKZMLine3::GetIndexInGroup() const { return Group ? GlobalIndex - Group->GlobalIndex - 1 : Index; }

bool TKZMLine3::IsLineVisible() const
{
    // Hidden, ending above the fixed area, or lying wholly left of 0 makes the line invisible;
    // beyond the container's size it is too.
    if (!visible_ || drawRect_.bottom < fixedHeight_ || drawRect_.right < 0)
        return false;
    const TWinControl* container = Container();
    return !container || (drawRect_.top <= container->Height() && drawRect_.left <= container->Width());
}

void TKZMLine3::FullRepaint()
{
    // Only lines that superpose with spInsertIn rebuild their selections here.
    if (superposition_ != spInsertIn || selections_.empty())
        return;
    NeedRebuild = true;
    for (const auto& selection : selections_)
        selection->NeedRebuild = true;
}

// ---- state

void TKZMLine3::SetVisible(bool visible)
{
    // A line of a hidden group that hides its lines refuses to show.
    if (visible && Group && !Group->Visible() && Group->HideLineIfHideGroup)
        return;
    if (visible == visible_)
        return;
    SetVisibleControl(visible);
    TKZMBaseLine3::SetVisible(visible);
}

// The argument is ignored; the selections copy the line's current visibility.
void TKZMLine3::SetVisibleSelection(bool)
{
    for (const auto& selection : selections_)
        selection->SetVisible(visible_);
}

void TKZMLine3::SetEnabled(bool enabled)
{
    for (const auto& selection : selections_)
        selection->SetEnabled(enabled);
    for (TControl* control : controls_)
        control->SetEnabled(enabled);
    TKZMBaseLine3::SetEnabled(enabled);
}

void TKZMLine3::SetSelected(bool selected)
{
    if (selected != selected_)
        TKZMBaseLine3::SetSelected(selected);
}

void TKZMLine3::SetFont(const TFont* font)
{
    TKZMBaseLine3::SetFont(font);
    for (const auto& selection : selections_)
        selection->SetFont(font);
}

void TKZMLine3::SetShowHint(bool showHint)
{
    TKZMBaseLine3::SetShowHint(showHint);
    for (const auto& selection : selections_)
        selection->SetShowHint(showHint);
}

void TKZMLine3::SetTransparent(double transparency)
{
    if (!std::isfinite(transparency))
        return;
    // The magnitude is used and capped at 1: -0.4 gives 0.4 and 2.5 gives 1; NaN and infinities
    // leave the value unchanged.
    transparency_ = std::min(std::fabs(transparency), 1.0);
    for (const auto& selection : selections_)
        selection->SetTransparency(transparency_);
    if (superposition_ == spInsertIn)
        RedrawMe();
}

void TKZMLine3::BeginUpdate()
{
    TKZMBaseLine3::BeginUpdate();
    // The shown state at the start lets EndUpdate toggle the controls only on a real change.
    shownAtUpdate_ = visible_ && expanded_;
    pendingView_ = false;
}

void TKZMLine3::EndUpdate()
{
    TKZMBaseLine3::EndUpdate();
    const TRect view(indent_, drawRect_.top, drawRect_.right, drawRect_.bottom);
    // A deferred view move or fixed-height change is applied once; a pending visibility change
    // also reapplies the view.
    if ((expanded_ && pendingView_ && viewRect_ != drawRect_) || pendingFixedHeight_) {
        pendingView_ = pendingFixedHeight_ = false;
        SetViewRect(view);
    }
    if (pendingVisibility_) {
        pendingVisibility_ = false;
        SetViewRect(view);
        if (shownAtUpdate_ != (visible_ && expanded_))
            SetVisibleControl(visible_);
    }
}

void TKZMLine3::Zoom()
{
    // Places the selections at once, whereas ZoomWhenNeeded only marks them so that the first
    // reader places them.
    selectionsUnplaced_ = true;
    placeSelections();
    NeedRebuild = true;
    DropSkinPicture();
}

void TKZMLine3::ZoomWhenNeeded()
{
    selectionsUnplaced_ = true;
    // The view change is recorded now, because ViewChanged may be reset before placeSelections
    // runs.
    if (param_ && param_->ViewChanged)
        scaleChangedUnplaced_ = true;
    NeedRebuild = true;
    DropSkinPicture();
}

// Every reader of the selections' pixels comes through here first.
void TKZMLine3::placeSelections() const
{
    if (!selectionsUnplaced_)
        return;
    selectionsUnplaced_ = false;
    // Placed later, perhaps while the view only scrolls, the selections still see the
    // scale change they missed, so none keeps a skin picture made for the former scale.
    const bool viewChanged = param_ && param_->ViewChanged;
    // ViewChanged is raised only for the selections' Zoom calls and then restored, so the block's
    // flag stays as the caller left it.
    if (std::exchange(scaleChangedUnplaced_, false))
        param_->ViewChanged = true;
    for (const auto& selection : selections_)
        selection->Zoom();
    if (param_)
        param_->ViewChanged = viewChanged;
}

void TKZMLine3::GetSkinData()
{
    TKZMBaseLine3::GetSkinData();
    for (const auto& selection : selections_)
        selection->GetSkinData();
}

bool TKZMLine3::IsVisible() const
{
    if (Group && !expanded_)
        return false;
    return TKZMBaseLine3::IsVisible();
}

// ---- drawing

const TKZMLineSkinData* TKZMLine3::skinEntry() const
{
    // Null without a skin, for an index out of range, or when the entry is not a line entry.
    return dynamic_cast<const TKZMLineSkinData*>(timeline::SkinEntry(timeline::ContainerSkin(param_), skinIndex_));
}

TRect TKZMLine3::GetRectForPaint()
{
    const TKZMLineSkinData* entry = skinEntry();
    return TRect(drawRect_.left + indent_, drawRect_.top - (entry ? entry->DrawOffset : 0), drawRect_.right,
                 drawRect_.bottom);
}

void TKZMLine3::drawSkin(TBitmap* bitmap, const TRect& head, const TRect& bodyArea)
{
    const TKZMLineSkinData* entry = skinEntry();
    const TspSkinData* skin = timeline::ContainerSkin(param_);
    TRect body = bodyArea;
    // Without a parameter query both values are -1, so neither side area is drawn.
    const double minCursor = timeline::Scale(param_, 9, -1);
    const double maxCursor = timeline::Scale(param_, 10, -1);
    if (minCursor >= 0) {
        // The left area covers the body up to the cursor's pixel: a head ending at 81 and a cursor
        // 40 pixels in give x 121, where the main body then starts.
        const int x = head.right + timeline::Pixels(timeline::Param(param_, ipPosToPixel, minCursor));
        if (x > head.right) {
            const TRect part = !enabled_   ? entry->DisLeftLineRect
                               : selected_ ? entry->SelLeftLineRect
                                           : entry->LeftLineRect;
            timeline::DrawSkinPart(skin, entry->PictureIndex, part, TRect(entry->LLLTPoint, entry->LLRBPoint),
                                   entry->LLLTPoint, TPoint(entry->LLRBPoint.x, entry->LLLTPoint.y),
                                   TPoint(entry->LLLTPoint.x, entry->LLRBPoint.y), entry->LLRBPoint, bitmap,
                                   TRect(body.left, body.top, std::min(x, body.right), body.bottom));
            body.left = std::min(x, body.right);
        }
    }
    if (maxCursor >= 0) {
        // Negative pixels clamp to the head edge; the right area is drawn only when x falls inside
        // what is left of the body, which then ends at x.
        const int x = head.right + std::max(0, timeline::Pixels(timeline::Param(param_, ipPosToPixel, maxCursor)));
        if (x >= body.left && x < body.right) {
            const TRect part = !enabled_   ? entry->DisRightLineRect
                               : selected_ ? entry->SelRightLineRect
                                           : entry->RightLineRect;
            timeline::DrawSkinPart(skin, entry->PictureIndex, part, TRect(entry->RLLTPoint, entry->RLRBPoint),
                                   entry->RLLTPoint, TPoint(entry->RLRBPoint.x, entry->RLLTPoint.y),
                                   TPoint(entry->RLLTPoint.x, entry->RLRBPoint.y), entry->RLRBPoint, bitmap,
                                   TRect(x, body.top, body.right, body.bottom));
            body.right = x;
        }
    }
    // A disabled look takes priority over a selected one, and either is used only when the skin
    // defines it.
    TRect part = entry->SkinRect;
    if (!enabled_ && !entry->DisabledRect.IsEmpty())
        part = entry->DisabledRect;
    else if (selected_ && !entry->ActivedRect.IsEmpty())
        part = entry->ActivedRect;
    // An empty main part returns before the head is drawn and before anything is cached, so the
    // skin is drawn again next time.
    if (part.IsEmpty())
        return;
    timeline::DrawEntryPart(skin, *entry, part, bitmap, body);
    TRect headPart = entry->HeaderRect.IsEmpty() ? entry->SkinRect : entry->HeaderRect;
    if (!enabled_ && !entry->HeaderDisabledRect.IsEmpty())
        headPart = entry->HeaderDisabledRect;
    else if (selected_ && !entry->HeaderSelectedRect.IsEmpty())
        headPart = entry->HeaderSelectedRect;
    timeline::DrawSkinPart(skin, entry->PictureIndex, headPart, entry->HeaderClientRect, entry->LTHPoint,
                           entry->RTHPoint, entry->LBHPoint, entry->RBHPoint, bitmap, head);
    // The whole composed bitmap, head included, is cached; DrawItem copies it instead of drawing
    // the skin until it is dropped.
    skinPicture_ = std::make_unique<TBitmap>();
    skinPicture_->Assign(bitmap);
}

void TKZMLine3::DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics)
{
    if (!bitmap)
        return;
    const int w = bitmap->Width(), h = bitmap->Height();
    // The head is the head width less the indent, limited to the bitmap: a width of 81, an indent
    // of 20 and a bitmap 500 wide give 0..61.
    const TRect head(0, 0, std::min(w, std::max(0, headWidth() - indent_)), h);
    const TRect body(head.right, 0, w, h);
    if (defaultDraw_) {
        TCanvas* canvas = bitmap->Canvas();
        if (!skinEntry()) {
            timeline::Fill(canvas, head, clBtnFace);
            DrawFrameRect(canvas, ColorToRGB(clBtnShadow), true, head);
            // Without a skin the body is lightened by 90 when selected and by 30 otherwise, and
            // keeps plain button face when disabled.
            const int lighten = !enabled_ ? 0 : selected_ ? 90 : 30;
            timeline::Fill(canvas, body, lighten ? ColorChannelsChange(clBtnFace, lighten) : clBtnFace);
            DrawFrameRect(canvas, ColorToRGB(clBtnShadow), true, body);
        } else if (skinPicture_) {
            canvas->Draw(0, 0, skinPicture_.get());
        } else {
            drawSkin(bitmap, head, body);
        }
    }
    // The caption names the track in its head; the body belongs to the selections.
    timeline::DrawCaption(bitmap->Canvas(), timeline::ContainerSkin(param_), caption_,
                          TRect(head.left + 4, head.top, head.right - 4, head.bottom), GetFont(), textAlign_);
    DrawInternalArea(bitmap, graphics, TRect(head.right, 0, w, h));
}

void TKZMLine3::DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics* graphics, const TRect& rect)
{
    if (!bitmap || bitmap->Width() <= rect.left)
        return;
    // Placing first keeps every selection's rectangle current before any drawing.
    placeSelections();
    for (const auto& selection : selections_) {
        // First pass: each selection is drawn with transparency 1, and its own value is restored
        // afterwards.
        const double own = selection->Transparency();
        selection->SetTransparency(1);
        selection->Draw(bitmap, graphics);
        selection->SetTransparency(own);
    }
    if (superposition_ != spInsertIn)
        return;
    for (const auto& selection : selections_) {
        // With spInsertIn a second pass draws them again at their own transparency, leaving the
        // current one of a selected line for last so it ends on top.
        if (!(selected_ && selection.get() == current_))
            selection->Draw(bitmap, graphics);
    }
    if (selected_ && current_)
        current_->Draw(bitmap, graphics);
}
