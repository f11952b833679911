/*
 * Implements the header columns of a stack view. Each column holds a width, visibility, caption,
 * alignment and margin, plus a sort column and direction, and the header handles clicks and
 * resizing by dragging dividers. A column reports property changes through its owner to the view's
 * OnColumnChanged, while inserts, removals and moves go to OnColumnsChanged as (old, new) records.
 * Positions are counted from the rows' left edge less the horizontal scroll, so hit tests, divider
 * detection and both painters agree. Mouse state lives in column indices (pressed, hot, divider,
 * tracking), with -1 meaning none; MouseDown takes capture and MouseUp releases it.
 */
#include "ucp/UcpColumns.h"

#include "foundation/ClipString.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Trim.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpLayoutSkinPainter.h"
#include "ucp/UcpSkinPainter.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStates.h"
#include "ucp/private/UcpText.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr TColor kPlainHeaderFace = static_cast<TColor>(0xC0C0C0);
// The plain face's caption keeps clear of the dividers, as a skinned cell's client area does:
// a right-aligned caption would otherwise run into the next column's.
constexpr int kPlainCaptionPadding = 4;

} // namespace

// ---- UcpColumn

UcpColumn::~UcpColumn()
{
    if (owner_) {
        // Leaves its model without being destroyed, so the list keeps no pointer to a column being
        // deleted.
        const int index = owner_->IndexOf(this);
        if (index >= 0)
            owner_->remove(index, false);
    }
}

int UcpColumn::GetIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

void UcpColumn::SetOwner(UcpColumns* owner)
{
    owner_ = owner;
    // Joining a model raises a narrower column to that model's minimum width.
    if (owner && width_ < owner->GetMinColumnWidth())
        SetWidth(owner->GetMinColumnWidth());
}

void UcpColumn::changed(UcpColumnChangeEventDesc::UcpChangeKind kind)
{
    // The index is taken at the moment of the change; it is -1 for a column without an owner.
    UcpColumnChangeEventDesc description(GetIndex(), kind);
    ColumnChanged(&description);
}

void UcpColumn::SetWidth(int width)
{
    if (width < 1 || width == width_)
        return;
    // A width below the owner's minimum is raised to it: with a minimum of 20, SetWidth(5) stores
    // 20. The check that follows skips notifying when the raised value equals the current width.
    if (owner_ && width < owner_->GetMinColumnWidth())
        width = owner_->GetMinColumnWidth();
    if (width == width_)
        return;
    width_ = width;
    changed(UcpColumnChangeEventDesc::ckWidth);
}

void UcpColumn::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    changed(UcpColumnChangeEventDesc::ckVisibility);
}

void UcpColumn::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    changed(UcpColumnChangeEventDesc::ckCaption);
}

void UcpColumn::SetAlignment(TAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    changed(UcpColumnChangeEventDesc::ckAlignment);
}

void UcpColumn::SetMargin(int margin)
{
    if (margin == margin_)
        return;
    margin_ = margin;
    changed(UcpColumnChangeEventDesc::ckMargin);
}

void UcpColumn::DrawAlignedText(TCanvas* canvas, const TRect& box, const std::string& text) const
{
    if (!canvas)
        return;
    // A centred caption ignores the margin.
    const int margin = alignment_ == taCenter ? 0 : margin_;
    std::string shown = text;
    int textWidth = canvas->TextWidth(shown);
    // The sum is done in 64 bits; text wider than the box less the margin is clipped to that room.
    if (static_cast<long long>(textWidth) + margin > box.Width()) {
        shown = KZMUTILS::ClipString(shown, canvas, UcpSaturated(static_cast<long long>(box.Width()) - margin));
        textWidth = canvas->TextWidth(shown);
    }
    const int top = box.top + (box.Height() - canvas->TextHeight(shown)) / 2;
    long long left = box.left + static_cast<long long>(margin);
    // Right: box 0..100, margin 4, text 30 gives left 66. Centre: (100 - 30) / 2 gives left 35.
    if (alignment_ == taRightJustify)
        left = static_cast<long long>(box.left) + box.Width() - margin - textWidth;
    else if (alignment_ == taCenter)
        left = box.left + (static_cast<long long>(box.Width()) - textWidth) / 2;
    // TextRect keeps the drawing inside the box, even when the computed left falls outside it.
    canvas->TextRect(box, UcpSaturated(left), top, shown);
}

