#pragma once
// The base kinds of skin entries. An entry is named like its ini section; it reads
// its base kind's keys first and then its own class's keys (see SkinKeys.h).
#include "platform/skin/SkinKeys.h"

#include <string>

class TCustomIniFile;

// Root of every entry: the control keys "pictureindex", "maskpictureindex",
// "cursorindex" and "skinrect".
class TspDataSkinControl {
public:
    explicit TspDataSkinControl(std::string name);
    virtual ~TspDataSkinControl() = default;
    TspDataSkinControl(const TspDataSkinControl&) = delete;
    TspDataSkinControl& operator=(const TspDataSkinControl&) = delete;

    // The entry name: also its section and the SkinDataName controls ask for.
    const std::string& ControlName() const { return controlName_; }
    // The keyword the control list writes for this entry's own class; empty for
    // the two kinds that no keyword creates.
    virtual std::string Keyword() const { return {}; }

    virtual void LoadFromFile(const TCustomIniFile& ini);
    // Erases the entry's section, then writes every key of its kind.
    virtual void SaveToFile(TCustomIniFile& ini) const;

    int PictureIndex;
    int MaskPictureIndex;
    int CursorIndex;
    TRect SkinRect;

    static const skin::SkinKeyTable<TspDataSkinControl>& Keys();

private:
    std::string controlName_;
};

// One class of entry on top of its base kind: the base's keys, then Self::Keys().
// A class that declares CheckDataCorrect saves only when it answers true.
template <class Self, class Base>
class SkinDataClass : public Base {
public:
    explicit SkinDataClass(std::string name) : Base(std::move(name)) {}

    std::string Keyword() const override { return Self::kKeyword; }

    void LoadFromFile(const TCustomIniFile& ini) override
    {
        Base::LoadFromFile(ini);
        Self::Keys().Read(self(), ini, this->ControlName());
    }

    void SaveToFile(TCustomIniFile& ini) const override
    {
        if constexpr (requires(const Self& s) { s.CheckDataCorrect(); }) {
            if (!self().CheckDataCorrect())
                return;
        }
        Base::SaveToFile(ini);
        Self::Keys().Write(self(), ini, this->ControlName());
    }

protected:
    // Fields take the values of missing keys; called by each class's constructor.
    void ApplyOwnDefaults() { Self::Keys().ApplyDefaults(self()); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
};

enum TspStretchType { spstFull, spstHorz, spstVert };

// Nine-part picture: corner points, client rectangle, stretch flags.
class TspDataSkinCustomControl : public SkinDataClass<TspDataSkinCustomControl, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "";
    explicit TspDataSkinCustomControl(std::string name);

    TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
    TRect ClientRect;
    bool LeftStretch = false, TopStretch = false, RightStretch = false, BottomStretch = false;
    bool StretchEffect = false;
    std::string StretchTypeText;
    // "stfull" and "stvert" as named; any other text counts as horizontal.
    TspStretchType StretchType() const;

    static const skin::SkinKeyTable<TspDataSkinCustomControl>& Keys();
};

class TspDataSkinTrackBarControl : public SkinDataClass<TspDataSkinTrackBarControl, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "trackbar";
    explicit TspDataSkinTrackBarControl(std::string name);

    TRect ActiveSkinRect, DisableSkinRect, TrackArea, ButtonRect, ActiveButtonRect, DisableButtonRect;
    bool Vertical = false, ButtonTransparent = false;
    TColor ButtonTransparentColor = 0;

    static const skin::SkinKeyTable<TspDataSkinTrackBarControl>& Keys();
};

class TspDataSkinEditControl : public SkinDataClass<TspDataSkinEditControl, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "edit";
    explicit TspDataSkinEditControl(std::string name);

    TRect ActiveSkinRect;
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor = 0, DisabledFontColor = 0, DefaultFontColor = 0, ActiveFontColor = 0;
    TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
    std::string ButtonSkin;

    static const skin::SkinKeyTable<TspDataSkinEditControl>& Keys();
};

class TspDataSkinTreeView : public SkinDataClass<TspDataSkinTreeView, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "treeview";
    explicit TspDataSkinTreeView(std::string name);

    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor = 0, BGColor = 0;

    static const skin::SkinKeyTable<TspDataSkinTreeView>& Keys();
};

class TspDataSkinPanelControl : public SkinDataClass<TspDataSkinPanelControl, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "panel";
    explicit TspDataSkinPanelControl(std::string name);

    int BGPictureIndex;
    TRect CaptionRect;
    std::string Alignment;
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor = 0;
    TRect CheckImageRect, UnCheckImageRect, MarkFrameRect, FrameRect, FrameTextRect;
    int FrameLeftOffset = 0, FrameRightOffset = 0;
    TRect GripperRect;
    bool GripperTransparent = false;
    TColor GripperTransparentColor = 0;

    static const skin::SkinKeyTable<TspDataSkinPanelControl>& Keys();
};

// The other kinds of standard controls (button, checkradio, gauge, scroll bar, ...):
// a nine-part picture per state, a second picture part ("item": a gauge's bar, a
// scroll bar's thumb, a combo box's button, a check box's mark) and a font with
// colours. The keyword is the one the entry was created by.
// Two kinds add keys of their own: "checkradio" the grayed (third-state) mark and the
// disabled checked and grayed marks; "scrollbar" the pictures of its two arrow buttons
// ("up" is the left or top one).
class TspDataSkinStdControl : public SkinDataClass<TspDataSkinStdControl, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "";
    TspDataSkinStdControl(std::string name, std::string keyword);
    std::string Keyword() const override { return keyword_; }
    void LoadFromFile(const TCustomIniFile& ini) override;
    void SaveToFile(TCustomIniFile& ini) const override;

    // "checkradio": the mark's rectangle for a state (0 unchecked, 1 checked, 2 grayed),
    // its disabled variant when not enabled, else its active variant when active; a
    // variant the entry lacks gives the plain state's rectangle.
    TRect CheckImageRect(int state, bool active, bool enabled) const;
    TRect GrayedSkinRect, ActiveGrayedSkinRect, DisabledCheckedSkinRect, DisabledGrayedSkinRect;
    // "scrollbar": the arrow buttons, normal, under the pointer and pressed.
    TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;

    TRect ActiveSkinRect, DownSkinRect, DisabledSkinRect, FocusedSkinRect, CheckedSkinRect, ActiveCheckedSkinRect;
    TRect ItemRect, ActiveItemRect, DownItemRect;
    TPoint ItemLeftTopPoint, ItemRightBottomPoint;
    std::string FontName;
    int FontHeight;
    TFontStyles FontStyle;
    TColor FontColor = 0, ActiveFontColor = 0, DisabledFontColor = 0, BGColor = 0;

    static const skin::SkinKeyTable<TspDataSkinStdControl>& Keys();

private:
    // The keys of this entry's own keyword, or null.
    const skin::SkinKeyTable<TspDataSkinStdControl>* KindKeys() const;
    std::string keyword_;
};
