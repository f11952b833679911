#pragma once
// The lines area of a timeline: the control that owns the rows (lines and collapsible
// groups), keeps them in one ordered list, places them one below the other under an
// optional block of fixed rows, scrolls them vertically, and paints them through an
// off-screen row buffer and a composite buffer that carries the overlays (drag marks,
// selection bounds, markers, cursor). It turns the mouse into hovering, selecting,
// resizing rows and the head column, dragging rows and selections, and snapping.
//
// The container creates and owns the parameter block the rows share. A timeline control
// sets the block's two queries and calls SetTimeline, so that every event names the
// timeline as Sender and reports points in the timeline's coordinates; a container used
// alone is its own Sender and works on raw values.
//
// Index spaces: the global index is a row's position in Items; the line index counts
// lines only, the group index groups only; the index in a group counts the lines of one
// group from 0; the draw index counts top-level slots (a group with its lines is one slot).
// The layout (this file's operations of the first half) is LineContainerLayout.cpp, the
// painting LineContainerPainting.cpp, the mouse and snapping LineContainerMouse.cpp, the
// moves and drops LineContainerDrag.cpp. The state lives in headless models under
// private/: the rows in their order (TimelineRows), where they lie (TimelineGeometry) and
// the edits asked of them (TimelineEdits: moves, resizes and snapping, each answered as
// accepted, adjusted or refused); the widget paints them and turns input into hit tests
// and edit requests.
#include "controls/timeline/BaseLine.h"
#include "controls/timeline/Markers.h"
#include "controls/timeline/Selection.h"
#include "controls/timeline/TimeLineParam.h"
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Messages.h"

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TTimer;
class TKZMLine3;
class TKZMLineGroup3;
class TspSkinScrollBar;
class TimelineEdits;
class TimelineGeometry;
class TimelineRows;

// An outside drag checked as a selection to drop (DragSelection): X, Y in container
// coordinates during the check, the length to drop, a candidate Line and the range on it,
// the line under the point with the range on it, and the alignment index to snap with.
struct TKZMDragDrop3 {
    int X = 0;
    int Y = 0;
    double Length = 0;
    TKZMLine3* Line = nullptr;
    double Start = -1;
    double End = -1;
    TKZMLine3* TargetLine = nullptr;
    double TargetStart = -1;
    double TargetEnd = -1;
    int AlignIndex = 0;
};

// What GetOjectsListByCoordinate lists: an object and its kind (0 a line, 1 a group,
// 2 a selection: a TKZMDrawItem3; 5 an envelope's curve, 6 an envelope's point: a
// TKZMEnvelope3).
struct TKZMTLObjectRecord {
    void* Item = nullptr;
    int Kind = 0;
};
using TKZMTLObjectList = std::vector<TKZMTLObjectRecord>;

// Kinds of TKZMTLObjectRecord for envelopes.
constexpr int kObjectEnvelopeCurve = 5;
constexpr int kObjectEnvelopePoint = 6;

// Operation modes of the container's gesture (OperationMode).
enum TKZMTLOperation : int {
    omNone = 0,
    omRowPressed = 1,       // left press on a row's head or group part, no drag yet
    omLineGesture = 2,      // the pressed line runs the gesture itself
    omExpander = 3,         // press on a group's expander
    omSelectionPressed = 4, // press on a selection the container may move, no drag yet
    omResizeRow = 5,        // resizing a row at its bottom edge
    omResizeHead = 6,       // resizing the head column
    omRightPressed = 7,     // right press on a row's head or group part
    omRefused = 8,          // a start event refused the drag: nothing until release
    omApplyingDrop = 9,     // a finished row drag is being applied (indexes are global)
    omDragRow = 1000,
    omDragSelection = 1001,
};

// The timeline's events as the container fires them; Sender is the timeline (the block's
// Owner) and X, Y are in the timeline's coordinates.
using TKZMTLMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y, TKZMDrawItem3* Item)>;
using TKZMTLMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, TKZMDrawItem3* Item)>;
using TKZMTLSelectItemEvent = std::function<void(TObject* Sender, TKZMDrawItem3* Item)>;
using TKZMTLRectDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& rc, bool& DefaultDraw)>;
using TKZMTLContextPopupEvent = std::function<void(TObject* Sender, TPoint& MousePos)>;
using TKZMTLWMCharEvent = std::function<void(TObject* Sender, TMessage& Msg)>;
using TKZMTLMoveSelDragEvent = std::function<void(TObject* Sender, TKZMSelection3* Selection, TKZMLine3* NewLine,
                                                  double& startpos, double& endpos, bool& Accept)>;
