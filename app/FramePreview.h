#pragma once
// The main window's preview as the preview frame shows it: the source's picture with its
// trim bar, crop rectangle and watermark, and the overlay during a conversion.
#include "app/MainPreview.h"

class TSimplePlayerFrame;
class TspSkinData;

class CFramePreview : public IMainPreview {
public:
    // globalSkin: the program's skin object, which dresses the preview again while no
    // player template does.
    CFramePreview(TSimplePlayerFrame& frame, TspSkinData* globalSkin);
    ~CFramePreview() override;

    void CreateVideoPanel() override;
    void DestroyVideoPanel() override;
    bool HasVideoPanel() const override;
    void LoadSource(KZMVideoFile* source) override;
    void CloseSource() override;
    void StopPreview() override;
    bool IsPlaying() override;
    void TogglePlay() override;
    double GetSelectionStart() override;
    double GetSelectionEnd() override;
    void ShowCropRectangle() override;
    void HideCropRectangle() override;
    TRect GetCropRect() override;
    void SetWatermarkVisible(bool visible) override;
    void SetWatermark(IKZMUncompressedVideoFrameSerialize* frame, const TPoint& position) override;
    void LoadPlayerSkin(const std::string& skinFile, bool skinned) override;
    void SetPlayerSkin(TspCompressedStoredSkin* storedSkin) override;
    void ShowConversionOverlay() override;
    void HideConversionOverlay() override;
    bool ConversionOverlayShown() const override;
    void SetConversionProgress(int value, const std::string& gaugeText, const std::string& elapsedText,
                               const std::string& remainingText) override;
    void ShowConversionFrame(double percent) override;
    void SetConversionPreview(bool on) override;
    void UpdatePositionDisplay() override;
    void EndCropDrag() override;

private:
    TSimplePlayerFrame& frame_;
    TspSkinData* globalSkin_;
};
