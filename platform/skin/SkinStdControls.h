#pragma once
// Skinned standard controls: button, panel, check box and radio button, label,
// gauge and bevel. Each paints from its entry ("button", "panel", "checkbox" or
// "radiobox", "stdlabel", "gauge", "bevel" unless SkinDataName says otherwise) and
// falls back to a plain look when the skin lacks it. Check boxes, radio buttons,
// labels and the plain bevel have no picture of their own for their background: around
// their marks and text they show their parent.
#include "platform/skin/SkinControls.h"

#include <memory>

class TBasicAction;
class TBasicActionLink;
class TChangeLink;
class TCustomImageList;
class TspDataSkinStdControl;

// Button, check box and the others whose entry is a standard state entry. Those that
// show a caption grow, when it, their font or their skin changes, to the size the caption
// needs in the font's real metrics (TextFitSize), never below the size they were placed
// at. They grow about their vertical centre, to the right, or to the left when anchored
// only on the right.
class TspSkinStateControl : public TspSkinCustomControl {
public:
    using TspSkinCustomControl::TspSkinCustomControl;
    bool MouseIn() const { return mouseIn_; }
    // The left button is held on the control.
    bool Pressed() const { return down_; }
    // The size that shows the caption whole; the placed size when it has no need.
    virtual TSize TextFitSize() const;
    void SetBounds(int left, int top, int width, int height) override;
    // The size one line of text takes in the font the control draws it with, by the
    // font's real metrics (an "&" that marks an access key not counted; an empty text is
    // one line high); with a wrap width, the block of lines broken at blanks to it.
    TSize TextExtentOf(const std::string& text, int wrapWidth = 0) const;
    TSize CaptionExtent(int wrapWidth = 0) const { return TextExtentOf(Caption(), wrapWidth); }
    // Grows the control from its placed bounds to TextFitSize (done by itself when the
    // caption, the font or the skin changes).
    void FitToText();

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    const TspDataSkinStdControl* StateEntry() const;
    // The entry's rectangle for the state (the normal one where the state has none).
    TRect StateRect(bool checked = false) const;
    // The caption in the entry's font (or the control's font in the given colour).
    void DrawCaption(TBitmap* bitmap, const TRect& r, unsigned flags, TColor plainColor);
    // Sets the canvas's font for text: the entry's font (hot picks its active colour) or
    // the control's font in the given colour (grey when disabled).
    void SetTextFont(TCanvas* canvas, TColor plainColor, bool hot) const;
    void ChangeSkinData() override;
    // A key press that clicks: the first of a held key, without Alt.
    static bool IsClickKey(const TMessage& message);
    // Any text so; hot picks the entry's active font colour.
    void DrawItemText(TBitmap* bitmap, const std::string& text, const TRect& r, unsigned flags, TColor plainColor,
                      bool hot);
    void Dispatch(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // The bounds the control was placed at, before it grew for its text.
    const TRect& Placed() const { return placed_; }

private:
    bool mouseIn_ = false;
    bool down_ = false;
    TRect placed_;
    bool fitting_ = false;
};

enum TspButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A push button. With an image list it shows the picture ImageIndex (greyed when
// disabled): centred without a caption, else beside the caption as Layout says (above it
// at first). Buttons of one parent with the same GroupIndex (not 0) form a group in which
// at most one is Down; a click puts a grouped button down. With an Action it shows the
// action's caption, hint, enabled state, picture and checked state (as Down), and a click
// runs the action when OnClick is not set. With UseSkinSize (on at first) a button whose
// entry picture cannot stretch takes the picture's size. CanFocused off keeps it out of
// the focus and the tab order. Space and Enter click the focused button; Enter that
// another control of the form leaves clicks the form's Default button.
class TspSkinButton : public TspSkinStateControl {
public:
    explicit TspSkinButton(TComponent* owner);
    ~TspSkinButton() override;

    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* imageList);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    TspButtonLayout Layout() const { return layout_; }
    void SetLayout(TspButtonLayout layout);
    int GroupIndex() const { return groupIndex_; }
    // Joining a group keeps the button down only when no other button of it is down.
    void SetGroupIndex(int groupIndex);
    bool Down() const { return stuckDown_; }
    // Down in a group releases the group's other buttons.
    void SetDown(bool down);
    TBasicAction* Action() const;
    void SetAction(TBasicAction* action);
    bool UseSkinSize() const { return useSkinSize_; }
    void SetUseSkinSize(bool useSkinSize);
    bool CanFocused() const { return canFocused_; }
    void SetCanFocused(bool canFocused);
    bool CanFocus() const override { return canFocused_ && TspSkinStateControl::CanFocus(); }
    bool Default() const { return default_; }
    void SetDefault(bool isDefault) { default_ = isDefault; }
    // A caption without a picture, with a margin on each side.
    TSize TextFitSize() const override;

protected:
    void Click() override;
    void Dispatch(TMessage& message) override;
    void ChangeSkinData() override;
    void Notification(TComponent* component, TOperation operation) override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    void actionChanged(TBasicAction* action);
    void applySkinSize();
    // The picture and the caption in the rectangle, as Layout places them.
    void drawContent(TBitmap* bitmap, const TRect& r, TColor plainColor);
    bool hasGlyph() const;
    TCustomImageList* imageList_ = nullptr;
    std::unique_ptr<TChangeLink> imageLink_;
    std::unique_ptr<TBasicActionLink> actionLink_;
    int imageIndex_ = -1;
    TspButtonLayout layout_ = blGlyphTop;
    int groupIndex_ = 0;
    bool stuckDown_ = false;
    bool useSkinSize_ = true;
    bool canFocused_ = true;
    bool default_ = false;
};

class TspSkinCheckRadioBox : public TspSkinStateControl {
public:
    explicit TspSkinCheckRadioBox(TComponent* owner);

