/*
 * Keeps one timeline selection: a start and end position, fade-in and fade-out lengths, and a list
 * of envelopes, with the matching pixel rectangles on its line. Position changes go through
 * SetViewRect, which may ask ChangingCallback for corrections and then turns positions into pixels
 * via SetDrawRect. Pixel changes go through SetDrawRect, which turns them back into positions.
 * MouseDown sets MouseState from the hit code (1 and 2 drag the fades, 3 an envelope point, 4 an
 * envelope line, 5 marks the right button), MouseMove acts on it, and MouseUp reports the change.
 * Handlers may delete the selection, so LifeToken is checked after each callback.
 */
#include "controls/timeline/Selection.h"

#include "controls/timeline/ItemPainting.h"
#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <cmath>

namespace {

// Differences up to this size count as no change in differs, so rounding left over from pixel
// conversions does not start a redraw or a notification.
constexpr double kSame = 0.0001;
// Width of a fade handle right of (fade-in) or left of (fade-out) its mark.
constexpr int kFadeHandle = 5;
// Dash of the fade marks.
constexpr int kFadeDash = 2;

bool differs(double a, double b) { return std::fabs(a - b) > kSame; }

} // namespace

// Both rectangles start at (0,-1,0,-1), so the first real rectangle given to SetDrawRect differs
// from them and passes its equality check.
TKZMSelection3::TKZMSelection3()
{
    kind_ = kItemSelection;
    skinName_ = "KZMSelection";
    drawRect_ = viewRect_ = TRect(0, -1, 0, -1);
}

TKZMSelection3::~TKZMSelection3() = default;

// The parent is cast without a check; every caller below allows a null line.
TKZMLine3* TKZMSelection3::Line() const { return static_cast<TKZMLine3*>(parent_); }

// ---- range and fades

void TKZMSelection3::SetStartPos(double x)
{
    // An exact comparison only decides whether to try; SetViewRect then ignores changes within the
    // 0.0001 tolerance.
    if (x != startPos_)
        moveTo(x, endPos_);
}

void TKZMSelection3::SetEndPos(double x)
{
    if (x != endPos_)
        moveTo(startPos_, x);
}

void TKZMSelection3::SetPos(double start, double end)
{
    if (start != startPos_ || end != endPos_)
        moveTo(start, end);
}

// Keeps the length: with length 10, Move(5) gives the range 5 to 15.
void TKZMSelection3::Move(double x) { moveTo(x, x + Length()); }

// notify true makes SetViewRect recompute the pixel rectangle, so the envelopes follow before the
// redraw.
void TKZMSelection3::moveTo(double start, double end)
{
    // Removed envelope points are told to the application, which may delete the selection.
    const auto life = LifeToken();
    SetViewRect(start, end, true);
    if (life.Alive())
        RedrawMe();
}

// Rejects NaN, infinities and negatives. With length 10 and a fade-out of 3, the fade-in may go up
// to 7; with linked fades both must fit together, so at most 5. In the linked second call, other
// already equals x, so 5 <= 10 - 5 still passes.
bool TKZMSelection3::fitsFade(double x, double other) const
{
    if (!std::isfinite(x) || x < 0)
        return false;
    // Linked fades change together, so both must fit at the new value.
    if (LinkedFades && !linkedUpdate_)
        return 2 * x <= Length();
    return x <= Length() - other;
}

// The pixel widths are cached here and read by HitTest, the FromScr setters and the fade drawing,
// so every change of a fade length or of the zoom must call this.
void TKZMSelection3::updateFadePixels()
{
    fadeInPx_ = timeline::Pixels(timeline::Param(param_, ipLengthToPixels, fadeIn_));
    fadeOutPx_ = timeline::Pixels(timeline::Param(param_, ipLengthToPixels, fadeOut_));
}

void TKZMSelection3::SetFadeIn(double x)
{
    if (x == fadeIn_ || !fitsFade(x, fadeOut_))
        return;
    fadeIn_ = x;
    updateFadePixels();
    // linkedUpdate_ stops the mirrored setter from calling back into this one and from redrawing,
    // so only the outer call redraws.
    if (LinkedFades && !linkedUpdate_) {
        linkedUpdate_ = true;
        SetFadeOut(x);
        linkedUpdate_ = false;
    }
    if (!linkedUpdate_)
        RedrawMe();
}

void TKZMSelection3::SetFadeOut(double x)
{
    if (x == fadeOut_ || !fitsFade(x, fadeIn_))
        return;
    fadeOut_ = x;
    updateFadePixels();
    if (LinkedFades && !linkedUpdate_) {
        linkedUpdate_ = true;
        SetFadeIn(x);
        linkedUpdate_ = false;
    }
    if (!linkedUpdate_)
        RedrawMe();
}