void UcpColumn::ColumnChanged(UcpEventDescription* description)
{
    if (owner_)
        owner_->ColumnChanged(description);
}

// ---- UcpColumns: the list

UcpColumns::UcpColumns(UcpStackView* view) : view_(view), painter_(std::make_unique<UcpLayoutSkinPainter>())
{
    if (view && view->GetContainer())
        savedCursor_ = view->GetContainer()->Cursor();
}

UcpColumns::~UcpColumns()
{
    for (UcpColumn* column : columns_)
        column->owner_ = nullptr;
    columns_.clear();
}

int UcpColumns::Add(UcpColumn* column)
{
    if (!column)
        return -1;
    // A column already in this list stays where it is, and its current index is returned.
    Insert(GetCount(), column);
    return column->GetIndex();
}

void UcpColumns::Insert(int index, UcpColumn* column)
{
    if (!column || index < 0 || index > GetCount() || IndexOf(column) >= 0)
        return;
    if (UcpColumns* previous = column->GetOwner())
        previous->remove(previous->IndexOf(column), false);
    columns_.insert(columns_.begin() + index, column);
    column->SetOwner(this);
    UcpColumnsChangeEventDesc description(-1, index);
    ColumnsChanged(&description);
}

void UcpColumns::remove(int index, bool destroy)
{
    if (index < 0 || index >= GetCount())
        return;
    UcpColumn* column = columns_[static_cast<std::size_t>(index)];
    columns_.erase(columns_.begin() + index);
    // The column may outlive this model: it must not reach it any more.
    column->owner_ = nullptr;
    if (destroy)
        delete column;
    // Any mouse mark that now points past the end is set to -1.
    for (int* mark : {&pressedColumn_, &hotColumn_, &dividerColumn_, &trackingColumn_})
        if (*mark >= GetCount())
            *mark = -1;
    if (sortedColumn_ >= GetCount())
        sortedColumn_ = -1;
    UcpColumnsChangeEventDesc description(index, -1);
    ColumnsChanged(&description);
}

// The column is deleted only when AllowColumnsDestroying is set.
void UcpColumns::Delete(int index) { remove(index, AllowColumnsDestroying); }

void UcpColumns::Clear()
{
    while (GetCount() > 0)
        Delete(0);
}

void UcpColumns::Move(int current, int target)
{
    // Both indices must name existing columns; target is the final index, so Move(0, 2) on A, B, C
    // gives B, C, A.
    if (current < 0 || current >= GetCount() || target < 0 || target >= GetCount())
        return;
    UcpColumn* column = columns_[static_cast<std::size_t>(current)];
    columns_.erase(columns_.begin() + current);
    columns_.insert(columns_.begin() + target, column);
    UcpColumnsChangeEventDesc description(current, target);
    ColumnsChanged(&description);
}

int UcpColumns::IndexOf(const UcpColumn* column) const
{
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    return column && it != columns_.end() ? static_cast<int>(it - columns_.begin()) : -1;
}

UcpColumn* UcpColumns::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? columns_[static_cast<std::size_t>(index)] : nullptr;
}

int UcpColumns::FindFirstVisibleColumnIndex() const { return FindNextVisibleColumnIndex(-1); }

int UcpColumns::FindNextVisibleColumnIndex(int index) const
{
    // Any negative index, -1 included, starts the search at the first column.
    for (int i = std::max(index + 1, 0); i < GetCount(); ++i)
        if (columns_[static_cast<std::size_t>(i)]->GetVisible())
            return i;
    return -1;
}

int UcpColumns::FindPrevVisibleColumnIndex(int index) const
{
    // An index past the end searches back from the last column.
    for (int i = std::min(index, GetCount()) - 1; i >= 0; --i)
        if (columns_[static_cast<std::size_t>(i)]->GetVisible())
            return i;
    return -1;
}