using TKZMTLStartSelDragEvent =
    std::function<void(TObject* Sender, TKZMLine3* Line, TKZMSelection3* Selection, bool& Accept)>;
using TKZMTLEndSelDragEvent =
    std::function<void(TObject* Sender, TKZMLine3* Line, TKZMSelection3* Selection, TKZMLine3* OldLine)>;
using TKZMTLMoveLineDragEvent = std::function<void(TObject* Sender, TKZMLine3* Line, TKZMLineGroup3* Group,
                                                   int NewIndex, int IndexInGroup, int GlobalIndex, bool& Accept)>;
using TKZMTLStartLineDragEvent = std::function<void(TObject* Sender, TKZMLine3* Line, bool& Accept)>;
using TKZMTLEndLineDragEvent =
    std::function<void(TObject* Sender, TKZMLine3* Line, TKZMLineGroup3* OldGroup, int OldIndexInGroup)>;
using TKZMTLLineResizingEvent = std::function<void(TObject* Sender, TKZMBaseLine3* Line, int& Height)>;
using TKZMTLLineResizeEvent = std::function<void(TObject* Sender, TKZMBaseLine3* Line, int Height)>;
using TKZMTLGroupExpandEvent = std::function<void(TObject* Sender, TKZMLineGroup3* Group, bool Expand)>;
using TKZMTLGroupExpandingEvent =
    std::function<void(TObject* Sender, TKZMLineGroup3* Group, bool Expand, bool& Accept)>;
using TKZMTLMoveGroupDragEvent =
    std::function<void(TObject* Sender, TKZMLineGroup3* Group, int NewIndex, int NewGlobalIndex, bool& Accept)>;
using TKZMTLStartGroupDragEvent = std::function<void(TObject* Sender, TKZMLineGroup3* Group, bool& Accept)>;
using TKZMTLEndGroupDragEvent =
    std::function<void(TObject* Sender, TKZMLineGroup3* Group, int OldIndex, int OldGlobalIndex)>;

class TKZMLineContainer3 : public TspSkinCustomControl {
public:
    explicit TKZMLineContainer3(TComponent* owner);
    ~TKZMLineContainer3() override;

    // ---- links to the timeline
    TKZMTimeLineParam3& Param() { return *param_; }
    const TKZMTimeLineParam3& Param() const { return *param_; }
    // The control named as Sender of every event (the block's Owner); null makes the
    // container its own Sender. The container hears when that control is freed.
    void SetTimeline(TControl* timeline);
    TControl* Timeline() const;
    // Maps a point of the container's client area to the timeline's coordinates for the
    // events; unset, the container's Left and Top are added.
    std::function<TPoint(const TPoint& point)> MapToTimeline;
    // The timeline's vertical-bar update, after every change of the rows' extent.
    std::function<void()> OnRowsChanged;
    // The head column's width changed (sender: this container, the new width).
    std::function<void(TObject* sender, int width)> OnHeadChange;
    // The timeline's vertical bar, not owned; its position is ScrollPos.
    void SetVScrollBar(TspSkinScrollBar* bar);
    TspSkinScrollBar* VScrollBar() const { return vScrollBar_; }
    // The vertical bar's change handler.
    void ScrollChange();
    int ScrollPos() const;
    void SetScrollPos(int position);
    // X positions (pixels right of the head column) of the selection edge being changed.
    TKZMMarkers3& BoundList() { return bounds_; }
    const TKZMMarkers3& BoundList() const { return bounds_; }
    // The off-screen image of the rows (the timeline paints its background into it), or null.
    TBitmap* RowBuffer() const { return rowBuffer_.get(); }
    // The last composed picture (rows and overlays), or null.
    TBitmap* CompositeBuffer() const { return compositeBuffer_.get(); }

