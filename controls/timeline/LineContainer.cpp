// The line container's construction, links, queries, index conversions and the
// bookkeeping that keeps no pointer to a row or selection that is gone.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineContainerLink.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/private/TimelineEdits.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

namespace {

// Registers the timeline's cursors with the screen once per process. The function-local static is
// initialised on the first call only, so every later container reuses the same cursor slots
// without loading them again.
void loadCursors()
{
    // The lambda runs as the static's initialiser, which the language performs once and
    // thread-safely; the bool it returns carries nothing and is discarded below.
    static const bool loaded = [] {
        const std::pair<TCursor, const char*> table[] = {
            {crTLHand, "IDC_HAND"},     {crTLMoveV, "IDC_MOVEV"},   {crTLMoveR, "IDC_MOVER"},
            {crTLMoveL, "IDC_MOVEL"},   {crTLMoveH, "IDC_MOVEH"},   {crTLCloseHand, "IDC_CLOSEHAND"},
            {crTLMoveLB, "IDC_MOVELB"}, {crTLMoveRB, "IDC_MOVERB"}, {crTLMove, "IDC_MOVE"},
            {30, "IDC_MOVE2"},
        };
        // Each pair puts a cursor loaded from the module's resources into the screen's table at
        // that index, replacing whatever cursor the slot held before.
        for (const auto& [index, name] : table)
            Screen->SetCursors(index, LoadCursor(HInstance, name));
        return true;
    }();
    (void)loaded;
}

} // namespace

// ---- the link rows and selections use

TWinControl* ContainerWindow(const TKZMLineContainer3* container) { return const_cast<TKZMLineContainer3*>(container); }

// Rows and selections without a container get no skin data rather than dereferencing null.
TspSkinData* ContainerSkinData(const TKZMLineContainer3* container)
{
    return container ? container->SkinData() : nullptr;
}

// Does nothing when the row has no container.
void ContainerMakeVisible(TKZMLineContainer3* container, TKZMBaseLine3* row)
{
    if (container)
        container->MakeVisible(row);
}

// ---- construction

TKZMLineContainer3::TKZMLineContainer3(TComponent* owner)
    : TspSkinCustomControl(owner), param_(std::make_unique<TKZMTimeLineParam3>()),
      rows_(std::make_unique<TimelineRows>()), geometry_(std::make_unique<TimelineGeometry>(*rows_, *param_)),
      edits_(std::make_unique<TimelineEdits>(*rows_, *geometry_, *param_))
{
    // Owner starts as the container itself; Timeline() reads Owner equal to this as "no timeline
    // linked".
    param_->Container = this;
    param_->Owner = this;
    // Rows reach the shared row list through this pointer into rows_, which lives alongside param_
    // inside the container.
    param_->Items = &rows_->items();
    param_->OnItemVisible = [this](TKZMDrawItem3* item) { SetVisibleItem(item); };
    // The callback's argument order (moveKind before alignIndex) differs from CheckAlign's, so the
    // lambda reorders them.
    param_->OnCheckAlign = [this](double& first, double& second, int alignIndex, int moveKind, bool flag,
                                  TKZMSelection3* selection) {
        return CheckAlign(first, second, alignIndex, moveKind, flag, selection);
    };
    param_->OnItemSelected = [this](TObject* sender, TKZMDrawItem3* item) { SelectItemInContainer(sender, item); };
    // The move cursor position starts at the head width, the boundary between the heads and the
    // bodies.
    moveCursorPos_ = param_->HeadWidth;
    // The container owns the timer as a component, and it stays disabled until something starts
    // it.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    loadCursors();
    // Saves the screen cursor in effect at construction, after loadCursors has filled the
    // timeline's slots.
    savedCursor_ = Screen->Cursor();
    SetTabStop(true);
    // Sets only the control's own hint flag through the base class; showHint_, which
    // giveProperties hands to rows, is left untouched.
    TspSkinCustomControl::SetShowHint(true);
    SetControlStyle(TControlStyle() << csCaptureMouse << csClickEvents << csDoubleClicks);
}

