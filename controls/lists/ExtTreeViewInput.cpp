// The extended tree view's mouse, keyboard, in-place editing, dragging, hints and timer.
#include "controls/lists/ExtTreeView.h"

#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/SystemInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Node = TKZMExtTreeViewNode;

// What the one timer does at a time.
enum TimerMode { tmDragScroll, tmHintShow, tmHintHide };

// A press this many milliseconds after the previous one on the selected node's text edits it.
constexpr DWORD kSlowSecondClick = 700;

// Point test that counts the right and bottom edges as inside; an empty rectangle never contains a
// point, so a row without a check box or expand button never matches.
bool inside(const TRect& r, int x, int y)
{
    return !r.IsEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Sets a flag for the duration of a scope.
class FlagScope {
public:
    // MouseMove holds inMove_ set through this guard, and MouseUp ignores any release handled
    // before MouseMove returns.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

// Moves the vertical scroll position by delta pixels. Nothing happens while the bar is hidden or
// for a delta of 0.
void TKZMExtTreeView::moveVScroll(int delta)
{
    if (vScroll_->Visible() && delta != 0)
        vScroll_->SetPosition(vScroll_->Position() + delta);
}

// ---------------------------------------------------------------- press, release, click

void TKZMExtTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // An open edit is committed before the focus moves (the edit box's focus loss cancels).
    editPending_ = false;
    if (Editing())
        EndEditing();
    if (!Focused() && CanFocus())
        SetFocus();
    // Kept as lastPress_ at the end of a press below the header, so the next press can tell a slow
    // second click from a quick one.
    const DWORD pressTime = GetMessageTime();
    // Header sections, GetItemOffSet and the check and expand rectangles use content x, which is
    // client x plus the horizontal scroll. GetItemAt still takes client x.
    const int xo = x + HorizontalOffset();
    // A press on the header only presses a section. It neither updates lastPress_ nor raises
    // OnMouseDown.
    if (y < HeaderShown()) {
        pressSection(xo);
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(this, button, shift, xo, y);
        return;
    }
    const int rowY = y - HeaderShown();
    if (Node* node = GetItemAt(x, rowY)) {
        if (button == mbLeft) {
            const int textLeft = GetItemOffSet(node, 0);
            // Decided before any selection change, so the click that first selects a node never
            // edits it. The press must be plain, on the first selected node, between its text
            // start and the end of column 0, and more than 700 ms after the previous press. At
            // 1000 ms then 1500 ms gives 500, so no edit; at 1800 ms gives 800, so the edit starts
            // on release.
            editPending_ = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && node->Selected() &&
                           node == GetSelected() && !readOnly_ && xo >= textLeft && xo <= GetSectionWidth(0) &&
                           pressTime - lastPress_ > kSlowSecondClick;
            // Content x and client y, the same terms MouseMove uses for its 3-pixel drag
            // threshold.
            mouseDown_ = {xo, y};
            pressed_ = true;
            // The check and expand rectangles are row-relative, hence ry. The check box wins over
            // the expand button. With AutoExpand, a press anywhere else on the row toggles it and
            // leaves the selection alone.
            const int ry = rowY - GetItemPosition(node);
            if (showCheckBoxes_ && inside(GetCheckRect(node), xo, ry))
                changeCheckState(node);
            else if (inside(GetExpandRect(node), xo, ry) || AutoExpand)
                toggleNode(node);
            else
                selectionGesture(node, shift);
        } else if (button == mbRight && !node->Selected()) {
            // A right press on an unselected node makes it the only selection. A right press on a
            // selected node keeps the whole selection. The node is reached again through the watch
            // in case clearing removed it.
            const TKZMNodeWatch watch(node);
            ClearSelection(false);
            if (Node* n = watch.Get())
                n->SetSelected(true);
        }
        Invalidate();
    }
    // Raised for presses on empty rows too, with content x and rows-area y.
    if (OnMouseDown)
        OnMouseDown(this, button, shift, xo, rowY);
    lastPress_ = pressTime;
}

void TKZMExtTreeView::changeCheckState(TKZMExtTreeViewNode* node)
{
    // State 1 becomes 0; any other state, a third one too, becomes 1.
    const TKZMCheckState state = node->Checked() == 1 ? 0 : 1;
    bool allow = true;
    const TKZMNodeWatch watch(node);
    // The handler may veto through allow. The state is stored only if the node still exists
    // afterwards.
    if (OnChangeState)
        OnChangeState(this, node, state, allow);
    if (Node* n = watch.Get(); n && allow)
        n->SetChecked(state);
}

void TKZMExtTreeView::toggleNode(TKZMExtTreeViewNode* node)
{
    const TKZMNodeWatch watch(node);
    // On collapse, the loop gathers the shown rows after the node that are deeper than it, which
    // are its shown descendants. Their selected rows are deselected through watches gathered
    // first, because selection changes can run handlers.
    if (node->Expanded()) {
        // The selection does not stay on rows that disappear.
        std::vector<TKZMNodeWatch> shown;
        for (Node* n = Node::NextShown(node); n && n->GetLevel() > node->GetLevel(); n = Node::NextShown(n))
            if (n->Selected())
                shown.emplace_back(n);
        for (const TKZMNodeWatch& w : shown)
            if (Node* n = w.Get())
                n->SetSelected(false);
    }
    if (Node* n = watch.Get())
        n->SetExpanded(!n->Expanded());
    ChangeScrollSize();
}

void TKZMExtTreeView::selectionGesture(TKZMExtTreeViewNode* node, TShiftState shift)
{
    const TKZMNodeWatch watch(node);
    // Shift-click with an empty selection only selects the node and makes it the anchor.
    if (multiSelect_ && shift.Contains(ssShift)) {
        if (GetSelectionCount() == 0) {
            anchor_ = watch;
            node->SetSelected(true);
            return;
        }
        // Without a live anchor, the first selected node serves.
        Node* anchor = anchor_.Get() ? anchor_.Get() : GetSelected();
        const TKZMNodeWatch anchorWatch(anchor);
        // The range runs down from the anchor when the node lies below it, else up.
        bool below = false;
        // The node lies below the anchor if walking down the shown rows reaches it. For example,
        // with the anchor on row 2, a click on row 5 selects rows 2 to 5, and a click on row 0
        // selects rows 2, 1 and 0.
        for (Node* n = anchor; n; n = Node::NextShown(n))
            if (n == node) {
                below = true;
                break;
            }
        std::vector<TKZMNodeWatch> range;
        for (Node* n = anchor; n; n = below ? Node::NextShown(n) : Node::PrevShown(n)) {
            range.emplace_back(n);
            if (n == node)
                break;
        }
        range.push_back(watch);
        // The range is fully rebuilt. The anchor is then kept, so a further Shift-click measures
        // from the same node.
        ClearSelection(false);
        for (const TKZMNodeWatch& w : range)
            if (Node* n = w.Get())
                n->SetSelected(true);
        anchor_ = anchorWatch;
        return;
    }
    // Ctrl-click toggles one node and moves the anchor to it.
    if (multiSelect_ && shift.Contains(ssCtrl)) {
        node->SetSelected(!node->Selected());
        anchor_ = watch;
        return;
    }
    // A plain click in multi-select keeps only this node selected and makes it the anchor.
    if (multiSelect_) {
        std::vector<Node*> selected;
        GetSelections(&selected);
        std::vector<TKZMNodeWatch> others;
        for (Node* n : selected)
            if (n != node)
                others.emplace_back(n);
        for (const TKZMNodeWatch& w : others)
            if (Node* n = w.Get())
                n->SetSelected(false);
        if (Node* n = watch.Get())
            n->SetSelected(true);
        anchor_ = watch;
        return;
    }
    // Going from no selection to one can add the embedded control's height to the content. Moving
    // a selection between rows keeps the total, so the range is recomputed only in the first case.
    const bool nothingBefore = GetSelectionCount() == 0;
    node->SetSelected(true);
    if (nothingBefore)
        ChangeScrollSize();
    if (Node* n = watch.Get())
        scrollRowIntoView(n);
}

// A row above the rows area scrolls up by its (negative) top. A row whose bottom passes the client
// height scrolls down by the overflow. With itemHeight 16, client height 200 and top 190, the
// bottom is 206 and the view scrolls by 6.
void TKZMExtTreeView::scrollRowIntoView(TKZMExtTreeViewNode* node)
{
    const int top = GetItemPosition(node);
    if (top < 0) {
        moveVScroll(top);
        return;
    }
    // A selected row shows the embedded control, whose height plus 1 is used instead of the item
    // height.
    const int bottom = top + (control_ ? control_->Height() + 1 : itemHeight_);
    if (bottom > GetClientHeight())
        moveVScroll(bottom - GetClientHeight());
}

void TKZMExtTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (inMove_)
        return;
    const int xo = x + HorizontalOffset();
    // Content x and client y, read later by doubleClick.
    mouseUp_ = {xo, y};
    pressed_ = false;
    if (y < HeaderShown() && OnHeaderMouseUp)
        OnHeaderMouseUp(this, button, shift, xo, y);
    // The slow second click that MouseDown marked starts the edit only on release.
    if (editPending_ && GetSelected()) {
        editPending_ = false;
        StartEditing(GetSelected());
    }
    bool repaint = false;
    // Ends a section resize: the scroll range is computed once and tsTrackEnd is reported with the
    // final width.
    if (resizedColumn_ >= 0) {
        const int column = resizedColumn_;
        ChangeScrollSize();
        if (OnSectionTrack)
            OnSectionTrack(this, column, GetSectionWidth(column), tsTrackEnd);
        resizedColumn_ = -1;
        repaint = true;
    }
    if (pressedColumn_ >= 0) {
        pressedColumn_ = -1;
        repaint = true;
    }
    if (repaint)
        Invalidate();
    // Only releases below the header reach OnMouseUp, with rows-area y.
    if (y >= HeaderShown() && OnMouseUp)
        OnMouseUp(this, button, shift, xo, y - HeaderShown());
}