    // ---- queries; out of range they answer null or -1
    const std::vector<TKZMBaseLine3*>& Items() const;
    int GetItemCount() const;
    TKZMBaseLine3* GetItem(int globalIndex) const;
    int GetLineCount() const;
    int GetGroupCount() const;
    TKZMLine3* GetLine(int index) const;
    TKZMLineGroup3* GetGroup(int index) const;
    TKZMLine3* GetActivedLine() const;
    TKZMLineGroup3* GetActivedGroup() const;
    TKZMSelection3* GetSelectSelection() const { return selectedSelection_; }
    TKZMBaseLine3* ActiveRow() const { return activeRow_; }
    TKZMBaseLine3* GetNextVisibleItem(const TKZMBaseLine3* row) const;
    TKZMBaseLine3* GetNextVisibleItem(int globalIndex) const;
    TKZMBaseLine3* GetPreviosVisibleItem(const TKZMBaseLine3* row) const;
    TKZMBaseLine3* GetPreviosVisibleItem(int globalIndex) const;
    bool ItemIsVisible(const TKZMBaseLine3* row) const;
    // The fixed rows the user counts (groups' lines not counted).
    int GetFixedLines() const;
    // The fixed rows counted with the lines of the groups among them.
    int FixedCount() const;
    // The item under a point of the container (a row or a selection), or null.
    TKZMDrawItem3* GetObjectByCoordinate(int x, int y) const;
    // Every item under the point; a null list is created (the caller owns what it gets).
    TKZMTLObjectList* GetOjectsListByCoordinate(int x, int y, TKZMTLObjectList* list) const;
    // A container hit code (TKZMTLContainerHit) for the row at a global index.
    int HitTest(int x, int y, int globalIndex) const;

    // ---- index conversions; -1 outside their space
    int LineIndexToGlobal(int lineIndex) const;
    int GroupIndexToGlobal(int groupIndex) const;
    // With a group the index inside it (at most just after its last line); without one a
    // top-level slot (the number of rows past the end).
    int IndexInGroupToGlobal(const TKZMLineGroup3* group, int index) const;
    // 0 for a negative index, the number of rows at or past the end.
    int DrawIndexToGlobal(int drawIndex) const;

    // ---- rows
    TKZMLine3* InsertLine(TKZMLineGroup3* group, int indexInGroup);
    // Takes ownership of the line; a null line is ignored.
    TKZMLine3* InsertLine(TKZMLineGroup3* group, int indexInGroup, TKZMLine3* line);
    TKZMLine3* AddLine(TKZMLineGroup3* group);
    TKZMLineGroup3* InsertGroup(int drawIndex);
    // Takes ownership of the group; a null group is ignored.
    TKZMLineGroup3* InsertGroup(int drawIndex, TKZMLineGroup3* group);
    TKZMLineGroup3* AddGroup();
    void DeleteLine(int lineIndex);
    void DeleteGroup(int groupIndex, bool withLines);
    void Clear();
    // 0 when the line went to the end of the group, else -1.
    int AddLineToGroup(int lineIndex, int groupIndex);
    // Moves (by program and by a drop).
    void MoveLine(TKZMLine3* line, TKZMLineGroup3* group, int index);
    void MoveGroup(TKZMLineGroup3* group, int index);
    void MoveSelection(TKZMSelection3* selection, TKZMLine3* line, int index);
    // Whether an outside drag can drop as a selection; the record receives the ranges.
    int DragSelection(TKZMDragDrop3& drag);
    int DragSelection(double& start, double& end, int alignIndex, TKZMLine3* line);
    // Shows the drop rectangle of an outside drag on a visible, shown line; hides it otherwise.
    void DrawDropRect(TKZMLine3* line, double start, double end);