// Teardown order matters. destroying_ comes first to silence rowsChanged, and the application
// callbacks are dropped so removing rows reports nothing. The timer is stopped and unhooked before
// Clear frees the rows. Free notifications are removed last, so a timeline or scroll bar freed
// later cannot notify a destroyed container.
TKZMLineContainer3::~TKZMLineContainer3()
{
    // Nothing reaches the timeline or paints from here on.
    destroying_ = true;
    Destroying();
    OnRowsChanged = nullptr;
    OnHeadChange = nullptr;
    param_->OnGetParametr = nullptr;
    param_->OnGetColor = nullptr;
    stopTimer();
    timer_->OnTimer = nullptr;
    rowBuffer_.reset();
    compositeBuffer_.reset();
    Clear();
    bounds_.SetOnChange(nullptr);
    // If the timeline was freed first, Notification has already reset Owner to this, so Timeline()
    // returns null here and the freed object is not touched.
    if (TControl* timeline = Timeline())
        timeline->RemoveFreeNotification(this);
    if (vScrollBar_)
        vScrollBar_->RemoveFreeNotification(this);
}

// ---- links

void TKZMLineContainer3::SetTimeline(TControl* timeline)
{
    // Drops the free notification on the previously linked timeline, so only the current one can
    // notify.
    if (TControl* old = Timeline())
        old->RemoveFreeNotification(this);
    // A null argument unlinks: Owner falls back to the container, Timeline() then returns nullptr
    // and sender() returns the container.
    param_->Owner = timeline ? timeline : this;
    if (timeline)
        timeline->FreeNotification(this);
}

TControl* TKZMLineContainer3::Timeline() const { return param_->Owner == this ? nullptr : param_->Owner; }

void TKZMLineContainer3::SetVScrollBar(TspSkinScrollBar* bar)
{
    // The guard avoids removing and re-adding the same free notification when nothing changes.
    if (bar == vScrollBar_)
        return;
    if (vScrollBar_)
        vScrollBar_->RemoveFreeNotification(this);
    vScrollBar_ = bar;
    if (bar)
        bar->FreeNotification(this);
}

void TKZMLineContainer3::Notification(TComponent* component, TOperation operation)
{
    // The base class handles the notification first; then a freed timeline or scroll bar is
    // unlinked so no pointer to it remains. The component != this test keeps the container from
    // reacting to its own removal.
    TspSkinCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == param_->Owner && component != this)
        param_->Owner = this;
    if (component == vScrollBar_)
        vScrollBar_ = nullptr;
}

// Events carry the linked timeline as sender, or otherwise what Owner holds, which is the
// container itself when no timeline is linked.
TObject* TKZMLineContainer3::sender() { return param_->Owner ? static_cast<TObject*>(param_->Owner) : this; }

// A supplied MapToTimeline takes precedence; otherwise the container's own position is added.
// Example: with the container at Left 10, Top 20, the point (5,5) maps to (15,25).
TPoint TKZMLineContainer3::toTimeline(int x, int y) const
{
    if (MapToTimeline)
        return MapToTimeline(TPoint(x, y));
    return TPoint(x + Left(), y + Top());
}

void TKZMLineContainer3::rowsChanged()
{
    // Skipped during destruction, so the application is not told about rows vanishing from a
    // container being freed.
    if (OnRowsChanged && !destroying_)
        OnRowsChanged();
}

// ---- queries

const std::vector<TKZMBaseLine3*>& TKZMLineContainer3::Items() const { return rows_->items(); }

int TKZMLineContainer3::GetItemCount() const { return rows_->count(); }

int TKZMLineContainer3::GetGroupCount() const { return rows_->groupCount(); }

int TKZMLineContainer3::FixedCount() const { return rows_->fixedCount(); }

int TKZMLineContainer3::ScrollPos() const { return geometry_->scrollPos(); }

void TKZMLineContainer3::SetScrollPos(int position) { geometry_->setScrollPos(position); }

TKZMBaseLine3* TKZMLineContainer3::GetItem(int globalIndex) const { return rows_->at(globalIndex); }

TKZMLine3* TKZMLineContainer3::lineAt(int globalIndex) const { return rows_->lineAt(globalIndex); }

int TKZMLineContainer3::GetLineCount() const { return rows_->lineCount(); }

// A line index counts only lines; it is converted to a global row index first, and lineAt then
// fetches that row.
TKZMLine3* TKZMLineContainer3::GetLine(int index) const { return lineAt(LineIndexToGlobal(index)); }

