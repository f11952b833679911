// The panel list view's look: the skin it takes, the header, the rows, the embedded
// control's band and the empty bands below the last row.
#include "controls/lists/PanelListView.h"

#include "controls/lists/PanelListViewSkinData.h"
#include "foundation/ClipString.h"
#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Regions.h"
#include "controls/lists/private/PanelListMetrics.h"

#include <algorithm>

using namespace panellist;

namespace {

// Text height is measured on a fixed sample, so every row's text sits at the same height whatever
// its content, empty included.
constexpr const char* kSampleText = "Item1";

// The part lies inside the entry's picture (a skin may carry any numbers).
bool pictureHolds(const TspSkinData* skinData, const TspDataSkinControl& entry, const TRect& part)
{
    // The part must be non-empty and lie within the picture, or nothing is drawn from it.
    const TBitmap* picture = skinData ? skinData->Picture(entry.PictureIndex) : nullptr;
    return picture && !part.IsEmpty() && part.left >= 0 && part.top >= 0 && part.right <= picture->Width() &&
           part.bottom <= picture->Height();
}

// Where the text of a box starts: centred and right-aligned texts only move when they fit.
int contentOffset(int contentWidth, int boxWidth, TAlignment alignment)
{
    // Content as wide as the box or wider starts at its left edge. Left-justified content then
    // also gets kMargin.
    int offset = contentWidth < boxWidth ? TKZMPanelListView::GetTextOffSet(contentWidth, boxWidth, alignment) : 0;
    if (alignment == taLeftJustify)
        offset += kMargin;
    return offset;
}

// Centred content gets no side margin in the width used to place it.
int marginUnlessCentred(TAlignment alignment) { return alignment == taCenter ? 0 : kMargin; }

void drawClippedText(TCanvas* canvas, const TRect& clip, int x, int y, const std::string& text)
{
    if (text.empty() || clip.IsEmpty())
        return;
    // The text is drawn over the background already painted; the brush goes back to solid for the
    // fills that follow.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(clip, x, y, text);
    canvas->Brush()->SetStyle(bsSolid);
}

} // namespace

const TKZMPanelListViewSkinData* TKZMPanelListView::listSkin() const
{
    // This is null when the skin entry is not the list view's own kind, and callers then draw
    // plainly.
    return dynamic_cast<const TKZMPanelListViewSkinData*>(SkinEntry());
}

bool TKZMPanelListView::AcceptsEntry(const TspDataSkinControl* entry) const
{
    return dynamic_cast<const TKZMPanelListViewSkinData*>(entry) != nullptr;
}

const TspDataSkinStdControl* TKZMPanelListView::entryNamed(int index) const
{
    // A negative index, no skin data or empty skin data gives null.
    if (index < 0 || !SkinData() || SkinData()->Empty())
        return nullptr;
    const TspDataSkinControl* entry = SkinData()->Control(index);
    // Only an entry of exactly the standard-control class is returned.
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinStdControl))
               ? dynamic_cast<const TspDataSkinStdControl*>(entry)
               : nullptr;
}

void TKZMPanelListView::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    const TKZMPanelListViewSkinData* skin = listSkin();
    if (!skin) {
        // Without a list skin, the header and check boxes fall back to plain drawing, and the text
        // takes the control's own Font.
        headerEntry_ = checkBoxEntry_ = -1;
        textFont_.Assign(Font());
    } else {
        scrollBar_->SetSkinDataName(skin->SkinVScrollName);
        headerEntry_ = SkinData()->GetControlIndex(skin->SkinHeaderName);
        checkBoxEntry_ = SkinData()->GetControlIndex(skin->SkinCheckBoxName);
        if (const TspDataSkinStdControl* check = entryNamed(checkBoxEntry_))
            checkBoxSize_ = std::max(check->CheckedSkinRect.Width(), 0);
        textColor_ = skin->FontColor;
        itemColor_ = skin->ItemColor;
        itemSecondColor_ = skin->ItemSecondColor;
        itemActiveColor_ = skin->ItemActiveColor;
        gridColor_ = skin->GridColor;
        textFont_.SetName(skin->FontName);
        textFont_.SetHeight(skin->FontHeight);
        textFont_.SetStyle(skin->FontStyle);
    }
    // Fonts and check box sizes change the layout, so the client area and scroll range are
    // rebuilt.
    ResizeComponent();
}

