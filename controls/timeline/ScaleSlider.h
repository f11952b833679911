#pragma once
// The time ruler of the timeline family: holds the range MinPos..MaxPos and the visible
// window StartView..EndView mapped onto its client width, the cursor SelectPos (the thumb)
// with optional limits, the moving cursor of playback, a marker list and three shaded
// areas with a critical mark. The user moves the cursor, drags markers, scrolls past the
// edges and zooms by dragging on the empty ruler.
//
// A timeline attaches a ruler and sets its five links (SenderControl and the four parent
// callbacks); alone, a ruler is its own Sender and skips every parent call. It paints from
// its "scaleslider3" skin entry (SkinDataName "KZMScaleSlider3") or in plain colours.
#include "controls/timeline/Markers.h"
#include "controls/timeline/TimeLineQueries.h"
#include "controls/timeline/TimelineTypes.h"
#include "platform/skin/SkinControls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TTimer;
class TKZMScaleSliderSkinData3;

// The frame drawn without a skin; sFlatRoundRect also rounds the window.
enum TKZMBorderStyle : std::uint8_t { sRect3D = 0, sFlatRect = 1, sFlatRoundRect = 2 };

using TKZMPosChangingEvent = std::function<void(TObject* Sender, double& NewPos, bool& Accept)>;
using TKZMMarkerPosChangingEvent = std::function<void(TObject* Sender, int Index, double& NewValue)>;
using TKZMMarkerPosChangeEvent = std::function<void(TObject* sender, int columnIndex)>;
// The timeline's ChangeArea (true when the view's length or the range settings changed)
// and ChangeFullLine (the rows must redraw the lines that cross them).
using TKZMScaleFlagEvent = std::function<void(bool flag)>;

class TKZMScaleSlider3 : public TspSkinCustomControl, public TKZMTimeScale3 {
public:
    // What the left button is doing.
    enum DragModes {
        dmIdle = -1,
        dmPressed = 0,     // pressed on the empty ruler with ZoomByMouse; no zoom step yet
        dmThumb = 1,       // dragging the thumb
        dmMarker = 2,      // dragging a marker that is not fixed
        dmZoom = 3,        // zooming by mouse
        dmFixedMarker = 4, // pressed on a fixed marker
        dmRelease = 10,    // a left release is being processed
    };
    // The three shaded areas.
    enum class Area { Small, Big, Critical };
    // Hit-test codes.
    enum HitCodes { htNothing = 0, htThumb = 1, htMarker = 2, htFixedMarker = 4 };

    explicit TKZMScaleSlider3(TComponent* owner);
    ~TKZMScaleSlider3() override;

    // ---- range, view and cursor (doubles in ruler units)
    double MinPos() const override { return minPos_; }
    double MaxPos() const override { return maxPos_; }
    double StartView() const override { return startView_; }
    double EndView() const override { return endView_; }
    double SelectPos() const override { return selectPos_; }
    double MinCursorPos() const override { return minCursorPos_; }
    double MaxCursorPos() const override { return maxCursorPos_; }
    double MoveCursorPos() const override { return moveCursorPos_; }
    double CriticalPos() const { return criticalPos_; }
    double SmallAreaSize() const { return smallAreaSize_; }
    double BigAreaSize() const { return bigAreaSize_; }
    // Negative values and values that are not finite become 0; the setters do not keep
    // MinPos <= MaxPos, the caller does.
    void SetMinPos(double x);
    void SetMaxPos(double x);
    // Ignored outside MinPos..MaxPos (not clamped); kept within the cursor limits.
    void SetSelectPos(double v);
    // Clamped into the range, ordered, at least one unit long; a non-number is ignored.
    void SetViewRange(double s, double e);
    void SetStartView(double x);
    void SetEndView(double x);
    // Limits of SelectPos when 0 or more.
    void SetMaxCursorPos(double x);
    void SetMinCursorPos(double x);
    void SetCriticalPos(double x);
    void SetSmallAreaSize(double x);
    void SetBigAreaSize(double x);

