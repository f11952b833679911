#pragma once
// The multi-track timeline a form places: the line container (rows, groups, selections),
// a row of head buttons in the top-left corner (zoom in, zoom out, the whole range), a
// vertical scroll bar for the rows and a horizontal one for the time view. The time ruler
// is a separate control; attached through SetScale it moves into the top row right of the
// head column and becomes the timeline's only time scale. Without a ruler the container
// is disabled and no row can be added.
//
// The control keeps no model of its own: it forwards its properties to the container and
// its parameter block, lays out its children, keeps both bars in step with the container
// and the ruler, and answers the items' and the ruler's parameter and colour queries.
// Events are fired with the timeline as Sender (the key events with the container) and
// may be assigned at any time. Layout: TimeLineLayout.h; rows and queries:
// TimeLineRows.cpp; bars and buttons: TimeLineBars.cpp.
#include "controls/timeline/LineContainer.h"
#include "controls/timeline/TimeLineQueries.h"
#include "controls/timeline/TimelineTypes.h"
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Strings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCustomImageList;
class TKZMScaleSlider3;
class TKZMTimelineSkinData;
class TspSkinButton;
class TspSkinScrollBar;

// When a bar shows: never, always, or while there is something to scroll.
enum TKZMTLScrollVisible : std::uint8_t { svHide = 0, svAlways = 1, svAuto = 2 };

using TKZMTLHeadChangeEvent = std::function<void(TObject* Sender, int SeekMode)>;
using TKZMTLButtonClickEvent = std::function<void(TObject* sender, int columnIndex)>;

class TKZMTimeLine3 : public TspSkinCustomControl {
public:
    explicit TKZMTimeLine3(TComponent* owner);
    ~TKZMTimeLine3() override;

    // ---- children
    TKZMLineContainer3* Container() const { return container_; }
    TspSkinScrollBar* VScrollBar() const { return vBar_; }
    TspSkinScrollBar* HScrollBar() const { return hBar_; }
    // Head button i, or with ButtonCount 0 the placeholder at 0; null outside.
    TspSkinButton* HeadButton(int index) const;

    // ---- the ruler
    TKZMScaleSlider3* Scale() const { return scale_; }
    void SetScale(TKZMScaleSlider3* scale);