void TKZMPanelListView::CreateControlDefaultImage(TBitmap* bitmap)
{
    // The plain look re-reads the font on every paint, so changes to Font show without a skin
    // change.
    textFont_.Assign(Font());
    DrawItems(bitmap);
}

void TKZMPanelListView::CreateControlSkinImage(TBitmap* bitmap) { DrawItems(bitmap); }

void TKZMPanelListView::DrawImageFromList(TCustomImageList* list, int index, TBitmap* bitmap, const TRect& source,
                                          int x, int y)
{
    if (!list || index < 0 || index >= list->Count() || source.IsEmpty())
        return;
    TCanvas* canvas = bitmap->Canvas();
    // Only the source part is drawn: the list image is shifted back by the source's top-left and
    // clipped to the destination. A source top of 4 drawn at y 20 places the image at 16 and clips
    // from 20.
    canvas->SetClipRect(TRect(x, y, x + source.Width(), y + source.Height()));
    list->Draw(canvas, x - source.left, y - source.top, index);
    canvas->ResetClip();
}

int TKZMPanelListView::checkBoxHeight() const
{
    const TspDataSkinStdControl* check = entryNamed(checkBoxEntry_);
    // The skin's checked picture sets the height; the plain box is capped at one row.
    return check ? std::max(check->CheckedSkinRect.Height(), 0) : std::min(checkBoxSize_, itemHeight_);
}

// ---- header

void TKZMPanelListView::DrawHeader(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    const TspDataSkinStdControl* entry = entryNamed(headerEntry_);
    int left = 0;
    for (int k = 0; k < GetSectionsCount(); ++k) {
        const TKZMHeaderSection& section = sections_[static_cast<std::size_t>(k)];
        const TRect box(left, 0, left + section.Width, headerHeight_);
        TRect part;
        if (entry) {
            part = entry->SkinRect;
            // The pressed picture wins over the hot one; each falls back to the normal picture
            // when the skin leaves it empty.
            if (k == pressedColumn_ && !entry->DownSkinRect.IsEmpty())
                part = entry->DownSkinRect;
            else if (k == hotColumn_ && !entry->ActiveSkinRect.IsEmpty())
                part = entry->ActiveSkinRect;
        }
        // If the skin part is missing or cannot be drawn, a plain box is used. It is one pixel
        // wider so that neighbouring sections share a border line.
        if (!entry || !pictureHolds(SkinData(), *entry, part) ||
            !DrawEntryPicture(SkinData(), *entry, part, bitmap, box)) {
            canvas->Pen()->SetColor(0x808080);
            canvas->Brush()->SetColor(clBtnFace);
            canvas->Rectangle(left, 0, left + section.Width + 1, headerHeight_);
        }
        canvas->Font()->SetColor(textColor_);
        const bool image = headerImages_ && section.ImageIndex >= 0;
        const int imageWidth = image ? headerImages_->Width() : 0;
        // The content width covers the text, its margin and an optional image, and sets where the
        // content starts in the section.
        const int width = canvas->TextWidth(section.Text) + marginUnlessCentred(section.Alignment) +
                          (image ? imageWidth + kMargin : 0);
        int offset = contentOffset(width, section.Width, section.Alignment);
        if (image) {
            // The header image is cut to the section width, so it never spills into the next
            // section.
            const TRect source(0, 0, std::min(imageWidth, section.Width), headerImages_->Height());
            DrawImageFromList(headerImages_, section.ImageIndex, bitmap, source, left + offset,
                              (headerHeight_ - headerImages_->Height()) / 2);
            offset += imageWidth + kMargin;
        }
        // The text gets the room left after the image, is clipped by ClipString to that room, and
        // stops 2 pixels before the section's right edge.
        const int room = section.Width - offset;
        if (room > 0)
            drawClippedText(canvas, TRect(left + offset, 0, left + section.Width - 2, headerHeight_), left + offset,
                            (headerHeight_ - canvas->TextHeight(kSampleText)) / 2,
                            KZMUTILS::ClipString(section.Text, canvas, room));
        left += section.Width;
    }
}

