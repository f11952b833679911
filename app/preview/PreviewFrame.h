#pragma once
// The preview area of the main window: the video panel, a play/pause button, the
// position label and the trim bar whose one selection is the range to convert. During a
// conversion an overlay shows elapsed and remaining time, a progress gauge and the
// conversion preview. Crop and preview-switch notices reach the owner through a 10 ms
// one-shot timer, so the owner hears of them after the view's own event has returned.
#include "app/preview/MultyTrim.h"
#include "app/preview/VideoPanel.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinPngImage.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <functional>
#include <string>

class KZMVideoFile;

using TCropChangedEvent = std::function<void(TObject* Sender, int Kind)>;

class TSimplePlayerFrame : public TFrame {
public:
    // The trim bar's Tag while its thumb is dragged.
    static constexpr int kThumbDragTag = -255;
    // Image indexes of ilPlayback: rewind, pause, play, forward, stop, start, end.
    static constexpr int kPauseImage = 1;
    static constexpr int kPlayImage = 2;

    explicit TSimplePlayerFrame(TComponent* owner);
    ~TSimplePlayerFrame() override;

    TspSkinPanel* pnlVideoPlayer;
    TspSkinStdLabel* lblPlayTime;
    TspSkinButton* btnPlay;
    TspSkinButton* btnStop;
    TKZMMultyTrim* tbPlayTime;
    TspPngImageList* ilPlayback;
    TspSkinData FrameSkinData;
    TspCompressedStoredSkin CompressedSkin;
    TTimer* PlayTimer;
    TTimer* Timer1;

    TCropChangedEvent OnCropChanged;
    TNotifyEvent OnPlayStarted;
    TNotifyEvent OnPlayPaused;
    TNotifyEvent OnPlayEnded;
    TNotifyEvent OnPreviewSwitch;
    // Skins the overlay's progress panel and gauge (the application's global skin).
    TspSkinData* OverlaySkinData = nullptr;

    // Texts the owner supplies in its language.
    std::string StartLabel;
    std::string StopLabel;
    std::string NoSelectionHint;
    std::string RangeLabel;
    std::string NotSeekableHint;
    std::string NotIndexedHint;
    std::string SwitchHint;
    std::string PreviewOnCaption;
    std::string PreviewOffCaption;

    CVFPlayerWP* CreateVideoPanel();
    void DestroyVideoPanel();
    CVFPlayerWP* VideoPanel() const { return panel_; }
    void LoadSource(KZMVideoFile* source);
    void CloseSource();
    void StopPreview();
    void TogglePlay();
    bool IsPlaying() const;
    void ShowCropRectangle();
    void HideCropRectangle();
    TRect GetCropRect() const;
    double GetSelectionStart() const;
    double GetSelectionEnd() const;
    void SetWatermarkVisible(bool on);
    // The frame alone when the point is negative, the point alone without a frame.
    void SetWatermark(IUnknown* frame, const TPoint& point);
    void LoadPlayerSkin(const std::string& path, bool skinned);
    void SetPlayerSkin(TspCompressedStoredSkin* stored);
    // The skin object of the panel and of what lies on it: the frame's own while a
    // player template dresses it, the program's otherwise.
    void DressWith(TspSkinData* skinData);
    void ShowConversionOverlay();
    void HideConversionOverlay();
    // A negative value and empty texts leave their places as they are.
    void SetConversionProgress(const int& value, const std::string& gaugeText, const std::string& elapsed,
                               const std::string& remaining);
    void ShowConversionFrame(const double& percent);
    void SetConversionPreview(const bool& on);
    void UpdatePositionDisplay();
    // "nn:ss" below an hour, "h:nn:ss" from it, with ".zzz" when asked.
    static std::string FormatPlayTime(const double& ms, const bool& withMilliseconds);

    bool OverlayShown() const { return overlayShown_; }
    bool Skinned() const { return skinned_; }
    // The play button's image (kPlayImage or kPauseImage); -1 while a skin draws it.
    int PlayImageIndex() const { return btnPlay->ImageList() ? btnPlay->ImageIndex() : -1; }
    // The overlay's parts while it is shown (null otherwise).
    TPanel* PreviewTextPanel() const;
    TspSkinGauge* ProgressGauge() const { return gauge_; }
    TspSkinStdLabel* ElapsedLabel() const { return elapsed_; }
    TspSkinStdLabel* RemainingLabel() const { return remaining_; }

    // Handlers.
    void btnPlayClick(TObject* Sender);
    void btnStopClick(TObject* Sender);
    void PlayTimerTimer(TObject* Sender);
    void tbPlayTimeMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void tbPlayTimeStartDragButton(TObject* Sender);
    void tbPlayTimeChange(TObject* Sender);
    void tbPlayTimeChangingSelection(TObject* Sender, int Index, TKZMTLSelChanging ChangeType, int SPos, int EPos,
                                     int FIN, int FOUT, bool& Acept);
    void tbPlayTimeChangeSelection(TObject* Sender, int Index);
    void Timer1Timer(TObject* Sender);

private:
    bool loaded() const { return panel_ && panel_->IsLoaded(); }
    bool seekEnabled() const { return panel_ && panel_->IsSeekEnabled(); }
    std::string positionText() const;
    void fitTrimBarBesideTime();
    void showPosition();
    void PlayEnded(TObject* Sender);
    void notice(int tag);
    void SetSkinned(bool skinned);
    void UpdatePlayButton();
    void CentreInSavedRect(TControl* control);
    void removeOverlayPart(const std::string& name);

    CVFPlayerWP* panel_ = nullptr;
    bool wasPlaying_ = false;
    std::string durationText_ = "00:00";
    bool skinned_ = false;
    TRect savedButtonRect_;
    int selectionChangeKind_ = 6;
    TPanel* pnlText_ = nullptr;
    TPanel* pnlPreviewText_ = nullptr;
    TspSkinStdLabel* elapsed_ = nullptr;
    TspSkinStdLabel* remaining_ = nullptr;
    TspSkinPanel* pnlProgress_ = nullptr;
    TspSkinGauge* gauge_ = nullptr;
    double cropX1_ = 0, cropY1_ = 0, cropX2_ = 0, cropY2_ = 0;
    TMouseEvent savedViewMouseUp_;
    bool overlayShown_ = false;
};
