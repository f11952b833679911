#pragma once
// One time range on a timeline line (a clip or a region): start and end positions on the
// time ruler, a fade-in and a fade-out length, a caption and any number of envelopes laid
// over it. Its line creates and places it and forwards the mouse to it; the selection
// draws itself, edits its fades and envelopes, and reports every change of its range or
// fades before (with the right to correct the values) and after.
//
// Invariants: 0 <= FadeIn, 0 <= FadeOut, FadeIn + FadeOut <= EndPos - StartPos.
#include "controls/timeline/DrawItem.h"
#include "controls/timeline/Envelope.h"
#include "controls/timeline/TimelineTypes.h"

#include <functional>
#include <memory>
#include <vector>

class TKZMLine3;
class TKZMSelection3;
class TKZMSelectionSkinData;

// After a change (ChangedCallback, the timeline's OnSelectionChange).
using TKZMSelectionChangeEvent =
    std::function<void(TObject* Sender, TKZMTLSelChanging ChangeType, TKZMLine3* Line, TKZMSelection3* Selection,
                       double SPos, double EPos, double FIN, double FOUT)>;
// Before and during a change; the handler may correct the four values.
using TKZMSelectionChangingEvent =
    std::function<void(TObject* Sender, TKZMTLSelChanging ChangeType, TKZMLine3* Line, TKZMSelection3* Selection,
                       double& SPos, double& EPos, double& FIN, double& FOUT)>;
// A point of one of the selection's envelopes was added, deleted or changed.
using TKZMEnvelopePointChangeEvent = std::function<void(TObject* Sender, TKZMLine3* Line, TKZMSelection3* Selection,
                                                        TKZMEnvelope3* Envelope, int PointIndex)>;

// Hit codes of a selection (its envelopes answer 2003 and 2004).
constexpr int kSelectionHitNone = 1000;
constexpr int kSelectionHitBody = 2000;
constexpr int kSelectionHitFadeIn = 2001;
constexpr int kSelectionHitFadeOut = 2002;

// What SendSelectionChanging reports the handler corrected.
constexpr int kCorrectedFadeIn = 1;
constexpr int kCorrectedFadeOut = 2;
constexpr int kCorrectedRange = 4;

class TKZMSelection3 : public TKZMDrawItem3 {
public:
    TKZMSelection3();
    ~TKZMSelection3() override;

    // ---- range and fades (positions of the time ruler)
    double StartPos() const { return startPos_; }
    double EndPos() const { return endPos_; }
    double Length() const { return endPos_ - startPos_; }
    double FadeIn() const { return fadeIn_; }
    double FadeOut() const { return fadeOut_; }
    int FadeInPx() const { return fadeInPx_; }
    int FadeOutPx() const { return fadeOutPx_; }
    void SetStartPos(double x);
    void SetEndPos(double x);
    void SetPos(double start, double end);
    void Move(double x);
    // A fade that does not fit is ignored; with LinkedFades both change or neither.
    void SetFadeIn(double x);
    void SetFadeOut(double x);
    void SetFadeInFromScr(int pixels);
    void SetFadeOutFromScr(int pixels);
    bool FadeEnabled() const { return fadeEnabled_; }
    void SerFadeEnabled(bool enabled);
    int GetWidth() const { return drawRect_.Width(); }

    // ---- envelopes
    TKZMEnvelope3* AddEnvelope(TKZMTLEnvelopeType type, double startValue, double endValue);
    void DeleteEnvelope(int index);
    void ClearEnvelope();
    int GetEnvelopeCount() const { return static_cast<int>(envelopes_.size()); }
    TKZMEnvelope3* GetEnvelope(int index) const;
    int ActiveIndex() const { return activeIndex_; }
    TKZMEnvelope3* ActiveEnvelope() const { return GetEnvelope(activeIndex_); }
    void SetActiveEnvelopeIndex(int index);
    // The envelope under the point (line content coordinates) and the points left and
    // right of it, or null and -1.
    TKZMEnvelope3* GetEnvelopeByCoordinate(int x, int y, int& leftPoint, int& rightPoint);
    void SetEvent(TKZMEnvelope3* envelope);
    void SetEvents();
    void SendMouseUpToEnv();

    // ---- change protocol: a set of kCorrected* bits
    int SendSelectionChanging(TKZMTLSelChanging type, double& start, double& end, double& fadeIn, double& fadeOut,
                              int subject);
    virtual void BeginExternChange(bool endMoves);
    virtual void EndExternChange();
    virtual void SetViewRect(double start, double end, bool notify);

    // ---- geometry (line content coordinates)
    void SetDrawRect(const TRect& rect, bool fromPixels) override;
    virtual void SetEnvelopeRect(int edgeKind);
    void Zoom() override;
    TRect GetItemRect(bool full) override;
    TRect GetRectForPaint() override;
    bool IsVisible() const override;
    int HeaderWidth() const { return headerWidth_; }
    void SetHeaderWidth(int pixels);

    // ---- appearance and state
    void GetSkinData() override;
    TFont* GetFont() override;
    void SetFont(const TFont* font) override;
    void SetSelected(bool selected) override;
    void SetEnabled(bool enabled) override;
    double Transparency() const { return transparency_; }
    // Its size, at most 1; not a number is ignored.
    void SetTransparency(double transparency);
    TKZMTLSelChanging LastChange() const { return lastChange_; }
    bool ZoomInProgress() const { return zoomInProgress_; }
    TKZMLine3* Line() const;

    // ---- the mouse, in the line's content coordinates
    int HitTest(const TPoint& point, TKZMDrawItem3* item) override;
    int MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    int MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept) override;
    int MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DblClick(const TPoint& point) override;

    void DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics) override;
    void DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics* graphics, const TRect& rect) override;
    void DrawAfterEvent(TBitmap* bitmap, Gdiplus::Graphics* graphics) override;
    void DrawBitmap(Gdiplus::Graphics* graphics, const TRect& rect) override;

    // The snapping index the line and the container read; negative turns snapping off.
    int AlignIndex = 0;
    // Snapping to this selection's edges answers requests of this index, and of any when 0.
    int AlignGroup = 0;
    // Fade-in and fade-out always equal.
    bool LinkedFades = false;

    TKZMSelectionChangeEvent ChangedCallback;
    TKZMSelectionChangingEvent ChangingCallback;
    TKZMEnvelopePointChangeEvent OnAddEnvelopePoint, OnDeleteEnvelopePoint, OnChangeEnvelopePoint;

private:
    bool fitsFade(double x, double other) const;
    void moveTo(double start, double end);
    void updateFadePixels();
    void notifyChanged();
    void envelopePoint(const TKZMEnvelopePointChangeEvent& event, TKZMEnvelope3* envelope, int index);
    const TKZMSelectionSkinData* skinEntry() const;
    void drawSkin(TBitmap* bitmap, const TRect& r);

    bool fadeEnabled_ = true;
    bool linkedUpdate_ = false;
    bool zoomInProgress_ = false;
    bool ownFont_ = false;
    double transparency_ = 0.5;
    int fadeInPx_ = 0;
    int fadeOutPx_ = 0;
    int headerWidth_ = 0;
    TKZMTLSelChanging lastChange_ = tlscNone;
    double fadeIn_ = 0;
    double fadeOut_ = 0;
    double startPos_ = 0;
    double endPos_ = 0;
    int activeIndex_ = -1;
    int activeHit_ = -1;
    std::vector<std::unique_ptr<TKZMEnvelope3>> envelopes_;
};
