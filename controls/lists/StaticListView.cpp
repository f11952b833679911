/*
 * Paints a skinned list view's items by hand. Items made by CreateListItem are TStaticListItem,
 * which draw their icon from the large or small image list by view style. The view claims custom
 * drawing only at the pre-paint stage of items and sub-items; CustomDrawItem clears the bounds,
 * picks the selection brush and text colour through lookOf, then draws an icon-view item or a row
 * with its report columns and answers false so the base adds nothing. The image-list setters keep
 * a change link registered with whichever lists are current.
 */
#include "controls/lists/StaticListView.h"

#include "foundation/ClipString.h"
#include "foundation/DrawingHelpers.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Strings.h"

#include <algorithm>

namespace {

// Items whose bounds end this far above the view are neither painted nor default-drawn.
constexpr int kHiddenAbove = -20;

} // namespace

// ---- item

TStaticListView* TStaticListItem::StaticView() const { return dynamic_cast<TStaticListView*>(ListView()); }

void TStaticListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    TStaticListView* view = StaticView();
    if (!view)
        return;
    // Icon view uses LargeImages, every other style SmallImages; an index outside the list draws
    // nothing.
    TCustomImageList* images = view->ViewStyle() != vsIcon ? view->SmallImages() : view->LargeImages();
    if (images && ImageIndex() >= 0 && ImageIndex() < images->Count())
        images->Draw(canvas, rect.left, rect.top, ImageIndex(), true);
}

// ---- view

TStaticListView::TStaticListView(TComponent* owner)
    : TspSkinCustomListView(owner), largeLink_(std::make_unique<TChangeLink>()),
      smallLink_(std::make_unique<TChangeLink>())
{
    DoubleBuffered = true;
    SetOwnerDraw(true);
    largeLink_->OnChange = [this](TObject* sender) { LargeImagesChange(sender); };
    smallLink_->OnChange = [this](TObject* sender) { SmallImagesChange(sender); };
}

TStaticListView::~TStaticListView()
{
    // Unregisters both links so no image list keeps a link that is freed with the view.
    if (LargeImages())
        LargeImages()->UnRegisterChanges(largeLink_.get());
    if (SmallImages())
        SmallImages()->UnRegisterChanges(smallLink_.get());
}

void TStaticListView::SetIconBorder(bool border)
{
    if (border == iconBorder_)
        return;
    iconBorder_ = border;
    Invalidate();
}

void TStaticListView::swapImages(TCustomImageList* images, bool large)
{
    // Order: leave the old list, set the new one in the base, register with it, then run its
    // change handler once. Passing the current list again does nothing.
    TCustomImageList* old = large ? LargeImages() : SmallImages();
    if (images == old)
        return;
    TChangeLink* link = large ? largeLink_.get() : smallLink_.get();
    if (old)
        old->UnRegisterChanges(link);
    if (large)
        TspSkinCustomListView::SetLargeImages(images);
    else
        TspSkinCustomListView::SetSmallImages(images);
    if (images)
        images->RegisterChanges(link);
    if (large)
        LargeImagesChange(images);
    else
        SmallImagesChange(images);
}

void TStaticListView::SetLargeImages(TCustomImageList* images) { swapImages(images, true); }

void TStaticListView::SetSmallImages(TCustomImageList* images) { swapImages(images, false); }

void TStaticListView::LargeImagesChange(TObject*) {}

void TStaticListView::SmallImagesChange(TObject*) {}

TListItem* TStaticListView::GetItem(int index) { return Items()->Item(index); }

int TStaticListView::GetCount() { return Items()->Count(); }

// Every item made here is a TStaticListItem, which CustomDrawItem needs in order to draw it
// itself.
TListItem* TStaticListView::CreateListItem() { return new TStaticListItem(Items()); }

bool TStaticListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage)
{
    // Other stages and targets keep the base's default drawing.
    return stage == cdPrePaint && (target == dtItem || target == dtSubItem);
}

// Sub-items are not default-drawn; drawSubItems paints report columns from CustomDrawItem.
bool TStaticListView::CustomDrawSubItem(TListItem*, int, TCustomDrawState, TCustomDrawStage) { return false; }

TStaticListView::Look TStaticListView::lookOf(TListItem* item)
{
    Look look;
    // Selected, HideSelection on and unfocused: no highlight; with HideSelection off it shows
    // while unfocused too, in unfocusedSelectionBrush's colour.
    look.selectionShown = item->Selected() && (!HideSelection() || Focused());
    look.selectionBrush = Focused() ? SkinColor("cHighLight", clHighlight) : unfocusedSelectionBrush();
    return look;
}

