#pragma once
// The graphic panel: a window that shows graphic items over a background colour or
// picture, scales them with the window (show styles), and reports which item the mouse
// is over, which was pressed and which was clicked. Everything is drawn into a back
// buffer; only the area being painted is copied to the window.
#include "controls/lists/GraphicControl.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GdiPlus.h"

#include <functional>
#include <memory>
#include <vector>

class TPicture;
class TChangeLink;
class TCustomImageList;

// The paint pipeline: a premultiplied back buffer of the client size, painted by Paint
// (graphics, area), then OnDrawGdi, copied to the window, then OnDraw on the canvas.
class TBitmapGraphicControl : public TCustomControl {
public:
    explicit TBitmapGraphicControl(TComponent* owner);
    ~TBitmapGraphicControl() override;

    Gdiplus::Bitmap* BackBuffer() const { return backBuffer_.get(); }
    std::function<void(TCanvas* Canvas)> OnDraw;
    std::function<void(Gdiplus::Graphics* SrcGraphics, const Gdiplus::RectF& ClipRect)> OnDrawGdi;

    void Loaded() override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    virtual void Paint(Gdiplus::Graphics& graphics, const Gdiplus::RectF& area);
    void Resize() override;
    void makeBackBuffer();

private:
    Gdiplus::ULONG_PTR token_ = 0;
    std::unique_ptr<Gdiplus::Bitmap> backBuffer_;
};

enum SmoothingQualityMode { sqmNone, sqmHighSpeed, sqmHighQuality };
enum TShowStyle { ssNormal, ssKeepAspect, ssProportional };

using TKZMChangeStatusEvent = std::function<void(TKZMGraphicControl* Control, TControlStatuses OldStatuses)>;
using TKZMGraphicClickEvent = std::function<void(TObject* Sender, TKZMGraphicControl* Control)>;
using TKZMControlMouseEnterEvent =
    std::function<void(TKZMGraphicControl* Control, int MouseX, int MouseY, bool& MouseEnter)>;

class TKZMCustomGraphicPanel : public TBitmapGraphicControl {
public:
    explicit TKZMCustomGraphicPanel(TComponent* owner);
    ~TKZMCustomGraphicPanel() override;

    TKZMGraphicControls* GraphicControls() const { return controls_.get(); }
    int StartWidth() const { return startWidth_; }
    void SetStartWidth(int width);
    int StartHeight() const { return startHeight_; }
    void SetStartHeight(int height);
    TShowStyle ShowStyle() const { return showStyle_; }
    void SetShowStyle(TShowStyle style);
    SmoothingQualityMode Smoothing() const { return smoothing_; }
    void SetSmoothing(SmoothingQualityMode smoothing);
    TPicture* BackgroundImage() const { return backgroundImage_.get(); }
    void SetBackgroundImage(const TPicture* picture);
    int BackgroundImageIndex() const { return backgroundImageIndex_; }
    void SetBackgroundImageIndex(int index);
    TCustomImageList* BackgroundImages() const { return backgroundImages_; }
    void SetBackgroundImages(TCustomImageList* list);
    bool ShowOnlyControlsHint = true;

    const Gdiplus::RectF& WorkRect() const { return workRect_; }
    // The background cache, or null when there is no background picture.
    Gdiplus::Bitmap* BackgroundCache() const { return cache_.get(); }

    void GetSnapShot(TBitmap* bitmap);
    void NeedTextRect(TKZMGraphicControl* control, const std::string& text, Gdiplus::RectF& bounds);
    bool ControlContainsPoint(TKZMGraphicControl* control, float x, float y);
    bool IsActiveControl(TKZMGraphicControl* control);
    TKZMGraphicControl* GetActiveControl() const { return hovered_; }
    TKZMGraphicControl* PressedControl() const { return pressed_; }
    void RepaintControl(TKZMGraphicControl* control);
    void ChangeStatus(TKZMGraphicControl* control, TControlStatuses oldStatuses);
    void ChangeItem(TKZMLink* link);
    void SetControlCursor(TKZMGraphicControl* control);
    void BeginUpdate() { updating_ = true; }
    void EndUpdate() { updating_ = false; }

    Gdiplus::RectF GetMaxProportionRect() const;
    void SetWorkRect();
    void GetProportionSize(float& scaleX, float& scaleY) const;
    void SetProportionSize();

    TKZMChangeStatusEvent OnChangeStatus;
    TKZMGraphicClickEvent OnClick;
    TKZMGraphicClickEvent OnDblClick;
    TKZMControlMouseEnterEvent OnControlMouseEnter;

    void Loaded() override;
    void Dispatch(TMessage& message) override;

protected:
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Click() override;
    void DblClick() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Paint(Gdiplus::Graphics& graphics, const Gdiplus::RectF& area) override;

private:
    void layOut(int width, int height);
    void setBackgroundImage();
    void refreshCache();
    std::unique_ptr<Gdiplus::Bitmap> backgroundPicture() const;
    void watch(TCustomImageList* list);
    void unwatch(TCustomImageList* list);
    bool listInUse(const TCustomImageList* list) const;
    // The item statuses for the pointer at the point; returns the last item hit.
    TKZMGraphicControl* applyStatuses(int x, int y, TControlStatuses gained, TControlStatuses lost,
                                      TControlStatuses lostOff);
    void setStatuses(TKZMGraphicControl* control, TControlStatuses statuses);
    void performSetCursor();
    void forget(TCollectionItem* item);

    bool cacheDirty_ = true;
    std::unique_ptr<Gdiplus::Bitmap> cache_;
    std::unique_ptr<TPicture> backgroundImage_;
    bool updating_ = false;
    int startWidth_ = -1, startHeight_ = -1;
    SmoothingQualityMode smoothing_ = sqmNone;
    Gdiplus::SmoothingMode smoothingMode_ = Gdiplus::SmoothingModeNone;
    TShowStyle showStyle_ = ssNormal;
    Gdiplus::RectF workRect_;
    std::unique_ptr<TKZMGraphicControls> controls_;
    int backgroundImageIndex_ = -1;
    TCustomImageList* backgroundImages_ = nullptr;
    std::unique_ptr<TChangeLink> backgroundLink_;
    std::unique_ptr<TKZMLink> ownLink_;
    std::vector<TCustomImageList*> watched_;
    int layoutWidth_ = 0, layoutHeight_ = 0;
    TKZMGraphicControl* pressed_ = nullptr;
    TKZMGraphicControl* clicked_ = nullptr;
    TKZMGraphicControl* hovered_ = nullptr;
    // The last item a pointer message hit; status handlers may delete it meanwhile.
    TKZMGraphicControl* lastHit_ = nullptr;
};

class TKZMGraphicPanel : public TKZMCustomGraphicPanel {
public:
    using TKZMCustomGraphicPanel::TKZMCustomGraphicPanel;
};
