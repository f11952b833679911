#pragma once
// The main window's view of its preview: the picture of the source with its trim range,
// crop rectangle and watermark, and the overlay that shows a conversion's progress.
// The window calls only these operations and learns of the user's edits through the
// five events, so the preview frame can change without touching the window.
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <string>

class KZMVideoFile;
class TspCompressedStoredSkin;

class IMainPreview {
public:
    virtual ~IMainPreview() = default;

    virtual void CreateVideoPanel() = 0;
    virtual void DestroyVideoPanel() = 0;
    virtual bool HasVideoPanel() const = 0;

    // The source to show, or null for none.
    virtual void LoadSource(KZMVideoFile* source) = 0;
    virtual void CloseSource() = 0;
    virtual void StopPreview() = 0;
    virtual bool IsPlaying() = 0;
    virtual void TogglePlay() = 0;

    // The range to convert in milliseconds: the trim bar's selection, else the whole source.
    virtual double GetSelectionStart() = 0;
    virtual double GetSelectionEnd() = 0;

    virtual void ShowCropRectangle() = 0;
    virtual void HideCropRectangle() = 0;
    // The crop rectangle in source pixels.
    virtual TRect GetCropRect() = 0;

    virtual void SetWatermarkVisible(bool visible) = 0;
    // A frame and its position: a frame only when the point lies outside the picture, the
    // position only without a frame, both, or neither. Takes over the caller's reference.
    virtual void SetWatermark(IKZMUncompressedVideoFrameSerialize* frame, const TPoint& position) = 0;

    // Dresses the preview in a player template's skin, or again in a stored skin.
    virtual void LoadPlayerSkin(const std::string& skinFile, bool skinned) = 0;
    virtual void SetPlayerSkin(TspCompressedStoredSkin* storedSkin) = 0;

    virtual void ShowConversionOverlay() = 0;
    virtual void HideConversionOverlay() = 0;
    virtual bool ConversionOverlayShown() const = 0;
    // A negative value and empty texts change nothing.
    virtual void SetConversionProgress(int value, const std::string& gaugeText, const std::string& elapsedText,
                                       const std::string& remainingText) = 0;
    // The source's picture at that share (0 to 100) of the trim range.
    virtual void ShowConversionFrame(double percent) = 0;
    virtual void SetConversionPreview(bool on) = 0;
    virtual void UpdatePositionDisplay() = 0;
    // The application lost the focus: a crop drag in progress ends.
    virtual void EndCropDrag() = 0;

    // The crop rectangle was resized (1) or moved (2).
    std::function<void(TObject* sender, int kind)> OnCropChanged;
    TNotifyEvent OnPlayStarted;
    TNotifyEvent OnPlayPaused;
    TNotifyEvent OnPlayEnded;
    // The user asked to switch the conversion preview on or off.
    TNotifyEvent OnPreviewSwitch;
};