TColor TStaticListView::unfocusedSelectionBrush() const
{
    // The shadow colour; where a skin's shadow cannot be told from its window (a dark skin),
    // the highlight blended into the window: half and half, or a quarter where that still
    // shows and leaves a caption in black or white more to stand out by than a mid tone does.
    constexpr double kDistinct = 1.5;
    const TColor shadow = SkinColor("cBtnShadow", clBtnShadow), window = SkinColor("cWindow", clWindow);
    if (KZMUTILS::ContrastRatio(shadow, window) >= kDistinct)
        return shadow;
    const auto captionRoom = [](TColor brush) {
        return std::max(KZMUTILS::ContrastRatio(brush, clBlack), KZMUTILS::ContrastRatio(brush, clWhite));
    };
    const TColor half = KZMUTILS::ColorChannelsCombine(SkinColor("cHighLight", clHighlight), window);
    // quarter is half combined with the window once more; it wins only when both tests in the
    // return pass.
    const TColor quarter = KZMUTILS::ColorChannelsCombine(half, window);
    return KZMUTILS::ContrastRatio(quarter, window) >= kDistinct && captionRoom(quarter) > captionRoom(half) ? quarter
                                                                                                         : half;
}

// Answers whether the base should still draw: true outside pre-paint and for items not of
// TStaticListItem; false for items ending above kHiddenAbove, when OnCustomDrawItem clears
// defaultDraw, and once the item is painted here.
bool TStaticListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage)
{
    if (stage != cdPrePaint)
        return true;
    const TRect bounds = item->DisplayRect(drBounds);
    if (bounds.bottom < kHiddenAbove)
        return false;
    if (OnCustomDrawItem) {
        bool defaultDraw = true;
        OnCustomDrawItem(this, item, state, defaultDraw);
        if (!defaultDraw)
            return false;
    }
    auto* staticItem = dynamic_cast<TStaticListItem*>(item);
    if (!staticItem)
        return true;
    TCanvas* canvas = Canvas();
    const TRect icon = item->DisplayRect(drIcon);
    const TRect label = item->DisplayRect(drLabel);
    // The bounds are cleared with the canvas's current brush before any part is drawn.
    canvas->FillRect(bounds);
    const Look look = lookOf(item);
    const TColor text =
        item->Selected() ? SkinColor("cHighLightText", clHighlightText) : SkinColor("cWindowText", clWindowText);
    // On the selection's brush (the shadow colour while unfocused) the caption stays readable.
    canvas->Font()->SetColor(look.selectionShown ? KZMUTILS::ReadableTextColor(text, look.selectionBrush) : text);
    if (ViewStyle() == vsIcon) {
        drawIconItem(canvas, staticItem, look, icon, label);
        return false;
    }
    // Kept before drawing, as the readable caption colour the report columns reuse on a lit row.
    const TColor captionColor = canvas->Font()->Color();
    const bool rowLit = drawRowItem(canvas, staticItem, look, bounds, icon, label);
    // Answering false skips the class library's sub-items too, so the report's columns are
    // drawn here: on the row's highlight in the caption's colour, else on the window's ground.
    if (ViewStyle() == vsReport)
        drawSubItems(canvas, item, bounds, rowLit ? captionColor : SkinColor("cWindowText", clWindowText));
    return false;
}

void TStaticListView::drawIconItem(TCanvas* canvas, TStaticListItem* item, const Look& look, TRect icon,
                                   const TRect& label)
{
    if (TCustomImageList* images = LargeImages()) {
        const int w = images->Width(), h = images->Height();
        // Centres an image-sized box in the icon area: area (0, 0, 64, 48) with 32×32 images gives
        // (16, 8, 48, 40).
        icon = TRect((icon.left + icon.right - w) / 2, (icon.top + icon.bottom - h) / 2,
                     (icon.left + icon.right + w) / 2, (icon.top + icon.bottom + h) / 2);
    }
    const TColor textColor = canvas->Font()->Color();
    // Selected: a filled margin of 2 px around the icon; otherwise, with iconBorder_ set, a 1 px
    // frame in the highlight colour.
    if (look.selectionShown) {
        canvas->Brush()->SetColor(look.selectionBrush);
        canvas->FillRect(TRect(icon.left - 2, icon.top - 2, icon.right + 2, icon.bottom + 2));
    } else if (iconBorder_) {
        canvas->Brush()->SetColor(SkinColor("cHighLight", clHighlight));
        canvas->FrameRect(TRect(icon.left - 1, icon.top - 1, icon.right + 1, icon.bottom + 1));
    }
    // The icon box itself is filled with the view's colour, so the image sits on it inside the
    // margin or frame.
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(icon);
    item->DrawIcon(canvas, icon);
    if (!ShowCaption)
        return;
    canvas->Font()->SetColor(textColor);
    if (look.selectionShown) {
        canvas->Brush()->SetColor(look.selectionBrush);
        canvas->FillRect(label);
    }
    drawCaptionLines(canvas, item, label);
    // Focus rectangle only for the focused item while the view has focus.
    if (item->Focused() && Focused())
        canvas->DrawFocusRect(label);
}