// A press that started resizing a section clicks no section.
void TKZMExtTreeView::Click() { click(false); }

// ---------------------------------------------------------------- move

void TKZMExtTreeView::MouseMove(TShiftState shift, int x, int y)
{
    const FlagScope moving(inMove_);
    const int oldHotColumn = hotColumn_;
    // The hot column is recomputed on each move, except during a resize, where it stays on the
    // resized section.
    inResizeZone_ = false;
    if (resizedColumn_ < 0)
        hotColumn_ = -1;
    const int xo = x + HorizontalOffset();
    const int rowY = y - HeaderShown();
    if (resizedColumn_ >= 0) {
        // New width = start width + pointer travel, never below MinSectionWidth. Start x 100 and
        // width 80 give 110 at x 130; at x 20 the result of 0 becomes 10.
        const int width = std::max(xo - resizeStartX_ + resizeStartWidth_, minSectionWidth_);
        if (width != GetSectionWidth(resizedColumn_)) {
            SetSectionWidth(resizedColumn_, width);
            // While the horizontal bar is scrolled and the remaining sections fit the width, the
            // range is left alone during the drag. MouseUp recomputes it at the end.
            const bool scrolledPastEnd =
                hScroll_->Visible() && hScroll_->Position() > 0 && GetSectionsWidth() - hScroll_->Position() <= Width();
            if (!scrolledPastEnd)
                ChangeScrollSize();
            if (OnSectionTrack)
                OnSectionTrack(this, resizedColumn_, width, tsTrackMove);
            Invalidate();
        }
        inResizeZone_ = true;
        hideHint();
    } else if (y < HeaderShown()) {
        // Past the last section, the hot column is the section count, which stands for the empty
        // header area. There a resize can start only from its left edge.
        const int hit = sectionAt(xo), column = hit < 0 ? GetSectionsCount() : hit;
        const int left = sectionLeft(column), right = left + GetSectionWidth(column);
        hotColumn_ = column;
        // The left edge of column 0 near the control's left border is no resize zone.
        const bool nearLeft = std::abs(xo - left) <= kBorderZone && !(column == 0 && xo < kBorderZone);
        const bool nearRight = column < GetSectionsCount() && std::abs(right - xo) <= kBorderZone;
        inResizeZone_ = nearLeft || nearRight;
        hotNode_ = -1;
        Invalidate();
        hideHint();
        if (OnHeaderMouseMove)
            OnHeaderMouseMove(this, shift, xo, y);
    } else if (Node* node = GetItemAt(x, rowY)) {
        // Hints are checked per row. The hot row is tracked by absolute index and repainted only
        // when it changes.
        findHint(node, xo, GetItemPosition(node));
        if (node->GetAbsoluteIndex() != hotNode_) {
            hotNode_ = node->GetAbsoluteIndex();
            Invalidate();
        }
    } else {
        hideHint();
        hotNode_ = -1;
        Invalidate();
    }
    updateSplitCursor();
    if (hotColumn_ != oldHotColumn)
        Invalidate();
    // An automatic drag starts once the held press has moved more than 3 pixels on either axis.
    // The row under the pointer becomes the first drop target, and OnMouseMove is skipped for this
    // move.
    if (pressed_ && treeDragMode_ == dmAutomatic &&
        (std::abs(xo - mouseDown_.x) > 3 || std::abs(y - mouseDown_.y) > 3)) {
        if (Node* target = GetItemAt(x, rowY))
            dropTarget_ = target->GetAbsoluteIndex();
        BeginAutoDrag();
        return;
    }
    if (y >= HeaderShown() && OnMouseMove)
        OnMouseMove(this, shift, xo, rowY);
}

