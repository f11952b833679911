#pragma once
// A track of the timeline: a head area on the left holding a caption and child controls
// (any controls the application puts there, mute buttons for example), and a body holding
// the line's selections. The line finds the selection under the mouse, runs edge drags,
// and keeps its selections from overlapping (clamping to the ruler's range, snapping
// through the container, pushing neighbours aside, reordering inside a chain).
//
// Coordinates: DrawRect is in container coordinates; selections are placed relative to
// the line, x from the start of the content area (right of the head), y from its top.
#include "controls/timeline/BaseLine.h"
#include "controls/timeline/Selection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TControl;
class TKZMLineGroup3;
class TKZMLineSkinData;

// A head control wider than the head asks for a wider head instead of being narrowed.
constexpr std::uint8_t kHeadOptionWidenHead = 2;

// Line hit codes.
constexpr int kLineHitHead = 2;
constexpr int kLineHitNone = 1000;
constexpr int kLineHitBody = 1001;
constexpr int kLineHitStart = 1002;
constexpr int kLineHitEnd = 1003;
constexpr int kLineHitInside = 1004;

// Line mouse states.
constexpr int kLineIdle = 0;
constexpr int kLineMoving = 2;
constexpr int kLineStartEdge = 3;
constexpr int kLineEndEdge = 4;
constexpr int kLineBySelection = 5;
constexpr int kLineRightButton = 6;

// How CorrectSuperPos moves a range: its start edge, its end edge, or all of it.
constexpr int kMoveStart = 1;
constexpr int kMoveEnd = 2;
constexpr int kMoveWhole = 3;

class TKZMLine3 : public TKZMBaseLine3 {
public:
    TKZMLine3();
    ~TKZMLine3() override;

    // ---- selections; the line owns them
    TKZMSelection3* AddSelection();
    TKZMSelection3* InsertSimpleSelection(int index);
    // Takes ownership; null is ignored, the index is clamped into the list.
    void InsertSelection(int index, TKZMSelection3* selection);
    void DeleteSelection(int index) { delete DeleteSelection(index, true); }
    // Without destroy the selection is detached and handed back to the caller.
    TKZMSelection3* DeleteSelection(int index, bool destroy);
    void ClearSelections();
    TKZMSelection3* GetSelection(int index) const;
    int GetSelectionCount() const { return static_cast<int>(selections_.size()); }
    int GetSelectSelectionIndex() const;
    TKZMSelection3* CurrentSelection() const
    {
        placeSelections();
        return current_;
    }
    void SetCurrentSelection(TKZMSelection3* selection);
    void MoveSelection(int from, int to);
    void IndexSelectionList();
    TRect CreateNewSelectionRect() const;
    void SetSelectionProperty(TKZMSelection3* selection);
    void SetSelectionEvent(TKZMSelection3* selection);
    void SetEvents();
    void SelectionChange(TObject* sender, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* selection,
                         double start, double end, double fadeIn, double fadeOut);
    void DrawSelection(TKZMDrawItem3*) { RedrawMe(); }