int UcpColumns::GetColumnPosition(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    // Adds the widths of the visible columns before index, whatever the visibility of index
    // itself, then saturates the 64-bit sum to int.
    long long sum = 0;
    for (int i = 0; i < index; ++i)
        if (columns_[static_cast<std::size_t>(i)]->GetVisible())
            sum += columns_[static_cast<std::size_t>(i)]->GetWidth();
    return UcpSaturated(sum);
}

int UcpColumns::GetVisibleColumnsWidth() const
{
    long long sum = 0;
    for (const UcpColumn* column : columns_)
        if (column->GetVisible())
            sum += column->GetWidth();
    return UcpSaturated(sum);
}

// ---- settings

void UcpColumns::SetMinColumnWidth(int width)
{
    if (width < 1 || width == minColumnWidth_)
        return;
    minColumnWidth_ = width;
    // Each raised column goes through SetWidth, so it also sends its own width notification.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->GetWidth() < width)
            columns_[i]->SetWidth(width);
    invalidateView();
}

void UcpColumns::SetForwardSort(bool forward)
{
    // The direction can change only while a column is sorted. With a handler, the direction is
    // stored only if the handler sets accept; the notification goes out only when the stored
    // direction now matches the request.
    if (forward == forwardSort_ || sortedColumn_ < 0)
        return;
    if (view_ && view_->OnSortColumn) {
        bool accept = false;
        view_->OnSortColumn(view_, sortedColumn_, accept);
        if (accept)
            forwardSort_ = forward;
    } else {
        forwardSort_ = forward;
    }
    if (forwardSort_ == forward)
        ColumnsChanged(nullptr);
}

void UcpColumns::SetSortedColumn(int index)
{
    // An index past the end is ignored, and any negative one becomes -1 (unsorted), which needs no
    // handler's consent. A newly sorted column starts forward.
    if (index == sortedColumn_ || index >= GetCount())
        return;
    index = std::max(index, -1);
    if (index == sortedColumn_)
        return;
    // With a handler only what it accepts is stored, as for the sort direction.
    if (index >= 0 && view_ && view_->OnSortColumn) {
        bool accept = false;
        view_->OnSortColumn(view_, index, accept);
        if (!accept)
            return;
    }
    sortedColumn_ = index;
    if (index >= 0)
        forwardSort_ = true;
}

void UcpColumns::SetSkinData(TspSkinData* skinData) { painter_->SetSkinData(skinData); }
void UcpColumns::SetSkinDataName(const std::string& name) { painter_->SetSkinDataName(name); }
void UcpColumns::ChangeSkinData() { painter_->ChangeSkinData(); }

// ---- notifications

void UcpColumns::ColumnChanged(UcpEventDescription* description)
{
    if (view_)
        view_->OnColumnChanged(description);
}

void UcpColumns::ColumnsChanged(UcpEventDescription* description)
{
    if (view_)
        view_->OnColumnsChanged(description);
}

void UcpColumns::invalidateView()
{
    if (view_)
        view_->Invalidate();
}

// ---- geometry

bool UcpColumns::PointInHeaderArea(int x, int y) const { return UcpPointInRect(headerArea_, {x, y}); }

long long UcpColumns::rightEdge(int index) const
{
    // Right edge in view coordinates; the position counts only the visible columns before index.
    return rowsLeft() + GetColumnPosition(index) + columns_[static_cast<std::size_t>(index)]->GetWidth();
}

int UcpColumns::GetColumnAt(int x, int y) const
{
    if (!PointInHeaderArea(x, y) || FindFirstVisibleColumnIndex() < 0)
        return -1;
    // Walks the visible columns, adding widths, and returns the first whose right edge reaches cx.
    // With rowsLeft 10 and widths 50 and 30, x = 70 gives cx 60, so the second column; cx exactly
    // 50 gives the first. Any cx left of the rows also gives the first.
    const long long cx = static_cast<long long>(x) - rowsLeft();
    long long sum = 0;
    for (int i = FindFirstVisibleColumnIndex(); i >= 0; i = FindNextVisibleColumnIndex(i)) {
        sum += columns_[static_cast<std::size_t>(i)]->GetWidth();
        if (sum >= cx)
            return i;
    }
    return -1;
}