// The cursor in use is saved once on entering a resize zone and restored on leaving it.
// WM_SETCURSOR applies each change at once, without waiting for another move.
void TKZMExtTreeView::updateSplitCursor()
{
    if (inResizeZone_ && !splitCursorSet_) {
        savedCursor_ = Cursor();
        splitCursorSet_ = true;
        SetCursor(crHSplit);
        Perform(WM_SETCURSOR, 0, HTCLIENT);
    } else if (!inResizeZone_ && splitCursorSet_) {
        splitCursorSet_ = false;
        if (Cursor() != savedCursor_) {
            SetCursor(savedCursor_);
            Perform(WM_SETCURSOR, 0, HTCLIENT);
        }
    }
}

// ---------------------------------------------------------------- hints

void TKZMExtTreeView::findHint(TKZMExtTreeViewNode* node, int xo, int rowTop)
{
    std::string text;
    TPoint at;
    const int column = GetColumn(xo);
    const int hintY = rowTop + 1 + HeaderShown();
    const int column0 = GetSectionWidth(0);
    // Column 0 needs a hint when its text runs past the column's right edge minus 2. With column 0
    // at 100, text at 40 and 70 wide, 110 > 98, so the whole text is hinted 5 pixels left of the
    // text and 1 below the row top (header included).
    if (column == 0) {
        const int textLeft = GetItemOffSet(node, 0);
        if (xo >= textLeft && xo <= column0 && textLeft + textWidthOf(node, node->Text()) > column0 - 2) {
            text = node->Text();
            at = {textLeft - 5, hintY};
        }
    } else if (column >= 1 && node->SubItems()->Count() >= column) {
        const TKZMExtTreeSubItem* item = node->SubItems()->GetSubItem(column - 1);
        int left = 0;
        for (int i = 0; i < column; ++i)
            left += GetSectionWidth(i);
        const int width = GetSectionWidth(column);
        const int image = node->Selected() ? item->SelectedIndex() : item->ImageIndex();
        const int textX = left + kMargin + 1 + (images_ && image >= 0 ? images_->Width() + kMargin : 0);
        if (xo >= textX && xo <= left + width && textX + textWidthOf(node, item->Text()) > left + width - 2) {
            text = item->Text();
            at = {textX - 5, hintY};
        }
    }
    // A new cell re-arms the hint. Moves within the same cell keep a pending or shown hint instead
    // of restarting its timer.
    if (column != hintColumn_ || node->GetAbsoluteIndex() != hintNode_)
        hintArmed_ = true;
    if (hintArmed_) {
        hideHint();
        if (!text.empty()) {
            hintText_ = text;
            // Stored in client x, as showHintWindow converts it from there to the screen.
            hintPoint_ = {at.x - HorizontalOffset(), at.y};
            setTimerMode(tmHintShow);
            hintArmed_ = false;
        }
    }
    hintColumn_ = column;
    hintNode_ = node->GetAbsoluteIndex();
}

