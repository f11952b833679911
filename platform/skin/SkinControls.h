#pragma once
// Bases of the skinned controls. A skinned control names its entry by SkinDataName,
// looks it up in its skin object (GetControlIndex), drops it when the skin object
// announces a load (SP_BEFORECHANGESKINDATA) and looks it up again when the load is
// done (SP_CHANGESKINDATA). It paints the whole control into a bitmap the size of
// the control: from its entry when the skin holds one of the expected class, else
// its plain look in the skin's (or the system's) colours.
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinPopupColors.h"
#include "platform/vcl/Controls.h"

#include <string>

class TBitmap;
class TspDataSkinControl;
class TspDataSkinCustomControl;

// A non-visual component that follows a skin object.
class TspSkinComponent : public TComponent, public TspSkinClient {
public:
    explicit TspSkinComponent(TComponent* owner);
    ~TspSkinComponent() override;

    TspSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TspSkinData* skinData);
    void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) override;
    void SkinDataFreed(TspSkinData* skinData) override;

protected:
    // The skin object has a new look (or none): take what is needed from it.
    virtual void ChangeSkinData() {}

private:
    TspSkinData* skinData_ = nullptr;
};

// A windowed control painted from its skin entry, with a dotted focus mark while it has
// the focus. The skin object's three messages
// reach it through Perform (WParam: the skin object, LParam: SP_SKINCHANGEPARAM):
// on SP_BEFORECHANGESKINDATA it drops its entry, on SP_CHANGESKINDATA it looks it
// up again.
class TspSkinControl : public TCustomControl, public TspSkinClient {
public:
    explicit TspSkinControl(TComponent* owner);
    ~TspSkinControl() override;

    TspSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);

    // The entry in use, or null (no skin, no such entry, or an entry of another class).
    TspDataSkinControl* SkinEntry() const { return entry_; }
    void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) override;
    void SkinDataFreed(TspSkinData* skinData) override;

    // Paints the control's whole look, the focus mark included, into the bitmap (sized to
    // the control).
    void PaintToBitmap(TBitmap* bitmap);

protected:
    // The look up again; the default takes the entry of the name when AcceptsEntry.
    virtual void ChangeSkinData();
    virtual bool AcceptsEntry(const TspDataSkinControl* entry) const;
    virtual void CreateControlDefaultImage(TBitmap* bitmap) = 0;
    virtual void CreateControlSkinImage(TBitmap* bitmap) = 0;
    // Where the dotted focus mark goes while the control has the focus: at first just
    // inside its edges.
    virtual TRect FocusRect() const;

    void Paint() override;
    void Dispatch(TMessage& message) override;
    // The skin's colour of that name, else the system colour.
    TColor SkinColor(const char* name, TColor systemColor) const;
    // The colours of a list the control opens over the window (SkinPopupColors): on the skin's
    // ground and text of those names, else the system colours.
    TspPopupColors PopupColors(const char* ground, TColor systemGround, const char* text, TColor systemText) const;
    // The picture of the entry's picture index, or null.
    TBitmap* EntryPicture() const;
    // For a control without a picture of its own for its background: what its parent
    // paints behind it, or the skin's face colour when it has no parent.
    void DrawParentBackground(TBitmap* bitmap);

private:
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    TspDataSkinControl* entry_ = nullptr;
};

// A control drawn from any custom-control entry: its skin rectangle as a nine-part
// picture, or the face colour without one. Controls of other kinds derive from it
// and draw their own parts on top.
class TspSkinCustomControl : public TspSkinControl {
public:
    using TspSkinControl::TspSkinControl;

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    const TspDataSkinCustomControl* CustomEntry() const;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
};

// A raised or sunken 1-pixel frame along the rectangle's edges in the light and dark
// colours: the plain look of buttons, panels and gauges.
void DrawPlainFrame(TBitmap* bitmap, const TRect& r, TColor light, TColor dark, bool sunken);

// Whether the entry's corners and client rectangle cut the picture rectangle into nine
// parts; a rectangle that does not is drawn stretched as one picture.
bool EntryPictureStretches(const TspDataSkinCustomControl& entry, const TRect& part);

// The size of the entry's picture when it cannot stretch (no nine parts) and lies inside
// its picture: the size a control that uses its skin's size takes. Empty otherwise.
TSize FixedEntrySize(const TspSkinData* skinData, const TspDataSkinCustomControl& entry);

// Draws a picture rectangle of a custom-control entry into a rectangle of the target
// as a nine-part picture (corners and client rectangle of the entry); false when the
// entry's picture or geometry does not serve.
bool DrawEntryPicture(const TspSkinData* skinData, const TspDataSkinCustomControl& entry, const TRect& part,
                      TBitmap* target, const TRect& dest);