// The drag is limited to 0 up to the width left beside the fade-out. With a width of 100 and a
// fade-out of 30 pixels, 120 becomes 70.
void TKZMSelection3::SetFadeInFromScr(int pixels)
{
    pixels = std::clamp(pixels, 0, std::max(0, Width() - fadeOutPx_));
    if (pixels == fadeInPx_)
        return;
    double value = timeline::Param(param_, ipPixelsToLength, pixels);
    double start = startPos_, end = endPos_, fadeOut = fadeOut_;
    const auto life = LifeToken();
    // Subject 1 names the fade-in as the value being dragged. When the handler already set its own
    // fade-in, the dragged value is dropped.
    const int corrected = SendSelectionChanging(tlscFadeIn, start, end, value, fadeOut, 1);
    if (!life.Alive())
        return;
    if (!(corrected & kCorrectedFadeIn))
        SetFadeIn(value);
    // notifyChanged reports this kind of change when the mouse is released.
    lastChange_ = tlscFadeIn;
}

void TKZMSelection3::SetFadeOutFromScr(int pixels)
{
    // Mirrors SetFadeInFromScr: a width of 100 and a fade-in of 30 pixels limit the fade-out to
    // 70.
    pixels = std::clamp(pixels, 0, std::max(0, Width() - fadeInPx_));
    if (pixels == fadeOutPx_)
        return;
    double value = timeline::Param(param_, ipPixelsToLength, pixels);
    double start = startPos_, end = endPos_, fadeIn = fadeIn_;
    const auto life = LifeToken();
    const int corrected = SendSelectionChanging(tlscFadeOut, start, end, fadeIn, value, 2);
    if (!life.Alive())
        return;
    if (!(corrected & kCorrectedFadeOut))
        SetFadeOut(value);
    lastChange_ = tlscFadeOut;
}

void TKZMSelection3::SerFadeEnabled(bool enabled)
{
    if (enabled == fadeEnabled_)
        return;
    fadeEnabled_ = enabled;
    RedrawMe();
}

// ---- change protocol

int TKZMSelection3::SendSelectionChanging(TKZMTLSelChanging type, double& start, double& end, double& fadeIn,
                                          double& fadeOut, int subject)
{
    // Without a handler nothing is corrected and the caller applies its own values.
    if (!ChangingCallback)
        return 0;
    // The handler gets copies, so its answers can be compared with the values it was given.
    double s = start, e = end, fi = fadeIn, fo = fadeOut;
    const auto life = LifeToken();
    ChangingCallback(Sender(), type, Line(), this, s, e, fi, fo);
    if (!life.Alive())
        return 0;
    int result = 0;
    // Only finite answers that differ by more than the tolerance count as corrections.
    const bool fadeInChanged = std::isfinite(fi) && differs(fi, fadeIn);
    const bool fadeOutChanged = std::isfinite(fo) && differs(fo, fadeOut);
    // With linked fades, when the fade-out is being dragged and the handler changed both fades,
    // its fade-out answer wins and the fade-in answer is skipped here.
    if (fadeInChanged && !(subject == 2 && fadeOutChanged && LinkedFades)) {
        SetFadeIn(fi);
        result |= kCorrectedFadeIn;
        if (LinkedFades) {
            SetFadeOut(fi);
            result |= kCorrectedFadeOut;
        }
    }
    // The same rule the other way round: while the fade-in is dragged, its answer wins over a
    // changed fade-out.
    if (fadeOutChanged && !(subject == 1 && fadeInChanged && LinkedFades)) {
        SetFadeOut(fo);
        result |= kCorrectedFadeOut;
        if (LinkedFades) {
            SetFadeIn(fo);
            result |= kCorrectedFadeIn;
        }
    }
    const bool rangeChanged = std::isfinite(s) && std::isfinite(e) && (differs(s, start) || differs(e, end));
    if (rangeChanged) {
        result |= kCorrectedRange;
        // During a start or end drag the corrected range goes back through the references for
        // SetViewRect to store; other changes apply it here.
        if (type == tlscStart || type == tlscEnd) {
            start = s;
            end = e;
        } else {
            // The callback is detached so that SetViewRect does not ask it again about the range
            // it just answered with. It is put back only if the selection still exists.
            TKZMSelectionChangingEvent detached = std::move(ChangingCallback);
            ChangingCallback = nullptr;
            SetViewRect(s, e, true);
            if (!life.Alive())
                return result;
            ChangingCallback = std::move(detached);
        }
    }
    // A bit set of kCorrectedFadeIn, kCorrectedFadeOut and kCorrectedRange, telling callers which
    // values the handler has already applied.
    return result;
}