void TKZMExtTreeView::hideHint()
{
    // Releasing the handle removes the hint window from the screen.
    if (hintShown_) {
        hintShown_ = false;
        hintWindow_->ReleaseHandle();
    }
    // A running drag scroll keeps its timer; only hint timing stops.
    if (timerMode_ != tmDragScroll)
        timer_->SetEnabled(false);
}

void TKZMExtTreeView::setTimerMode(int mode)
{
    timer_->SetEnabled(false);
    // Hints wait for the application's hint pause and stay for its hide pause, each at least 1 ms.
    // Drag scrolling ticks every 100 ms.
    timer_->SetInterval(mode == tmHintShow   ? static_cast<unsigned>(std::max(Application->HintPause, 1))
                        : mode == tmHintHide ? static_cast<unsigned>(std::max(Application->HintHidePause, 1))
                                             : 100u);
    timerMode_ = mode;
    timer_->SetEnabled(true);
}

void TKZMExtTreeView::timerTick()
{
    switch (timerMode_) {
    // While a drag is outside the control, each tick scrolls toward the pointer, faster with
    // distance. At y = -25 the step is -25/10 - 3 = -5 pixels, and 25 pixels below the bottom it
    // is +5.
    case tmDragScroll: {
        TPoint cursor;
        GetCursorPos(&cursor);
        const int y = ScreenToClient(cursor).y;
        if (y < 0)
            moveVScroll(y / 10 - 3);
        else if (y > Height())
            moveVScroll((y - Height()) / 10 + 3);
        return;
    }
    case tmHintHide:
        hideHint();
        timer_->SetEnabled(false);
        return;
    // After showing, the same timer counts down to hiding the hint.
    case tmHintShow:
        showHintWindow();
        hintShown_ = true;
        setTimerMode(tmHintHide);
        return;
    default: return;
    }
}