TKZMLineGroup3* TKZMLineContainer3::GetGroup(int index) const
{
    // dynamic_cast gives null when the global index does not hold a group.
    return dynamic_cast<TKZMLineGroup3*>(GetItem(GroupIndexToGlobal(index)));
}

// Null when the active row is a group or when no row is active.
TKZMLine3* TKZMLineContainer3::GetActivedLine() const { return dynamic_cast<TKZMLine3*>(activeRow_); }

TKZMLineGroup3* TKZMLineContainer3::GetActivedGroup() const
{
    if (auto* group = dynamic_cast<TKZMLineGroup3*>(activeRow_))
        return group;
    // Falls back to the group of the active line; an ungrouped line yields its Group pointer,
    // which may be null.
    const TKZMLine3* line = GetActivedLine();
    return line ? line->Group : nullptr;
}

bool TKZMLineContainer3::ItemIsVisible(const TKZMBaseLine3* row) const { return rows_->isVisible(row); }

TKZMBaseLine3* TKZMLineContainer3::GetNextVisibleItem(int globalIndex) const { return rows_->nextVisible(globalIndex); }

TKZMBaseLine3* TKZMLineContainer3::GetNextVisibleItem(const TKZMBaseLine3* row) const
{
    // A row missing from the list (negative index) yields null instead of searching from an
    // invalid position.
    const int g = rows_->indexOf(row);
    return g < 0 ? nullptr : GetNextVisibleItem(g);
}

TKZMBaseLine3* TKZMLineContainer3::GetPreviosVisibleItem(int globalIndex) const
{
    return rows_->previousVisible(globalIndex);
}

TKZMBaseLine3* TKZMLineContainer3::GetPreviosVisibleItem(const TKZMBaseLine3* row) const
{
    const int g = rows_->indexOf(row);
    return g < 0 ? nullptr : GetPreviosVisibleItem(g);
}

int TKZMLineContainer3::GetFixedLines() const { return rows_->fixedLines(); }

// ---- index conversions

int TKZMLineContainer3::LineIndexToGlobal(int lineIndex) const { return rows_->lineIndexToGlobal(lineIndex); }

int TKZMLineContainer3::GroupIndexToGlobal(int groupIndex) const { return rows_->groupIndexToGlobal(groupIndex); }

int TKZMLineContainer3::DrawIndexToGlobal(int drawIndex) const { return rows_->drawIndexToGlobal(drawIndex); }

int TKZMLineContainer3::IndexInGroupToGlobal(const TKZMLineGroup3* group, int index) const
{
    return rows_->indexInGroupToGlobal(group, index);
}

// ---- pointers that must not outlive their items

void TKZMLineContainer3::cancelHintFor(const TKZMDrawItem3* item)
{
    // Acts only when the hint belongs to this item; a null or different item leaves the hint
    // alone.
    if (!item || hintItem_ != item)
        return;
    hintItem_ = nullptr;
    // The timer is stopped only while a hint is still waiting to appear.
    if (hintPending_)
        stopTimer();
    // Cancels any hint on screen and clears the control's hint text, so no hint for a freed item
    // can show.
    Application->CancelHint();
    SetHint("");
}

// Clears every container pointer to a selection that is about to be destroyed.
void TKZMLineContainer3::forgetSelection(TKZMSelection3* selection)
{
    if (!selection)
        return;
    if (selection == selectedSelection_) {
        selectedSelection_ = nullptr;
        // Losing the selected selection mid-gesture falls back to a line gesture, while losing the
        // dragged one refuses the rest of the gesture. If one selection is both, the second check
        // runs after the first, and the mode ends as omRefused.
        if (operationMode_ == omSelectionPressed || operationMode_ == omDragSelection)
            operationMode_ = omLineGesture;
    }
    if (selection == draggedSelection_) {
        draggedSelection_ = nullptr;
        if (operationMode_ == omSelectionPressed || operationMode_ == omDragSelection)
            operationMode_ = omRefused;
    }
    cancelHintFor(selection);
}