// ---- rows

TKZMPanelListItem* TKZMPanelListView::rowItem(int index)
{
    if (!ownerData_)
        return items_->GetItem(index);
    if (!OnData)
        return nullptr;
    // The scratch item is reset before each row so that fields set for the previous row do not
    // carry over.
    rowScratch_->Reset();
    OnData(this, index, rowScratch_.get());
    // The handler may have emptied the list or left virtual mode.
    return ownerData_ && index < items_->Count() ? rowScratch_.get() : nullptr;
}

int TKZMPanelListView::column0ContentWidth(const TKZMPanelListItem& item, int textWidth) const
{
    const TAlignment alignment = sections_[0].Alignment;
    // The width covers the text, its margin, the image and the check box: everything that column 0
    // lays out side by side.
    int width = textWidth + marginUnlessCentred(alignment);
    if (images_ && item.ImageIndex() >= 0)
        width += images_->Width() + kMargin;
    if (showCheckBoxes_)
        width += checkBoxSize_ + kMargin;
    return width;
}

int TKZMPanelListView::column0X(const TKZMPanelListItem& item, TCanvas* canvas) const
{
    const int width = column0ContentWidth(item, canvas->TextWidth(item.Text()));
    // The x is in control coordinates and is where the check box, or else the image or text,
    // begins.
    return clientRect_.left + contentOffset(width, sections_[0].Width, sections_[0].Alignment);
}

