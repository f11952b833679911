/*
 * Skins the class library's list view from a skin entry and replaces its scroll bars with skinned
 * ones. A skin-data change, or a change of name, font or colour, runs through ChangeSkinData and
 * applyLook: look up the entry, set font and colour, then relayout. Painting reads the cached
 * entry for the frame and looks up a separate button entry for the column header each time.
 * ScrollChanged decides which of the view's own bars to show, places them inside the frame, and
 * pushes range and position into whichever bar is active. barMoved carries bar movement back into
 * the view. The syncing_ flag keeps these two directions from feeding each other.
 */
#include "platform/skin/SkinListView.h"

#include "platform/skin/SkinControls.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/SystemInfo.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kKeyword = "listview";

// Scroll bars take int, while content sizes are 64-bit, so negative values become 0 and huge ones
// INT_MAX.
int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

// A standard entry of the name made by one of the keywords, or null.
const TspDataSkinStdControl* stdEntry(const TspSkinData* skinData, const std::string& name,
                                      std::initializer_list<const char*> keywords)
{
    // Also returns null when the entry exists but was made by another keyword, so a name pointing
    // at the wrong kind falls back to the default look.
    if (!skinData || skinData->Empty())
        return nullptr;
    auto* entry = skinData->FindControl<TspDataSkinStdControl>(name);
    if (!entry)
        return nullptr;
    for (const char* keyword : keywords)
        if (entry->Keyword() == keyword)
            return entry;
    return nullptr;
}

bool drawsFrom(const TspSkinData* skinData, const TspDataSkinStdControl* entry, const TRect& part)
{
    const TBitmap* picture = entry && skinData ? skinData->Picture(entry->PictureIndex) : nullptr;
    // Only the part's right and bottom edges are checked against the picture size. A part running
    // past the picture counts as not drawable, and the caller paints its plain fallback instead.
    return picture && !part.IsEmpty() && part.right <= picture->Width() && part.bottom <= picture->Height();
}

} // namespace

TspSkinCustomListView::TspSkinCustomListView(TComponent* owner) : TCustomListView(owner)
{
    // Keeps the font the base starts with, so applyLook can return to it whenever no skin font
    // applies.
    defaultFont_.Assign(Font());
    ownH_ = new TspSkinScrollBar(this);
    ownH_->SetKind(sbHorizontal);
    ownV_ = new TspSkinScrollBar(this);
    ownV_->SetKind(sbVertical);
    // Both own bars start hidden and out of the tab order. Their moves go to barMoved, the same
    // path external bars use.
    for (TspSkinScrollBar* bar : {ownH_, ownV_}) {
        bar->SetVisible(false);
        bar->SetTabStop(false);
        bar->SetParent(this);
        bar->OnChange = [this](TObject*) { barMoved(); };
    }
    applyLook();
}

TspSkinCustomListView::~TspSkinCustomListView()
{
    // Detaching the external bars first drops their change handlers and free notifications before
    // the view is gone.
    SetHScrollBar(nullptr);
    SetVScrollBar(nullptr);
    if (skinData_)
        skinData_->RemoveClient(this);
}

void TspSkinCustomListView::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    // Moves the view from the old skin's client list to the new one, so only the current skin
    // sends it change messages.
    if (skinData_)
        skinData_->RemoveClient(this);
    skinData_ = skinData;
    if (skinData_)
        skinData_->AddClient(this);
    ownH_->SetSkinData(skinData);
    ownV_->SetSkinData(skinData);
    ChangeSkinData();
}

void TspSkinCustomListView::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

void TspSkinCustomListView::SetHeaderSkinDataName(const std::string& name)
{
    if (name == headerSkinDataName_)
        return;
    headerSkinDataName_ = name;
    Invalidate();
}

void TspSkinCustomListView::SetDefaultFont(const TFont* font)
{
    defaultFont_.Assign(font);
    applyLook();
}