void TKZMLineContainer3::forgetRow(TKZMBaseLine3* row)
{
    if (!row)
        return;
    // A line's selections die with it, so each is forgotten before the line's own pointers are
    // cleared.
    if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        for (int i = 0; i < line->GetSelectionCount(); ++i)
            forgetSelection(line->GetSelection(i));
        if (line == dropLine_) {
            // The drop indicator that was shown for this line is dropped as well.
            dropLine_ = nullptr;
            dropShown_ = false;
        }
    }
    if (row == dropTargetGroup_)
        dropTargetGroup_ = nullptr;
    if (row == activeRow_)
        activeRow_ = nullptr;
    if (row == pressedRow_) {
        pressedRow_ = nullptr;
        // The gesture loses its row: nothing more happens until the release.
        if (operationMode_ != omNone)
            operationMode_ = omRefused;
    }
    cancelHintFor(row);
}

// ---- rows' properties and events

void TKZMLineContainer3::giveProperties(TKZMBaseLine3* row)
{
    // Copies the container's current settings to a row so it matches the rows already present.
    // Lines also get transparency, superposition, the reindex flag, head width and paragraph.
    row->SetParam(param_.get());
    row->SetTLTextAlign(textAlign_);
    row->SetFont(Font());
    row->SetEnabled(Enabled());
    row->SetShowHint(showHint_);
    row->GetSkinData();
    if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        line->SetTransparent(transparency_);
        line->SetSuperposition(superposition_);
        line->ReindexSelection = reindexSelection_;
        line->ChangeHeadWidth(param_->HeadWidth);
        line->SetParagraph(param_->Paragraph);
        // Runs after SetParagraph, so the height is derived from the paragraph just given.
        line->SetHeightParagraph();
    }
}

void TKZMLineContainer3::hookLine(TKZMLine3* line)
{
    // Routes every line callback back to the container. Each assignment replaces the former
    // handler, so SetEventsToRows can hook a line again without stacking handlers.
    line->OnRedraw = [this](TKZMDrawItem3* item) { DrawLine(item); };
    line->OnHeightRequest = [this](TObject* s, TKZMBaseLine3* row, int height) { ChangeLineHeigh(s, row, height); };
    line->OnHeadWidthRequest = [this](int width) { SetLineHeadWidth(width); };
    line->OnSelectionChange = [this](TObject* s, TKZMTLSelChanging type, TKZMLine3* l, TKZMSelection3* selection,
                                     double start, double end, double fadeIn, double fadeOut) {
        SelectionChange(s, type, l, selection, start, end, fadeIn, fadeOut);
    };
    line->OnSelectionChanging = [this](TObject* s, TKZMTLSelChanging type, TKZMLine3* l, TKZMSelection3* selection,
                                       double& start, double& end, double& fadeIn, double& fadeOut) {
        SelectionChangeing(s, type, l, selection, start, end, fadeIn, fadeOut);
    };
    line->OnSelectionDelete = [this](TKZMSelection3* selection) { DeleteSelectionInLine(selection); };
    // The container's events as they are when a point changes, not when the line was added.
    const auto forward = [this](TKZMEnvelopePointChangeEvent TKZMLineContainer3::*event) {
        return [this, event](TObject* s, TKZMLine3* l, TKZMSelection3* selection, TKZMEnvelope3* envelope, int index) {
            if (this->*event)
                (this->*event)(s, l, selection, envelope, index);
        };
    };
    line->OnAddEnvelopePoint = forward(&TKZMLineContainer3::OnAddEnvelopePoint);
    line->OnDeleteEnvelopePoint = forward(&TKZMLineContainer3::OnDeleteEnvelopePoint);
    line->OnChangeEnvelopePoint = forward(&TKZMLineContainer3::OnChangeEnvelopePoint);
    // Called after the envelope events are assigned, so the line passes the new handlers on to its
    // selections.
    line->SetEvents();
}

void TKZMLineContainer3::hookGroup(TKZMLineGroup3* group)
{
    group->OnRedraw = [this](TKZMDrawItem3* item) { DrawLine(item); };
    group->OnHeightRequest = [this](TObject* s, TKZMBaseLine3* row, int height) { ChangeLineHeigh(s, row, height); };
    group->OnExpandRequest = [this](int globalIndex, bool expand) { CollapseExpand(globalIndex, expand); };
}

void TKZMLineContainer3::SetEventsToRows()
{
    // Lines and groups get different callbacks; a row of any other type stays unhooked.
    for (TKZMBaseLine3* row : rows_->items()) {
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            hookLine(line);
        else if (auto* group = dynamic_cast<TKZMLineGroup3*>(row))
            hookGroup(group);
    }
}