    // ---- geometry and properties; setters compare first
    int LineHeight() const { return param_->LineHeight; }
    void SetLineHeight(int height);
    int GroupHeight() const { return param_->GroupHeight; }
    void SetGroupHeight(int height);
    int HeadWidth() const { return param_->HeadWidth; }
    void SetLineHeadWidth(int width);
    int LeftParagraph() const { return param_->Paragraph; }
    void SetLeftParagraph(int paragraph);
    void SetFixedLines(int count);
    TKZMTLLineHeadType HeadStyle() const { return param_->HeadStyle; }
    void SetHeadStyle(TKZMTLLineHeadType style);
    TKZMTLSuperposition SuperPosition() const { return superposition_; }
    void SetSuperPosition(TKZMTLSuperposition superposition);
    double Transparent() const { return transparency_; }
    void SetTransparent(double transparency);
    // Copied into every row and kept as the control's own ShowHint.
    bool ShowHintRows() const { return showHint_; }
    void SetShowHint(bool showHint);
    void SetFont(const TFont* font);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TKZMAlignStyle TLTextAlign() const { return textAlign_; }
    void SetTLTextAlign(TKZMAlignStyle align);
    void SetEnabled(bool enabled) override;
    bool DrawMoveRectIfSelectChange() const { return param_->DrawMoveRectIfSelectChange; }
    void SetDrawMoveRectIfSelectChange(bool on);
    bool UseLBoundWhenMoveSelection() const { return param_->UseLBoundWhenMoveSelection; }
    void SetUseLBoundWhenMoveSelection(bool on);
    bool UseRBoundWhenMoveSelection() const { return param_->UseRBoundWhenMoveSelection; }
    void SetUseRBoundWhenMoveSelection(bool on);
    bool ReindexSelection() const { return reindexSelection_; }
    void SetReindexSelection(bool on);
    // Rows can be resized at their bottom edge.
    bool ResizeLine = true;
    // A gesture does not select an item that was not selected.
    bool MoveOnlySelectedObject = false;

    // ---- painting control
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // The timeline sets it around a redraw during the moving cursor.
    void SetUpdateCount(int count) { updateCount_ = count; }
    // The next repaint renders the rows even inside an update.
    bool ForceRedraw = false;
    void BeginMoveCursor();
    void EndMoveCursor();
    bool MovingCursor() const { return movingCursor_; }
    bool MoveCursorRequested() const { return moveCursorRequested_; }
    void SetMoveCursorRequested(bool requested) { moveCursorRequested_ = requested; }
    double MoveCursorPos() const { return moveCursorPos_; }
    // Shows the moving cursor at a position over the frozen rows.
    void DrawMoveCursor(double x);
    // The ruler's view changed: every row recomputes; full also renders again.
    void Zoom(bool full);
    // Every row (and with selections every selection) renders again at the next repaint.
    void InvalidateTL(bool withSelections);
    void RedrawLines(bool full);
    void DrawLine(TKZMDrawItem3* item);
    void RedrawContainer(bool full);

    // ---- layout
    void CollapseExpand(int globalIndex, bool expand);
    void SetVisibleItem(TKZMDrawItem3* item);
    void MakeVisible(TKZMBaseLine3* row);
    void Scroll(int delta, int from);
    void ChangePosY(int first, int last, int delta, bool markStale);
    void SetFixedHeight();
    void RenameGroup();

    // ---- snapping (the block's OnCheckAlign)
    bool CheckAlign(double& first, double& second, int alignIndex, int moveKind, bool flag, TKZMSelection3* selection);
    bool FindAlign(TKZMSelection3* selection, double& position, bool startFirst, int alignIndex);
    // The ruler's snapping of a position: no selection, start edges first, group 0.
    double SnapPosition(double value);

    // ---- interaction state
    int OperationMode() const { return operationMode_; }
    TKZMBaseLine3* PressedRow() const { return pressedRow_; }
    TKZMSelection3* DraggedSelection() const { return draggedSelection_; }
    TKZMDrawItem3* HintItem() const { return hintItem_; }
    TKZMLineGroup3* DropTargetGroup() const { return dropTargetGroup_; }
    TKZMLine3* DropLine() const { return dropLine_; }
    bool DropShown() const { return dropShown_; }
    int DropIndex() const { return dropIndex_; }
    bool AcceptDrop() const { return acceptDrop_; }
    int MoveSelectionMode() const { return moveSelectionMode_; }
    // The auto-scroll step of the timer, for a caller that drives it.
    void AutoScrollTick();
    // The pending hint's timer step.
    void HintTick();
    TTimer* Timer() const { return timer_; }

    // ---- the line callbacks the container installs in every row
    void ChangeLineHeigh(TObject* sender, TKZMBaseLine3* row, int height);
    void DeleteSelectionInLine(TKZMSelection3* selection);
    void SetEnableGroup(TKZMLineGroup3* group);
    void SelectionChange(TObject* sender, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* selection,
                         double start, double end, double fadeIn, double fadeOut);
    void SelectionChangeing(TObject* sender, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* selection,
                            double& start, double& end, double& fadeIn, double& fadeOut);
    void SelectItemInContainer(TObject* sender, TKZMDrawItem3* item);
    // Hands the container's events to every row (after the timeline set them).
    void SetEventsToRows();