void TKZMSelection3::SetViewRect(double start, double end, bool notify)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    // Moves within the tolerance are ignored entirely, including their notification.
    if (!differs(start, startPos_) && !differs(end, endPos_))
        return;
    // With a mouse drag in progress, a changed start marks a start drag and anything else an end
    // drag; notifyChanged reports this later.
    if (MouseState == 0)
        lastChange_ = tlscNone;
    else
        lastChange_ = start != startPos_ ? tlscStart : tlscEnd;
    // Only drags with the left button ask the handler. MouseState -1 (an external change) and 5
    // (right button) skip it.
    if (MouseState > 0 && MouseState != 5 && ChangingCallback && (start != startPos_ || end != endPos_)) {
        double fadeIn = fadeIn_, fadeOut = fadeOut_;
        const auto life = LifeToken();
        if (SendSelectionChanging(lastChange_, start, end, fadeIn, fadeOut, 1) & kCorrectedRange)
            notify = true;
        if (!life.Alive())
            return;
    }
    const double fades = fadeIn_ + fadeOut_;
    // A resize may not make the range shorter than both fades, while a pure move keeps its length
    // and is not checked. With fades of 2 and 3 and a range of 0 to 10, a new end of 3 with an
    // unchanged start becomes 5.
    if (differs(end - start, Length()) && end - start < fades) {
        if (start != startPos_)
            start = end - fades;
        else
            end = start + fades;
    }
    startPos_ = start;
    endPos_ = end;
    // A last guard for a pure move: the start never lies later than the end minus both fades.
    if (endPos_ - fades < startPos_)
        startPos_ = endPos_ - fades;
    if (notify) {
        TRect r = drawRect_;
        r.left = timeline::Pixels(timeline::Param(param_, ipPosToPixel, startPos_));
        r.right = timeline::Pixels(timeline::Param(param_, ipPosToPixel, endPos_));
        // fromPixels false keeps SetDrawRect from turning these pixels back into positions.
        SetDrawRect(r, false);
    }
}

void TKZMSelection3::notifyChanged()
{
    // Only begin or none pending means nothing to report. The field is cleared before the
    // callback, so a nested call does not report the same change twice.
    if (lastChange_ == tlscBegin || lastChange_ == tlscNone)
        return;
    const TKZMTLSelChanging change = lastChange_;
    lastChange_ = tlscNone;
    if (ChangedCallback)
        ChangedCallback(Sender(), change, Line(), this, startPos_, endPos_, fadeIn_, fadeOut_);
}

void TKZMSelection3::BeginExternChange(bool endMoves)
{
    // -1 marks an external change. SetViewRect then records which edge moved but does not consult
    // the handler.
    MouseState = -1;
    double s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
    const auto life = LifeToken();
    SendSelectionChanging(tlscBegin, s, e, fi, fo, 1);
    if (!life.Alive())
        return;
    for (const auto& envelope : envelopes_)
        envelope->BeginExternChange(endMoves);
    s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
    // After the begin message and the envelopes, the handler learns which edge will move: tlscEnd
    // or tlscStart.
    SendSelectionChanging(endMoves ? tlscEnd : tlscStart, s, e, fi, fo, 1);
}

void TKZMSelection3::EndExternChange()
{
    // The state is reset before reporting, so changes made inside the handlers are not treated as
    // part of a drag.
    MouseState = 0;
    const auto life = LifeToken();
    notifyChanged();
    if (!life.Alive())
        return;
    for (const auto& envelope : envelopes_)
        envelope->EndExternChange();
    double s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
    SendSelectionChanging(tlscFinish, s, e, fi, fo, 1);
}

// ---- geometry

void TKZMSelection3::SetDrawRect(const TRect& rect, bool fromPixels)
{
    if (rect == drawRect_)
        return;
    TKZMLine3* line = Line();
    int edgeKind = 0;
    // A new size forces a rebuild and a full repaint of the line, and a new height also drops the
    // skin picture. edgeKind becomes -1 when the right edge stayed (the left edge moved) and 1
    // otherwise.
    if (rect.Width() != drawRect_.Width() || rect.Height() != drawRect_.Height()) {
        NeedRebuild = true;
        if (line)
            line->FullRepaint();
        if (rect.Height() != drawRect_.Height())
            DropSkinPicture();
        edgeKind = rect.right == drawRect_.right ? -1 : 1;
        height_ = rect.Height();
        width_ = rect.Width();
    } else if (line) {
        line->FullRepaint();
    }
    // A cached image of another width is rebuilt even when only the position changed.
    if (cachedImage_ && static_cast<int>(cachedImage_->GetWidth()) != width_)
        NeedRebuild = true;
    double start = startPos_, end = endPos_;
    // Only the edges that actually moved are turned back into positions, so an unchanged edge
    // keeps its exact value.
    if (fromPixels) {
        if (rect.left != drawRect_.left)
            start = timeline::Param(param_, ipPixelToPos, rect.left);
        if (rect.right != drawRect_.right)
            end = timeline::Param(param_, ipPixelToPos, rect.right);
    }
    const TRect oldView = viewRect_;
    drawRect_ = rect;
    viewRect_ = rect;
    // The visible part is the drawn rectangle clipped at 0 on the left and, when positive, at the
    // pixel the parameter maps Scale(param_, 1, 0) to.
    viewRect_.left = std::max(viewRect_.left, 0);
    const int viewEnd = timeline::Pixels(timeline::Param(param_, ipPosToPixel, timeline::Scale(param_, 1, 0)));
    if (viewEnd > 0)
        viewRect_.right = std::min(viewRect_.right, viewEnd);
    if (viewRect_ != oldView && viewRect_ != drawRect_)
        NeedRebuild = true;
    // When the visible width changes, the skin picture is dropped if the view changed or the
    // picture is now too narrow.
    if (viewRect_.Width() != oldView.Width() && skinPicture_) {
        if (!param_ || param_->ViewChanged || skinPicture_->Width() < viewRect_.Width())
            DropSkinPicture();
    }
    // Envelopes wrap their update in an external change only when pixels moved the positions.
    if (!fromPixels || (!differs(start, startPos_) && !differs(end, endPos_)))
        edgeKind = 0;
    if (fromPixels) {
        const auto life = LifeToken();
        // notify false because the rectangle is already set; a true value would call SetDrawRect
        // again with the same pixels.
        SetViewRect(start, end, false);
        if (!life.Alive())
            return;
    }
    SetEnvelopeRect(edgeKind);
}

