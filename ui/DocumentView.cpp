/*
 * Scrolls a document drawn by RFTParser over a background picture, driven by a timer. LoadDocument
 * draws the file into the tall bitmap document_. makeBackground builds background_ and composite_
 * at the control's size. compose lays the visible document rows over the background, keyed on
 * white, and Show or Paint copies the result to the screen. Each tick moves offset_ by
 * scrollSpeed_ pixels per second and wraps at both ends. The wheel changes the speed, and a left
 * drag toggles the timer off and moves the text by hand.
 */
#include "ui/DocumentView.h"

#include "foundation/FileUtils.h"
#include "foundation/RFTParser.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr TCursor kHandCursor = 1;
constexpr TCursor kFistCursor = 2;
// The tallest document picture drawn; text beyond it is left out.
constexpr int kMaxDocumentHeight = 65535;

// Clamping before the conversion turns values outside the int range, such as 3e9, into the nearest
// limit instead of undefined behaviour.
int truncated(double value) { return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0)); }

} // namespace

TKZMDocumentView::TKZMDocumentView(TComponent* owner)
    : TCustomControl(owner), pictureBack_(std::make_unique<TPicture>())
{
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(kTickMilliseconds);
    timer_->OnTimer = [this](TObject* sender) { TimerEvent(sender); };
    SetBounds(0, 0, 185, 41);
    Font()->SetName("Arial");
    Font()->SetSize(7);
    // Registers the hand and fist cursors from resources under indices 1 and 2, so SetCursor can
    // use the constants above.
    Screen->SetCursors(kHandCursor, LoadCursor(HInstance, "CURSOR_HAND4"));
    Screen->SetCursors(kFistCursor, LoadCursor(HInstance, "CURSOR_FIST4"));
    SetCursor(kHandCursor);
}

TKZMDocumentView::~TKZMDocumentView()
{
    Destroying();
    timer_->SetEnabled(false);
}

void TKZMDocumentView::SetMaxStep(int maxStep)
{
    // A zero or negative limit is ignored, which keeps the clamp in UpdateScrollSpeed meaningful.
    if (maxStep > 0)
        maxStep_ = maxStep;
}

void TKZMDocumentView::SetPictureBack(const TPicture* picture)
{
    pictureBack_->Assign(picture);
    makeBackground();
    Show();
}

void TKZMDocumentView::SetPictureStretch(bool stretch)
{
    if (stretch == pictureStretch_)
        return;
    pictureStretch_ = stretch;
    makeBackground();
    Show();
}

bool TKZMDocumentView::Running() const { return timer_->Enabled(); }

int TKZMDocumentView::DocumentHeight() const { return document_ ? document_->Height() : 0; }

void TKZMDocumentView::takeFocus()
{
    if (Showing() && CanFocus())
        SetFocus();
}

void TKZMDocumentView::Execute()
{
    if (ControlScrollSpeedOnExecute)
        takeFocus();
    // A running view is not reloaded. A paused one is reloaded, which puts the text back below the
    // bottom edge.
    if (Running())
        return;
    LoadDocument();
    timer_->SetEnabled(true);
    SetCursor(kHandCursor);
}

// Toggles rather than pauses; the mouse handlers call it once on press and once on release.
void TKZMDocumentView::Pause() { timer_->SetEnabled(!timer_->Enabled()); }

void TKZMDocumentView::Stop()
{
    timer_->SetEnabled(false);
    // A drag the stop cuts short would set the view running again on its release.
    if (dragging_) {
        dragging_ = false;
        Screen->SetCursor(savedCursor_);
    }
}

void TKZMDocumentView::UpdateScrollSpeedOnMouseWheel(int delta)
{
    if (delta != 0 && Running())
        UpdateScrollSpeed(delta > 0 ? 1 : -1);
}

