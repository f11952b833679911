// The line container's painting: rows into the row buffer, overlays onto the composite
// buffer, the moving cursor over the frozen rows. Without the timeline's queries (a
// container used alone, or one being destroyed) it paints plain colours and no ruler
// lines; while being destroyed it paints nothing.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/ItemPainting.h"
#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <cmath>

namespace {

// The band of a drag mark: two pixels across the row's edge.
constexpr int kMarkHalf = 1;
// The insertion mark of spInsertAndMove.
constexpr int kInsertMarkWidth = 4;
// Columns of the arrow beside the insertion mark; column i is 2*(5-i) pixels tall, so the arrow
// narrows from 10 pixels to 2.
constexpr int kArrowColumns = 5;

} // namespace

// param_ is read without a null check, so it must be set whenever this is asked.
bool TKZMLineContainer3::hasQuery() const { return !destroying_ && param_->OnGetParametr != nullptr; }

double TKZMLineContainer3::query(TKZMTLIntParam3 kind, double value) const
{
    // Without a query the value passed in comes back unchanged, so each caller's argument doubles
    // as its plain answer.
    return hasQuery() ? static_cast<double>(param_->OnGetParametr(kind, value)) : value;
}

TColor TKZMLineContainer3::color(TKZMTLIntColorParam3 kind, int index, TColor plain) const
{
    // The destroying state, a missing handler, or an answer of clNone all give the caller's plain
    // colour: color(icpCursor, 0, clGreen) yields clGreen when the handler returns clNone.
    if (destroying_ || !param_->OnGetColor)
        return plain;
    const TColor c = param_->OnGetColor(kind, index);
    return c == clNone ? plain : c;
}

void TKZMLineContainer3::DrawLine(TKZMDrawItem3*)
{
    // The item is ignored; any item redraw invalidates the whole container.
    if (!destroying_)
        Invalidate();
}

void TKZMLineContainer3::InvalidateTL(bool withSelections)
{
    // Every row is marked for rebuild, which rowBufferStale later reports, forcing renderRows on
    // the next paint. Selections are marked only when asked, and only on rows that are TKZMLine3.
    for (TKZMBaseLine3* row : Items()) {
        row->NeedRebuild = true;
        auto* line = withSelections ? dynamic_cast<TKZMLine3*>(row) : nullptr;
        for (int i = 0; line && i < line->GetSelectionCount(); ++i)
            line->GetSelection(i)->NeedRebuild = true;
    }
    if (!destroying_)
        Invalidate();
}

void TKZMLineContainer3::RedrawLines(bool full) { RedrawContainer(full); }

// Rows out of view place their selections when drawn or asked; the rows holding the
// selected or dragged selection are placed at once, as their selection is reached
// without its line.
bool TKZMLineContainer3::zoomsNow(const TKZMBaseLine3* row) const
{
    const auto holds = [row](const TKZMSelection3* selection) { return selection && selection->Line() == row; };
    return rowInView(row->DrawRect()) || holds(selectedSelection_) || holds(draggedSelection_);
}

void TKZMLineContainer3::Zoom(bool full)
{
    // The cursor freeze is lifted around the zoom and taken again afterwards, only if it had been
    // requested, so rows are placed with updates open.
    const bool ended = moveCursorRequested_;
    if (ended)
        EndMoveCursor();
    for (TKZMBaseLine3* row : Items()) {
        if (zoomsNow(row))
            row->Zoom();
        else
            row->ZoomWhenNeeded();
    }
    if (ended)
        BeginMoveCursor();
    if (full)
        RedrawLines(true);
    else
        Invalidate();
}

// ---- moving cursor

void TKZMLineContainer3::BeginMoveCursor()
{
    // The request is recorded on every call, but BeginUpdate is taken once per freeze, so repeated
    // calls do not nest the update count.
    moveCursorRequested_ = true;
    if (movingCursor_)
        return;
    BeginUpdate();
    movingCursor_ = true;
}

void TKZMLineContainer3::EndMoveCursor()
{
    // The request is cleared first, so RedrawContainer no longer treats the container as moving
    // the cursor.
    moveCursorRequested_ = false;
    if (!movingCursor_)
        return;
    movingCursor_ = false;
    EndUpdate();
    if (updateCount_ == 0) {
        Invalidate();
        return;
    }
    // Still inside an outer update: render once as if it were closed, then freeze again.
    const int depth = updateCount_;
    updateCount_ = 1;
    EndUpdate();
    RedrawLines(true);
    BeginUpdate();
    updateCount_ = depth;
}