void TKZMSelection3::SetEnvelopeRect(int edgeKind)
{
    // Rectangles are local to the visible part: a drawn left of -50 with a visible left of 0 gives
    // the envelopes a left of -50.
    TRect r(drawRect_.left - viewRect_.left, 0, drawRect_.right - viewRect_.left, height_);
    // Envelopes follow an edge change only when no mouse drag or zoom is in progress; edgeKind 1
    // tells them the end moves.
    const bool follow = MouseState == 0 && !zoomInProgress_;
    // The envelopes tell the application of removed points, whose handler may delete
    // envelopes or this selection.
    const auto life = LifeToken();
    for (int i = 0; i < GetEnvelopeCount(); ++i) {
        TKZMEnvelope3* envelope = envelopes_[static_cast<std::size_t>(i)].get();
        if (follow && edgeKind != 0)
            envelope->BeginExternChange(edgeKind == 1);
        // A handler may have removed this envelope or shifted the list, so the envelope must still
        // sit at index i.
        if (!life.Alive() || envelope != GetEnvelope(i))
            return;
        envelope->SetDrawRect(r);
        if (!life.Alive() || envelope != GetEnvelope(i))
            return;
        // Each following envelope gets a rectangle grown by the previous envelopes' point radii
        // above and below.
        r.top -= envelope->PointRadius();
        r.bottom += envelope->PointRadius();
        envelope->DragTopLimit = 0;
        if (follow)
            envelope->EndExternChange();
        if (!life.Alive())
            return;
    }
}

void TKZMSelection3::Zoom()
{
    const int start = timeline::Pixels(timeline::Param(param_, ipPosToPixel, startPos_));
    const int end = timeline::Pixels(timeline::Param(param_, ipPosToPixel, endPos_));
    // Envelopes rescale only when the pixel width changes by more than one pixel, so rounding from
    // scrolling alone does not rescale them.
    if (std::abs((end - start) - width_) > 1) {
        for (const auto& envelope : envelopes_)
            envelope->Zoom();
    }
    const TRect oldView = viewRect_;
    // Keeps SetEnvelopeRect from wrapping this zoom in external-change calls on the envelopes.
    zoomInProgress_ = true;
    const auto life = LifeToken();
    SetDrawRect(TRect(start, drawRect_.top, end, drawRect_.bottom), false);
    if (!life.Alive())
        return;
    if (viewRect_ != oldView && IsVisible() && viewRect_ != drawRect_)
        NeedRebuild = true;
    zoomInProgress_ = false;
    updateFadePixels();
    if (NeedRebuild && Line())
        Line()->NeedRebuild = true;
}

TRect TKZMSelection3::GetItemRect(bool full)
{
    // full picks the whole drawn rectangle, otherwise only the visible part. The result is in
    // container coordinates: the line's rectangle minus its selection offsets plus the container's
    // top, and shifted by indent and header width.
    TRect r = full ? drawRect_ : viewRect_;
    const TKZMLine3* line = Line();
    if (!line)
        return r;
    const TWinControl* container = Container();
    const int top = container ? container->Top() : 0;
    r.top = line->DrawRect().top + line->TopSelectionOffset() + top;
    r.bottom = line->DrawRect().bottom + top - line->BottomSelectionOffset();
    r.left += line->Indent() + headerWidth_;
    r.right += line->Indent() + headerWidth_;
    return r;
}

TRect TKZMSelection3::GetRectForPaint()
{
    TRect r = viewRect_;
    OffsetRect(&r, headerWidth_, 0);
    return r;
}

bool TKZMSelection3::IsVisible() const
{
    const TKZMLine3* line = Line();
    // Hidden when the line is hidden, when the item ends at or left of pixel 0, or when it starts
    // past the line's width without its header.
    return visible_ && (!line || line->Visible()) && drawRect_.right > 0 &&
           (!line || viewRect_.left <= line->Width() - line->WidthHead());
}

void TKZMSelection3::SetTransparency(double transparency)
{
    // Keeps a factor from 0 to 1: -0.4 becomes 0.4 and 3 becomes 1; a NaN or infinite value is
    // ignored.
    if (std::isfinite(transparency))
        transparency_ = std::min(std::fabs(transparency), 1.0);
}