    // ---- look and behaviour
    bool ShowThumb() const { return showThumb_; }
    void SetShowThumb(bool show);
    bool MainScaleTicks() const { return mainScaleTicks_; }
    void SetMainScaleTicks(bool top);
    bool ZoomByMouse = true;
    TKZMBorderStyle Style() const { return style_; }
    void SetStyle(TKZMBorderStyle style);
    TKZMMTThumbType ThumbType() const { return thumbType_; }
    void SetThumbType(TKZMMTThumbType type);
    int CursorStyle() const override { return cursorStyle_; }
    void SetCursorStyle(int style);
    int ScaleType() const { return scaleType_; }
    void SetScaleType(int type);
    const std::string& StringAddition() const { return stringAddition_; }
    void SetStringAddition(const std::string& text);
    void SetEnabled(bool enabled) override;
    // Copies the font and asks the timeline to lay out again (the height may change).
    void SetFont(const TFont* font);

    // The ruler's markers; every change repaints it.
    TKZMMarkers3 Markers;

    // ---- conversions (Width is the client width)
    int PosToPixel(double pos, bool clamp) const override;
    double PixelToPos(int pixel, bool clamp) const override;
    int dPosTodPixel(double length) const override;
    double dPixelTodPos(int pixels) const override;
    double XToFrame(int x) const { return PixelToPos(x, false); }
    int FrameToX(double pos) const { return PosToPixel(pos, false); }
    // Orders the two values.
    static void CorrectSelect(double& a, double& b);

    // ---- view operations
    void Scrolling(double delta);
    // 0 in (half the length around the cursor), 1 out (twice), 2 the whole range.
    void Zoomed(int type);
    void ZoomIn() { Zoomed(0); }
    void ZoomOut() { Zoomed(1); }
    void ZoomFull() { Zoomed(2); }

    // ---- update bracket: the picture freezes at the outermost BeginUpdate
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // ---- moving cursor (playback position)
    void BeginMoveCursor();
    void EndMoveCursor();
    // Also the setter of MoveCursorPos; pages the view forward when x passes its end.
    void DrawMoveCursor(double x);
    bool MovingCursorMode() const override { return movingCursor_; }

    int HitTest(int x, int y);
    // The marker the last hit test found, or -1.
    int HitMarker() const { return hitMarker_; }
    int DragMode() const { return dragMode_; }
    int GetThumbWidth() const;
    int CalcMinHeight();
    int MinHeight() const { return minHeight_; }
    void ChangeMarkerEvent(TKZMMarker3* marker);
    void MarkerChange();

    // ---- links a timeline sets when it attaches the ruler
    TControl* SenderControl() const { return senderControl_; }
    void SetSenderControl(TControl* sender);
    TKZMTLGetParametrEvent OnGetParametr;
    TKZMTLGetColorEvent OnGetColor;
    TKZMScaleFlagEvent OnChangeArea;
    TKZMScaleFlagEvent OnChangeFullLine;

    // ---- events (OnClick and OnDblClick are the control's, raised with SenderControl)
    TKZMPosChangingEvent OnPosChanging;
    TNotifyEvent OnPosChange;
    TKZMMarkerPosChangingEvent OnMarkerPosChanging;
    TKZMMarkerPosChangeEvent OnMarkerPosChange;
    TNotifyEvent OnViewRangeChange;

    // ---- TKZMTimeScale3
    bool ScaleVisible() const override { return Visible(); }
    bool ScaleEnabled() const override { return Enabled(); }
    const TKZMMarkers3* MarkerList() const override { return &Markers; }

    // The skin entry in use, or null (also when its picture or skin rectangle is unusable).
    const TKZMScaleSliderSkinData3* ScaleEntry() const;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    enum class EdgeDirection { Left, Right };
    // The program's cursors in the screen's cursor table.
    static constexpr TCursor crRulerHand = 15;
    static constexpr TCursor crCloseHand = 26;
    static constexpr TCursor crZoom = 31;
    static constexpr unsigned kEdgeInterval = 150;

    // ---- helpers
    // A picture rectangle of the entry that lies inside the entry's picture.
    bool usable(const TRect& r) const;
    void stopHintTimer();
    double parametr(TKZMTLIntParam3 kind, double value) const;
    void command(int code) const;
    void changeArea(bool lengthChanged) const;
    void viewRangeChanged();
    void applyCursor(TCursor cursor);
    void startEdgeTimer(EdgeDirection direction);
    void stopTimer();
    void edgeTick();
    void hintTick();
    void hover(int x, int y);
    void dragThumb(int x);
    void dragMarker(int x);
    void zoomStep(int x);
    void release(int x);
    void doubleClick();
    void applyRegion();