// ---------------------------------------------------------------- double click and wheel

void TKZMExtTreeView::doubleClick()
{
    // hotColumn_ is set only over the header or during a resize, so this reports header
    // double-clicks.
    if (hotColumn_ >= 0 && OnSectionDblClick)
        OnSectionDblClick(this, hotColumn_);
    // A double-click on a section border fits that column to its visible content.
    if (inResizeZone_ && hotColumn_ >= 0) {
        fitColumn(sectionBorderAt(resizeStartX_));
        // A move at the top-left corner re-evaluates the hot column, resize zone and cursor after
        // the width changed.
        MouseMove({}, 0, 0);
    }
    // A double-click on the node text, at the release point, toggles expansion. The x is turned
    // back into client x for GetItemAt.
    if (mouseUp_.y >= HeaderShown()) {
        const int rowY = mouseUp_.y - HeaderShown();
        if (Node* node = GetItemAt(mouseUp_.x - HorizontalOffset(), rowY)) {
            const int textLeft = GetItemOffSet(node, 0);
            if (mouseUp_.x >= textLeft && mouseUp_.x <= textLeft + textWidthOf(node, node->Text()))
                node->SetExpanded(!node->Expanded());
        }
    }
    if (OnDblClick)
        OnDblClick(this);
}

void TKZMExtTreeView::fitColumn(int column)
{
    // Only the rows currently on screen are measured, and the result is at least MinSectionWidth.
    // For column 0, indentation 40, margin 3 and text 60 give 103.
    int widest = minSectionWidth_;
    int top = 0, index = 0;
    for (Node* n = firstRow(top, index); n && top < GetClientHeight(); n = Node::NextShown(n)) {
        if (column == 0) {
            widest = std::max(widest, GetItemOffSet(n, 0) + kMargin + textWidthOf(n, n->Text()));
        } else if (const TKZMExtTreeSubItem* item = n->SubItems()->GetSubItem(column - 1)) {
            const int image = n->Selected() ? item->SelectedIndex() : item->ImageIndex();
            widest = std::max(widest, textWidthOf(n, item->Text()) + 2 * kMargin +
                                          (images_ && image >= 0 ? images_->Width() + kMargin : 0));
        }
        top += RowHeight(n);
    }
    SetSectionWidth(column, widest);
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::MouseWheelHandler(TMessage& message)
{
    // While the edit box is visible, the wheel does not scroll the rows.
    if (vScroll_->Visible() && !edit_->Visible()) {
        unsigned lines = 3;
        if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
            lines = 3;
        // Each wheel message scrolls the system's wheel lines (3 if unavailable) times the item
        // height, so 3 × 16 = 48 pixels, whatever the size of the delta.
        const int step = static_cast<int>(lines) * itemHeight_;
        moveVScroll(GET_WHEEL_DELTA_WPARAM(message.WParam) > 0 ? -step : step);
    }
    TspSkinCustomControl::MouseWheelHandler(message);
}

// ---------------------------------------------------------------- keyboard

bool TKZMExtTreeView::keyDown(WORD key, TShiftState shift)
{
    // True marks the key as handled; Dispatch then stops the message.
    switch (key) {
    case VK_SPACE: {
        Node* first = GetSelected();
        if (!showCheckBoxes_ || !first)
            return true;
        // Straight to the nodes: the user's veto (OnChangeState) is not asked here.
        const TKZMCheckState state = first->Checked() == 1 ? 0 : 1;
        // Every selected node gets the state derived from the first one, through watches, since a
        // change can run handlers.
        std::vector<Node*> selected;
        GetSelections(&selected);
        std::vector<TKZMNodeWatch> watches;
        for (Node* n : selected)
            watches.emplace_back(n);
        for (const TKZMNodeWatch& w : watches)
            if (Node* n = w.Get())
                n->SetChecked(state);
        return true;
    }
    // Right expands and Left collapses every selected node.
    case VK_LEFT:
    case VK_RIGHT: {
        std::vector<Node*> selected;
        GetSelections(&selected);
        std::vector<TKZMNodeWatch> watches;
        for (Node* n : selected)
            watches.emplace_back(n);
        for (const TKZMNodeWatch& w : watches)
            if (Node* n = w.Get())
                n->SetExpanded(key == VK_RIGHT);
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        // Arrow keys in an empty tree do nothing but still count as handled.
        if (nodes_->GetFirstNode())
            arrowKey(key, shift);
        return true;
    case 'A':
        // Without Ctrl, or in single-select, the key is still reported as handled.
        if (multiSelect_ && shift.Contains(ssCtrl)) {
            std::vector<TKZMNodeWatch> all;
            for (Node* n : nodes_->flat_)
                all.emplace_back(n);
            for (const TKZMNodeWatch& w : all)
                if (Node* n = w.Get())
                    n->SetSelected(true);
            Invalidate();
        }
        return true;
    case VK_F2:
        if (!readOnly_ && GetSelected())
            StartEditing(GetSelected());
        return true;
    default: return false;
    }
}

void TKZMExtTreeView::arrowKey(WORD key, TShiftState shift)
{
    const bool down = key == VK_DOWN;
    // Ctrl+arrow scrolls one item height and leaves the selection.
    if (shift.Contains(ssCtrl)) {
        moveVScroll(down ? itemHeight_ : -itemHeight_);
        return;
    }
    Node* reached = nullptr;
    if (shift.Contains(ssShift) && multiSelect_ && GetSelected()) {
        reached = extendBlock(down);
    } else if (Node* from = anchor_.Get() ? anchor_.Get() : GetSelected()) {
        Node* to = down ? from->GetNextVisible() : from->GetPrevVisible();
        if (!to)
            return;
        const TKZMNodeWatch watch(to);
        std::vector<Node*> selected;
        GetSelections(&selected);
        std::vector<TKZMNodeWatch> others;
        for (Node* n : selected)
            if (n != to)
                others.emplace_back(n);
        for (const TKZMNodeWatch& w : others)
            if (Node* n = w.Get())
                n->SetSelected(false);
        reached = watch.Get();
        if (reached)
            reached->SetSelected(true);
        if (multiSelect_)
            anchor_ = watch;
        reached = watch.Get();
    } else {
        const TKZMNodeWatch watch(nodes_->GetFirstNode());
        nodes_->GetFirstNode()->SetSelected(true);
        reached = watch.Get();
    }
    if (!reached)
        return;
    // A selected row must fit entirely. If the selection did not stick, the view looks 3 rows
    // ahead going down or 1 row back going up. Going down from top 190 with height 16 and client
    // height 200 scrolls by 6; a top of -10 scrolls by -10.
    const int height = RowHeight(reached);
    const int bottom = GetItemPosition(reached) + (reached->Selected() ? height
                                                   : down              ? 3 * itemHeight_
                                                                       : -itemHeight_);
    if (bottom > GetClientHeight())
        moveVScroll(bottom - GetClientHeight());
    else if (bottom - height < 0)
        moveVScroll(bottom - height);
}

TKZMExtTreeViewNode* TKZMExtTreeView::extendBlock(bool down)
{
    // The block is the run of selected rows through the anchor. The key grows it at its free end
    // or shrinks it from that end back toward the anchor.
    Node* anchor = anchor_.Get() ? anchor_.Get() : GetSelected();
    const auto step = [](Node* n, bool forward) { return forward ? Node::NextShown(n) : Node::PrevShown(n); };
    Node* above = Node::PrevShown(anchor);
    Node* below = Node::NextShown(anchor);
    // Down grows the block downward unless the row above the anchor is selected. Up shrinks it
    // from below when the row below is selected. With rows 4 to 6 selected and the anchor on 4, Up
    // deselects 6, while Down selects 7.
    const bool growsDown = down ? !(above && above->Selected()) : (below && below->Selected());
    Node* beyond = anchor;
    while (beyond && beyond->Selected())
        beyond = step(beyond, growsDown);
    // Growing: the first unselected row past the block is selected. Past the last row nothing is
    // added.
    if (down == growsDown) {
        if (beyond)
            beyond->SetSelected(true);
        return beyond;
    }
    // Shrinking: the far end is the last selected row before that gap. If the block reaches the
    // end of the tree, it is the first or last shown node.
    Node* farEnd = beyond ? step(beyond, !growsDown) : nullptr;
    if (!farEnd) {
        farEnd = nodes_->GetFirstNode();
        if (!down)
            while (Node* next = Node::NextShown(farEnd))
                farEnd = next;
    }
    // A block of only the anchor never shrinks.
    if (farEnd == anchor)
        return anchor;
    farEnd->SetSelected(false);
    return farEnd;
}

// ---------------------------------------------------------------- dragging

void TKZMExtTreeView::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // Auto-scrolling runs while the rows do not fit. The timer is restarted only if it is not
    // already in drag mode.
    if (vScroll_->Visible()) {
        if (!timer_->Enabled() || timerMode_ != tmDragScroll)
            setTimerMode(tmDragScroll);
    } else {
        timer_->SetEnabled(false);
    }
    accept = false;
    if (state == dsDragLeave && dropTarget_ >= 0) {
        // The highlight goes with the pointer.
        dropTarget_ = -1;
        Invalidate();
    }
    // Without a handler, or over the header, the drop is refused and the target highlight is not
    // updated.
    if (!OnDragOver || y < HeaderShown())
        return;
    Node* node = GetItemAt(x, y - HeaderShown());
    // Over an empty row, or when leaving, the target is -1, and the handler gets no node.
    const int target = node && state != dsDragLeave ? node->GetAbsoluteIndex() : -1;
    if (target != dropTarget_ && state != dsDragLeave) {
        dropTarget_ = target;
        Invalidate();
    }
    OnDragOver(this, source, x, y, state, node, accept);
}

void TKZMExtTreeView::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop && y >= HeaderShown())
        OnDragDrop(this, source, x, y, GetItemAt(x, y - HeaderShown()));
}