void TspSkinCustomListView::SetDefaultColor(TColor color)
{
    if (color == defaultColor_)
        return;
    defaultColor_ = color;
    applyLook();
}

void TspSkinCustomListView::SetUseSkinFont(bool use)
{
    if (use == useSkinFont_)
        return;
    useSkinFont_ = use;
    applyLook();
}

void TspSkinCustomListView::SkinDataMessage(unsigned msg, TspSkinData* skinData, int param)
{
    // Sends the skin's message through Perform, so it reaches Dispatch below.
    Perform(msg, reinterpret_cast<WPARAM>(skinData), param);
}

void TspSkinCustomListView::SkinDataFreed(TspSkinData* skinData)
{
    if (skinData == skinData_)
        SetSkinData(nullptr);
}

void TspSkinCustomListView::ChangeSkinData()
{
    // Accepts an entry made by either the "listview" or the "listbox" keyword.
    entry_ = stdEntry(skinData_, skinDataName_, {kKeyword, "listbox"});
    applyLook();
}

void TspSkinCustomListView::applyLook()
{
    // The skin font is used only with an entry and UseSkinFont on. The skin's BGColor applies
    // whenever an entry exists, regardless of UseSkinFont.
    if (entry_ && useSkinFont_) {
        TFont font;
        font.SetName(entry_->FontName);
        font.SetHeight(entry_->FontHeight);
        font.SetStyle(entry_->FontStyle);
        font.SetColor(entry_->FontColor);
        SetFont(&font);
    } else {
        SetFont(&defaultFont_);
    }
    SetColor(entry_ ? entry_->BGColor : defaultColor_);
    LayoutChanged();
}

TColor TspSkinCustomListView::SkinColor(const char* name, TColor systemColor) const
{
    // ColorToRGB turns system colour constants into plain RGB, both as the fallback and as the
    // default passed to the skin's colour table.
    return skinData_ && !skinData_->Empty() ? skinData_->SkinColors().Get(name, ColorToRGB(systemColor))
                                            : ColorToRGB(systemColor);
}

void TspSkinCustomListView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // entry_ came from the skin data's lookup, so it is cleared while the data changes and looked
    // up again on the change message. The three skin messages stop here and never reach the base.
    case SP_BEFORECHANGESKINDATA: entry_ = nullptr; return;
    case SP_CHANGESKINDATA: ChangeSkinData(); return;
    case SP_AFTERCHANGESKINDATA: return;
    default: break;
    }
    TCustomListView::Dispatch(message);
}

// ---- frame and header

TRect TspSkinCustomListView::FrameInsets() const
{
    // One pixel each side, matching the one-pixel FrameRect fallback in DrawBorder.
    TRect insets(1, 1, 1, 1);
    // The result holds insets in a TRect, not a rectangle. For a 40×30 SkinRect with ClientRect
    // (3,4,37,27), the insets are left 3, top 4, right 40−37=3, bottom 30−27=3.
    if (entry_ && drawsFrom(skinData_, entry_, entry_->SkinRect) && !entry_->ClientRect.IsEmpty())
        insets =
            TRect(entry_->ClientRect.left, entry_->ClientRect.top, entry_->SkinRect.Width() - entry_->ClientRect.right,
                  entry_->SkinRect.Height() - entry_->ClientRect.bottom);
    // Room for a shown own bar is taken from the items area, so bars sit inside the frame, beside
    // the items.
    if (showOwnV_)
        insets.right += barBreadth();
    if (showOwnH_)
        insets.bottom += barBreadth();
    return insets;
}

void TspSkinCustomListView::DrawBorder(TCanvas* canvas)
{
    if (Width() <= 0 || Height() <= 0)
        return;
    if (entry_ && drawsFrom(skinData_, entry_, entry_->SkinRect)) {
        TBitmap frame(Width(), Height());
        // If the nine-part drawing fails, control falls through to the plain frame.
        if (DrawEntryPicture(skinData_, *entry_, entry_->SkinRect, &frame, ClientRect())) {
            canvas->Draw(0, 0, &frame);
            return;
        }
    }
    canvas->Brush()->SetColor(SkinColor("cBtnShadow", clBtnShadow));
    canvas->FrameRect(ClientRect());
}

