// The conversion overlay of the preview frame: time texts and the preview caption over
// the video, a progress gauge below it, and the video's click turned into the
// preview-switch notice.
#include "app/preview/PreviewFrame.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

namespace {

// Shared height in pixels of the time band, the preview caption, the two time labels and the
// gauge, so that they line up.
constexpr int kOverlayTextHeight = 16;

// A borderless black panel without caption, owned by the video player panel and named, so that
// HideConversionOverlay can find it by that name and delete it.
TPanel* newOverlayPanel(TComponent* owner, TWinControl* parent, const std::string& name)
{
    auto* panel = new TPanel(owner);
    panel->Name = name;
    panel->SetParent(parent);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clBlack);
    panel->SetCaption("");
    return panel;
}

// A bold white label as high as the band, docked to one side of its parent by `align` and
// justified inside its own width by `justify`.
TspSkinStdLabel* newTimeLabel(TComponent* owner, TWinControl* parent, int width, TAlign align, TAlignment justify,
                              const std::string& text)
{
    auto* label = new TspSkinStdLabel(owner);
    label->SetParent(parent);
    label->SetBounds(0, 0, width, kOverlayTextHeight);
    label->SetAlign(align);
    label->SetAlignment(justify);
    // White on the black band, whatever the skin's text colour.
    label->SetUseSkinFont(false);
    label->Font()->SetColor(clWhite);
    label->Font()->SetStyle(TFontStyles() << fsBold);
    label->SetCaption(text);
    return label;
}

} // namespace

TPanel* TSimplePlayerFrame::PreviewTextPanel() const { return pnlPreviewText_; }

// A second call while shown does nothing, so each named part exists only once; without a video
// panel there is nothing to lay the overlay over.
void TSimplePlayerFrame::ShowConversionOverlay()
{
    if (overlayShown_ || !panel_)
        return;
    const TRect v = panel_->BoundsRect();
    pnlText_ = newOverlayPanel(pnlVideoPlayer, pnlVideoPlayer, "pnlText");
    // The time band covers the bottom 16 pixels of the video panel's bounds, lying over the video
    // itself.
    pnlText_->SetBounds(v.left, v.bottom - kOverlayTextHeight, v.Width(), kOverlayTextHeight);

    pnlPreviewText_ = newOverlayPanel(pnlVideoPlayer, pnlVideoPlayer, "pnlPreviewText");
    pnlPreviewText_->Font()->SetColor(clWhite);
    pnlPreviewText_->Font()->SetStyle(TFontStyles() << fsBold);
    pnlPreviewText_->SetCaption(PreviewOffCaption);
    // The caption's width is measured in the panel's bold font on a 1×1 bitmap, then given 20 %
    // and 10 px more; a 100 px text gives a 130 px panel, centred at the video's top edge, 1 px
    // down.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(pnlPreviewText_->Font());
    const int textWidth = static_cast<int>(measure.Canvas()->TextWidth(PreviewOffCaption) * 1.2 + 10);
    pnlPreviewText_->SetBounds(v.left + v.Width() / 2 - textWidth / 2, v.top + 1, textWidth, kOverlayTextHeight);

    // Each label takes half the band less 10 px. The elapsed time, docked left, is right-justified
    // and the remaining time, docked right, is left-justified, so both texts sit near the middle.
    const int labelWidth = pnlText_->Width() / 2 - 10;
    elapsed_ = newTimeLabel(pnlText_, pnlText_, labelWidth, alLeft, taRightJustify, "Elapsed: 0:00:00");
    remaining_ = newTimeLabel(pnlText_, pnlText_, labelWidth, alRight, taLeftJustify, "Remaining: 0:00:00");

    // The progress panel fills the frame below the video panel, inset 1 px on the left, the right
    // and the bottom; the gauge inside it is inset 6 px on either side and centred vertically.
    pnlProgress_ = new TspSkinPanel(pnlVideoPlayer);
    pnlProgress_->Name = "pnlProgress";
    pnlProgress_->SetParent(pnlVideoPlayer);
    pnlProgress_->SetSkinData(OverlaySkinData);
    pnlProgress_->SetCaption("");
    pnlProgress_->SetBounds(1, v.bottom, Width() - 2, Height() - v.bottom - 1);
    gauge_ = new TspSkinGauge(pnlProgress_);
    gauge_->SetParent(pnlProgress_);
    gauge_->SetSkinData(OverlaySkinData);
    gauge_->SetBounds(6, 0, pnlProgress_->Width() - 12, kOverlayTextHeight);
    gauge_->SetTop((pnlProgress_->Height() - gauge_->Height()) / 2);
    gauge_->SetShowProgressText(true);
    gauge_->SetValue(0);

    // Both panels share the video panel's parent and must lie above it to be seen.
    pnlText_->BringToFront();
    pnlProgress_->BringToFront();
    TImageView3* view = panel_->ImageView();
    view->SetHint(SwitchHint);
    view->SetShowHint(true);
    view->SetCursor(crHandPoint);
    // The view's own mouse-up handler is kept so that HideConversionOverlay can give it back;
    // while the overlay is shown, a click on the video only sends notice 3.
    savedViewMouseUp_ = view->OnMouseUp;
    view->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { notice(3); };
    // A shown crop has its coordinates stored here, and HideConversionOverlay restarts the crop
    // from them.
    if (panel_->IsCropShown()) {
        view->set_formatBackColor1(0);
        panel_->GetCropCoords(cropX1_, cropY1_, cropX2_, cropY2_);
    }
    overlayShown_ = true;
}