void TKZMLineContainer3::DrawMoveCursor(double x)
{
    // NaN and infinite positions are dropped before they reach the pixel conversion.
    if (!std::isfinite(x))
        return;
    // The position is stored only while frozen; otherwise the call only invalidates.
    if (movingCursor_)
        moveCursorPos_ = x;
    if (!destroying_)
        Invalidate();
}

void TKZMLineContainer3::paintMoveCursor(TCanvas* target)
{
    // Drawn only while frozen with a query, and not for positions below the value of
    // query(ipScale, 0).
    if (!movingCursor_ || !hasQuery() || moveCursorPos_ < query(ipScale, 0))
        return;
    // Summed in long long so a large pixel value plus the head width cannot overflow int before
    // the range check; pixel 120 with a head width of 40 gives x 160.
    const long long px = static_cast<long long>(timeline::Pixels(query(ipPosToPixel, moveCursorPos_))) + HeadWidth();
    // Positions left of the head, or more than one pixel past the right edge, are skipped.
    if (px < HeadWidth() || px > Width() + 1)
        return;
    target->SetBkColor(color(icpMoveCursor, 0, clGreen));
    DrawDotVertLineRect(target, static_cast<int>(px), 0, Height(), timeline::Pixels(query(ipScale, -1)));
}

// ---- rendering

void TKZMLineContainer3::RedrawContainer(bool full)
{
    if (destroying_)
        return;
    // When the two scale queries agree, nothing is rendered at all.
    if (hasQuery() && query(ipScale, 1) == query(ipScale, 0))
        return;
    // Inside an update, an existing row buffer is kept as is unless the moving cursor is requested
    // or ForceRedraw is set.
    if (updateCount_ > 0 && rowBuffer_ && !moveCursorRequested_ && !ForceRedraw)
        return;
    // Rows are rendered again only when asked, when a buffer is missing, or when the visible rows
    // changed; otherwise the overlays go over the cached rows.
    if (full || !rowBuffer_ || !compositeBuffer_ || rowBufferStale())
        renderRows();
    drawOverlays(compositeBuffer_.get());
    // Tells Paint that the composite is fresh, so it can be shown without rebuilding; Paint clears
    // the flag after use.
    composed_ = true;
    Invalidate();
}

void TKZMLineContainer3::renderRows()
{
    ForceRedraw = false;
    // Negative sizes are clamped to 0. Both buffers are recreated together, so the composite
    // always matches the row buffer's size.
    const int w = std::max(Width(), 0), h = std::max(Height(), 0);
    rowBuffer_ = std::make_unique<TBitmap>(w, h);
    compositeBuffer_ = std::make_unique<TBitmap>(w, h);
    TCanvas* canvas = rowBuffer_->Canvas();
    canvas->SetFont(Font());
    // The background is filled unless ipPaintBackground reports nonzero.
    if (!hasQuery() || query(ipPaintBackground, 0) == 0) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(ColorToRGB(color(icpBackground, 0, Color())));
        canvas->FillRect(TRect(0, 0, w, h));
    }
    timeline::DrawCaption(canvas, SkinData(), caption_, TRect(0, 0, w, h), Font(), textAlign_);
    Gdiplus::Graphics graphics(canvas);
    renderedRows_.clear();
    // Rows are walked from last to first, so earlier rows paint over later ones where they
    // overlap.
    for (auto it = Items().rbegin(); it != Items().rend(); ++it) {
        TKZMBaseLine3* row = *it;
        TRect r = row->DrawRect();
        if (!rowInView(r))
            continue;
        // Rows narrower than the buffer are stretched to its right edge before drawing. The rect
        // stored afterwards is the stretched one, which rowBufferStale compares against.
        if (r.right < w) {
            r.right = w;
            row->SetDrawRect(r, true);
        }
        row->Draw(rowBuffer_.get(), &graphics);
        // The snapshot of drawn rows and rects, in drawing order, that rowBufferStale checks.
        renderedRows_.emplace_back(row, row->DrawRect());
    }
}

