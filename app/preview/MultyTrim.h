#pragma once
// The trim bar: a skinned position bar with a thumb on an integer range, any number of
// selections whose edges and fade points can be dragged, markers, and an optional zoom
// mode that adds a second, magnified band for a part of the range (the view). Values map
// onto the track's pixel columns linearly or logarithmically.
//
// The control paints itself from its "multytrim" skin entry (SkinDataName "KZMMultyTrim")
// or, without one, in plain system colours; OnCustomDraw lets the host replace or suppress
// each drawn element.
#include "app/preview/MultyTrimSelections.h"
#include "controls/timeline/TimelineTypes.h"
#include "platform/skin/SkinControls.h"

#include <functional>
#include <memory>
#include <optional>

class TBitmap;
class TKZMMultyTrimSkinData;

// The elements OnCustomDraw is asked about.
enum MTTypeDraw {
    mtdBackground = 0,    // a band's background
    mtdLeftBoundary = 1,  // the handle at a selection's start
    mtdRightBoundary = 2, // the handle at a selection's end
    mtdSelection = 3,     // a selection's body
    mtdFadeIn = 4,
    mtdFadeOut = 5,
    mtdMarker = 6,
    mtdThumb = 7,
    mtdViewStart = 8, // the handles of the zoom area
    mtdViewEnd = 9,
    mtdZoomArea = 10,
    mtdZoomFunnel = 11, // the shape joining the zoom area to the view band
};

// The two bands: the full range, and in zoom mode the view below it.
enum TKZMMTBand { mtbFull, mtbView };

// Parts the hit test finds; on the view band the same codes are negative (6 to 8 exist
// only on the full band).
enum TKZMMTPart {
    mtpNone = 0,
    mtpThumb = 1,
    mtpStart = 2,
    mtpEnd = 3,
    mtpFadeIn = 4,
    mtpFadeOut = 5,
    mtpViewStart = 6,
    mtpViewEnd = 7,
    mtpZoomArea = 8,
    mtpMarker = 9,
    mtpFixedMarker = 10,
};

using TKZMMTChangingSelectionEvent = std::function<void(TObject* Sender, int Index, TKZMTLSelChanging ChangeType,
                                                        int SPos, int EPos, int FIN, int FOUT, bool& Acept)>;
using TKZMMTIndexEvent = std::function<void(TObject* Sender, int Index)>;
using TKZMMTChangingMarkerEvent = std::function<void(TObject* Sender, int Index, int& Value)>;
using TKZMMTCustomDrawEvent = std::function<void(TObject* Sender, MTTypeDraw Type, int Index, bool UpScale,
                                                 TCanvas* Cnv, const TRect& rc, bool& DefaultDraw)>;

class TKZMMultyTrim : public TspSkinCustomControl {
public:
    explicit TKZMMultyTrim(TComponent* owner);
    ~TKZMMultyTrim() override;

    // The model; both lists repaint the bar on every change.
    TKZMMTSelections Selections;
    TKZMMTMarkers Markers;

    // ---- range and thumb
    int MinValue() const { return minValue_; }
    // The thumb is pulled into the range (raising OnChange); the view is left as it is.
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int Value() const { return value_; }
    // Kept within MinValue..MaxValue; a change repaints and raises OnChange.
    void SetValue(int value);

    // ---- view (zoom mode)
    int StartView() const { return startView_; }
    void SetStartView(int value);
    int EndView() const { return endView_; }
    void SetEndView(int value);
    // Both ends, each kept within MinValue..MaxValue, swapped when reversed.
    void SetView(int startView, int endView);
    bool ShowZoom() const { return showZoom_; }
    // The height follows the skin entry; raises OnChangeLinesCount.
    void SetShowZoom(bool showZoom);