void TKZMExtTreeView::DoEndDrag(TObject* target, int x, int y)
{
    dropTarget_ = -1;
    // The button that started the drag is up: a later move without it starts nothing.
    pressed_ = false;
    // Stops drag scrolling, and any pending hint with it.
    timer_->SetEnabled(false);
    Invalidate();
    if (OnEndDrag && y >= HeaderShown())
        OnEndDrag(this, target, x, y, GetItemAt(x, y - HeaderShown()));
}

// ---------------------------------------------------------------- in-place editing

bool TKZMExtTreeView::Editing() const { return edit_->Visible() && edited_.Get(); }

void TKZMExtTreeView::StartEditing(TKZMExtTreeViewNode* node)
{
    if (!node)
        return;
    const TKZMNodeWatch watch(node);
    bool allow = true;
    std::string text = node->Text();
    // The handler may veto the edit or change the starting text.
    if (OnEditing)
        OnEditing(this, node, allow, text);
    if (!allow || !watch.Get())
        return;
    // The box spans column 0 from the text start minus the margin, in client x and never left of
    // 0, to the end of column 0 or of the display rectangle. Indentation 40, margin 3 and column 0
    // at 150 give left 36 and width 114.
    const int left = std::max(GetItemOffSet(node, 0) - kMargin - 1 - HorizontalOffset(), 0);
    const int width = std::min(GetSectionWidth(0), GetItemsDisplayRect().Width()) - left;
    edit_->SetBounds(left, HeaderShown() + GetItemPosition(node) - 1, width, itemHeight_ + 2);
    edit_->SetText(text);
    edited_ = watch;
    edit_->Show();
    edit_->SetFocus();
}