    bool Checked() const { return checked_; }
    // Runs OnClick on every assignment, also when the value stays the same.
    void SetChecked(bool checked);
    bool Radio() const { return radio_; }
    // A radio button uses the "radiobox" entry unless SkinDataName was set otherwise.
    void SetRadio(bool radio);
    // Breaks the caption at blanks to the width beside the mark (then the box grows in
    // height), otherwise it stays on one line (and the box grows in width).
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    TSize TextFitSize() const override;
    // Where the box (the round mark of a radio button) lies: at the left, centred in height.
    TRect MarkRect() const;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    // A click checks (a radio button) or toggles (a check box); SetChecked runs OnClick.
    // Space clicks too.
    void Click() override;
    void Dispatch(TMessage& message) override;
    // Around the caption.
    TRect FocusRect() const override;

private:
    // Where the caption goes beside the mark.
    TRect captionRect() const;
    void drawCaption(TBitmap* bitmap, TColor plainColor);
    bool checked_ = false;
    bool radio_ = false;
    bool wordWrap_ = false;
};

enum TTextLayout { tlTop, tlCenter, tlBottom };

// A caption on its parent's background. Alignment places the lines across, Layout the
// block of lines up and down (centred at first); WordWrap breaks the text at blanks to
// the label's width, otherwise it stays on one line.
class TspSkinStdLabel : public TspSkinStateControl {
public:
    explicit TspSkinStdLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    TSize TextFitSize() const override;
    // On (at first) the text takes the skin entry's font, or the skin's text colour; off,
    // the label's own font and colour (a label over a picture of its own colours).
    bool UseSkinFont() const { return useSkinFont_; }
    void SetUseSkinFont(bool useSkinFont);

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    void drawText(TBitmap* bitmap);
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlCenter;
    bool wordWrap_ = false;
    bool useSkinFont_ = true;
};

class TspSkinGauge : public TspSkinStateControl {
public:
    explicit TspSkinGauge(TComponent* owner);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Value() const { return value_; }
    // Ignores a range whose minimum is not below its maximum; the value is kept inside.
    void SetRange(int minValue, int maxValue);
    void SetValue(int value);
    // On: the caption (the progress text) is written across the middle of the gauge.
    bool ShowProgressText() const { return showProgressText_; }
    void SetShowProgressText(bool show);

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    // The width of the filled part for the inner width.
    int filled(int width) const;
    void drawProgressText(TBitmap* bitmap);
    int min_ = 0, max_ = 100, value_ = 0;
    bool showProgressText_ = false;
};

class TspSkinBevel : public TspSkinStateControl {
public:
    explicit TspSkinBevel(TComponent* owner);

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
};

// The panel's frame where the skin has no panel entry: a 1-pixel frame in the shadow
// colour, raised or lowered edges, or none. A skinned panel draws its entry's picture.
enum class TspSkinBorderStyle { bvFrame, bvRaised, bvLowered, bvNone };

class TspSkinPanel : public TspSkinCustomControl {
public:
    explicit TspSkinPanel(TComponent* owner);

    TspSkinBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TspSkinBorderStyle style);

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    // The plain frame of BorderStyle along the rectangle.
    void DrawPlainBorder(TBitmap* bitmap, const TRect& r);

private:
    TspSkinBorderStyle borderStyle_ = TspSkinBorderStyle::bvRaised;
};
