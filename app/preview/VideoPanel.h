#pragma once
// The video surface of the preview: the engine's player control for playback and its
// image view for still frames, stacked over the same area. While the preview plays the
// player is in front; whenever a still frame is to be seen (after opening, a pause, a seek,
// during a conversion preview) the image view comes to the front with a frame read from
// the source's reader. The image view also carries the crop rectangle and draws the
// watermark over the still frame.
#include "platform/engine/FramePainter.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/PlayerCtrl.h"
#include "platform/engine/VideoFile3.h"
#include "platform/vcl/ExtCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CVFPlayerWP : public TPanel {
public:
    // The longest wait for the player to reach a state, unless set otherwise; then the panel
    // gives the player up (unloads it) and goes on with still frames alone.
    static constexpr unsigned kPlayerWaitMs = 3000;

    explicit CVFPlayerWP(TComponent* owner);
    ~CVFPlayerWP() override;

    // A crop drag ended that resized the rectangle / moved it whole.
    TNotifyEvent OnCropResized;
    TNotifyEvent OnCropMoved;

    // Loads the source open in the media-file reader (IVideoFile3); the first frame shows.
    void OpenVideo(IUnknown* file);
    void PlayVideo();
    // Holds playback; with showStill the frame at the position comes to the front.
    void PauseVideo(bool showStill);
    // Rewinds to the start and holds there.
    void StopVideo();
    void CloseVideo();
    void SeekTo(double ms);
    // The frame at the time in the image view (the conversion preview); a negative time
    // empties the view.
    void ShowFrameAt(double ms);
    void ShowStill(bool withSeek);
    double GetPlayerPosition();
    double GetPlayerDuration();
    void SetOnPlayStop(TNotifyEvent handler);
    // 1: the video at its own size, centred, when smaller than the panel; -1: both controls
    // fill the panel.
    void SetDisplayMode(std::int16_t mode);
    void UpdateLayout();
    unsigned PlayerWaitMs() const { return playerWaitMs_; }
    void SetPlayerWaitMs(unsigned ms) { playerWaitMs_ = ms; }

    void BeginDefaultCrop();
    // Shows the crop rectangle (frame coordinates).
    void BeginCrop(double x1, double y1, double x2, double y2);
    void EndCrop();
    TRect GetCropRect() const;
    void GetCropCoords(double& x1, double& y1, double& x2, double& y2) const;

    // The watermark drawn over still frames; the panel takes over the caller's reference.
    void SetOverlayFrame(IUnknown* frame);
    void SetOverlayPosition(const TPoint& position);
    void SetOverlay(IUnknown* frame, const TPoint& position);
    void SetOverlayEnabled(bool on);
    // The display aspect of an anamorphic source; -1 for square pixels or nothing loaded.
    double GetViewAspect();

    bool IsLoaded() const { return loaded_; }
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return stopped_; }
    bool IsSeekEnabled() const { return seekEnabled_; }
    bool IsCropShown() const { return tracking_; }
    // The still-frame view (the preview frame dresses it during a conversion).
    TImageView3* ImageView() const { return view_; }
    TCVideoFilePlayerCtrl* Player() const { return player_; }

private:
    struct Waiter;
    std::int32_t PlayerState() const;
    // Runs the message loop until the player's state is one `reached` accepts, at most
    // PlayerWaitMs; false (and the player given up) when it does not come.
    bool WaitForPlayer(const std::function<bool(std::int32_t)>& reached);
    void PlayerStateChanged();
    void GiveUpPlayer();
    void ClearPlayFlags();
    void ReadPictureSize();
    void ReleaseStill() { still_ = nullptr; }
    void TrackRectangle(TObject* sender, std::int32_t type, double x1, double y1, double x2, double y2);
    std::string TrackHint(double x1, double y1, double x2, double y2) const;
    void GrabCorner(double x1, double y1, double x2, double y2);
    void ViewMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void EndCropDrag();

    TImageView3* view_ = nullptr;
    TCVideoFilePlayerCtrl* player_ = nullptr;
    KZMComPtr<IVideoFile3> engineFile_;
    KZMComPtr<IUnknown> still_;
    KZMComPtr<IUnknown> overlay_;
    std::unique_ptr<TCKZMVideoFramePainter> painter_;
    std::int32_t videoWidth_ = 0;
    std::int32_t videoHeight_ = 0;
    std::int16_t displayMode_ = 1;
    bool playing_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    // loaded_: the player holds the source. hasSource_: the player accepted it; the still
    // frames come from the reader and go on after the player is given up.
    bool loaded_ = false;
    bool hasSource_ = false;
    unsigned playerWaitMs_ = kPlayerWaitMs;
    bool moving_ = false;
    TRect imageRect_;
    bool tracking_ = false;
    bool overlayOn_ = false;
    bool seekEnabled_ = true;
    bool bottomLeftGrabbed_ = false;
    bool topRightGrabbed_ = false;
    TPoint overlayPosition_;
    double cropX1_ = 0, cropY1_ = 0, cropX2_ = 0, cropY2_ = 0;
    std::vector<Waiter*> waiters_;
};