void TKZMLineContainer3::SetEnableGroup(TKZMLineGroup3* group)
{
    // A group that is not in this container is ignored. Otherwise each of its lines takes the
    // group's enabled state, and null entries are skipped.
    if (!group || rows_->indexOf(group) < 0)
        return;
    for (int i = 0; i < group->LineCount(); ++i) {
        if (TKZMLine3* line = group->GetLine(i))
            line->SetEnabled(group->Enabled());
    }
}

// The container only drops its own references; the selection itself belongs to its line.
void TKZMLineContainer3::DeleteSelectionInLine(TKZMSelection3* selection) { forgetSelection(selection); }

// ---- properties

void TKZMLineContainer3::SetHeadStyle(TKZMTLLineHeadType style) { param_->HeadStyle = style; }

void TKZMLineContainer3::SetSuperPosition(TKZMTLSuperposition superposition)
{
    // An unchanged value returns early, so every line is not redrawn for nothing.
    if (superposition == superposition_)
        return;
    superposition_ = superposition;
    for (TKZMBaseLine3* row : rows_->items()) {
        if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
            line->SetSuperposition(superposition);
            line->RedrawMe();
        }
    }
}

void TKZMLineContainer3::SetTransparent(double transparency)
{
    // NaN and infinity are ignored; other values are made non-negative and capped at 1. Example:
    // -0.3 becomes 0.3 and 2.5 becomes 1.0.
    if (!std::isfinite(transparency))
        return;
    transparency_ = std::min(std::fabs(transparency), 1.0);
    for (TKZMBaseLine3* row : rows_->items()) {
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->SetTransparent(transparency_);
    }
    // With no rows, the container invalidates itself only in insert-in superposition.
    if (superposition_ == spInsertIn && rows_->empty())
        Invalidate();
}

void TKZMLineContainer3::SetShowHint(bool showHint)
{
    // The control's own flag too: the application shows a hint only for a control that has it.
    TspSkinCustomControl::SetShowHint(showHint);
    showHint_ = showHint;
    for (TKZMBaseLine3* row : rows_->items())
        row->SetShowHint(showHint);
}

void TKZMLineContainer3::SetFont(const TFont* font)
{
    // A null font is ignored and the current font is kept.
    if (!font)
        return;
    Font()->Assign(font);
    // Rows get the container's own font object after Assign, not the caller's font.
    for (TKZMBaseLine3* row : rows_->items())
        row->SetFont(Font());
    Invalidate();
}

void TKZMLineContainer3::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Invalidate();
}

void TKZMLineContainer3::SetTLTextAlign(TKZMAlignStyle align)
{
    if (align == textAlign_)
        return;
    textAlign_ = align;
    Invalidate();
}

void TKZMLineContainer3::SetEnabled(bool enabled)
{
    TspSkinCustomControl::SetEnabled(enabled);
    for (TKZMBaseLine3* row : rows_->items())
        row->SetEnabled(enabled);
    // An empty container invalidates itself directly.
    if (rows_->empty())
        Invalidate();
}

void TKZMLineContainer3::SetDrawMoveRectIfSelectChange(bool on) { param_->DrawMoveRectIfSelectChange = on; }

void TKZMLineContainer3::SetUseLBoundWhenMoveSelection(bool on) { param_->UseLBoundWhenMoveSelection = on; }

void TKZMLineContainer3::SetUseRBoundWhenMoveSelection(bool on) { param_->UseRBoundWhenMoveSelection = on; }

void TKZMLineContainer3::SetReindexSelection(bool on)
{
    // Also stored on the container, so lines added later get the same flag through giveProperties.
    reindexSelection_ = on;
    for (TKZMBaseLine3* row : rows_->items()) {
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->ReindexSelection = on;
    }
}

void TKZMLineContainer3::ChangeSkinData()
{
    // After the base class reloads its skin, each row rereads its skin data and each line
    // recomputes its paragraph height before the timeline is invalidated.
    TspSkinCustomControl::ChangeSkinData();
    for (TKZMBaseLine3* row : rows_->items()) {
        row->GetSkinData();
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->SetHeightParagraph();
    }
    InvalidateTL(false);
}