// Reaching or crossing zero from either side stops the text and sets stoppedBySpeed_, so the next
// step that would otherwise set the speed only clears the flag. Example: speed 1 and step -1 gives
// 0 with the flag set. The next -1 leaves the speed at 0 and clears the flag, and the one after
// that gives -1.
void TKZMDocumentView::UpdateScrollSpeed(double step)
{
    const int s = scrollSpeed_;
    const double x = s + step;
    if ((s < 0 && x >= 0) || (s > 0 && x <= 0)) {
        scrollSpeed_ = 0;
        stoppedBySpeed_ = true;
        return;
    }
    // Example: with maxStep_ 10, speed 9 and step 2 give 10.
    if (x >= maxStep_ || x <= -maxStep_) {
        // The direction asked for decides: from a standstill a step up must not
        // run the text downward.
        scrollSpeed_ = x > 0 ? maxStep_ : -maxStep_;
        return;
    }
    if (!stoppedBySpeed_)
        scrollSpeed_ = truncated(x);
    stoppedBySpeed_ = false;
}

void TKZMDocumentView::makeBackground()
{
    // Negative sizes become 0, so the bitmaps are empty and compose and Show draw nothing.
    background_ = std::make_unique<TBitmap>(std::max(Width(), 0), std::max(Height(), 0));
    composite_ = std::make_unique<TBitmap>(std::max(Width(), 0), std::max(Height(), 0));
    if (background_->Empty())
        return;
    TGraphic* picture = pictureBack_->Graphic();
    if (!picture || picture->Empty())
        return;
    TRect r{0, 0, Width(), Height()};
    if (!pictureStretch_)
        r = Bounds((Width() - picture->Width()) / 2, (Height() - picture->Height()) / 2, picture->Width(),
                   picture->Height());
    background_->Canvas()->StretchDraw(r, picture);
}

void TKZMDocumentView::LoadDocument()
{
    // A missing file leaves the previous document and offset as they were.
    if (KZMUTILS::FileExists(FileName) != KZMUTILS::feFile)
        return;
    makeBackground();
    // One row tall: the first pass only measures the height and reads the character set.
    document_ = std::make_unique<TBitmap>(std::max(Width(), 0), 1);
    TCanvas* canvas = document_->Canvas();
    canvas->SetFont(Font());
    RFTParser parser;
    std::uint8_t charset = 0;
    // First pass: the height and the document's character set.
    parser.DrawFile(FileName, canvas, &charset);
    const int height = std::min(parser.Height(), kMaxDocumentHeight);

    LOGFONT description;
    description.lfHeight = canvas->Font()->Height();
    const std::string& face = canvas->Font()->Name();
    std::memcpy(description.lfFaceName, face.data(), std::min(face.size(), sizeof description.lfFaceName - 1));
    description.lfQuality = NONANTIALIASED_QUALITY; // the text is laid over the background by a colour key
    description.lfCharSet = charset != 0 ? charset : canvas->Font()->Charset();
    const HFONT font = CreateFontIndirect(&description);
    canvas->Font()->SetHandle(font);
    DeleteObject(font);

    // Second pass: drawn in that font; a document that cannot be read stays empty.
    document_->SetSize(document_->Width(), std::max(height, 0));
    if (!document_->Empty() && height > 0) {
        parser.DrawFile(FileName, canvas, &charset);
        // The second pass uses the new font, so the height can differ from the first measure; it
        // is clamped again.
        document_->SetSize(document_->Width(), std::clamp(parser.Height(), 0, kMaxDocumentHeight));
    }
    // Row 0 of the document starts just below the bottom edge, so a positive speed brings the text
    // up into view.
    offset_ = -Height();
}