// ---- capture and cursor

void UcpColumns::SetCapture()
{
    if (view_)
        view_->SetCapture(this);
}

void UcpColumns::ReleaseCapture()
{
    // Releases only a capture this header holds, never another owner's.
    if (view_ && view_->GetCaptureOwner() == this)
        view_->ReleaseCapture();
}

void UcpColumns::switchResizeCursor(bool on)
{
    UcpContainer* container = view_ ? view_->GetContainer() : nullptr;
    if (!container)
        return;
    if (on) {
        // The cursor shown just before is saved each time the split cursor goes on.
        savedCursor_ = container->Cursor();
        container->SetCursor(crHSplit);
    } else {
        container->SetCursor(savedCursor_);
    }
    // Asks the window to apply the cursor now, with HTCLIENT as the hit-test code.
    container->SendToWindow(WM_SETCURSOR, reinterpret_cast<WPARAM>(container->Handle()), HTCLIENT);
}

void UcpColumns::updateDivider(int x)
{
    // No divider detection while resizing is off or while anyone holds capture, which covers every
    // held button since MouseDown takes capture.
    if (!allowColumnResize_ || !view_ || view_->GetCaptureOwner())
        return;
    int found = -1;
    // A divider is hit within deviderInterval_ pixels of a right edge: with an interval of 3 and
    // an edge at 60, x from 57 to 63. When zones overlap, the later column wins.
    for (int i = FindFirstVisibleColumnIndex(); i >= 0; i = FindNextVisibleColumnIndex(i))
        if (std::llabs(rightEdge(i) - x) <= deviderInterval_)
            found = i;
    if (found == dividerColumn_)
        return;
    const bool wasOn = dividerColumn_ != -1;
    dividerColumn_ = found;
    // From one divider zone straight into another the split cursor is already on: the
    // cursor saved before it must stay the one to come back to.
    if (found == -1)
        switchResizeCursor(false);
    else if (!wasOn)
        switchResizeCursor(true);
}

// ---- input

void UcpColumns::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    SetCapture();
    // On a divider, the left or right button starts a resize and records the start x and width.
    // Elsewhere, the column under the point becomes the pressed one.
    if (dividerColumn_ != -1 && (button == mbLeft || button == mbRight)) {
        UcpColumn* column = GetItem(dividerColumn_);
        if (!column)
            return;
        trackStartX_ = x;
        trackStartWidth_ = column->GetWidth();
        trackingColumn_ = dividerColumn_;
        if (OnColumnTrack)
            OnColumnTrack(view_, trackingColumn_, trackStartWidth_, tsTrackBegin);
        return;
    }
    const int column = GetColumnAt(x, y);
    if (column != -1) {
        pressedColumn_ = column;
        invalidateView();
    }
}

void UcpColumns::MouseMove(TShiftState, int x, int y)
{
    if (trackingColumn_ != -1) {
        UcpColumn* column = GetItem(trackingColumn_);
        if (!column)
            return;
        // New width is the start width plus the horizontal travel, never below the minimum. With a
        // start width of 80 at x 200, x 170 gives 50; x 100 gives -20, raised to a minimum of 20.
        const long long wanted = static_cast<long long>(x) - trackStartX_ + trackStartWidth_;
        const int width = UcpSaturated(std::max<long long>(wanted, minColumnWidth_));
        if (width == column->GetWidth())
            return;
        // Keeps the index reported to OnColumnTrack the one that was resized, even if the change
        // notification resets the mark.
        const int index = trackingColumn_;
        column->SetWidth(width);
        if (OnColumnTrack)
            OnColumnTrack(view_, index, width, tsTrackMove);
        invalidateView();
        return;
    }
    // Hover tracking updates the hot column, then divider detection runs.
    const int hot = GetColumnAt(x, y);
    if (hot != hotColumn_) {
        hotColumn_ = hot;
        invalidateView();
    }
    updateDivider(x);
}

