/*
 * Adapts the preview frame to IMainPreview, and nearly every method forwards to the frame one to
 * one. The constructor points the frame's callbacks at this object's public events. The destructor
 * clears those callbacks again, because they hold this object. A watermark frame arrives with a
 * reference that this object takes over and either hands to the frame or lets go.
 */
#include "app/FramePreview.h"

#include "app/preview/PreviewFrame.h"

CFramePreview::CFramePreview(TSimplePlayerFrame& frame, TspSkinData* globalSkin)
    : frame_(frame), globalSkin_(globalSkin)
{
    frame_.OverlaySkinData = globalSkin;
    // The events are read when the frame fires, not when it is wired, so the window can assign
    // OnCropChanged and the others after construction.
    frame_.OnCropChanged = [this](TObject* sender, int kind) {
        if (OnCropChanged)
            OnCropChanged(sender, kind);
    };
    const auto forward = [](TNotifyEvent& event) {
        // Captures the event member by reference, so the lambda sees whatever handler is set later
        // and does nothing while none is set.
        return [&event](TObject* sender) {
            if (event)
                event(sender);
        };
    };
    frame_.OnPlayStarted = forward(OnPlayStarted);
    frame_.OnPlayPaused = forward(OnPlayPaused);
    frame_.OnPlayEnded = forward(OnPlayEnded);
    frame_.OnPreviewSwitch = forward(OnPreviewSwitch);
}

CFramePreview::~CFramePreview()
{
    // The frame is only referenced and may still fire after this object is gone; if the callbacks
    // were left set, they would call into a destroyed object.
    frame_.OnCropChanged = nullptr;
    frame_.OnPlayStarted = nullptr;
    frame_.OnPlayPaused = nullptr;
    frame_.OnPlayEnded = nullptr;
    frame_.OnPreviewSwitch = nullptr;
}

void CFramePreview::CreateVideoPanel() { frame_.CreateVideoPanel(); }

void CFramePreview::DestroyVideoPanel() { frame_.DestroyVideoPanel(); }

bool CFramePreview::HasVideoPanel() const { return frame_.VideoPanel() != nullptr; }

void CFramePreview::LoadSource(KZMVideoFile* source) { frame_.LoadSource(source); }

void CFramePreview::CloseSource() { frame_.CloseSource(); }

void CFramePreview::StopPreview() { frame_.StopPreview(); }

bool CFramePreview::IsPlaying() { return frame_.IsPlaying(); }

void CFramePreview::TogglePlay() { frame_.TogglePlay(); }

double CFramePreview::GetSelectionStart() { return frame_.GetSelectionStart(); }

double CFramePreview::GetSelectionEnd() { return frame_.GetSelectionEnd(); }

void CFramePreview::ShowCropRectangle() { frame_.ShowCropRectangle(); }

void CFramePreview::HideCropRectangle() { frame_.HideCropRectangle(); }

TRect CFramePreview::GetCropRect() { return frame_.GetCropRect(); }

void CFramePreview::SetWatermarkVisible(bool visible) { frame_.SetWatermarkVisible(visible); }

void CFramePreview::SetWatermark(IKZMUncompressedVideoFrameSerialize* frame, const TPoint& position)
{
    // From here on the caller's frame is held in owned, so the path without a panel needs no
    // release of its own.
    auto owned = KZMComPtr<IKZMUncompressedVideoFrameSerialize>::adopt(frame);
    // The video panel keeps the frame; without a panel it is let go here.
    if (frame_.VideoPanel())
        frame_.SetWatermark(owned.detach(), position);
}

void CFramePreview::LoadPlayerSkin(const std::string& skinFile, bool skinned)
{
    frame_.LoadPlayerSkin(skinFile, skinned);
}

void CFramePreview::SetPlayerSkin(TspCompressedStoredSkin* storedSkin)
{
    frame_.SetPlayerSkin(storedSkin);
    // Without a player template the preview wears the program's own skin.
    frame_.DressWith(globalSkin_);
}

void CFramePreview::ShowConversionOverlay() { frame_.ShowConversionOverlay(); }

void CFramePreview::HideConversionOverlay() { frame_.HideConversionOverlay(); }

bool CFramePreview::ConversionOverlayShown() const { return frame_.OverlayShown(); }

void CFramePreview::SetConversionProgress(int value, const std::string& gaugeText, const std::string& elapsedText,
                                          const std::string& remainingText)
{
    frame_.SetConversionProgress(value, gaugeText, elapsedText, remainingText);
}

void CFramePreview::ShowConversionFrame(double percent) { frame_.ShowConversionFrame(percent); }

void CFramePreview::SetConversionPreview(bool on) { frame_.SetConversionPreview(on); }

void CFramePreview::UpdatePositionDisplay() { frame_.UpdatePositionDisplay(); }

void CFramePreview::EndCropDrag()
{
    // A left-button-up sent to the image view ends a crop drag the view may still be tracking,
    // such as when the application loses activation in the middle of a drag.
    if (CVFPlayerWP* panel = frame_.VideoPanel())
        panel->ImageView()->SendToWindow(WM_LBUTTONUP, 0, 0);
}