void TKZMSelection3::SetHeaderWidth(int pixels)
{
    if (pixels != headerWidth_)
        headerWidth_ = pixels;
}

// ---- appearance and state

void TKZMSelection3::GetSkinData()
{
    TKZMDrawItem3::GetSkinData();
    for (const auto& envelope : envelopes_)
        envelope->GetSkinData();
}

TFont* TKZMSelection3::GetFont()
{
    // Uses the line's font until SetFont has given this item its own.
    if (!ownFont_ && Line())
        return Line()->GetFont();
    return font_.get();
}

void TKZMSelection3::SetFont(const TFont* font)
{
    if (!font || font == font_.get())
        return;
    ownFont_ = true;
    // The font is copied, so the caller keeps ownership of the one it passed.
    font_->Assign(font);
    RedrawMe();
}

void TKZMSelection3::SetSelected(bool selected)
{
    TKZMDrawItem3::SetSelected(selected);
    // Only the active envelope shows the selection state; the others stay unselected.
    if (TKZMEnvelope3* envelope = ActiveEnvelope())
        envelope->SetSelected(selected_);
}

void TKZMSelection3::SetEnabled(bool enabled)
{
    TKZMDrawItem3::SetEnabled(enabled);
    for (const auto& envelope : envelopes_)
        envelope->SetEnabled(enabled_);
}

// ---- envelopes

TKZMEnvelope3* TKZMSelection3::AddEnvelope(TKZMTLEnvelopeType type, double startValue, double endValue)
{
    auto envelope = std::make_unique<TKZMEnvelope3>(type);
    TKZMEnvelope3* result = envelope.get();
    SetEvent(result);
    // A new envelope gets one point at each end of the selection, at 0 and at Length().
    result->AddPoint(0, startValue);
    result->AddPoint(Length(), endValue);
    envelopes_.push_back(std::move(envelope));
    // edgeKind 0 only places the envelopes, without external-change calls.
    SetEnvelopeRect(0);
    if (TKZMEnvelope3* old = ActiveEnvelope())
        old->SetSelected(false);
    // The newest envelope becomes the active one and takes over the selection state.
    activeIndex_ = GetEnvelopeCount() - 1;
    result->SetSelected(selected_);
    result->GetSkinData();
    RedrawMe();
    return result;
}

void TKZMSelection3::DeleteEnvelope(int index)
{
    if (index < 0 || index >= GetEnvelopeCount())
        return;
    envelopes_.erase(envelopes_.begin() + index);
    // Deleting the active envelope ends an envelope drag. The envelope that moves into its index
    // becomes active, or the last one: with three envelopes and active index 2, deleting 2 makes 1
    // active.
    if (index == activeIndex_) {
        if (MouseState == 3 || MouseState == 4)
            MouseState = 0;
        activeIndex_ = envelopes_.empty() ? -1 : std::min(index, GetEnvelopeCount() - 1);
        if (TKZMEnvelope3* envelope = ActiveEnvelope())
            envelope->SetSelected(selected_);
    } else if (index < activeIndex_) {
        // Envelopes after the removed one shift down by one, and the active index follows them.
        --activeIndex_;
    }
    // The last hit may have pointed at the removed envelope.
    activeHit_ = -1;
    RedrawMe();
}

void TKZMSelection3::ClearEnvelope()
{
    envelopes_.clear();
    activeIndex_ = activeHit_ = -1;
    if (MouseState == 3 || MouseState == 4)
        MouseState = 0;
    RedrawMe();
}

TKZMEnvelope3* TKZMSelection3::GetEnvelope(int index) const
{
    if (index < 0 || index >= GetEnvelopeCount())
        return nullptr;
    return envelopes_[static_cast<std::size_t>(index)].get();
}

void TKZMSelection3::SetActiveEnvelopeIndex(int index)
{
    // Out-of-range indexes are ignored, so an active envelope stays whenever one exists.
    if (index == activeIndex_ || index < 0 || index >= GetEnvelopeCount())
        return;
    if (TKZMEnvelope3* old = ActiveEnvelope())
        old->SetSelected(false);
    activeIndex_ = index;
    ActiveEnvelope()->SetSelected(selected_);
}

TKZMEnvelope3* TKZMSelection3::GetEnvelopeByCoordinate(int x, int y, int& leftPoint, int& rightPoint)
{
    leftPoint = rightPoint = -1;
    const TPoint p(x - viewRect_.left, y - viewRect_.top);
    for (const auto& envelope : envelopes_) {
        if (envelope->HitTest(p) <= 0)
            continue;
        // The first envelope hit answers. rightPoint is the point at or after x, capped at the
        // last point, and leftPoint is the one before it but never below 0.
        rightPoint = std::min(envelope->FindIndex(p.x - envelope->Rect().left, false), envelope->GetCountNew() - 1);
        leftPoint = std::max(0, rightPoint - 1);
        return envelope.get();
    }
    return nullptr;
}