    // ---- head controls
    int AddControl(TControl* control);
    void DeleteControl(int index, bool destroy);
    void ClearControls(bool destroy);
    TControl* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(controls_.size()); }
    // x and y relative to the view rectangle; a negative width or height keeps the control's.
    void SetControlPos(int index, int x, int y, int width, int height);
    // True when the control ended hidden.
    bool SetControlPos(TControl* control, int x, int y, int width, int height, bool notify, const TRect& view);
    void SetVisibleControl(bool visible);

    // ---- layout
    void SetDrawRect(const TRect& rect, bool fromPixels) override;
    void SetViewRect(const TRect& rect);
    int FixedHeight() const { return fixedHeight_; }
    void SetFixedHeight(int height);
    void SetHeight(int height) override;
    void SetParagraph(int paragraph) override;
    void SetHeightParagraph();
    void ChangeHeadWidth(int width);
    void LineToGroup(int groupIndex);
    void ExpandCollapse(bool expand) override;
    int WidthHead() const override;
    int GetIndexInGroup() const;
    bool IsLineVisible() const;
    void FullRepaint();
    int TopSelectionOffset() const { return topSelectionOffset_; }
    int BottomSelectionOffset() const { return bottomSelectionOffset_; }

    // ---- state
    void SetVisible(bool visible) override;
    void SetVisibleSelection(bool);
    void SetEnabled(bool enabled) override;
    void SetSelected(bool selected) override;
    void SetFont(const TFont* font) override;
    void SetShowHint(bool showHint) override;
    double Transparency() const { return transparency_; }
    void SetTransparent(double transparency);
    TKZMTLSuperposition Superposition() const { return superposition_; }
    void SetSuperposition(TKZMTLSuperposition superposition) { superposition_ = superposition; }
    void BeginUpdate() override;
    void EndUpdate() override;
    void Zoom() override;
    void ZoomWhenNeeded() override;
    void GetSkinData() override;
    bool IsVisible() const override;

    // ---- drawing
    TRect GetRectForPaint() override;
    void DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics) override;
    void DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics* graphics, const TRect& rect) override;

    // ---- the mouse and the placement of selections (container coordinates)
    int HitTest(const TPoint& point, TKZMDrawItem3* selection) override;
    int FullHitTest(const TPoint& point, int& index);
    int MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    int MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept) override;
    int MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DblClick(const TPoint& point) override;
    bool CorrectSuperPos(double& first, double& second, TKZMSelection3* selection, int kind, int alignIndex, bool flag);
    bool ExistFreeSpace(double& start, double& end, TKZMSelection3* selection);
    int GetInsertSelectionIndex(int x, TKZMSelection3* selection);
    void SeparateContinualSelection(int insertIndex, TKZMSelection3* selection, double start, double end);
    // Pixel push-aside (line coordinates including the head); false, with nothing
    // changed, when the neighbours cannot make room.
    bool MoveSelection(int left, int right, bool dryRun, bool pushRight, TKZMSelection3* selection, int lowestX,
                       int highestX);

    // Sort the selections by start when reindexing.
    bool ReindexSelection = false;
    // Head option bits (kHeadOptionWidenHead).
    std::uint8_t HeadOptions = 0;
    // The selection under the current mouse gesture.
    int PressedIndex = -1;
    // The group the line belongs to (set by the container).
    TKZMLineGroup3* Group = nullptr;

    // The container's callbacks.
    TKZMSelectionChangeEvent OnSelectionChange;
    TKZMSelectionChangingEvent OnSelectionChanging;
    std::function<void(int width)> OnHeadWidthRequest;
    std::function<void(TKZMSelection3* selection)> OnSelectionDelete;
    // The timeline's envelope-point events, handed to every selection.
    TKZMEnvelopePointChangeEvent OnAddEnvelopePoint, OnDeleteEnvelopePoint, OnChangeEnvelopePoint;

private:
    int headWidth() const;
    void renumberFrom(int index);
    const TKZMLineSkinData* skinEntry() const;
    void placeSelectionsVertically();
    void placeSelections() const;
    void setSelectionHeaders();
    void drawSkin(TBitmap* bitmap, const TRect& head, const TRect& body);
    void clipToFixedArea(TControl* control, const TRect& bounds, bool crossesBefore);
    double minPos() const;
    double maxPos() const;
    void pullBackToMinimum(TKZMSelection3* selection);
    bool pushAside(TKZMSelection3* selection, int& left, int& right, bool dryRun, bool pushRight, int lowestX,
                   int highestX);

    bool pendingView_ = false;
    bool pendingFixedHeight_ = false;
    bool pendingVisibility_ = false;
    bool shownAtUpdate_ = false;
    // Zoomed while out of view: the selections' pixels still show the former scale.
    mutable bool selectionsUnplaced_ = false;
    mutable bool scaleChangedUnplaced_ = false;
    double transparency_ = 0.5;
    int fixedHeight_ = 0;
    int topSelectionOffset_ = 2;
    int bottomSelectionOffset_ = 3;
    TKZMTLSuperposition superposition_ = spNone;
    std::vector<TControl*> controls_;
    // Prunes the list of head controls as their own owner (a form) frees them, so the line
    // never touches or frees one again; a free notification, not a check around handlers.
    class ControlWatch : public TComponent {
    public:
        explicit ControlWatch(std::vector<TControl*>& controls) : TComponent(nullptr), controls_(controls) {}

    protected:
        void Notification(TComponent* component, TOperation operation) override
        {
            if (operation == opRemove)
                std::erase(controls_, component);
            TComponent::Notification(component, operation);
        }

    private:
        std::vector<TControl*>& controls_;
    };
    std::unique_ptr<ControlWatch> controlWatch_;
    std::vector<std::unique_ptr<TKZMSelection3>> selections_;
    TKZMSelection3* current_ = nullptr;
};