void TKZMExtTreeView::EndEditing()
{
    Node* node = edited_.Get();
    if (!node) {
        CancelEditing();
        return;
    }
    // OnEdited may change the text before it is stored.
    std::string text = edit_->Text();
    if (OnEdited)
        OnEdited(this, node, text);
    node = edited_.Get();
    // edited_ is cleared first, so Editing() is already false while SetText runs. The text goes to
    // the node only if it still exists.
    edited_ = {};
    if (node)
        node->SetText(text);
    if (edit_->Visible())
        edit_->Hide();
    if (CanFocus())
        SetFocus();
}

void TKZMExtTreeView::CancelEditing()
{
    edited_ = {};
    if (edit_->Visible())
        edit_->Hide();
}

void TKZMExtTreeView::editKeyPress(char32_t& key)
{
    // Enter commits and Esc cancels. The key is zeroed so the edit box does not take it too.
    if (key == U'\r') {
        key = 0;
        if (edit_->Visible())
            EndEditing();
    } else if (key == 27) {
        key = 0;
        CancelEditing();
        if (CanFocus())
            SetFocus();
    }
}

void TKZMExtTreeView::EditWndProc(TMessage& message)
{
    // A cancel-mode notice caused by the tree commits. Focus loss, or a notice from any control
    // except the edit box, cancels. The message then goes on to the edit box's saved procedure.
    if (message.Msg == CM_CANCELMODE && reinterpret_cast<TControl*>(message.LParam) == this) {
        // A press in the tree itself commits (its press handling does, too).
        if (Editing())
            EndEditing();
    } else if (message.Msg == WM_KILLFOCUS ||
               (message.Msg == CM_CANCELMODE && reinterpret_cast<TControl*>(message.LParam) != edit_)) {
        CancelEditing();
    }
    if (editProc_)
        editProc_(message);
}