void TspSkinCustomListView::DrawHeader(TCanvas* canvas, const TRect& rect)
{
    const TspDataSkinStdControl* header = stdEntry(skinData_, headerSkinDataName_, {"button"});
    // Without a drawable "button" entry of HeaderSkinDataName, or for an empty rectangle, the base
    // draws its own header.
    if (!header || !drawsFrom(skinData_, header, header->SkinRect) || rect.IsEmpty()) {
        TCustomListView::DrawHeader(canvas, rect);
        return;
    }
    TBitmap strip(rect.Width(), rect.Height());
    // The picture first fills the whole strip, so space right of the last column is skinned too.
    // Each column then gets its own copy on top.
    DrawEntryPicture(skinData_, *header, header->SkinRect, &strip, TRect(0, 0, rect.Width(), rect.Height()));
    TCanvas* c = strip.Canvas();
    TFont font;
    font.Assign(Font());
    // A header entry without a font name keeps the view's font face, size and style, but the
    // header's FontColor always applies.
    if (!header->FontName.empty()) {
        font.SetName(header->FontName);
        font.SetHeight(header->FontHeight);
        font.SetStyle(header->FontStyle);
    }
    font.SetColor(header->FontColor);
    c->SetFont(&font);
    c->SetBkMode(TRANSPARENT);
    // Columns start left of the strip by the horizontal scroll. The offset is capped at INT_MAX/2
    // before negation, which keeps the running sum of column widths well inside int.
    int left = -static_cast<int>(std::min<std::int64_t>(ScrollX(), INT_MAX / 2));
    for (int k = 0; k < Columns()->Count(); ++k) {
        const TListColumn* column = Columns()->Items(k);
        const TRect box(left, 0, left + column->Width(), rect.Height());
        if (!box.IsEmpty())
            DrawEntryPicture(skinData_, *header, header->SkinRect, &strip, box);
        // Four pixels of padding on each side of the caption; overlong captions end in an
        // ellipsis.
        TRect text(box.left + 4, 0, box.right - 4, rect.Height());
        const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                               : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                       : DT_LEFT;
        c->DrawText(column->Caption(), text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        left = box.right;
    }
    canvas->Draw(rect.left, rect.top, &strip);
}

// ---- scroll bars

int TspSkinCustomListView::barBreadth() const { return GetSystemMetrics(SM_CXVSCROLL); }

// Both own bars are required because Notification nulls an own bar when it is freed. Re-entry is
// blocked, since ScrollTo and the bar updates below can call back here.
void TspSkinCustomListView::ScrollChanged()
{
    if (syncing_ || !ownH_ || !ownV_)
        return;
    syncing_ = true;
    // Whether a bar is needed depends on the room the other one leaves.
    showOwnV_ = showOwnH_ = false;
    // Up to three passes are made. Showing the vertical bar narrows the area and may now require
    // the horizontal one, and vice versa. FrameInsets reserves a bar's breadth for each flag set,
    // and the loop stops as soon as a pass changes nothing.
    for (int pass = 0; pass < 3; ++pass) {
        const bool v = !externalV_ && ContentHeight() > ItemsArea().Height();
        const bool h = !externalH_ && ContentWidth() > ItemsArea().Width();
        if (v == showOwnV_ && h == showOwnH_)
            break;
        showOwnV_ = v;
        showOwnH_ = h;
    }
    // Scrolls to the current position again after the area may have shrunk.
    ScrollTo(ScrollX(), ScrollY());
    const TRect area = ItemsArea();
    placeOwnBars();
    syncBar(externalV_ ? externalV_ : ownV_, ContentHeight(), area.Height(), ScrollY());
    syncBar(externalH_ ? externalH_ : ownH_, ContentWidth(), area.Width(), ScrollX());
    syncing_ = false;
}

void TspSkinCustomListView::placeOwnBars()
{
    const TRect insets = FrameInsets();
    const int breadth = barBreadth();
    // right and bottom are the inner frame edges. For a 200-pixel-wide view with a one-pixel
    // frame, a shown vertical bar and breadth 17, insets.right is 18 and right = 200−18+17 = 199,
    // so the vertical bar spans x 182 to 199.
    const int right = Width() - insets.right + (showOwnV_ ? breadth : 0);
    const int bottom = Height() - insets.bottom + (showOwnH_ ? breadth : 0);
    ownV_->SetBounds(right - breadth, insets.top, breadth,
                     std::max(0, bottom - (showOwnH_ ? breadth : 0) - insets.top));
    ownH_->SetBounds(insets.left, bottom - breadth, std::max(0, right - (showOwnV_ ? breadth : 0) - insets.left),
                     breadth);
    ownV_->SetVisible(showOwnV_);
    ownH_->SetVisible(showOwnH_);
}

void TspSkinCustomListView::syncBar(TspSkinScrollBar* bar, std::int64_t content, int page, std::int64_t position)
{
    // The maximum is content minus page. For 1000 content and a 300 page, range is 700 and the bar
    // is enabled. For 200 content, range clamps to 0 and the bar is disabled.
    const int range = clampToInt(content - page);
    bar->SetParams(clampToInt(position), 0, range);
    bar->SetPageSize(page);
    // One line scrolls by the text height, and one page by the visible extent; both are at least
    // 1.
    bar->SmallChange = std::max(1, Metrics().textHeight);
    bar->LargeChange = std::max(1, page);
    bar->SetEnabled(range > 0);
}

void TspSkinCustomListView::barMoved()
{
    // Changes made by syncBar while syncing are ignored, so they never scroll the view back.
    if (syncing_)
        return;
    // The view takes each axis from the external bar if one is set, else from its own bar, and
    // always moves both axes together.
    TspSkinScrollBar* v = externalV_ ? externalV_ : ownV_;
    TspSkinScrollBar* h = externalH_ ? externalH_ : ownH_;
    ScrollTo(h->Position(), v->Position());
}

void TspSkinCustomListView::attachBar(TspSkinScrollBar*& field, TspSkinScrollBar* bar)
{
    if (bar == field)
        return;
    // The previous bar loses its handler and free notification, so it no longer drives the view.
    if (field) {
        field->OnChange = nullptr;
        field->RemoveFreeNotification(this);
    }
    field = bar;
    if (field) {
        field->FreeNotification(this);
        field->OnChange = [this](TObject*) { barMoved(); };
    }
    // Re-syncing decides whether the own bar on that axis should show now that the external one
    // changed.
    ScrollChanged();
    Invalidate();
}

void TspSkinCustomListView::SetHScrollBar(TspSkinScrollBar* bar) { attachBar(externalH_, bar); }

void TspSkinCustomListView::SetVScrollBar(TspSkinScrollBar* bar) { attachBar(externalV_, bar); }

void TspSkinCustomListView::Notification(TComponent* component, TOperation operation)
{
    TCustomListView::Notification(component, operation);
    if (operation != opRemove)
        return;
    // A freed external bar is forgotten, and the own bar takes over on the next sync.
    if (component == externalH_) {
        externalH_ = nullptr;
        ScrollChanged();
    }
    if (component == externalV_) {
        externalV_ = nullptr;
        ScrollChanged();
    }
    // A freed own bar is only forgotten; ScrollChanged stops running once either own bar is null.
    if (component == ownH_)
        ownH_ = nullptr;
    if (component == ownV_)
        ownV_ = nullptr;
}