void TKZMSelection3::envelopePoint(const TKZMEnvelopePointChangeEvent& event, TKZMEnvelope3* envelope, int index)
{
    if (event)
        event(Sender(), Line(), this, envelope, index);
}

void TKZMSelection3::SetEvent(TKZMEnvelope3* envelope)
{
    if (!envelope)
        return;
    envelope->SetParam(param_);
    // The lambdas capture this, so the envelopes must not outlive the selection or call back after
    // it is gone.
    envelope->OnRedraw = [this](TKZMEnvelope3*) { RedrawMe(); };
    envelope->OnAddPoint = [this](TKZMEnvelope3* e, int i) { envelopePoint(OnAddEnvelopePoint, e, i); };
    envelope->OnDeletePoint = [this](TKZMEnvelope3* e, int i) { envelopePoint(OnDeleteEnvelopePoint, e, i); };
    envelope->OnChangePoint = [this](TKZMEnvelope3* e, int i) { envelopePoint(OnChangeEnvelopePoint, e, i); };
    // The limits come from the parameter, or without one default to false, 100 and 0.
    if (param_)
        envelope->SetBounds(param_->EnvelopeBorderInPixel, param_->TopEnvelopeBorder, param_->BottomEnvelopeBorder);
    else
        envelope->SetBounds(false, 100, 0);
}

void TKZMSelection3::SetEvents()
{
    for (const auto& envelope : envelopes_)
        SetEvent(envelope.get());
}

void TKZMSelection3::SendMouseUpToEnv()
{
    if (TKZMEnvelope3* envelope = ActiveEnvelope())
        envelope->SendMouseEvent();
}

// ---- the mouse

int TKZMSelection3::HitTest(const TPoint& point, TKZMDrawItem3*)
{
    // point is in the same coordinates as the drawn rectangle. Envelopes are tested first, so an
    // envelope point covers a fade handle.
    if (!IsVisible() || !PtInRect(&viewRect_, point))
        return kSelectionHitNone;
    const TPoint inside(point.x - viewRect_.left, point.y - viewRect_.top);
    for (int i = 0; i < GetEnvelopeCount(); ++i) {
        const int code = envelopes_[static_cast<std::size_t>(i)]->HitTest(inside);
        if (code > 0) {
            activeHit_ = i;
            return code;
        }
    }
    if (!fadeEnabled_)
        return kSelectionHitBody;
    const int a = drawRect_.left + fadeInPx_;
    // The fade-in handle runs from its mark 5 pixels to the right: with a left of 100 and 20 fade
    // pixels, x from 120 to 125.
    if (point.x >= a && point.x <= a + kFadeHandle)
        return kSelectionHitFadeIn;
    const int b = drawRect_.right - fadeOutPx_;
    // The fade-out handle runs from its mark 5 pixels to the left.
    if (point.x >= b - kFadeHandle && point.x <= b)
        return kSelectionHitFadeOut;
    return kSelectionHitBody;
}

int TKZMSelection3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!enabled_) {
        MouseState = 0;
        return 0;
    }
    if (button == mbRight) {
        // A right press only records state 5, which MouseMove answers with the default cursor.
        MouseState = 5;
        return 5;
    }
    const int code = HitTest(TPoint(x, y), nullptr);
    if (code < kSelectionHitBody) {
        MouseState = 0;
        return 0;
    }
    // The hit code minus kSelectionHitBody gives the state: the body gives 0, and the fade and
    // envelope hits give 1 to 4.
    MouseState = code - kSelectionHitBody;
    const int result = MouseState;
    // Pressing another envelope makes it the active one before any drag starts.
    if ((MouseState == 3 || MouseState == 4) && activeHit_ != activeIndex_) {
        if (TKZMEnvelope3* old = ActiveEnvelope())
            old->SetSelected(false);
        activeIndex_ = activeHit_;
        if (TKZMEnvelope3* hit = ActiveEnvelope())
            hit->SetSelected(true);
    }
    // CursorAccepted holds the hover query's answer. A refused cursor still returns the hit code
    // but starts no drag.
    if (!CursorAccepted) {
        MouseState = 0;
        return result;
    }
    TKZMEnvelope3* envelope = ActiveEnvelope();
    const int ex = x - viewRect_.left, ey = y - viewRect_.top;
    if (MouseState == 4 && envelope) {
        // Ctrl on the line of a poly-line or later envelope type adds a point and drags it as
        // state 3; a failed add ends the drag.
        const bool addsPoint = shift.Contains(ssCtrl) && envelope->Type() >= etPolyLine;
        if (addsPoint) {
            MouseState = 3;
            if (envelope->InternalAddPointByCoordinate(ex, ey) < 0)
                MouseState = 0;
        } else {
            envelope->StartMoveLine(ex, ey);
        }
    } else if (MouseState == 1 || MouseState == 2) {
        double s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
        const auto life = LifeToken();
        // A fade drag opens with tlscBegin and then names the fade that is moving.
        SendSelectionChanging(tlscBegin, s, e, fi, fo, MouseState);
        if (!life.Alive())
            return result;
        s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
        SendSelectionChanging(MouseState == 1 ? tlscFadeIn : tlscFadeOut, s, e, fi, fo, MouseState);
    }
    return result;
}