bool TKZMLineContainer3::rowInView(const TRect& rowRect) const
{
    // Both ends are inclusive: a row whose bottom is exactly 0, or whose top equals the height,
    // counts as in view.
    return rowRect.top <= std::max(Height(), 0) && rowRect.bottom >= 0;
}

bool TKZMLineContainer3::rowBufferStale() const
{
    // The same rows are walked in the same order as renderRows and compared one by one with the
    // snapshot. A different row, a moved rect, NeedRebuild, or a count mismatch makes the buffer
    // stale; one row scrolled out leaves shown one short.
    std::size_t shown = 0;
    for (auto it = Items().rbegin(); it != Items().rend(); ++it) {
        const TKZMBaseLine3* row = *it;
        const TRect r = row->DrawRect();
        if (!rowInView(r))
            continue;
        if (shown >= renderedRows_.size() || renderedRows_[shown].first != row || renderedRows_[shown].second != r ||
            row->NeedRebuild)
            return true;
        ++shown;
    }
    return shown != renderedRows_.size();
}

void TKZMLineContainer3::drawOverlays(TBitmap* target)
{
    if (!target || !rowBuffer_)
        return;
    TCanvas* canvas = target->Canvas();
    // The composite starts as a copy of the rows, then the overlays follow in a fixed order, each
    // later one drawing over the earlier ones.
    canvas->Draw(0, 0, rowBuffer_.get());
    if (operationMode_ == omDragRow && acceptDrop_)
        drawRowDragMark(canvas);
    drawSelectionDragRect(canvas);
    if (dropShown_ && dropLine_)
        drawDropRectangle(canvas);
    drawBoundLines(canvas);
    drawMarkerLines(canvas);
    drawCursorLine(canvas);
}

void TKZMLineContainer3::drawFullLine(TCanvas* canvas, int x, TColor c, int dash)
{
    // DrawDotVertLineRect draws in the canvas background colour, so the colour is set first, and
    // the line spans the full height.
    canvas->SetBkColor(ColorToRGB(c));
    DrawDotVertLineRect(canvas, x, 0, Height(), dash);
}

void TKZMLineContainer3::drawBoundLines(TCanvas* canvas)
{
    // The dash is 0 without a query. Bound values go straight to pixels, not through ipPosToPixel,
    // then are shifted past the head.
    const int dash = hasQuery() ? timeline::Pixels(query(ipScale, -1)) : 0;
    const TColor c = color(icpFullLine, 0, clGreen);
    for (int i = 0; i < bounds_.Count(); ++i) {
        const long long x = static_cast<long long>(timeline::Pixels(bounds_.GetMarker(i)->Value())) + HeadWidth();
        // Only lines from the head edge to the right edge, both inclusive, are drawn.
        if (x >= HeadWidth() && x <= Width())
            drawFullLine(canvas, static_cast<int>(x), c, dash);
    }
}

void TKZMLineContainer3::drawMarkerLines(TCanvas* canvas)
{
    if (!hasQuery() || query(ipScale, -5) == 0)
        return;
    const int limit = timeline::Pixels(query(ipMarkerLimit, 0));
    // The loop counter is offset by 10, so m runs from 0 to limit-11: a limit of 13 checks markers
    // 0, 1 and 2.
    for (int i = 10; i < limit; ++i) {
        const int m = i - 10;
        // Markers whose full-draw query is 0 are skipped, as are those with a negative position.
        if (query(ipMarkerFullDraw, m) == 0)
            continue;
        // Marker 0 has no pixel code of its own: its value, then the value's pixel.
        const double pos = query(ipMarkerPos, m);
        if (pos < 0)
            continue;
        const long long x = timeline::Pixels(query(ipPosToPixel, pos));
        // x is measured from the head, so adding HeadWidth keeps the whole line inside the
        // control.
        if (x >= 0 && x + HeadWidth() <= Width())
            drawFullLine(canvas, static_cast<int>(x + HeadWidth()), color(icpMarker, m, clBlue), 0);
    }
}