    // ---- the timeline's events
    TKZMTLMouseEvent OnTLMouseDown;
    TKZMTLMouseMoveEvent OnTLMouseMove;
    TKZMTLMouseEvent OnTLMouseUp;
    TKZMTLSelectItemEvent OnSelectItem;
    TKZMTLRectDrawEvent OnDropRectDraw;
    TKZMTLRectDrawEvent OnDragRectDraw;
    TKZMTryChangeCursorEvent OnTryChangeCursor;
    TKZMTLContextPopupEvent OnTLContextPopup;
    TKZMTLWMCharEvent OnWMChar;
    TDragDropEvent OnTLDragDrop;
    TDragOverEvent OnTLDragOver;
    TEndDragEvent OnTLEndDrag;
    TKZMSelectionChangeEvent OnSelectionChange;
    TKZMSelectionChangingEvent OnSelectionChangeing;
    TKZMEnvelopePointChangeEvent OnAddEnvelopePoint;
    TKZMEnvelopePointChangeEvent OnDeleteEnvelopePoint;
    TKZMEnvelopePointChangeEvent OnChangeEnvelopePoint;
    TKZMTLMoveSelDragEvent OnMoveSelDrag;
    TKZMTLStartSelDragEvent OnStartSelDrag;
    TKZMTLEndSelDragEvent OnEndSelDrag;
    TKZMTLMoveLineDragEvent OnMoveLineDrag;
    TKZMTLStartLineDragEvent OnStartLineDrag;
    TKZMTLEndLineDragEvent OnEndLineDrag;
    TKZMTLLineResizingEvent OnLineResizeing;
    TKZMTLLineResizeEvent OnLineResize;
    TKZMTLGroupExpandEvent OnGroupExpand;
    TKZMTLGroupExpandingEvent OnGroupExpanding;
    TKZMTLMoveGroupDragEvent OnMoveGroupDrag;
    TKZMTLStartGroupDragEvent OnStartGroupDrag;
    TKZMTLEndGroupDragEvent OnEndGroupDrag;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void ChangeSkinData() override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;
    void DoEndDrag(TObject* target, int x, int y) override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // ---- helpers (LineContainer.cpp)
    TObject* sender();
    TPoint toTimeline(int x, int y) const;
    void giveProperties(TKZMBaseLine3* row);
    void hookLine(TKZMLine3* line);
    void hookGroup(TKZMLineGroup3* group);
    // A row or a selection is about to go: every pointer to it is cleared.
    void forgetRow(TKZMBaseLine3* row);
    void forgetSelection(TKZMSelection3* selection);
    void cancelHintFor(const TKZMDrawItem3* item);
    void rowsChanged();
    TKZMLine3* lineAt(int globalIndex) const;

    // ---- layout (LineContainerLayout.cpp)
    void restoreFixedLines(int fixedLines);
    void deleteRowAt(int globalIndex, int& removedHeight);

    // ---- painting (LineContainerPainting.cpp)
    bool hasQuery() const;
    double query(TKZMTLIntParam3 kind, double value) const;
    TColor color(TKZMTLIntColorParam3 kind, int index, TColor plain) const;
    void renderRows();
    // Whether the rows shown differ from those in the row buffer (added, removed, moved, or
    // waiting to be drawn anew), so a redraw of the overlays alone would show stale rows.
    bool rowBufferStale() const;
    bool rowInView(const TRect& rowRect) const;
    bool zoomsNow(const TKZMBaseLine3* row) const;
    void drawOverlays(TBitmap* target);
    void drawRowDragMark(TCanvas* canvas);
    void drawSelectionDragRect(TCanvas* canvas);
    void drawDropRectangle(TCanvas* canvas);
    void drawBoundLines(TCanvas* canvas);
    void drawMarkerLines(TCanvas* canvas);
    void drawCursorLine(TCanvas* canvas);
    void drawFullLine(TCanvas* canvas, int x, TColor color, int dash);
    void showBuffer(TCanvas* target);
    void paintMoveCursor(TCanvas* target);
    TRect selectionDragRect(TKZMLine3* line) const;