int TKZMSelection3::MouseMove(TShiftState, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept)
{
    TKZMEnvelope3* envelope = ActiveEnvelope();
    const int ex = x - viewRect_.left, ey = y - viewRect_.top;
    switch (MouseState) {
    case 0: break;
    // Fade widths come from the pointer's distance to the edge: with a right edge of 300 and x of
    // 260, the fade-out becomes 40 pixels.
    case 1: SetFadeInFromScr(x - drawRect_.left); return MouseState;
    case 2: SetFadeOutFromScr(drawRect_.right - x); return MouseState;
    case 3: {
        const auto life = LifeToken();
        const int moved = envelope ? envelope->SetPointValueByCoordinate(envelope->HitPoint(), ex, ey) : 0;
        if (!life.Alive())
            return 0;
        // A negative answer from the envelope ends the point drag.
        if (moved < 0)
            MouseState = 0;
        return MouseState;
    }
    case 4:
        if (envelope && envelope->Type() == etConstant) {
            // A constant envelope moves both of its end points to the pointer's y, so it stays
            // flat.
            envelope->SetPointValueByCoordinate(0, envelope->Rect().left, ey);
            envelope->SetPointValueByCoordinate(1, envelope->Rect().right, ey);
        } else if (envelope) {
            envelope->MoveLine(ex, ey);
        }
        return MouseState;
    default: SetContainerCursor(crDefault); return MouseState;
    }
    // With no drag in progress the pointer only hovers: the hit picks the cursor and the kind of
    // item to ask about.
    const int code = HitTest(TPoint(x, y), nullptr);
    TKZMTLTryChangeCursor type;
    TCursor cursor;
    void* sender = this;
    switch (code) {
    case kSelectionHitBody: type = tccSelBody, cursor = crTLHand; break;
    case kSelectionHitFadeIn: type = tccFadeIn, cursor = crTLMoveR; break;
    case kSelectionHitFadeOut: type = tccFadeOut, cursor = crTLMoveL; break;
    case kEnvelopeHitPoint:
    case kEnvelopeHitCurve:
        type = code == kEnvelopeHitPoint ? tccEnvelopePoint : tccEnvelopeCurve;
        cursor = code == kEnvelopeHitPoint ? crTLMove : crTLMoveV;
        // The query receives the hovered envelope instead of the selection.
        sender = GetEnvelope(activeHit_);
        break;
    default: SetContainerCursor(crDefault); return MouseState;
    }
    bool accepted = true;
    if (query) {
        const auto life = LifeToken();
        query(Sender(), sender, type, accepted);
        if (!life.Alive())
            return 0;
    }
    // The answer is kept for the next MouseDown and DblClick.
    CursorAccepted = accept = accepted;
    SetContainerCursor(accepted ? cursor : crDefault);
    return MouseState;
}

int TKZMSelection3::MouseUp(TMouseButton, TShiftState, int, int)
{
    const auto life = LifeToken();
    if (MouseState == 3 || MouseState == 4) {
        // Envelope drags are ended by the envelope itself; fade drags send tlscFinish to the
        // handler.
        SendMouseUpToEnv();
    } else if (MouseState == 1 || MouseState == 2) {
        double s = startPos_, e = endPos_, fi = fadeIn_, fo = fadeOut_;
        SendSelectionChanging(tlscFinish, s, e, fi, fo, MouseState);
    }
    if (!life.Alive())
        return 0;
    notifyChanged();
    if (!life.Alive())
        return 0;
    // The state is reset only after the reports, so handlers still see the finished drag's state.
    MouseState = 0;
    return 0;
}

bool TKZMSelection3::DblClick(const TPoint& point)
{
    MouseState = 0;
    if (!PtInRect(&drawRect_, point))
        return false;
    // A double click on an envelope's line adds a point there; anywhere else it goes to the
    // parameter's OnDblClick. Any click inside the drawn rectangle counts as handled.
    if (HitTest(point, nullptr) == kEnvelopeHitCurve && CursorAccepted) {
        if (TKZMEnvelope3* envelope = ActiveEnvelope())
            envelope->InternalAddPointByCoordinate(point.x - viewRect_.left, point.y - viewRect_.top);
    } else if (param_ && param_->OnDblClick) {
        param_->OnDblClick(Sender(), this, 0);
    }
    return true;
}

// ---- drawing

const TKZMSelectionSkinData* TKZMSelection3::skinEntry() const
{
    return dynamic_cast<const TKZMSelectionSkinData*>(timeline::SkinEntry(timeline::ContainerSkin(param_), skinIndex_));
}