// Deleting an owner also frees the components it owns, so the time labels and the gauge go with
// their panels; a name not found gives a null pointer, and deleting it does nothing.
void TSimplePlayerFrame::removeOverlayPart(const std::string& name) { delete pnlVideoPlayer->FindComponent(name); }

void TSimplePlayerFrame::HideConversionOverlay()
{
    if (!overlayShown_)
        return;
    removeOverlayPart("pnlText");
    removeOverlayPart("pnlPreviewText");
    removeOverlayPart("pnlProgress");
    // Cleared so that PreviewTextPanel, ProgressGauge and the label accessors return null, and so
    // that SetConversionProgress and SetConversionPreview leave the freed controls alone.
    pnlText_ = pnlPreviewText_ = nullptr;
    pnlProgress_ = nullptr;
    elapsed_ = remaining_ = nullptr;
    gauge_ = nullptr;
    overlayShown_ = false;
    if (!panel_)
        return;
    if (panel_->IsCropShown())
        panel_->BeginCrop(cropX1_, cropY1_, cropX2_, cropY2_);
    TImageView3* view = panel_->ImageView();
    view->SetHint("");
    view->SetShowHint(false);
    view->SetCursor(crDefault);
    view->OnMouseUp = std::move(savedViewMouseUp_);
    savedViewMouseUp_ = nullptr;
    // The player and the trim bar are brought back into step: a seekable source jumps to the trim
    // bar's value, otherwise the trim bar takes the player's position.
    if (panel_->IsSeekEnabled())
        panel_->SeekTo(tbPlayTime->Value());
    else
        tbPlayTime->SetValue(static_cast<int>(panel_->GetPlayerPosition()));
}

void TSimplePlayerFrame::SetConversionProgress(const int& value, const std::string& gaugeText,
                                               const std::string& elapsed, const std::string& remaining)
{
    // While the overlay is hidden, the gauge and the labels do not exist.
    if (!overlayShown_)
        return;
    if (value >= 0)
        gauge_->SetValue(value);
    if (!gaugeText.empty())
        gauge_->SetCaption(gaugeText);
    if (!elapsed.empty())
        elapsed_->SetCaption(elapsed);
    if (!remaining.empty())
        remaining_->SetCaption(remaining);
}

// Maps the conversion's percentage into the selection. With a selection of 10000..30000 and a
// percent of 25, the frame shown is at 10000 + 20000 × 0.25 = 15000. A negative end stands for the
// whole duration. Nothing is shown while playing or when the source cannot seek.
void TSimplePlayerFrame::ShowConversionFrame(const double& percent)
{
    if (!panel_ || panel_->IsPlaying() || !panel_->IsSeekEnabled())
        return;
    const double start = GetSelectionStart();
    auto end = static_cast<std::int64_t>(GetSelectionEnd());
    if (end < 0)
        end = static_cast<std::int64_t>(panel_->GetPlayerDuration());
    panel_->ShowFrameAt(start + (static_cast<double>(end) - start) * percent * 0.01);
}

void TSimplePlayerFrame::SetConversionPreview(const bool& on)
{
    // The preview is on only when it is asked for and the source can seek. Otherwise the panel
    // gets ShowFrameAt(-1). The caption changes only while the overlay exists.
    const bool showing = on && seekEnabled();
    if (!showing && panel_)
        panel_->ShowFrameAt(-1);
    if (pnlPreviewText_)
        pnlPreviewText_->SetCaption(showing ? PreviewOnCaption : PreviewOffCaption);
}