void TKZMLineContainer3::drawCursorLine(TCanvas* canvas)
{
    if (!hasQuery() || query(ipCommand, 8) == 0)
        return;
    const long long x = timeline::Pixels(query(ipScale, 6));
    // As with markers, the pixel is relative to the head, and the line must fit inside the control
    // after the shift.
    if (x >= 0 && x + HeadWidth() <= Width())
        drawFullLine(canvas, static_cast<int>(x + HeadWidth()), color(icpCursor, 0, clGreen),
                     timeline::Pixels(query(ipScale, -1)));
}

void TKZMLineContainer3::drawRowDragMark(TCanvas* canvas)
{
    if (Items().empty())
        return;
    // dropIndex_ is clamped to 0..count, where count means after the last row. With 3 rows and
    // dropIndex_ 7 the index is 3, row 2 is used, and the mark sits on its bottom; otherwise it
    // sits on the target row's top.
    const int index = std::clamp(dropIndex_, 0, GetItemCount());
    const TKZMBaseLine3* row = GetItem(std::min(index, GetItemCount() - 1));
    const int y = index >= GetItemCount() ? row->DrawRect().bottom : row->DrawRect().top;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ColorToRGB(color(icpMoveRect, 0, clBtnFace)));
    // A two-pixel band across the edge, reaching at least to the control's right side.
    canvas->FillRect(
        TRect(row->DrawRect().left, y - kMarkHalf, std::max(row->DrawRect().right, Width()), y + kMarkHalf));
}

TRect TKZMLineContainer3::selectionDragRect(TKZMLine3* line) const
{
    const double start = param_->DragStart, end = param_->DragEnd;
    // Drag positions go through ipPosToPixel and are shifted past the head. The left edge is kept
    // at or right of the head, and the right is clamped between the head and 1<<29 before
    // narrowing to int.
    const long long left = static_cast<long long>(timeline::Pixels(query(ipPosToPixel, start))) + HeadWidth();
    const long long right = static_cast<long long>(timeline::Pixels(query(ipPosToPixel, end))) + HeadWidth();
    const TRect& r = line->DrawRect();
    // Top and bottom are inset by the line's selection offsets, so the frame covers the selection
    // band only.
    return TRect(static_cast<int>(std::max<long long>(left, HeadWidth())), r.top + line->TopSelectionOffset(),
                 static_cast<int>(std::clamp<long long>(right, HeadWidth(), 1 << 29)),
                 r.bottom - line->BottomSelectionOffset());
}

void TKZMLineContainer3::drawSelectionDragRect(TCanvas* canvas)
{
    TKZMLine3* line = nullptr;
    // During a selection drag the target is the drop row. Otherwise it is the pressed line while
    // an edge of its pressed selection is dragged, and with neither nothing is drawn.
    if (operationMode_ == omDragSelection && acceptDrop_ && draggedSelection_ && !Items().empty())
        line = lineAt(std::clamp(dropIndex_, 0, GetItemCount() - 1));
    auto* pressed = dynamic_cast<TKZMLine3*>(pressedRow_);
    const bool edgeDrag = operationMode_ == omLineGesture && pressed && param_->DrawMoveRectIfSelectChange &&
                          (pressed->MouseState == kLineStartEdge || pressed->MouseState == kLineEndEdge) &&
                          pressed->GetSelection(pressed->PressedIndex);
    if (!line && edgeDrag)
        line = pressed;
    if (!line)
        return;
    const TColor c = ColorToRGB(color(icpMoveRect, 0, clBtnFace));
    bool defaultDraw = true;
    // Mode 2 draws an insertion mark in place of a frame. insertIndex_ -1 marks the left edge of
    // selection 0, and insertIndex_ 3 marks the right edge of selection 2.
    if (moveSelectionMode_ == 2 && !edgeDrag) {
        const bool before = insertIndex_ < 1;
        TKZMSelection3* neighbour = line->GetSelection(before ? -insertIndex_ - 1 : insertIndex_ - 1);
        // With no neighbour selection there is no mark.
        if (!neighbour)
            return;
        const int x = HeadWidth() + (before ? neighbour->DrawRect().left : neighbour->DrawRect().right);
        const TRect& r = line->DrawRect();
        TRect mark(x - kInsertMarkWidth / 2, r.top + line->TopSelectionOffset(), x + kInsertMarkWidth / 2,
                   r.bottom - line->BottomSelectionOffset());
        // The handler may clear defaultDraw to paint the mark itself.
        if (OnDragRectDraw)
            OnDragRectDraw(sender(), canvas, mark, defaultDraw);
        if (!defaultDraw)
            return;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(c);
        canvas->FillRect(mark);
        // The arrow starts right of the mark, centred on the row's middle, each column narrower by
        // two pixels.
        const int middle = (r.top + r.bottom) / 2;
        for (int i = 0; i < kArrowColumns; ++i)
            canvas->FillRect(
                TRect(mark.right + i, middle - (kArrowColumns - i), mark.right + i + 1, middle + (kArrowColumns - i)));
        return;
    }
    const TRect rect = selectionDragRect(line);
    // With query(ipCommand, 10) set during a selection drag, the rect's span, taken relative to
    // the head and with its right edge less one pixel, is passed to setBounds.
    if (hasQuery() && query(ipCommand, 10) != 0 && operationMode_ == omDragSelection)
        setBounds({double(rect.left - HeadWidth()), double(rect.right - HeadWidth() - 1)});
    if (OnDragRectDraw)
        OnDragRectDraw(sender(), canvas, rect, defaultDraw);
    if (defaultDraw)
        DrawFrameRect(canvas, c, true, rect);
}