// ---------------------------------------------------------------- messages

void TKZMExtTreeView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // Size changes go to ResizeComponent and skip the base handling.
    case WM_SIZE:
        if (vScroll_) // not while the constructor sizes the control
            ResizeComponent();
        return;
    case WM_CONTEXTMENU: {
        TPoint p(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        // Context menus are suppressed when opened from the keyboard (position -1, -1) or over the
        // header.
        if (p == TPoint(-1, -1) || ScreenToClient(p).y < HeaderShown()) {
            message.Result = 1;
            return;
        }
        break;
    }
    // Double-clicks are handled only by doubleClick; the base class never sees them.
    case WM_LBUTTONDBLCLK: doubleClick(); return;
    case CM_MOUSELEAVE:
        TspSkinCustomControl::Dispatch(message);
        // Leaving the control clears hot, hint and press state and stops the timer, drag scrolling
        // included.
        hotColumn_ = hotNode_ = hintColumn_ = hintNode_ = -1;
        pressed_ = false;
        hideHint();
        timer_->SetEnabled(false);
        Invalidate();
        return;
    case CN_KEYDOWN: {
        if (OnWMChar)
            OnWMChar(this, message);
        // OnWMChar sees every key-down first. Keys that keyDown handles get Result 1 and go no
        // further.
        if (keyDown(static_cast<WORD>(message.WParam), KeyDataToShiftState())) {
            message.Result = 1;
            return;
        }
        break;
    }
    default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}

void TKZMExtTreeView::showHintWindow()
{
    // The hint may be as wide as the space from its point to 50 pixels short of the screen's right
    // edge.
    TRect r = hintWindow_->CalcHintRect(Screen->Width() - 50 - hintPoint_.x, hintText_, nullptr);
    const TPoint at = ClientToScreen(hintPoint_);
    // Centres the hint on the row: with itemHeight 16 and a 20-pixel hint window, it sits 3 pixels
    // above the stored point.
    OffsetRect(&r, at.x, at.y + (itemHeight_ - hintWindow_->Height()) / 2 - 1);
    hintWindow_->ActivateHint(r, hintText_);
}
