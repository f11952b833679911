#pragma once
// Dims a control: an overlay laid over it fades in or out over FadeTime milliseconds,
// showing plain black (enBlend), a blurred, darkened copy of what the form shows there
// (enBlur) or a tiled texture (enTexture) over that picture. Over a control the picture
// is taken from the control at every paint of the overlay, and while the overlay shows
// it repaints every RefreshInterval milliseconds, so live content under it (a playing
// preview, a progress bar) goes on moving, dimmed. The overlay is a child
// window of the control's form, raised above its siblings, so it needs no compositor
// and no placement of top-level windows (which Wayland forbids). Two message observers
// keep it over the control when the control or its form moves or changes size.
// A control on no form shows nothing.
#include "controls/lists/MessageObserver.h"
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <vector>

enum FormFaderType { enBlend, enBlur, enTexture };

class TKZMFaderOverlay;

class TKZMFormFader : public TspSkinComponent {
public:
    static constexpr int TimerInterval = 20;
    static constexpr int RefreshInterval = 40;

    explicit TKZMFormFader(TComponent* owner);
    ~TKZMFormFader() override;

    // The control to cover (not owned).
    TWinControl* FadedControl() const { return control_; }
    void SetOwner(TWinControl* control);
    int FadeTime = 300;
    FormFaderType FadeEffect = enBlend;

    void Show();
    void Hide();
    // One timer step (every 20 ms while fading).
    void ProcessTimer();
    // Creates what is missing: true when the overlay, timer and observers exist.
    bool Initialize();

    // For tests and painting: the overlay's opacity (0-255) and whether it shows.
    int OverlayAlpha() const;
    bool OverlayVisible() const;
    TControl* Overlay() const;
    bool Fading() const { return timer_ && timer_->Enabled(); }
    // Repaints the shown overlay over what lies under it now.
    TTimer* RefreshTimer() const { return refreshTimer_; }

    // The blur: a horizontal pass within each row, then a vertical pass, each over seven
    // samples divided by 8 (in place), then every byte times 0.7. 32-bit pixels, rows
    // top first; images under 7 pixels wide or high keep that direction unblurred.
    static void Blur(std::vector<std::uint8_t>& pixels, int width, int height);
    // "IDB_BACKGROUND": the 40 x 40 tile of the texture effect.
    static void DrawBackgroundTile(TBitmap& tile);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DrawBackground();
    void LoadBackground();
    void Follow();
    void TakePicture();
    void Refresh();
    void ProcessFormRetMessage(TObject* sender, const CWPRETSTRUCT& message);
    void ProcessFormRetMessageParent(TObject* sender, const CWPRETSTRUCT& message);
    int TargetOpacity() const { return FadeEffect == enBlur ? 254 : 180; }
    void Finish();

    TWinControl* control_ = nullptr;
    TCustomForm* parentForm_ = nullptr;
    TKZMFaderOverlay* overlay_ = nullptr;
    TTimer* timer_ = nullptr;
    TTimer* refreshTimer_ = nullptr;
    TKZMMessageObserver* controlObserver_ = nullptr;
    TKZMMessageObserver* formObserver_ = nullptr;
    bool fadingOut_ = true;
    int elapsed_ = 0;
    double opacity_ = 0;
};