void UcpColumns::MouseUp(TMouseButton, TShiftState, int x, int y)
{
    if (pressedColumn_ != -1) {
        // A click fires only if the pointer is released over the same column it pressed, which
        // MouseMove keeps as the hot one.
        if (pressedColumn_ == hotColumn_ && OnClick)
            OnClick(view_, pressedColumn_);
        pressedColumn_ = -1;
        invalidateView();
    }
    if (hotColumn_ != -1 && !PointInHeaderArea(x, y)) {
        hotColumn_ = -1;
        invalidateView();
    }
    if (trackingColumn_ != -1) {
        const int index = trackingColumn_;
        // Ends a resize: the viewport is updated for the new widths, then the handler receives the
        // final width. The split cursor is restored only when the release falls above or below the
        // header strip.
        if (view_)
            view_->UpdateViewportParams();
        UcpColumn* column = GetItem(index);
        if (OnColumnTrack && column)
            OnColumnTrack(view_, index, column->GetWidth(), tsTrackEnd);
        trackingColumn_ = -1;
        if (y < headerArea_.top || y > headerArea_.bottom) {
            dividerColumn_ = -1;
            switchResizeCursor(false);
        }
    }
    ReleaseCapture();
}

void UcpColumns::MouseLeave()
{
    // Leaving the view during a drag keeps all resize state.
    if (trackingColumn_ != -1)
        return;
    if (hotColumn_ != -1) {
        hotColumn_ = -1;
        invalidateView();
    }
    if (dividerColumn_ != -1) {
        dividerColumn_ = -1;
        switchResizeCursor(false);
    }
}

std::string UcpColumns::GetHintText(int x, int y) const
{
    const UcpColumn* column = GetItem(GetColumnAt(x, y));
    return column ? column->GetCaption() : std::string();
}

void UcpColumns::DoShowHint(int x, int y)
{
    // A hint shows only when the trimmed caption is not empty.
    const std::string text = Trim(GetHintText(x, y));
    if (view_ && !text.empty())
        view_->ShowHint(x, y, text);
}

// ---- drawing

bool UcpColumns::skinned() const { return view_ && view_->GetSkinData() && !view_->GetSkinDataName().empty(); }

std::string UcpColumns::headerElement(bool hot, bool pressed, bool enabled) const
{
    UcpStateFlags states;
    // Disabled overrides everything; pressed counts only while the column is also hot. Without a
    // view the prefix part is "Default".
    if (!enabled)
        states << usDisabled;
    else if (hot && pressed)
        states << usActivated << usPressed;
    else if (hot)
        states << usActivated;
    return UcpElementName(
        {"Views", view_ ? view_->GetSkinPrefix() : "Default", "ColumnHeader", UcpStateToNamePrefix(states)});
}

void UcpColumns::DrawHeader(UcpDrawDescriptor* descriptor)
{
    // Nothing is drawn without a bitmap or with an empty rectangle.
    if (!descriptor || !descriptor->GetBitmap() || descriptor->GetDrawRect().IsEmpty())
        return;
    if (skinned())
        drawSkinnedHeader(descriptor);
    else
        drawPlainHeader(descriptor);
}

long long UcpColumns::rowsLeft() const
{
    // Left edge of the rows on screen: a visible-items rect starting at 20 with a scroll of 100
    // gives -80. Without a view it is 0.
    return view_ ? static_cast<long long>(view_->GetVisibleItemsRect().left) - view_->GetScrollOffsetX() : 0;
}

