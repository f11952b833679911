#pragma once
// The form-side pieces of skinning: TspDynamicSkinForm links a form's skinned
// controls to the skin object, keeps the form's background in the skin's face
// colour and, when the skin holds a "form" entry, draws the window frame itself
// (caption, borders, caption buttons, system menu) on a frameless window;
// TspSkinHint dresses the application's hints in the skin's "hint" entry (font and
// colours) or, without one, in its hint colours: while it lives, the application shows
// its hints in a TspSkinHintWindow that follows the skin object.
#include "platform/skin/SkinControls.h"

#include <array>

class TCustomForm;
class TspSkinFramePart;

// The caption buttons the skin form may show, besides what the form's own border icons
// allow: the system menu (with the close button), minimize and maximize. The other
// members are kept as attributes: the frame draws no roll-up, tray or help button.
enum TspBorderIcon { spbiSystemMenu, spbiMinimize, spbiMaximize, spbiRollUp, spbiMinimizeToTray, spbiHelp };
using TspBorderIcons = TSet<TspBorderIcon>;

class TspDynamicSkinForm : public TspSkinComponent {
public:
    // owner: the form.
    explicit TspDynamicSkinForm(TComponent* owner);
    ~TspDynamicSkinForm() override;

    // The frame's widths (left, top, right, bottom) while the skin draws the frame.
    TRect FrameInsets() const { return insets_; }
    bool SkinsFrame() const { return framed_; }

    // The caption buttons, as the frame hit-tests them.
    enum TCaptionButton { cbNone, cbClose, cbMaximize, cbMinimize, cbSystemMenu };
    // The rectangle of a caption button in form coordinates; empty when not shown.
    TRect CaptionButtonRect(TCaptionButton button) const;
    // What a click on a caption button does.
    void PressCaptionButton(TCaptionButton button);

    // Off: the frame's borders do not size the window and no maximize button shows.
    bool Sizeable() const { return sizeable_; }
    void SetSizeable(bool sizeable);
    TspBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TspBorderIcons icons);

protected:
    // Gives the skin object to every skinned control of the form that has none yet,
    // repaints the form in the skin's face colour, and frames the form.
    void ChangeSkinData() override;

private:
    friend class TspSkinFramePart;
    TCustomForm* form() const;
    void frame(const TRect& insets);
    void unframe();
    // Grows the form by the given widths on each side and moves its placed controls with
    // the client area (negative widths shrink it).
    void resizeAroundClient(int left, int top, int right, int bottom);
    void repaintFrame();
    // Paints the whole frame (caption text and buttons included) into a bitmap of the form's size.
    void paintFrame(TBitmap* bitmap, TCaptionButton hot, bool down) const;

    bool framed_ = false;
    TRect insets_;
    int savedBorderStyle_ = 0;
    bool sizeable_ = true;
    TspBorderIcons borderIcons_ = TspBorderIcons() << spbiSystemMenu << spbiMinimize << spbiMaximize << spbiRollUp;
    std::array<TspSkinFramePart*, 4> parts_{};
};

class TspSkinHint : public TspSkinComponent {
public:
    explicit TspSkinHint(TComponent* owner);
    ~TspSkinHint() override;
    // The entry the hint window takes its font and colours from.
    std::string SkinDataName = "hint";

protected:
    void ChangeSkinData() override;
};