    // ---- properties; setters compare first
    void SetSkinData(TspSkinData* skinData);
    bool DrawMoveRectIfSelectChange() const { return drawMoveRect_; }
    void SetDrawMoveRectIfSelectChange(bool on);
    bool UseLBoundWhenMoveSelection() const { return useLBound_; }
    void SetUseLBoundWhenMoveSelection(bool on);
    bool UseRBoundWhenMoveSelection() const { return useRBound_; }
    void SetUseRBoundWhenMoveSelection(bool on);
    bool FullCursor() const { return fullCursor_; }
    void SetFullCursor(bool on);
    bool FullSelBound() const { return fullSelBound_; }
    void SetFullSelBound(bool on);
    bool ReindexSelection() const;
    void SetReindexSelection(bool on);
    void SetEnabled(bool enabled) override;
    // The container's size (0 without one).
    int ClientWidth() const;
    int ClientHeight() const;
    int HeadWidth() const;
    void SetHeadWidth(int width);
    int AlignInterval() const { return alignInterval_; }
    void SetAlignInterval(int pixels) { alignInterval_ = pixels; }
    TKZMTLLineHeadType HeadStyle() const;
    void SetHeadStyle(TKZMTLLineHeadType style);
    int ButtonCount() const { return buttonCount_; }
    // Negative counts are ignored.
    void SetButtonCount(int count);
    // Line i is the hint of head button i.
    TStringList& ButtonHint() { return buttonHint_; }
    int LineHeight() const;
    void SetLineHeight(int height);
    int GroupHeight() const;
    void SetGroupHeight(int height);
    int FixedLines() const;
    void SetFixedLines(int count);
    double TransparentCrossSelection() const;
    void SetTransparentCrossSelection(double transparency);
    const std::string& Caption() const;
    void SetCaption(const std::string& caption);
    TKZMAlignStyle TLTextAlign() const { return textAlign_; }
    void SetTLTextAlign(TKZMAlignStyle align);
    bool ResizeLine() const { return resizeLine_; }
    void SetResizeLine(bool on);
    bool MoveOnlySelectedObject() const;
    void SetMoveOnlySelectedObject(bool on);
    bool ScrollByPixel = true;
    bool AlignToCursor() const { return alignToCursor_; }
    void SetAlignToCursor(bool on);
    TKZMTLScrollVisible ShowVScrol() const { return showVScrol_; }
    void SetShowVScrol(TKZMTLScrollVisible policy);
    TKZMTLScrollVisible ShowHScrol() const { return showHScrol_; }
    void SetShowHScrol(TKZMTLScrollVisible policy);
    TKZMTLSuperposition Superposition() const { return superposition_; }
    void SetSuperposition(TKZMTLSuperposition superposition);
    int Paragraph() const;
    void SetParagraph(int paragraph);
    void SetShowHint(bool showHint);
    // Assigned to the control and to the container.
    void SetFont(const TFont* font);
    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* imageList);
    void SetTabStop(bool tabStop);

    // ---- operations; without a container (rows: also without a ruler) they do nothing
    void BeginUpdate();
    void EndUpdate();
    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    void BeginMoveCursor();
    void EndMoveCursor();
    void DrawMoveCursor(double position);
    double GetMoveCursorPos() const;
    bool MovingCursor() const { return movingCursor_; }
    void Clear();
    TKZMLine3* AddLine(TKZMLineGroup3* group);
    TKZMLine3* InsertLine(TKZMLineGroup3* group, int index);
    TKZMLine3* InsertLine(TKZMLineGroup3* group, int index, TKZMLine3* line);
    TKZMLineGroup3* InsertGroup(int index);
    TKZMLineGroup3* InsertGroup(int index, TKZMLineGroup3* group);
    TKZMLineGroup3* AddGroup();
    void DeleteLine(int index);
    void DeleteLine(TKZMLine3* line);
    void DeleteGroup(int index, bool withLines);
    void DeleteGroup(TKZMLineGroup3* group, bool withLines);
    int AddLineToGroup(int lineIndex, int groupIndex);
    void MoveLine(TKZMLine3* line, int groupIndex, int index);
    void MoveLine(TKZMLine3* line, TKZMLineGroup3* group, int index);
    void MoveLine(TKZMLine3* line, int index);
    void MoveGroup(TKZMLineGroup3* group, int index);
    void MoveSelection(TKZMSelection3* selection, TKZMLine3* line, int index);
    // Y is in the timeline's coordinates; the record is handed back as it came in.
    int CheckDragSelection(TKZMDragDrop3& drag);
    int CheckDragSelection(double& start, double& end, int alignIndex, TKZMLine3* line);
    void RedrawLines(bool all);
    void FullRedrawLines(bool all);
    void DrawDropRect(TKZMLine3* line, int start, int end);
    // x and y in the timeline's coordinates.
    TKZMDrawItem3* GetObjectByCoordinate(int x, int y) const;
    TKZMTLObjectList* GetOjectsListByCoordinate(int x, int y, TKZMTLObjectList* list) const;
    int GetItemCount() const;
    int GetLineCount() const;
    int GetGroupCount() const;
    TKZMBaseLine3* GetItems(int index) const;
    TKZMLine3* GetLines(int index) const;
    TKZMLineGroup3* GetGroup(int index) const;
    TKZMLine3* GetActivedLine() const;
    TKZMLineGroup3* GetActivedGroup() const;
    TKZMSelection3* GetSelectSelection() const;
    TKZMBaseLine3* GetNextVisibleItem(const TKZMBaseLine3* row) const;
    TKZMBaseLine3* GetPreviousVisibleItem(const TKZMBaseLine3* row) const;
    // The vertical bar's steps while it shows, else 0.
    int GetVSmallChange() const;
    int GetVLargeChange() const;

    // ---- the parent queries the items and the ruler ask (TimeLineQueries.h)
    long double GetParentParametr(TKZMTLIntParam3 kind, double value);
    TColor GetParentColor(TKZMTLIntColorParam3 kind, int index) const;
    // Lays the children out now (also the answer to ipRelayout).
    void Relayout();

    // ---- events (tested before each call; Sender is this control)
    TKZMEnvelopePointChangeEvent OnAddEnvelopePoint;
    TKZMEnvelopePointChangeEvent OnDeleteEnvelopePoint;
    TKZMEnvelopePointChangeEvent OnChangeEnvelopePoint;
    TKZMSelectionChangeEvent OnSelectionChange;
    TKZMSelectionChangingEvent OnSelectionChangeing;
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
    // The class library's drag and drop over the lines area, in the timeline's coordinates.
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    TKZMTLMouseEvent OnMouseDown;
    TKZMTLMouseMoveEvent OnMouseMove;
    TKZMTLMouseEvent OnMouseUp;
    TKZMTLDblClickEvent OnDblClick;
    TKZMTLSelectItemEvent OnSelectItem;
    TKZMTLHeadChangeEvent OnHeadChange;
    TKZMTLBeginDrawEvent OnBeginDraw;
    TKZMTLEndDrawEvent OnEndDraw;
    TKZMTLRectDrawEvent OnDropRectDraw;
    TKZMTLRectDrawEvent OnDragRectDraw;
    TKZMTryChangeCursorEvent OnTryChangeCursor;
    TKZMTLButtonClickEvent OnButtonClick;
    // The point is in the timeline's coordinates; (-1, -1) for a menu opened by the keyboard.
    TKZMTLContextPopupEvent OnContextPopup;
    // The container's own key events: their Sender is the container.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TKZMTLWMCharEvent OnWMChar;

    // The timeline's own skin entry, or null.
    const TKZMTimelineSkinData* TimelineSkin() const;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The timeline and its container as the parent queries see them (TimeLineRows.cpp).
    class Site;
    friend class Site;

    // ---- children (TimeLine.cpp)
    void createContainer();
    void hookContainerEvents();
    void hookRulerLinks(TKZMScaleSlider3* scale);
    void unhookRulerLinks(TKZMScaleSlider3* scale);
    void layout();
    void paintSurface(TBitmap* bitmap);
    TColor backgroundColor() const;
    // Rows need a container and a ruler.
    bool canEditRows() const { return container_ && scale_; }
    void markRowsStale();
    bool paintBackground();

    // ---- bars and buttons (TimeLineBars.cpp)
    void updateVBar();
    void updateHBar();
    void hBarMoved();
    void vBarMoved();
    void viewChanged(bool lengthChanged);
    void fullLineRedraw();
    void headChange(TObject* sender, int mode);
    TspSkinButton* makeButton(int index, bool placeholder);
    // A zoom button without a picture of the image list shows its sign as its caption.
    void showButtonSign(TspSkinButton* button) const;
    void buttonClick(int tag);
    void buttonHintChanged();
    void deleteButtons();

    TKZMLineContainer3* container_ = nullptr; // owned as a component
    TspSkinScrollBar* vBar_ = nullptr;        // owned as a component
    TspSkinScrollBar* hBar_ = nullptr;        // owned as a component
    std::vector<TspSkinButton*> buttons_;     // owned as components
    TKZMScaleSlider3* scale_ = nullptr;
    TCustomImageList* imageList_ = nullptr;
    TStringList buttonHint_;
    std::unique_ptr<Site> site_;
    TKZMTimeLineQueries queries_;
    std::unique_ptr<TBitmap> skinBackground_;

    bool needLayout_ = true;
    int lastHeadWidth_ = 0;
    int lastHPos_ = 0;
    bool hScrollActive_ = true;
    bool movingCursor_ = false;
    bool destroying_ = false;

    bool drawMoveRect_ = true;
    bool useLBound_ = true;
    bool useRBound_ = true;
    bool fullCursor_ = true;
    bool fullSelBound_ = true;
    int alignInterval_ = 0;
    int buttonCount_ = 0;
    TKZMAlignStyle textAlign_ = alsCenterCenter;
    bool resizeLine_ = true;
    bool alignToCursor_ = false;
    TKZMTLScrollVisible showVScrol_ = svAuto;
    TKZMTLScrollVisible showHScrol_ = svAuto;
    TKZMTLSuperposition superposition_ = spNone;
};
