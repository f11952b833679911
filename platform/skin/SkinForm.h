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

protected:
    // Gives the skin object to every skinned control of the form that has none yet,
    // repaints the form in the skin's face colour, and frames the form.
    void ChangeSkinData() override;

private:
    friend class TspSkinFramePart;
    TCustomForm* form() const;
    void frame(const TRect& insets);
    void unframe();
    // Paints the whole frame (caption text and buttons included) into a bitmap of the form's size.
    void paintFrame(TBitmap* bitmap, TCaptionButton hot, bool down) const;

    bool framed_ = false;
    TRect insets_;
    int savedBorderStyle_ = 0;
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