void UcpColumns::drawSkinnedHeader(UcpDrawDescriptor* descriptor)
{
    // Enabled unless the container is disabled; no container counts as enabled.
    const bool enabled = !(view_->GetContainer() && !view_->GetContainer()->Enabled());
    const TRect strip = descriptor->GetDrawRect();
    if (!painter_->BeginLayout("", descriptor))
        return;
    painter_->BeginRowAbs(0);
    // Cells line up with the rows' columns; one wholly left of the strip (the strip may
    // be cut short of a very wide column) is not drawn.
    long long x = rowsLeft(), cut = strip.left;
    for (int i = FindFirstVisibleColumnIndex(); i >= 0; i = FindNextVisibleColumnIndex(i)) {
        x += columns_[static_cast<std::size_t>(i)]->GetWidth();
        if (x <= cut)
            continue;
        painter_->ChangePrefix(headerElement(i == hotColumn_, i == pressedColumn_, enabled));
        if (!painter_->SplitAbs(UcpSaturated(x - cut)))
            break;
        cut = x;
        TRect cell = painter_->LastClientRect;
        // Falls back to the whole cell when the skin leaves no usable client area.
        if (cell.Width() < 1 || cell.Height() < 1)
            cell = painter_->LastCellRect;
        // The state is saved and restored, so the cell rectangle set for the caption does not
        // outlive it.
        descriptor->PushState();
        descriptor->GetDrawRect() = cell;
        DrawHeaderCaption(descriptor, i);
        descriptor->PopState();
        // Stops once a cell reaches the strip's right edge.
        if (cut >= strip.right)
            break;
    }
    // The rest of the row uses the normal, neither hot nor pressed, header element.
    painter_->ChangePrefix(headerElement(false, false, enabled));
    painter_->EndRow();
    painter_->EndLayout();
}

void UcpColumns::drawPlainHeader(UcpDrawDescriptor* descriptor)
{
    TCanvas* canvas = descriptor->GetBitmap()->Canvas();
    if (view_ && view_->GetContainer())
        canvas->SetFont(view_->GetContainer()->Font());
    const TRect draw = descriptor->GetDrawRect();
    // Faces reach at most a pixel beyond the strip, however wide the column.
    const auto visible = [this, &draw](long long left, long long right) {
        // Clamps a face to within one pixel of the header area on each side.
        return TRect(UcpSaturated(std::max<long long>(left, headerArea_.left - 1)), draw.top,
                     UcpSaturated(std::min<long long>(right, headerArea_.right + 1)), draw.bottom);
    };
    const auto face = [canvas](const TRect& r, TColor colour) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(colour);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetColor(clBlack);
        // Rectangle leaves out its right edge, so right + 1 makes the frames of neighbouring
        // columns share one border line.
        canvas->Rectangle(r.left, r.top, r.right + 1, r.bottom);
    };
    // Columns start where the rows start, as the hit test counts them.
    long long left = rowsLeft();
    for (int i = FindFirstVisibleColumnIndex(); i >= 0; i = FindNextVisibleColumnIndex(i)) {
        const long long right = left + columns_[static_cast<std::size_t>(i)]->GetWidth();
        // Only columns that overlap the header area are painted.
        if (right > headerArea_.left && left < headerArea_.right) {
            const TRect r = visible(left, right);
            // The pressed column is shown with a white face.
            face(r, i == pressedColumn_ ? clWhite : kPlainHeaderFace);
            if (!columns_[static_cast<std::size_t>(i)]->GetCaption().empty()) {
                descriptor->PushState();
                // Inside the frame: its lines are no ground the caption is written on.
                descriptor->GetDrawRect() = {r.left + kPlainCaptionPadding, r.top + 1, r.right - kPlainCaptionPadding,
                                             r.bottom - 1};
                DrawHeaderCaption(descriptor, i);
                descriptor->PopState();
            }
        }
        left = right;
    }
    // Space right of the last column is filled with an empty face.
    if (left < headerArea_.right)
        face(visible(left, headerArea_.right), kPlainHeaderFace);
}

void UcpColumns::DrawHeaderCaption(UcpDrawDescriptor* descriptor, int index)
{
    const UcpColumn* column = GetItem(index);
    // Nothing is drawn for an index without a column, or without a bitmap.
    if (!column || !descriptor || !descriptor->GetBitmap())
        return;
    TCanvas* canvas = descriptor->GetBitmap()->Canvas();
    const TRect r = descriptor->GetDrawRect();
    // A clear brush writes the caption over the face without painting a box behind it.
    canvas->Brush()->SetStyle(bsClear);
    // The text colour comes from the skin when there is one; black is the fallback.
    canvas->Font()->SetColor(UcpTextColor(view_ ? view_->GetSkinData() : nullptr,
                                          view_ ? view_->GetSkinDataName() : std::string(), canvas, r, clBlack));
    column->DrawAlignedText(canvas, r, column->GetCaption());
}