// One clipped line when the label holds at most one line of text, else the caption
// wrapped into as many lines as it holds, the last one clipped.
void TStaticListView::drawCaptionLines(TCanvas* canvas, TListItem* item, const TRect& label)
{
    // Lines that fit: a 40 px label with 13 px text gives 3; max keeps a zero text height from
    // dividing by zero.
    const int lines = label.Height() / std::max(1, canvas->TextHeight("Height"));
    TStringList wrapped;
    if (lines <= 1)
        wrapped.Add(KZMUTILS::ClipString(item->Caption(), canvas, label.Width()));
    else
        KZMUTILS::ClipString(&wrapped, item->Caption(), canvas, label.Width(), lines);
    std::string text;
    for (int i = 0; i < wrapped.Count(); ++i)
        text += wrapped[i] + "\n";
    TRect r = label;
    // The lines, joined with '\n', are drawn centred with word breaks; transparent so the
    // selection fill shows behind the text, then opaque again.
    canvas->SetBkMode(TRANSPARENT);
    canvas->DrawText(text, r, DT_CENTER | DT_WORDBREAK);
    canvas->SetBkMode(OPAQUE);
}

void TStaticListView::drawSubItems(TCanvas* canvas, TListItem* item, const TRect& bounds, TColor color)
{
    canvas->Font()->SetColor(color);
    // Columns are laid out left to right from bounds.left; column 0 holds the caption and is
    // skipped, and column k shows sub-item k-1 when there is one. Widths 100 and 80 from 0 put
    // column 1's text in 104..176, inset 4 px each side.
    int left = bounds.left;
    for (int k = 0; k < Columns()->Count(); ++k) {
        const TListColumn* column = Columns()->Items(k);
        const int right = left + column->Width();
        if (k >= 1 && k - 1 < item->SubItems()->Count()) {
            TRect cell(left + 4, bounds.top, right - 4, bounds.bottom);
            // Centre and right map to DT_CENTER and DT_RIGHT; any other alignment draws left.
            const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                                   : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                           : DT_LEFT;
            canvas->SetBkMode(TRANSPARENT);
            // A column of 8 px or less leaves an empty cell and draws nothing.
            if (!cell.IsEmpty())
                canvas->DrawText(KZMUTILS::ClipString(item->SubItems()->Get(k - 1), canvas, cell.Width()), cell,
                                 align | DT_VCENTER | DT_SINGLELINE);
            canvas->SetBkMode(OPAQUE);
        }
        left = right;
    }
}

// True only when a whole-row highlight was filled, which tells CustomDrawItem to keep the caption
// colour for the columns. An icon running past the bounds draws nothing.
bool TStaticListView::drawRowItem(TCanvas* canvas, TStaticListItem* item, const Look& look, const TRect& bounds,
                                  const TRect& icon, TRect label)
{
    if (icon.right > bounds.right)
        return false;
    item->DrawIcon(canvas, icon);
    if (!ShowCaption)
        return false;
    // The highlight starts 2 px into the label and the text a further 2 px in, ending 2 px short:
    // label 10..110 gives highlight 12..110 and text 14..108; a 40 px caption without whole-row
    // highlight narrows the highlight to 14 + 40 + 2 = 56.
    label.left += 2;
    TRect highlight = label;
    label.left += 2;
    label.right -= 2;
    const int textWidth = canvas->TextWidth(item->Caption());
    if (!highlightsWholeRow() && textWidth < label.Width())
        highlight.right = label.left + textWidth + 2;
    // The caption is skipped when the highlight has no width left.
    if (highlight.right <= highlight.left)
        return false;
    // Whole-row selection: the highlight runs on under the other columns.
    if (highlightsWholeRow())
        highlight.right = std::max(highlight.right, bounds.right);
    if (look.selectionShown) {
        canvas->Brush()->SetColor(look.selectionBrush);
        canvas->FillRect(highlight);
    }
    canvas->SetBkMode(TRANSPARENT);
    canvas->DrawText(KZMUTILS::ClipString(item->Caption(), canvas, label.Width()), label,
                     DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    canvas->SetBkMode(OPAQUE);
    if (item->Focused() && Focused())
        canvas->DrawFocusRect(highlight);
    return look.selectionShown && highlightsWholeRow();
}