void TKZMPanelListView::drawCheckBox(TBitmap* bitmap, const TKZMPanelListItem& item, int index, int x, int y)
{
    const TspDataSkinStdControl* check = entryNamed(checkBoxEntry_);
    if (!check) {
        // Without a skin picture the box is drawn plainly, centred in its room.
        const int size = checkBoxHeight();
        const int top = y + (itemHeight_ - size) / 2;
        TCanvas* canvas = bitmap->Canvas();
        // The plain box is clipped to the client area, since a row can be partly scrolled under
        // the header or past the bottom.
        canvas->SetClipRect(clientRect_);
        DrawPlainCheckBox(canvas, x + (checkBoxSize_ - size) / 2, top, size, size, item.Checked() ? 1 : 0,
                          canvas->Font()->Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->ResetClip();
        return;
    }
    // The pressed row uses the active pictures, chosen separately for checked and unchecked.
    const bool pressed = index == pressedCheckRow_;
    const TRect part = item.Checked() ? (pressed ? check->ActiveCheckedSkinRect : check->CheckedSkinRect)
                                      : (pressed ? check->ActiveSkinRect : check->SkinRect);
    if (!pictureHolds(SkinData(), *check, part))
        return;
    const int top = y + (itemHeight_ - part.Height()) / 2;
    TRect dest(x, top, x + part.Width(), top + part.Height());
    TRect source = part;
    // Cut to the client area's top and bottom.
    if (dest.top < clientRect_.top) {
        source.top += clientRect_.top - dest.top;
        dest.top = clientRect_.top;
    }
    if (dest.bottom > clientRect_.bottom) {
        source.bottom -= dest.bottom - clientRect_.bottom;
        dest.bottom = clientRect_.bottom;
    }
    if (!dest.IsEmpty())
        bitmap->Canvas()->CopyRect(dest, SkinData()->Picture(check->PictureIndex)->Canvas(), source);
}

void TKZMPanelListView::drawRowImage(TBitmap* bitmap, int imageIndex, int x, int y, int right)
{
    const int height = images_->Height();
    const int top = y + (itemHeight_ - height) / 2;
    TRect source(0, 0, images_->Width(), height);
    // The source is trimmed to the rows inside the client area and to the width left before right.
    // A 16-pixel image at top 10 with client top 17 starts 7 rows down and shows 9 rows.
    source.top = std::max(0, clientRect_.top - top);
    source.bottom = std::min(height, clientRect_.bottom - top);
    source.right = std::min(source.right, right - x);
    DrawImageFromList(images_, imageIndex, bitmap, source, x, top + source.top);
}

void TKZMPanelListView::drawRow(TBitmap* bitmap, int index, int y, const TRect& band, TKZMPanelListItem& item)
{
    TCanvas* canvas = bitmap->Canvas();
    // The text is centred vertically in the row using the sample's height.
    const int textY = y + (itemHeight_ - canvas->TextHeight(kSampleText)) / 2;
    const int column0Width = sections_[0].Width;
    int x = column0X(item, canvas);
    if (showCheckBoxes_) {
        // The check box comes first in column 0, then the image, then the text, each followed by
        // kMargin.
        drawCheckBox(bitmap, item, index, x, y);
        x += checkBoxSize_ + kMargin;
    }
    if (images_ && item.ImageIndex() >= 0) {
        // The image is cut at the end of column 0 or at the client area's right edge, whichever
        // comes first.
        drawRowImage(bitmap, item.ImageIndex(), x, y, std::min(clientRect_.left + column0Width, clientRect_.right));
        x += images_->Width() + kMargin;
    }
    const int room = column0Width - x;
    if (room > 0)
        drawClippedText(canvas, TRect(x, band.top, column0Width, band.bottom - 1), x, textY,
                        KZMUTILS::ClipString(item.Text(), canvas, room));

    // Sub-items beyond the sections are not drawn; sections beyond the sub-items stay empty.
    const int columns = std::min(item.SubItemsCount(), GetSectionsCount() - 1);
    for (int k = 1; k <= columns; ++k) {
        const TKZMPanelListSubItem* sub = item.GetSubItem(k - 1);
        const TKZMHeaderSection& section = sections_[static_cast<std::size_t>(k)];
        const int left = clientRect_.left + sectionLeft(k), right = left + section.Width;
        const bool image = images_ && sub->ImageIndex() >= 0;
        const int width = canvas->TextWidth(sub->Text()) + marginUnlessCentred(section.Alignment) +
                          (image ? images_->Width() + kMargin : 0);
        // The content starts one pixel inside the section, past the grid line.
        int subX = left + 1 + contentOffset(width, section.Width, section.Alignment);
        if (image) {
            drawRowImage(bitmap, sub->ImageIndex(), subX, y, right);
            subX += images_->Width() + kMargin;
        }
        if (right - subX > 0)
            drawClippedText(canvas, TRect(subX, band.top, right, band.bottom - 1), subX, textY,
                            KZMUTILS::ClipString(sub->Text(), canvas, right - subX));
    }
}

void TKZMPanelListView::placeControl(int y)
{
    // The control is moved only when its top differs, so repeated paints do not move the window.
    if (control_->Top() != y)
        control_->SetTop(y);
    applyControlRegion(y);
    // controlReached_ tells DrawItems that the control's row was in view, so the control stays
    // shown.
    controlReached_ = true;
}

void TKZMPanelListView::applyControlRegion(int top)
{
    const int height = control_->Height();
    // The control is cut when any part lies outside the client area's vertical span.
    const bool cut = top < clientRect_.top || top + height > clientRect_.bottom;
    TRect band(0, 0, control_->Width(), height);
    if (cut) {
        // The band is in the control's own coordinates: a control 40 high at top 5 under client
        // top 17 keeps rows 12 to 40.
        band.top = top < clientRect_.top ? clientRect_.top - top : 0;
        band.bottom = std::min(height, clientRect_.bottom - top);
    }
    // The window region is set only when the cut state or the visible band changes.
    if (cut == controlCut_ && (!cut || band == visibleBand_))
        return;
    controlCut_ = cut;
    visibleBand_ = band;
    // A null region makes the whole window visible again.
    SetWindowRgn(control_->Handle(), cut ? CreateRectRgn(band.left, band.top, band.right, band.bottom) : nullptr, true);
}

void TKZMPanelListView::drawEmptyBands(TBitmap* bitmap, int index, int y)
{
    TCanvas* canvas = bitmap->Canvas();
    for (; y < clientRect_.bottom; y += itemHeight_, ++index) {
        // The band takes the whole row height so that no pixel row stays unpainted; the
        // grid line, when shown, lies on its last row.
        canvas->Brush()->SetColor(index % 2 ? itemColor_ : itemSecondColor_);
        canvas->FillRect(TRect(clientRect_.left, y, clientRect_.right, std::min(y + itemHeight_, clientRect_.bottom)));
        if (showGrid_ && y + itemHeight_ - 1 < clientRect_.bottom) {
            canvas->Pen()->SetColor(gridColor_);
            canvas->MoveTo(clientRect_.left, y + itemHeight_ - 1);
            canvas->LineTo(clientRect_.right, y + itemHeight_ - 1);
        }
    }
}

void TKZMPanelListView::DrawItems(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetFont(&textFont_);
    canvas->Font()->SetColor(textColor_);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    DrawHeader(bitmap);
    canvas->Font()->SetColor(textColor_);
    // Cleared before the rows, so a control whose row has scrolled out ends up hidden.
    controlReached_ = false;

    int index = GetFirstVisibleItemPosition();
    // Positions are 64-bit; the loop stops above the client bottom, so each y fits an int.
    std::int64_t top = GetItemPosition(index) + clientRect_.top;
    while (index < items_->Count() && top < clientRect_.bottom) {
        const int y = static_cast<int>(top);
        if (control_ && index == selectedIndex_) {
            placeControl(y);
            // The selected row becomes the control's band, one pixel taller than the control,
            // instead of a drawn row.
            top += control_->Height() + 1;
            ++index;
            continue;
        }
        // The band is cut to the client area, so partly scrolled rows paint only their visible
        // part.
        const TRect band(clientRect_.left, std::max(y, clientRect_.top), clientRect_.right,
                         std::min(y + itemHeight_, clientRect_.bottom));
        if (!band.IsEmpty()) {
            const TColor ground = index == selectedIndex_ ? itemActiveColor_
                                  : index % 2             ? itemColor_
                                                          : itemSecondColor_;
            canvas->Brush()->SetColor(ground);
            canvas->FillRect(band);
            // The text colour is adjusted against the row's ground, so it stays readable on the
            // active colour.
            canvas->Font()->SetColor(KZMUTILS::ReadableTextColor(textColor_, ground));
            if (TKZMPanelListItem* item = rowItem(index))
                drawRow(bitmap, index, y, band, *item);
        }
        top += itemHeight_;
        // The grid line is the row's last pixel row, drawn only when it lies inside the client
        // area.
        if (showGrid_ && top - 1 < clientRect_.bottom) {
            canvas->Pen()->SetColor(gridColor_);
            canvas->MoveTo(clientRect_.left, static_cast<int>(top - 1));
            canvas->LineTo(clientRect_.right, static_cast<int>(top - 1));
        }
        ++index;
    }
    // The empty bands start where the rows stopped, or at the bottom if the last row ran past it.
    drawEmptyBands(bitmap, index, static_cast<int>(std::min<std::int64_t>(top, clientRect_.bottom)));
    if (showGrid_) {
        canvas->Pen()->SetColor(gridColor_);
        for (int k = 0; k < GetSectionsCount(); ++k) {
            // The vertical grid lines run at the right edge of each section, k + 1 giving the next
            // section's left.
            const int x = clientRect_.left + sectionLeft(k + 1);
            canvas->MoveTo(x, clientRect_.top);
            canvas->LineTo(x, clientRect_.bottom);
        }
    }
    // The control is hidden when its row was not reached in this paint.
    if (control_)
        control_->SetVisible(controlReached_);
}