    // ---- mapping and look
    bool Logariphmic() const { return logariphmic_; }
    void SetLogariphmic(bool logariphmic);
    int Power() const { return power_; }
    void SetPower(int power);
    TKZMMTThumbType ThumbType() const { return thumbType_; }
    void SetThumbType(TKZMMTThumbType thumbType);
    // Height of the selection band without a skin entry.
    unsigned SizeSelectBar() const { return sizeSelectBar_; }
    void SetSizeSelectBar(unsigned size);
    bool UseFade() const { return useFade_; }
    // Into the selection list and every selection.
    void SetUseFade(bool useFade);
    bool ShowThumb() const { return showThumb_; }
    void SetShowThumb(bool showThumb);
    bool ShowBoundaryThumb() const { return showBoundaryThumb_; }
    void SetShowBoundaryThumb(bool show);
    // The thumb blended over what lies below it (255: opaque).
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool alphaBlend);
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(int value);
    // Takes the focus on a click and sets TabStop alike; the wheel then moves the thumb.
    bool CanFocused() const { return canFocused_; }
    void SetCanFocused(bool canFocused);

    // ---- mouse behaviour (plain switches)
    bool MoveThumbIfMoveSelection = false;
    bool MoveThumbIfMoveMarker = false;
    // A click without a drag moves the thumb there.
    bool JumpWhenClick = true;
    // The mouse acts on the control at all.
    bool MouseSupport = true;
    bool MoveZoomAreaByMouse = true;
    bool MoveMarkerByMouse = true;
    // Dragging keeps a selection's parts in order and at least one unit long.
    bool CheckSelectionLength = true;

    // ---- geometry, kept by UpdateLayout
    // The pixel of a value on a band; clamp limits the value to the band's range first;
    // without absolute the result is a length from the track's left edge.
    int ValueToPixel(int value, TKZMMTBand band, bool clamp, bool absolute) const;
    // The value at a pixel column; the row picks the band.
    int PixelToValue(int x, int y, bool absolute) const;
    int ThumbWidth() const;
    // The part at the point: a TKZMMTPart code, negative on the view band; for selections
    // and markers y receives the element's index.
    int PartAt(int x, int& y) const;
    void UpdateLayout();
    TRect FullBand() const { return fullBand_; }
    TRect ViewBand() const { return viewBand_; }
    TRect TrackRect() const { return track_; }
    // The zoom area on the full band (the view's ends).
    TRect ZoomArea() const { return zoomArea_; }
    int ThumbTop() const { return thumbTop_; }
    int ThumbBottom() const { return thumbBottom_; }
    // The marker selected by the last click on one, or -1.
    int SelectedMarker() const { return selectedMarker_; }
    // The skin entry in use, or null.
    const TKZMMultyTrimSkinData* TrimEntry() const;

    // ---- events
    TNotifyEvent OnChange;
    // End of a thumb drag; after a wheel step.
    TNotifyEvent OnLastChange;
    TNotifyEvent OnStartDragButton;
    // At a release when Value differs from its value at the press.
    TNotifyEvent OnEndChangingValue;
    // Before each drag step of a selection edge or fade point; clearing Acept refuses it.
    TKZMMTChangingSelectionEvent OnChangingSelection;
    // At the release after a selection was dragged.
    TKZMMTIndexEvent OnChangeSelection;
    TKZMMTIndexEvent OnSelectMarker;
    // Before each drag step of a marker; the handler may change the value.
    TKZMMTChangingMarkerEvent OnChangingMarker;
    // At the release after a marker moved.
    TKZMMTIndexEvent OnChangeMarker;
    // ShowZoom changed.
    TNotifyEvent OnChangeLinesCount;
    TKZMMTCustomDrawEvent OnCustomDraw;
    // A selection was inserted into or deleted from Selections.
    TKZMMTIndexEvent OnInsertSelection;
    TKZMMTIndexEvent OnDeleteSelection;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DoExit() override;
    void Dispatch(TMessage& message) override;

private:
    // ---- mapping
    void bandRange(TKZMMTBand band, int& lo, int& hi) const;
    int trackWidth() const { return track_.right - track_.left; }
    int thumbPixel(TKZMMTBand band) const { return ValueToPixel(value_, band, false, true); }
    bool skinGeometry() const;
    int selectionPixel(int value, bool fullBand) const
    {
        return ValueToPixel(value, fullBand ? mtbFull : mtbView, false, true);
    }
    // The selection edge or fade point at the column (index receives the selection).
    int selectionPartAt(int x, bool full, int& index) const;
    int zoomHandleAt(int x, int y) const;
    int selectBarHeight() const;

    // ---- mouse
    void press(int x, int y);
    void drag(int x);
    void dragSelection(int part, int v);
    void dragMarker(int v);
    void dragZoomArea(int x);
    void hover(int x, int y);
    void release(int x, int y);
    void jump(int part, int x, int y);
    void selectMarker(int index);
    bool changingSelection(TKZMTLSelChanging type, int spos, int epos, int fin, int fout);
    void dropBackground();

    // ---- painting (MultyTrimPainting.cpp)
    void drawControlImage(TBitmap* bitmap);
    bool customDraw(MTTypeDraw type, int index, bool upScale, TCanvas* canvas, const TRect& rc);
    void drawBand(TBitmap* bitmap, bool upScale);
    void drawBackground(TBitmap* bitmap, bool upScale);
    void drawSelections(TBitmap* bitmap, bool upScale);
    void drawPlainSelection(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s);
    void drawSkinSelection(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s);
    void drawSkinHandles(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s);
    void drawHoverMark(TBitmap* bitmap, bool upScale);
    void drawMarkers(TBitmap* bitmap, bool upScale);
    void drawThumb(TBitmap* bitmap, bool upScale);
    void drawSkinThumb(TBitmap* bitmap, const TRect& r, bool active, bool upScale);
    void drawZoom(TBitmap* bitmap);
    void drawFunnel(TBitmap* bitmap);
    void drawSkinZoomArea(TBitmap* bitmap);
    // Rows of the view band lie this far below the matching rows of the full band.
    int viewShift(bool upScale) const { return upScale ? 0 : viewBand_.top - track_.top; }
    TBitmap* background();

    int minValue_ = 0;
    int maxValue_ = 9000;
    int value_ = 0;
    int startView_ = 0;
    int endView_ = 9000;
    bool logariphmic_ = false;
    int power_ = 4;
    TKZMMTThumbType thumbType_ = ttCenter;
    unsigned sizeSelectBar_ = 10;
    bool useFade_ = false;
    bool showThumb_ = true;
    bool showBoundaryThumb_ = false;
    bool showZoom_ = false;
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    bool canFocused_ = false;

    // Drag state: the part being dragged (TKZMMTPart, negative on the view band), its
    // selection, where the pointer grabbed it, and whether anything moved.
    int dragPart_ = mtpNone;
    int dragIndex_ = 0;
    int grabOffset_ = 0;
    bool moved_ = false;
    bool thumbDrag_ = false;
    bool markerMoved_ = false;
    int selectedMarker_ = -1;
    // The value of the selection edge under the pointer, marked on the bands.
    std::optional<int> hoverValue_;
    int pressValue_ = 0;

    TRect fullBand_, viewBand_, track_, zoomArea_;
    int thumbTop_ = 0, thumbBottom_ = 0;
    int markerTop_ = 0, markerBottom_ = 0;
    std::unique_ptr<TBitmap> background_;
};
