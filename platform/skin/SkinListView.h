#pragma once
// The skinned list view: the class library's list view framed and coloured by a
// "listview" entry (its nine-part picture around the items, BGColor behind them, its
// font while UseSkinFont), column headers drawn with a button entry
// (HeaderSkinDataName, "resizebutton" at first) and skinned scroll bars. Without
// external bars it shows its own ("hscrollbar", "vscrollbar") inside the frame when the
// items need them; a bar assigned to HScrollBar or VScrollBar (placed anywhere by the
// program) follows the view instead and scrolls it.
#include "platform/skin/SkinData.h"
#include "platform/vcl/ListView.h"

#include <string>

class TspDataSkinStdControl;
class TspSkinScrollBar;

class TspSkinCustomListView : public TCustomListView, public TspSkinClient {
public:
    explicit TspSkinCustomListView(TComponent* owner);
    ~TspSkinCustomListView() override;

    TspSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);
    const std::string& HeaderSkinDataName() const { return headerSkinDataName_; }
    void SetHeaderSkinDataName(const std::string& name);
    // The font and colour without a skin entry (and the font with UseSkinFont off).
    const TFont* DefaultFont() const { return &defaultFont_; }
    void SetDefaultFont(const TFont* font);
    TColor DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(TColor color);
    bool UseSkinFont() const { return useSkinFont_; }
    void SetUseSkinFont(bool use);

    // External bars; null returns to the view's own.
    TspSkinScrollBar* HScrollBar() const { return externalH_; }
    void SetHScrollBar(TspSkinScrollBar* bar);
    TspSkinScrollBar* VScrollBar() const { return externalV_; }
    void SetVScrollBar(TspSkinScrollBar* bar);
    // The view's own bars (shown while needed and no external bar is assigned).
    TspSkinScrollBar* OwnHScrollBar() const { return ownH_; }
    TspSkinScrollBar* OwnVScrollBar() const { return ownV_; }

    // The "listview" entry in use, or null.
    const TspDataSkinStdControl* SkinEntry() const { return entry_; }
    void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) override;
    void SkinDataFreed(TspSkinData* skinData) override;
    void Dispatch(TMessage& message) override;

protected:
    // The look again: entry, font, colour, bars.
    virtual void ChangeSkinData();
    // The skin's colour of that name, else the system colour.
    TColor SkinColor(const char* name, TColor systemColor) const;
    void DrawBorder(TCanvas* canvas) override;
    void DrawHeader(TCanvas* canvas, const TRect& rect) override;
    TRect FrameInsets() const override;
    void ScrollChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void applyLook();
    void placeOwnBars();
    void syncBar(TspSkinScrollBar* bar, std::int64_t content, int page, std::int64_t position);
    void barMoved();
    int barBreadth() const;
    void attachBar(TspSkinScrollBar*& field, TspSkinScrollBar* bar);

    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_ = "listview";
    std::string headerSkinDataName_ = "resizebutton";
    const TspDataSkinStdControl* entry_ = nullptr;
    TFont defaultFont_;
    TColor defaultColor_ = clWindow;
    bool useSkinFont_ = true;
    TspSkinScrollBar* ownH_ = nullptr;
    TspSkinScrollBar* ownV_ = nullptr;
    TspSkinScrollBar* externalH_ = nullptr;
    TspSkinScrollBar* externalV_ = nullptr;
    bool showOwnH_ = false, showOwnV_ = false;
    bool syncing_ = false;
};

// The list view as programs place it: report columns, pictures, selection and
// double clicks all come from the base.
class TspSkinListView : public TspSkinCustomListView {
public:
    using TspSkinCustomListView::TspSkinCustomListView;
};