    // ---- painting (ScaleSliderPainting.cpp)
    void DrawControl(TBitmap* buffer);
    void DrawScale(TBitmap* buffer, const TRect& r);
    void drawBoundLines(TBitmap* buffer);
    void DrawLineFromParent(TCanvas* canvas, int x, TColor color);
    void drawAreas(TBitmap* buffer);
    void drawArea(TBitmap* buffer, Area area, int left, int right, TColor plain);
    bool drawSkinCursor(TBitmap* buffer, const TRect& r, int x, const TRect& source, int yForTop);
    void DrawCriticalSection(TBitmap* buffer);
    void DrawCaptions(TBitmap* buffer, const TRect& r, bool top);
    void DrawMarker(TBitmap* buffer, const TKZMMarkers3& markers, const TRect& r);
    void ShowMoveCursor(TBitmap* buffer, const TRect& r);
    // Where a marker's caption goes in the canvas's font (empty for none): right of its line,
    // whole inside the ruler at the edge away from the time labels.
    TRect markerCaptionBox(const TCanvas* canvas, const TKZMMarker3& marker, int p) const;
    // A marker's caption in its box, readable on the ruler.
    void drawMarkerCaption(TCanvas* canvas, const TKZMMarker3& marker, int p, TColor color);
    void DrawTriangle(TCanvas* canvas, int x, const TRect& r, int mode);
    void DrawThumb(TBitmap* buffer, const TRect& r);
    // The pixel of a position for drawing: kept a safe distance off the control.
    int drawPixel(double pos) const;
    // Everything the layers below the moving cursor and the thumb are drawn from; while
    // it stays the same (a thumb drag), their picture is reused.
    struct StaticLook {
        struct MarkerLook {
            double value;
            bool visible, fixed;
            std::string caption;
            bool operator==(const MarkerLook&) const = default;
        };
        int width = 0, height = 0;
        double startView = 0, endView = 0, smallArea = 0, bigArea = 0, critical = 0;
        int scaleType = 0, cursorStyle = 0;
        bool top = false;
        TKZMBorderStyle style = sRect3D;
        std::string addition;
        const void* entry = nullptr;
        const void* picture = nullptr;
        const void* background = nullptr;
        std::string fontName;
        int fontHeight = 0;
        TColor fontColor = 0;
        TFontStyles fontStyle;
        int activeMarker = -1;
        std::vector<MarkerLook> markers;
        // Selection-bound lines: x and colour.
        std::vector<std::pair<int, TColor>> bounds;
        bool operator==(const StaticLook&) const = default;
    };
    StaticLook staticLook() const;
    void drawStaticLayers(TBitmap* layers);

    bool showThumb_ = true;
    bool posChanged_ = false;
    bool movingCursor_ = false;
    int updateCount_ = 0;
    bool mainScaleTicks_ = true;
    int markerMoved_ = -1;
    int scaleType_ = 1;
    int minHeight_ = 24;
    int cursorStyle_ = 1;
    int grabOffset_ = 0;
    int zoomAnchorX_ = 0;
    double pixelScale_ = 0;
    double minPos_ = 0;
    double maxPos_ = 9000;
    double selectPos_ = 0;
    double moveCursorPos_ = -1;
    int dragMode_ = dmIdle;
    // -1 from the start, so that the first hover over marker 0 counts as a change.
    int hitMarker_ = -1;
    double startView_ = 0;
    double endView_ = 9000;
    double maxCursorPos_ = -1;
    double minCursorPos_ = -1;
    double criticalPos_ = -1;
    double smallAreaSize_ = 0;
    double bigAreaSize_ = 0;
    std::string savedHint_;
    TKZMBorderStyle style_ = sRect3D;
    TKZMMTThumbType thumbType_ = ttCenter;
    std::string stringAddition_;
    std::unique_ptr<TBitmap> snapshot_;
    std::unique_ptr<TBitmap> skinBackground_;
    std::unique_ptr<TBitmap> staticLayers_;
    std::unique_ptr<StaticLook> staticLayersLook_;
    TControl* senderControl_ = nullptr;
    TTimer* timer_ = nullptr; // owned as a component
    EdgeDirection edgeDirection_ = EdgeDirection::Left;
    // The timer waits to show a marker's hint (else it scrolls at the edge).
    bool hintPending_ = false;
    bool markerHintShown_ = false;
};