    // ---- mouse (LineContainerMouse.cpp)
    void hover(TShiftState shift, int x, int y);
    void gestureMove(TShiftState shift, int x, int y);
    void press(TMouseButton button, TShiftState shift, int x, int y);
    // The row under a press starts its gesture; the item pressed, or null.
    TKZMDrawItem3* pressRowAt(TMouseButton button, TShiftState shift, int x, int y);
    TKZMDrawItem3* pressRow(TKZMBaseLine3* row, int globalIndex, int code, TMouseButton button, TShiftState shift,
                            int x, int y);
    // A press on a line's time area: the line's own gesture, or a selection's move.
    TKZMDrawItem3* pressLineTime(TKZMLine3* line, TMouseButton button, TShiftState shift, int x, int y);
    // While a row or a selection is pressed, the timer scrolls at the container's edges.
    void startAutoScroll();
    // The pressed item is selected (a resized row is not); null when that freed it.
    TKZMDrawItem3* selectPressed(TKZMDrawItem3* pressed);
    void release(TMouseButton button, TShiftState shift, int x, int y);
    void setHintItem(TKZMDrawItem3* item);
    void stopTimer();
    void applyCursor(TCursor cursor);
    void doubleClick(int x, int y);
    void contextMenu(TMessage& message);
    void resizeRow(int y);
    void startRowDrag();
    void startSelectionDrag(int x);
    void takeGrabOffsets(int x);
    void fireRowDragEvents(int index);
    // Replaces the bound list when it differs (every change is reported to the ruler).
    void setBounds(const std::vector<double>& xs);
    static bool snapSuppressed();

    // ---- drag (LineContainerDrag.cpp)
    bool selectGroupHeader(int index, int x, int y);
    void sendOnMoveSelection();
    void moveElement();
    void dropSelection();
    void moveLineInGlobalIndex(TKZMLine3* line, int target, TKZMLineGroup3* group);
    void moveGroupInGlobalIndex(TKZMLineGroup3* group, int target);
    void unhighlightDropGroup();

    std::unique_ptr<TKZMTimeLineParam3> param_;
    // The rows and where they lie: the state the widget paints and edits.
    std::unique_ptr<TimelineRows> rows_;
    std::unique_ptr<TimelineGeometry> geometry_;
    // The edits the widget asks of them.
    std::unique_ptr<TimelineEdits> edits_;
    TKZMMarkers3 bounds_;
    std::unique_ptr<TBitmap> rowBuffer_;
    std::unique_ptr<TBitmap> compositeBuffer_;
    TTimer* timer_ = nullptr; // owned as a component
    TspSkinScrollBar* vScrollBar_ = nullptr;
    bool destroying_ = false;
    // The composite buffer holds a picture composed outside the paint message.
    bool composed_ = false;
    // The rows the row buffer holds, with the rectangles they were drawn in.
    std::vector<std::pair<const TKZMBaseLine3*, TRect>> renderedRows_;

    int updateCount_ = 0;
    bool movingCursor_ = false;
    bool moveCursorRequested_ = false;
    double moveCursorPos_ = 81;
    TKZMBaseLine3* activeRow_ = nullptr;
    TKZMSelection3* selectedSelection_ = nullptr;
    bool reindexSelection_ = false;
    bool showHint_ = true;
    double transparency_ = 0.5;
    TKZMAlignStyle textAlign_ = alsNone;
    TKZMTLSuperposition superposition_ = spNone;
    std::string caption_;

    // ---- interaction
    int operationMode_ = omNone;
    int lastX_ = -1;
    int lastY_ = -1;
    bool inMouseDown_ = false;
    TKZMBaseLine3* pressedRow_ = nullptr;
    TKZMSelection3* draggedSelection_ = nullptr;
    int dropIndex_ = 0;
    TKZMLineGroup3* dropTargetGroup_ = nullptr;
    int insertIndex_ = 0;
    int dragX_ = 0;
    double grabOffsetStart_ = 0;
    double grabOffsetEnd_ = 0;
    bool cursorAccepted_ = true;
    bool acceptDrop_ = true;
    int moveSelectionMode_ = 1;
    bool rowResized_ = false;
    bool dropShown_ = false;
    TKZMLine3* dropLine_ = nullptr;
    double dropStart_ = 0;
    double dropEnd_ = 0;
    TKZMDrawItem3* hintItem_ = nullptr;
    bool hintPending_ = false;
    TCursor savedCursor_ = crDefault;
};