void TKZMDocumentView::TimerEvent(TObject*)
{
    if (!document_) {
        Stop();
        return;
    }
    // The view is redrawn only when the whole-pixel row changes. With a 40 ms tick, for example, a
    // speed of 25 moves one pixel per tick.
    const int before = truncated(offset_);
    const double step = std::abs(scrollSpeed_) * (kTickMilliseconds * 0.001);
    offset_ += scrollSpeed_ >= 0 ? step : -step;
    // Past the end the text comes in again from below; scrolling back past the top jumps to the
    // document's end.
    if (offset_ > DocumentHeight())
        offset_ = -Height();
    else if (offset_ <= -Height())
        offset_ = DocumentHeight();
    if (truncated(offset_) != before)
        Show();
}

void TKZMDocumentView::compose()
{
    if (!composite_ || composite_->Empty())
        return;
    const int w = composite_->Width(), h = composite_->Height();
    TBitmap scratch(w, h);
    if (document_ && !document_->Empty()) {
        // The document's rows from the offset on; rows outside it stay white.
        const int top = truncated(offset_);
        const int first = std::max(top, 0);
        const int last = std::min(top + h, document_->Height());
        const int width = std::min(w, document_->Width());
        if (first < last && width > 0)
            scratch.Canvas()->CopyRect({0, first - top, width, last - top}, document_->Canvas(),
                                       {0, first, width, last});
    }
    composite_->Canvas()->Draw(0, 0, background_.get());
    // White becomes transparent, which is why the text is drawn without anti-aliasing: its fringes
    // would not match the key.
    scratch.SetTransparentColor(clWhite);
    scratch.SetTransparent(true);
    composite_->Canvas()->Draw(0, 0, &scratch);
}

void TKZMDocumentView::Show()
{
    compose();
    // Show can be called before the window exists, so it checks for a handle; Paint runs only from
    // a paint message.
    if (HandleAllocated() && composite_ && !composite_->Empty())
        Canvas()->Draw(0, 0, composite_.get());
}

void TKZMDocumentView::Paint()
{
    compose();
    if (composite_ && !composite_->Empty())
        Canvas()->Draw(0, 0, composite_.get());
}

void TKZMDocumentView::Dispatch(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) { // Paint covers every pixel
        message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(message);
}

void TKZMDocumentView::Resize()
{
    TCustomControl::Resize();
    makeBackground();
    if (!Running())
        return;
    // The same share of the document stays in view after it is laid out anew.
    const int height = DocumentHeight();
    // Example: offset 300 of a 1000-row document gives 0.3, and after relayout to 1500 rows the
    // offset becomes 450. A share of 0 keeps LoadDocument's starting offset.
    const double share = height > 0 ? offset_ / height : 0;
    LoadDocument();
    if (share != 0)
        offset_ = share * DocumentHeight();
}

void TKZMDocumentView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (ControlScrollSpeedOnClick)
        takeFocus();
    if (button != mbLeft)
        return;
    dragging_ = true;
    savedCursor_ = Screen->Cursor();
    Screen->SetCursor(kFistCursor);
    // The document row under the pointer; MouseMove keeps it there by setting offset_ to grabRow_
    // minus y.
    grabRow_ = y + truncated(offset_);
    Pause();
}

void TKZMDocumentView::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // The text follows the pointer only while the timer is off.
    if (!dragging_ || Running())
        return;
    const int previous = truncated(offset_);
    offset_ = grabRow_ - y;
    // Dragging the text up scrolls onward, dragging it down scrolls back.
    if (offset_ > previous)
        scrollSpeed_ = std::abs(scrollSpeed_);
    else if (offset_ < previous)
        scrollSpeed_ = -std::abs(scrollSpeed_);
    Show();
}

void TKZMDocumentView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !dragging_)
        return;
    dragging_ = false;
    Screen->SetCursor(savedCursor_);
    Pause();
}

bool TKZMDocumentView::DoMouseWheel(TShiftState, int wheelDelta, TPoint)
{
    if (wheelDelta != 0 && Running())
        UpdateScrollSpeed(wheelDelta > 0 ? 1 : -1);
    // Reports the wheel message as handled even when the view is not running.
    return true;
}
