#pragma once
// The form shadow: a non-visual component that gives its owner form a drop shadow.
// It keeps a second window beside the form, the shadow window: borderless, layered,
// never activated and transparent to the mouse, as large as the form plus a margin on
// each side, filled with the picture of its skin entry ("formshadow" kind, named by
// SkinDataName) stretched by a nine-part rule.
//
// It follows its form through one window hook of the user-interface thread, shared by
// all shadows: the property "PROP_SHADOW_PTR" on the form's window and on the shadow
// window leads the hook to the component. A move only moves the shadow window; a
// resize renders it anew; activation changes and hiding are gathered by a 5 ms
// one-shot timer into one full update. The shadow stays hidden while its form is
// hidden, minimised or maximised, while the skin has no usable entry, and on a desktop
// that does not composite translucent windows.
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCustomForm;
class TTimer;

class TKZMFormShadow : public TspSkinComponent {
public:
    // What UpdateShadow is asked to do.
    enum UpdateAction : std::int8_t {
        uaResized = 0,    // render and place
        uaMoved = 1,      // move only
        uaDeferred = 2,   // start the timer
        uaActivation = 3, // activation changed or the form is being hidden: start the timer
        uaFull = 4,       // timer, initialisation, skin or property change: render and place
    };

    // owner: the form that casts the shadow (any other owner gives no shadow).
    explicit TKZMFormShadow(TComponent* owner);
    ~TKZMFormShadow() override;

    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Pixels whose mask value is 255 stay fully transparent.
    bool HideOpaquePixels() const { return hideOpaquePixels_; }
    void SetHideOpaquePixels(bool hide);
    // Overall opacity factor, 0..255 (255 leaves the mask unchanged); values outside
    // are held at the nearer end.
    int Alpha() const { return alpha_; }
    virtual void SetAlpha(int alpha);

    // Own pictures instead of the skin's: colour and mask of equal size, the corner
    // points of the nine-part rule and the four margins. Pictures of different sizes
    // (or none) go back to the skin's.
    void SetShadowParam(const TBitmap* colour, const TBitmap* mask, const TPoint& leftTop, const TPoint& rightBottom,
                        int leftSpacing, int topSpacing, int rightSpacing, int bottomSpacing);

    // The shadow picture for a window rectangle (premultiplied alpha), or null for an
    // empty or too large rectangle or without pixel data.
    virtual std::unique_ptr<TBitmap> RenderShadow(const TRect& rect) const;
    virtual void UpdateShadow(UpdateAction action);

    // The shadow window while the form is followed, else null.
    TCustomForm* ShadowWindow() const;
    // The rectangle the shadow window takes for the form's present place.
    TRect ShadowRect() const;

protected:
    void ChangeSkinData() override;
    virtual TCustomForm* GetTargetForm() const;
    virtual void InitializeResources();
    virtual void Initialize();
    virtual void Deinitialize();
    virtual void HandleForm();
    virtual void UnhandleForm();
    // A message of the form's or the shadow's window, after its processing.
    virtual void ProcessFormRetMessage(HWND window, UINT message);
    virtual void UpdateShadowData();

private:
    class ShadowWindowForm;
    static LRESULT AfterHook(int code, WPARAM wParam, LPARAM lParam);
    void OnUpdateTimer(TObject* sender);
    void dropImages();
    bool formShadowable() const;

    // The owner when it is a form. Kept, because an owner freeing its components has
    // already let go of them.
    TCustomForm* target_;
    bool initialised_ = false;
    bool enabled_ = true;
    bool handled_ = false;
    bool customImages_ = false;
    bool hideOpaquePixels_ = true;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    int leftSpacing_ = 0, topSpacing_ = 0, rightSpacing_ = 0, bottomSpacing_ = 0;
    // Band limits of the nine-part rule: L the last fixed column of the left band, B the
    // last fixed row of the bottom band (rows count from the bottom), R the width of the
    // right band plus one, T the height of the top band plus one.
    int bandL_ = 0, bandB_ = 0, bandR_ = 0, bandT_ = 0;
    std::string skinDataName_ = "FormShadow";
    ShadowWindowForm* shadowWindow_ = nullptr;
    int alpha_ = 255;
    // Premultiplied blue, green, red, alpha pixels (0xAARRGGBB), rows from the bottom up.
    std::vector<std::uint32_t> pixels_;
    std::unique_ptr<TBitmap> colourImage_;
    std::unique_ptr<TBitmap> maskImage_;
    TTimer* updateTimer_ = nullptr;
};