void TKZMLineContainer3::drawDropRectangle(TCanvas* canvas)
{
    const TRect& r = dropLine_->DrawRect();
    // Built like selectionDragRect, but from the drop positions and dropLine_.
    const long long left = static_cast<long long>(timeline::Pixels(query(ipPosToPixel, dropStart_))) + HeadWidth();
    const long long right = static_cast<long long>(timeline::Pixels(query(ipPosToPixel, dropEnd_))) + HeadWidth();
    const TRect rect(static_cast<int>(std::max<long long>(left, HeadWidth())), r.top + dropLine_->TopSelectionOffset(),
                     static_cast<int>(std::clamp<long long>(right, HeadWidth(), 1 << 29)),
                     r.bottom - dropLine_->BottomSelectionOffset());
    bool defaultDraw = true;
    // The handler may clear defaultDraw to replace the default frame.
    if (OnDropRectDraw)
        OnDropRectDraw(sender(), canvas, rect, defaultDraw);
    if (defaultDraw)
        DrawFrameRect(canvas, ColorToRGB(color(icpMoveRect, 0, clBtnFace)), true, rect);
}

// ---- the paint message

void TKZMLineContainer3::showBuffer(TCanvas* target)
{
    // Shows the frozen rows without overlays, with only the moving cursor on top.
    if (rowBuffer_)
        target->Draw(0, 0, rowBuffer_.get());
    paintMoveCursor(target);
}

void TKZMLineContainer3::Paint()
{
    if (destroying_)
        return;
    TCanvas* canvas = Canvas();
    // While frozen with a buffer and no fresh composition, only the rows and the cursor are shown;
    // this is how the cursor moves over frozen rows.
    if (!composed_ && updateCount_ > 0 && rowBuffer_ && !ForceRedraw) {
        showBuffer(canvas);
        return;
    }
    // A picture composed before a row changed (a clip added or moved since) is stale.
    if (!composed_ || !compositeBuffer_ || rowBufferStale()) {
        // The same equal-scale check as RedrawContainer: with the scale queries agreeing, nothing
        // is painted.
        if (hasQuery() && query(ipScale, 1) == query(ipScale, 0))
            return;
        renderRows();
        drawOverlays(compositeBuffer_.get());
    }
    // Clearing the flag makes the next Paint rebuild, unless RedrawContainer composes again first.
    composed_ = false;
    canvas->Draw(0, 0, compositeBuffer_.get());
    // The cursor is never drawn into the composite, so it goes onto the control canvas on every
    // paint.
    paintMoveCursor(canvas);
}

void TKZMLineContainer3::CreateControlDefaultImage(TBitmap* bitmap)
{
    // Copies the last composite as it stands; nothing is drawn before one has been built.
    if (compositeBuffer_ && bitmap)
        bitmap->Canvas()->Draw(0, 0, compositeBuffer_.get());
}

// The skin image is the same as the default image.
void TKZMLineContainer3::CreateControlSkinImage(TBitmap* bitmap) { CreateControlDefaultImage(bitmap); }