void TKZMSelection3::drawSkin(TBitmap* bitmap, const TRect& r)
{
    TCanvas* canvas = bitmap->Canvas();
    if (skinPicture_) {
        const int w = viewRect_.Width();
        // When the item is cut off on the left and the cached picture is wider than the visible
        // part, the right end of the picture is copied, so the part shown matches the item's
        // visible part.
        if (drawRect_.left < viewRect_.left && skinPicture_->Width() > w)
            canvas->CopyRect(r, skinPicture_->Canvas(),
                             TRect(skinPicture_->Width() - w, 0, skinPicture_->Width(), skinPicture_->Height()));
        else
            canvas->CopyRect(r, skinPicture_->Canvas(), TRect(0, 0, skinPicture_->Width(), skinPicture_->Height()));
        return;
    }
    const TKZMSelectionSkinData* entry = skinEntry();
    TRect part = entry->SkinRect;
    // Disabled wins over selected, and an empty rectangle for either falls back to the normal
    // part.
    if (!enabled_ && !entry->DisabledRect.IsEmpty())
        part = entry->DisabledRect;
    else if (selected_ && !entry->ActivedRect.IsEmpty())
        part = entry->ActivedRect;
    if (!timeline::DrawEntryPart(timeline::ContainerSkin(param_), *entry, part, bitmap, r))
        return;
    // Cached only after a successful draw, and before the caption is drawn, so captions are not
    // part of it.
    skinPicture_ = std::make_unique<TBitmap>();
    skinPicture_->Assign(bitmap);
}

void TKZMSelection3::DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics)
{
    if (!defaultDraw_ || !bitmap)
        return;
    const TRect r(0, 0, bitmap->Width(), bitmap->Height());
    TCanvas* canvas = bitmap->Canvas();
    const TKZMSelectionSkinData* entry = skinEntry();
    if (!entry) {
        // Without a skin entry, an enabled selected item is drawn on a button face changed by 30.
        timeline::Fill(canvas, r, enabled_ && selected_ ? ColorChannelsChange(clBtnFace, 30) : clBtnFace);
        DrawFrameRect(canvas, ColorToRGB(clBtnShadow), true, r);
    } else {
        drawSkin(bitmap, r);
    }
    timeline::DrawCaption(canvas, timeline::ContainerSkin(param_), caption_, r, GetFont(), textAlign_);
    DrawInternalArea(bitmap, graphics, r);
}

void TKZMSelection3::DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics*, const TRect& r)
{
    if (!fadeEnabled_ || !bitmap)
        return;
    const TKZMSelectionSkinData* entry = skinEntry();
    TColor color = clBtnShadow;
    if (entry)
        color = !enabled_ ? entry->DisabledFadeColor : selected_ ? entry->SelectFadeColor : entry->FadeColor;
    TCanvas* canvas = bitmap->Canvas();
    const TColor oldBk = canvas->SetBkColor(ColorToRGB(color));
    // Fade marks are placed relative to the visible part's left edge, and only marks strictly
    // inside r are drawn.
    const int in = drawRect_.left - viewRect_.left + fadeInPx_;
    if (fadeInPx_ > 0 && in > r.left && in < r.right)
        DrawDotVertLineRect(canvas, in, r.top, r.bottom, kFadeDash);
    // The fade-out mark sits one pixel left of the last fade-out pixel.
    const int out = drawRect_.right - viewRect_.left - fadeOutPx_ - 1;
    if (fadeOutPx_ > 0 && out > r.left && out < r.right)
        DrawDotVertLineRect(canvas, out, r.top, r.bottom, kFadeDash);
    canvas->SetBkColor(oldBk);
}

void TKZMSelection3::DrawAfterEvent(TBitmap*, Gdiplus::Graphics* graphics)
{
    if (envelopes_.empty() || !graphics)
        return;
    // Envelopes are drawn after everything else, antialiased with GDI+.
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    for (const auto& envelope : envelopes_)
        envelope->Draw(graphics, 0);
}

void TKZMSelection3::DrawBitmap(Gdiplus::Graphics* graphics, const TRect& rect)
{
    const TKZMLine3* line = Line();
    // The plain drawing is used unless the line's superposition is spInsertIn, a cached image
    // exists and the item is not fully opaque.
    if (!graphics || !cachedImage_ || !line || line->Superposition() != spInsertIn || transparency_ == 1.0) {
        TKZMDrawItem3::DrawBitmap(graphics, rect);
        return;
    }
    // The cached image laid over what is below with the alpha factor Transparency.
    Gdiplus::ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1;
    // An identity colour matrix with alpha scaled by the factor: 0.5 draws the image at half its
    // opacity.
    matrix.m[3][3] = static_cast<Gdiplus::REAL>(transparency_);
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    const int w = static_cast<int>(cachedImage_->GetWidth()), h = static_cast<int>(cachedImage_->GetHeight());
    graphics->DrawImage(cachedImage_.get(), Gdiplus::Rect{rect.left, rect.top, w, h}, 0, 0, w, h, Gdiplus::UnitPixel,
                        &attributes);
}
