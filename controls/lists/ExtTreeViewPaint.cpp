// The extended tree view's geometry and painting.
#include "controls/lists/ExtTreeView.h"

#include "controls/lists/TreeViewSkinData.h"
#include "foundation/ClipString.h"
#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Regions.h"

#include <algorithm>

namespace {

using Node = TKZMExtTreeViewNode;

// A picture's rectangle as the part of the skin picture it may copy from: none when
// the rectangle is empty or reaches outside the picture.
bool withinPicture(const TBitmap* picture, const TRect& r)
{
    // The right and bottom edges may equal the picture's width and height because they lie just
    // past the last pixel copied. A 9-wide part at left 0 ends at 9 and passes for a 9-wide
    // picture.
    return picture && !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= picture->Width() &&
           r.bottom <= picture->Height();
}

// Moves the pen first, so each segment starts at its own point and not where the previous one
// ended.
void line(TCanvas* c, int x1, int y1, int x2, int y2)
{
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

} // namespace

// ---------------------------------------------------------------- skin

bool TKZMExtTreeView::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // The static cast in treeEntry assumes the skin entry is of this class.
    return TspSkinData::IsOfClass(entry, typeid(TKZMExtTreeViewSkinData));
}

const TKZMExtTreeViewSkinData* TKZMExtTreeView::treeEntry() const
{
    return static_cast<const TKZMExtTreeViewSkinData*>(SkinEntry());
}

const TspDataSkinStdControl* TKZMExtTreeView::headerEntry() const
{
    const TKZMExtTreeViewSkinData* tree = treeEntry();
    // Looks the header entry up by the name the tree entry gives. There is none without a tree
    // entry.
    return tree ? SkinData()->FindControl<TspDataSkinStdControl>(tree->SkinHeaderName) : nullptr;
}

const TspDataSkinStdControl* TKZMExtTreeView::checkEntry() const
{
    const TKZMExtTreeViewSkinData* tree = treeEntry();
    // Looks the check box entry up in the same way, by the tree entry's check box name.
    return tree ? SkinData()->FindControl<TspDataSkinStdControl>(tree->SkinCheckBoxName) : nullptr;
}

void TKZMExtTreeView::ChangeSkinData()
{
    // The base class handles its skin change first. Without a tree entry, the sizes fall back to
    // an 11 by 11 check box and a 9-pixel expand button, while the fonts, colours and scroll bar
    // skins keep their previous values.
    TspSkinCustomControl::ChangeSkinData();
    const TKZMExtTreeViewSkinData* tree = treeEntry();
    if (!tree) {
        checkWidth_ = checkHeight_ = 11;
        expandSize_ = 9;
        ResizeComponent();
        return;
    }
    vScroll_->SetSkinDataName(tree->SkinVScrollName);
    hScroll_->SetSkinDataName(tree->SkinHScrollName);
    const TspDataSkinStdControl* check = checkEntry();
    const TRect checked = check ? check->CheckedSkinRect : TRect();
    // A missing check box entry, or an empty checked picture, gives the same 11-pixel fallback as
    // having no skin.
    checkWidth_ = check && checked.Width() >= 1 ? checked.Width() : 11;
    checkHeight_ = check && checked.Height() >= 1 ? checked.Height() : 11;
    expandSize_ = tree->Expand.Width() >= 1 ? tree->Expand.Width() : 9;
    itemFont_.SetName(tree->FontName);
    itemFont_.SetStyle(tree->FontStyle);
    // A negative font height gives the character height in pixels. Taking the absolute value first
    // makes 12 and -12 in the skin mean the same size.
    itemFont_.SetHeight(-std::abs(tree->FontHeight));
    itemFont_.SetColor(tree->FontColor);
    rootFont_.SetName(tree->RootItemFontName);
    rootFont_.SetStyle(tree->RootItemFontStyle);
    rootFont_.SetHeight(-std::abs(tree->RootItemFontHeight));
    rootFont_.SetColor(tree->RootItemFontColor);
    // Brace initialisation fills the colour set's fields in declaration order, so this list must
    // follow that order: Item, ItemSecond, ItemActive, Grid, LevelDraw, Transparent, ActiveFont,
    // SelectedFont, DisabledFont.
    colors_ = {tree->ItemColor,       tree->ItemSecondColor,   tree->ItemActiveColor,
               tree->GridColor,       tree->LevelDrawColor,    tree->TransparentColor,
               tree->ActiveFontColor, tree->SelectedFontColor, tree->DisabledFontColor};
    // Runs on both paths, after every size above is set.
    ResizeComponent();
}

// ---------------------------------------------------------------- geometry

bool TKZMExtTreeView::reservesExpandColumn() const { return anyChildren_ || (showLineFirstLevel_ && showLines_); }

int TKZMExtTreeView::nodeImageIndex(const TKZMExtTreeViewNode* node, bool lit) const
{
    // A lit node shows its SelectedIndex picture; any other node shows its ImageIndex.
    return lit ? node->SelectedIndex() : node->ImageIndex();
}

bool TKZMExtTreeView::showsImage(const TKZMExtTreeViewNode* node, bool lit) const
{
    // Only -1 counts as no image here, and nothing shows without an image list.
    return images_ && nodeImageIndex(node, lit) != -1;
}

bool TKZMExtTreeView::highlighted(const TKZMExtTreeViewNode* node) const
{
    // While a drop target is set (0 or more), it alone is highlighted, by absolute index, and the
    // selection is ignored.
    return dropTarget_ >= 0 ? node->GetAbsoluteIndex() == dropTarget_ : node->Selected();
}

// The x of a node's parts within column 0, each part after the one before: kind 3 is the expand
// button, 2 the check box, 1 the image, and any other kind the text. Taking kMargin as 2, indent
// 16, expand size 9 and check width 11, a level-1 node gives 18, 29, 42, then 42 plus image width
// plus 2.
int TKZMExtTreeView::GetItemOffSet(const TKZMExtTreeViewNode* node, int kind) const
{
    if (!node)
        return 0;
    const int expand = node->GetLevel() * indent_ + kMargin;
    if (kind == 3)
        return expand;
    const int check = expand + (reservesExpandColumn() ? expandSize_ + kMargin : 0);
    if (kind == 2)
        return check;
    const int image = check + (showCheckBoxes_ ? checkWidth_ + kMargin : 0);
    if (kind == 1)
        return image;
    // The text offset follows the node's selection, not the drop-target highlight.
    return image + (showsImage(node, node->Selected()) ? images_->Width() + kMargin : 0);
}

int TKZMExtTreeView::RowHeight(const TKZMExtTreeViewNode* node) const
{
    // The selected row takes the embedded control's height plus one pixel row, which DrawItems
    // uses for the grid line under the control.
    return control_ && node && node->Selected() ? control_->Height() + 1 : itemHeight_;
}

// The shown rows in display order, with tops holding one more entry than nodes. tops[i] is row i's
// top and the last entry is the total height. Three 18-pixel rows, with the second selected under
// a 40-high control, give tops 0, 18, 59, 77.
const TKZMExtTreeView::ShownRows& TKZMExtTreeView::shownRows() const
{
    // shown_ is a cache that this const method refreshes.
    ShownRows& r = shown_;
    const int controlHeight = control_ ? control_->Height() : 0;
    // The cache is rebuilt only when one of these four inputs differs from the last build.
    if (r.shape == shape_ && r.itemHeight == itemHeight_ && r.control == control_ && r.controlHeight == controlHeight)
        return r;
    r.shape = shape_;
    r.itemHeight = itemHeight_;
    r.control = control_;
    r.controlHeight = controlHeight;
    // A new stamp makes every shownRow_ from earlier builds stale, including those of nodes no
    // longer shown, without visiting them.
    ++r.stamp;
    r.nodes.clear();
    // The first row starts at 0.
    r.tops.assign(1, 0);
    // Follows NextShown, so nodes under collapsed parents get no row and keep their old stamp.
    for (Node* n = nodes_->GetFirstNode(); n; n = Node::NextShown(n)) {
        n->shownRow_ = static_cast<int>(r.nodes.size());
        n->rowStamp_ = r.stamp;
        r.nodes.push_back(n);
        r.tops.push_back(r.tops.back() + RowHeight(n));
    }
    return r;
}

// The height of all shown rows together.
int TKZMExtTreeView::GetHeight() const { return shownRows().tops.back(); }

int TKZMExtTreeView::GetClientHeight() const
{
    // The height left for rows below the header and above the horizontal bar.
    return Height() - HeaderShown() - (hScroll_->Visible() ? hScroll_->Height() : 0);
}

// A hidden bar's position does not shift the columns.
int TKZMExtTreeView::HorizontalOffset() const { return hScroll_->Visible() ? hScroll_->Position() : 0; }

TRect TKZMExtTreeView::GetItemsDisplayRect() const
{
    // The rows area lies below the header and to the left of and above whichever bars are visible.
    return {0, HeaderShown(), Width() - (vScroll_->Visible() ? vScroll_->Width() : 0),
            Height() - (hScroll_->Visible() ? hScroll_->Height() : 0)};
}

int TKZMExtTreeView::scrollOffset() const
{
    // When the rows fit, a visible bar's stale position is ignored, so nothing scrolls.
    return vScroll_->Visible() && GetHeight() > GetClientHeight() ? vScroll_->Position() : 0;
}

int TKZMExtTreeView::GetItemPosition(const TKZMExtTreeViewNode* node) const
{
    // Reading tops is safe only when the node's stamp matches, because that stamp proves shownRow_
    // indexes this build.
    const ShownRows& rows = shownRows();
    // A node that is not shown sits below every shown row.
    const int top =
        node && node->rowStamp_ == rows.stamp ? rows.tops[static_cast<std::size_t>(node->shownRow_)] : rows.tops.back();
    // The result is relative to the top of the rows area and is negative for rows scrolled above
    // it.
    return top - scrollOffset();
}

// Returns the first row to paint, with its top (0 or above it, so negative) and its index among
// the shown rows.
TKZMExtTreeViewNode* TKZMExtTreeView::firstRow(int& top, int& index) const
{
    const ShownRows& rows = shownRows();
    top = 0;
    index = 0;
    if (rows.nodes.empty())
        return nullptr;
    const int offset = scrollOffset();
    // An unscrolled view starts at row 0 with top 0.
    if (offset <= 0)
        return rows.nodes.front();
    // The last row whose top lies above the rows area's second pixel row.
    const auto last = std::upper_bound(rows.tops.begin(), rows.tops.end() - 1, offset);
    // upper_bound finds the first top past the offset, and the row before it contains the offset.
    // With tops 0, 18, 36, 54 and offset 20, it finds 36 at index 2, so index 1 and top 18 - 20 =
    // -2. Excluding the total keeps an offset past the end on the last row.
    index = std::max(static_cast<int>(last - rows.tops.begin()) - 1, 0);
    // The top is negative when the row is partly scrolled off.
    top = rows.tops[static_cast<std::size_t>(index)] - offset;
    return rows.nodes[static_cast<std::size_t>(index)];
}

TKZMExtTreeViewNode* TKZMExtTreeView::GetFirstVisibleNode() const
{
    int top = 0, index = 0;
    // The top and index are not needed here.
    return firstRow(top, index);
}

TKZMExtTreeViewNode* TKZMExtTreeView::GetItemAt(int x, int y) const
{
    // Points over the vertical bar or outside the control hit no node.
    if (x < 0 || x > Width() - (vScroll_->Visible() ? vScroll_->Width() : 0))
        return nullptr;
    int top = 0, index = 0;
    const int client = GetClientHeight();
    // y is taken relative to the rows area, as the tops from firstRow are, and the walk stops at
    // the client height.
    for (Node* n = firstRow(top, index); n && top < client; n = Node::NextShown(n)) {
        const int h = RowHeight(n);
        if (y >= top && y < top + h)
            return n;
        top += h;
    }
    return nullptr;
}

// Columns are the header sections under x.
int TKZMExtTreeView::GetColumn(int x) const { return sectionAt(x); }

// Centres a picture vertically within itemHeight_ and cuts its width at column 0's right edge. It
// is empty when x lies at or past that edge. A 9 by 9 picture at x 20 with an 18-high item and a
// 25-wide column gives {20, 4, 25, 13}.
TRect TKZMExtTreeView::partRect(const TRect& picture, int x, int column0) const
{
    if (x >= column0)
        return {};
    const int top = (itemHeight_ - picture.Height()) / 2;
    return {x, top, x + std::min(picture.Width(), column0 - x), top + picture.Height()};
}

TRect TKZMExtTreeView::GetExpandRect(const TKZMExtTreeViewNode* node) const
{
    // Leaves and no node get no expand button.
    if (!node || !node->GetHasChildren())
        return {};
    const TKZMExtTreeViewSkinData* tree = treeEntry();
    // Without a skin, the button is a square of expandSize_.
    const TRect picture =
        tree ? (node->Expanded() ? tree->Expand : tree->NotExpand) : TRect(0, 0, expandSize_, expandSize_);
    return partRect(picture, GetItemOffSet(node, 3), GetSectionWidth(0));
}

TRect TKZMExtTreeView::checkPicture(const TKZMExtTreeViewNode* node, bool forDrawing) const
{
    const TspDataSkinStdControl* check = checkEntry();
    // Without a check box entry, it is a plain box of the fallback size.
    if (!check)
        return {0, 0, checkWidth_, checkHeight_};
    // Hit tests take the enabled pictures; painting a disabled tree its disabled ones.
    return check->CheckImageRect(node->Checked(), node->GetAbsoluteIndex() == hotNode_, !forDrawing || Enabled());
}

TRect TKZMExtTreeView::GetCheckRect(const TKZMExtTreeViewNode* node) const
{
    // Check boxes switched off give an empty rectangle.
    if (!node || !showCheckBoxes_)
        return {};
    // Hit testing passes false, so the enabled picture's size is used even on a disabled tree.
    return partRect(checkPicture(node, false), GetItemOffSet(node, 2), GetSectionWidth(0));
}

TRect TKZMExtTreeViewNode::DisplayRect(TDisplayCode code) const
{
    TKZMExtTreeView* v = view_;
    // The rectangle is relative to the rows area, scrolled, and uses the node's full row height.
    const int top = v->GetItemPosition(this);
    TRect r(0, top, 0, top + v->RowHeight(this));
    switch (code) {
    case drBounds:
    // Both codes span the row up to the vertical bar.
    case drSelectBounds: r.right = v->Width() - (v->VScrollBar()->Visible() ? v->VScrollBar()->Width() : 0); break;
    case drIcon:
        r.left = v->GetItemOffSet(this, 1);
        // The icon is zero wide when the node shows no image.
        r.right = r.left + (v->showsImage(this, selected_) ? v->Images()->Width() : 0);
        break;
    case drLabel:
        r.left = v->GetItemOffSet(this, 0);
        // The label reaches column 0's right edge, not just the end of the text.
        r.right = v->GetSectionWidth(0);
        break;
    }
    return r;
}

void TKZMExtTreeView::setNodeFont(TCanvas* canvas, const TKZMExtTreeViewNode* node) const
{
    // Top-level nodes take the skin's root font only when useSkinRootFont_ is set.
    canvas->SetFont(useSkinRootFont_ && !node->Parent() ? &rootFont_ : &itemFont_);
}

TCanvas* TKZMExtTreeView::measureCanvas()
{
    // A 1 by 1 bitmap is created on first use and kept, so text can be measured outside painting.
    if (!measure_)
        measure_ = std::make_unique<TBitmap>(1, 1);
    return measure_->Canvas();
}

int TKZMExtTreeView::textWidthOf(const TKZMExtTreeViewNode* node, const std::string& text)
{
    TCanvas* c = measureCanvas();
    setNodeFont(c, node);
    // Measured with the same font the node is painted with.
    return c->TextWidth(text);
}

// Answers 0 for the expand button, 1 for the check box, 2 for the image, 3 for the text, and 4 for
// none. The tests run in that order, so an earlier part wins where parts meet.
unsigned char TKZMExtTreeView::GetHitTestInfo(int x, int y, const TKZMExtTreeViewNode* node)
{
    const int column0 = GetSectionWidth(0);
    if (!node || x < 0 || x > column0)
        return 4;
    // y becomes relative to the node's row top, the space that the part rectangles use.
    y -= GetItemPosition(node);
    const auto inside = [x, y](const TRect& r) {
        // The edges count as inside, so a hit reaches one pixel past the right and bottom edges.
        return !r.IsEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    if (node->GetHasChildren() && inside(GetExpandRect(node)))
        return 0;
    if (showCheckBoxes_ && inside(GetCheckRect(node)))
        return 1;
    if (showsImage(node, node->Selected())) {
        const int left = GetItemOffSet(node, 1);
        // The image is centred within itemHeight_, as drawing does.
        const int top = (itemHeight_ - images_->Height()) / 2;
        if (x >= left && x <= left + images_->Width() && y >= top && y <= top + images_->Height())
            return 2;
    }
    const int textLeft = GetItemOffSet(node, 0);
    // The text is hit only up to its measured width, not up to the column's edge.
    if (x >= textLeft && x <= textLeft + textWidthOf(node, node->Text()))
        return 3;
    return 4;
}

// ---------------------------------------------------------------- painting

void TKZMExtTreeView::DrawImageFromList(bool header, int index, TBitmap* bitmap, const TRect& source, int x, int y)
{
    // Unknown indexes, missing lists and empty source rectangles draw nothing.
    TCustomImageList* list = header ? headerImages_ : images_;
    if (!list || index < 0 || index >= list->Count() || source.IsEmpty())
        return;
    TCanvas* c = bitmap->Canvas();
    // The clip shows only the source's size of the image, cutting it where a column is narrower
    // than the image.
    c->SetClipRect({x, y, x + source.Width(), y + source.Height()});
    list->Draw(c, x, y, index, true);
    c->ResetClip();
}

void TKZMExtTreeView::drawPicturePart(TCanvas* canvas, TBitmap* picture, const TRect& source, int x, int y, int width)
{
    if (!withinPicture(picture, source) || width <= 0)
        return;
    // Only the width is cut; the full height of the part is copied.
    width = std::min(width, source.Width());
    // Pixels of the skin's transparent colour are left out, so the row's ground shows through.
    TransparentBlt(canvas, x, y, width, source.Height(), picture->Canvas(), source.left, source.top, width,
                   source.Height(), static_cast<COLORREF>(ColorToRGB(colors_.Transparent)));
}

// Works in two passes. The first draws section backgrounds plus a filler to the right of the last
// section; the second draws images and texts over them.
void TKZMExtTreeView::DrawHeader(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const TspDataSkinStdControl* entry = headerEntry();
    c->Font()->SetName(entry ? entry->FontName : "Arial");
    c->Font()->SetStyle(entry ? entry->FontStyle : TFontStyles());
    c->Font()->SetHeight(entry ? -std::abs(entry->FontHeight) : -12);
    const int offset = HorizontalOffset();
    // The screen x just past the last section.
    const int total = GetSectionsWidth() - offset;
    TBitmap* picture = entry ? SkinData()->Picture(entry->PictureIndex) : nullptr;
    const auto plain = [c](const TRect& r) {
        c->Pen()->SetColor(0x808080);
        c->Brush()->SetColor(clBtnFace);
        c->Rectangle(r);
    };
    int left = -offset;
    // The extra pass, with i equal to the count, draws the filler.
    for (int i = 0; i <= GetSectionsCount(); ++i) {
        const bool filler = i == GetSectionsCount();
        // The filler covers what the sections leave of the width, and is skipped when they fill
        // it.
        const int width = filler ? Width() - total : GetSectionWidth(i);
        if (filler && width < 1)
            break;
        TRect part = entry ? entry->SkinRect : TRect();
        // A pressed section takes the down picture before the hot one, when the skin has it.
        if (entry && !filler && i == pressedColumn_ && !entry->DownSkinRect.IsEmpty())
            part = entry->DownSkinRect;
        else if (entry && !filler && i == hotColumn_ && !entry->ActiveSkinRect.IsEmpty())
            part = entry->ActiveSkinRect;
        const TRect dest(left, 0, left + width, headerHeight_);
        // Falls back to a plain grey box when there is no entry, the part lies outside the
        // picture, or drawing the picture fails.
        if (!entry || !withinPicture(picture, part) || !DrawEntryPicture(SkinData(), *entry, part, bitmap, dest))
            plain({left, 0, filler ? Width() : left + width + 1, headerHeight_});
        left += width;
    }
    c->Brush()->SetStyle(bsClear);
    // The text is centred using the height of a sample string in the header font.
    const int textY = (headerHeight_ - c->TextHeight("Item1")) / 2;
    left = -offset;
    for (int i = 0; i < GetSectionsCount(); ++i) {
        const TKZMHeaderSection& s = sections_[static_cast<std::size_t>(i)];
        const bool image = headerImages_ && s.ImageIndex >= 0;
        // The width the image and text need together. Non-centred text gets one margin.
        const int w = c->TextWidth(s.Text) + (s.Alignment != taCenter ? kMargin : 0) +
                      (image ? headerImages_->Width() + kMargin : 0);
        // A section too narrow for its content starts at its left edge. Left-aligned content gets
        // one margin more.
        int x =
            (w < s.Width ? GetTextOffSet(w, s.Width, s.Alignment) : 0) + (s.Alignment == taLeftJustify ? kMargin : 0);
        if (image) {
            DrawImageFromList(true, s.ImageIndex, bitmap,
                              {0, 0, std::min(headerImages_->Width(), s.Width), headerImages_->Height()}, left + x,
                              (headerHeight_ - headerImages_->Height()) / 2);
            x += headerImages_->Width() + kMargin;
        }
        TColor color = clBlack;
        if (entry)
            color = !Enabled()            ? colors_.DisabledFont
                    : i == pressedColumn_ ? entry->ActiveFontColor
                    : i == hotColumn_     ? entry->ActiveFontColor
                                          : entry->FontColor;
        c->Font()->SetColor(color);
        // Text is drawn only if room is left after the image.
        if (s.Width - x > 0) {
            c->Brush()->SetStyle(bsClear);
            // ClipString shortens the text to the width left.
            c->TextRect({left + x, 0, left + s.Width - 2, headerHeight_}, left + x, textY,
                        KZMUTILS::ClipString(s.Text, c, s.Width - x));
        }
        left += s.Width;
    }
}

void TKZMExtTreeView::drawExpandButton(TCanvas* c, const TKZMExtTreeViewNode* node, const TRect& row, int column0)
{
    // r is relative to the row, and at places it in the bitmap.
    const TRect r = GetExpandRect(node);
    if (r.IsEmpty())
        return;
    const TRect at(row.left + r.left, row.top + r.top, row.left + r.right, row.top + r.bottom);
    // A skin picture is cut at the width partRect left inside column 0.
    if (const TKZMExtTreeViewSkinData* tree = treeEntry()) {
        drawPicturePart(c, EntryPicture(), node->Expanded() ? tree->Expand : tree->NotExpand, at.left, at.top,
                        at.Width());
        return;
    }
    // The square and its signs, cut at the column's edge.
    c->SetClipRect({row.left, row.top, row.left + column0, row.bottom});
    // Without a skin, a square of expandSize_ is drawn, clipped at column 0.
    const int top = row.top + r.top;
    const int s = expandSize_;
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(at.left, top, at.left + s, top + s);
    // The minus bar, inset 2 pixels on each side.
    line(c, at.left + 2, top + s / 2, at.left + s - 2, top + s / 2);
    // The vertical bar is added for a collapsed node, making a plus.
    if (!node->Expanded())
        line(c, at.left + s / 2, top + 2, at.left + s / 2, top + s - 2);
    c->ResetClip();
}

void TKZMExtTreeView::drawCheckBox(TCanvas* c, const TKZMExtTreeViewNode* node, const TRect& row, int column0,
                                   TColor ground)
{
    // A check box starting at or past column 0's edge is not drawn.
    const int x = GetItemOffSet(node, 2);
    if (x >= column0)
        return;
    // Drawing passes true, so a disabled tree shows its disabled pictures.
    const TRect picture = checkPicture(node, true);
    const TRect r = partRect(picture, x, column0);
    if (const TspDataSkinStdControl* check = checkEntry()) {
        // The skin picture is cut at the width left within column 0.
        drawPicturePart(c, SkinData()->Picture(check->PictureIndex), picture, row.left + r.left, row.top + r.top,
                        r.Width());
        return;
    }
    c->SetClipRect({row.left, row.top, row.left + column0, row.bottom});
    // The plain box's mark colour is chosen to stay readable on the row's ground.
    DrawPlainCheckBox(c, row.left + x, row.top + r.top, checkWidth_, checkHeight_, node->Checked(),
                      KZMUTILS::ReadableTextColor(clBlack, ground));
    c->ResetClip();
}

void TKZMExtTreeView::drawSubItems(TBitmap* bitmap, const TKZMExtTreeViewNode* node, const TRect& row, int textY,
                                   bool lit)
{
    TCanvas* c = bitmap->Canvas();
    // Sub-item i shows in column i + 1. Columns stop at whichever runs out first, sections or
    // sub-items.
    const int columns = std::min(GetSectionsCount() - 1, node->SubItems()->Count());
    int left = row.left + GetSectionWidth(0);
    // left is each column's left edge in the bitmap.
    for (int col = 1; col <= columns; ++col) {
        const int width = GetSectionWidth(col);
        const TKZMExtTreeSubItem* item = node->SubItems()->GetSubItem(col - 1);
        const int image = lit ? item->SelectedIndex() : item->ImageIndex();
        const bool shows = images_ && image >= 0;
        const int w = c->TextWidth(item->Text()) + (shows ? images_->Width() + kMargin : 0);
        const TAlignment align = GetSectionTextAlign(col);
        // The default is left alignment, a margin plus one pixel in.
        int x = left + kMargin + 1;
        // Right and centre alignment apply only when the content fits. With width 100, content 40
        // and kMargin 2, right alignment starts at left + 58.
        if (kMargin + w < width && align == taRightJustify)
            x = left + width - w - kMargin;
        else if (kMargin + w < width && align == taCenter)
            x = left + (width - w) / 2;
        if (shows) {
            DrawImageFromList(false, image, bitmap,
                              {0, 0, std::min(images_->Width(), left + width - 2 - x), images_->Height()}, x,
                              row.top + (itemHeight_ - images_->Height()) / 2);
            x += images_->Width() + kMargin;
        }
        c->Brush()->SetStyle(bsClear);
        // The text is drawn only if the image left room, and is clipped to the column.
        if (x < left + width)
            c->TextRect({x, row.top + 1, left + width, row.bottom - 1}, x, textY,
                        KZMUTILS::ClipString(item->Text(), c, left + width - x));
        left += width;
    }
}

void TKZMExtTreeView::drawTreeLines(TCanvas* c, const TKZMExtTreeViewNode* node, const TRect& row, int column0)
{
    // Lines are drawn only when enabled, and for top-level nodes only with showLineFirstLevel_.
    if (!showLines_ || (!node->Parent() && !showLineFirstLevel_))
        return;
    // Lines stop 2 pixels before column 0's right edge.
    const int edge = row.left + column0 - 2;
    // x is the centre of the node's expand column.
    int x = row.left + GetItemOffSet(node, 3) + expandSize_ / 2;
    if (x > edge)
        return;
    // The horizontal stub's length, half the expand size rounded up.
    const int half = (expandSize_ + 1) / 2;
    c->Pen()->SetColor(colors_.LevelDraw);
    c->Pen()->SetWidth(1);
    if (node->GetHasChildren()) {
        const TRect r = GetExpandRect(node);
        // A parent's line runs down to its button from above, except for the tree's very first
        // node.
        if (!node->IsFirstNode())
            line(c, x, row.top, x, row.top + r.top);
        // It continues below the button only if a sibling follows.
        if (node->GetNextSibling())
            line(c, x, row.bottom - 1, x, row.top + r.bottom - 1);
    } else {
        const int middle = row.top + itemHeight_ / 2;
        // A leaf's vertical line starts at the middle for the first node and ends at the middle
        // for a last sibling. The +1 keeps the corner pixel.
        line(c, x, node->IsFirstNode() ? middle : row.top, x, node->GetNextSibling() ? row.bottom : middle + 1);
        // The stub towards the text stops at the edge.
        line(c, x, middle, std::min(x + half, edge), middle);
    }
    // Each ancestor with a following sibling gets a through line, one indent further left per
    // level.
    for (const Node* a = node->Parent(); a; a = a->Parent()) {
        x -= indent_;
        if (x < 0)
            break; // further ancestors lie left of the picture
        // Top-level ancestors draw only with showLineFirstLevel_.
        if (a->GetNextSibling() && x <= edge && (a->Parent() || showLineFirstLevel_))
            line(c, x, row.top, x, row.bottom);
    }
}

void TKZMExtTreeView::DrawItem(TBitmap* bitmap, TKZMExtTreeViewNode* node, const TRect& rect, bool odd)
{
    TCanvas* c = bitmap->Canvas();
    // The highlight follows the drop target while one is set.
    const bool lit = highlighted(node);
    const int column0 = GetSectionWidth(0);
    // The ground's precedence is highlight, then the node's own colour, then the alternating band.
    const TColor ground = lit                  ? colors_.ItemActive
                          : node->UseBGColor() ? node->BGColor()
                          : odd                ? colors_.Item
                                               : colors_.ItemSecond;
    c->Brush()->SetColor(ground);
    c->FillRect(rect);
    // The button is skipped when its column starts past column 0.
    if (node->GetHasChildren() && GetItemOffSet(node, 3) < column0)
        drawExpandButton(c, node, rect, column0);
    if (showCheckBoxes_)
        drawCheckBox(c, node, rect, column0, ground);
    if (showsImage(node, lit)) {
        const int x = GetItemOffSet(node, 1);
        DrawImageFromList(false, nodeImageIndex(node, lit), bitmap,
                          {0, 0, std::min(images_->Width(), column0 - 2 - x), images_->Height()}, rect.left + x,
                          rect.top + (itemHeight_ - images_->Height()) / 2);
    }
    setNodeFont(c, node);
    c->Brush()->SetStyle(bsClear);
    // The text colour's precedence is disabled, highlighted, hot, then the font's own colour. The
    // chosen colour is then adjusted to stay readable on the ground.
    c->Font()->SetColor(KZMUTILS::ReadableTextColor(!Enabled()                             ? colors_.DisabledFont
                                                    : lit                                  ? colors_.SelectedFont
                                                    : node->GetAbsoluteIndex() == hotNode_ ? colors_.ActiveFont
                                                                                           : c->Font()->Color(),
                                                    ground));
    const int textLeft = GetItemOffSet(node, 0);
    // The text is centred vertically within the row rectangle.
    const int textY = rect.top + (rect.Height() - c->TextHeight("Text")) / 2;
    // The text is skipped when it would start within 2 pixels of column 0's edge.
    if (textLeft < column0 - 2)
        c->TextRect({rect.left + textLeft, rect.top + 1, rect.left + column0 - 2, rect.bottom - 1},
                    rect.left + textLeft, textY, KZMUTILS::ClipString(node->Text(), c, column0 - textLeft - 2));
    // Sub-items share the node text's baseline.
    drawSubItems(bitmap, node, rect, textY, lit);
    c->Pen()->SetWidth(1);
    if (showGrid_) {
        c->Pen()->SetColor(colors_.Grid);
        line(c, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
    }
    // The tree lines are drawn last, over the grid and ground.
    drawTreeLines(c, node, rect, column0);
}

// Rows are painted onto an off-screen bitmap the size of the rows area, then copied below the
// header in one draw.
void TKZMExtTreeView::DrawItems(TBitmap* bitmap)
{
    if (showHeader_)
        DrawHeader(bitmap);
    // The rows reach the bar, or the control's last pixel row.
    const TRect area = GetItemsDisplayRect();
    // A negative area size is clamped to an empty bitmap.
    TBitmap rows(std::max(area.Width(), 0), std::max(area.Height(), 0));
    TCanvas* c = rows.Canvas();
    const int offset = HorizontalOffset();
    int y = 0, index = 0;
    Node* node = firstRow(y, index);
    // The band starts from the shown index, so stripes keep to their rows while scrolling.
    bool band = index % 2 != 0;
    bool controlReached = false;
    for (; node && y < area.Height(); node = Node::NextShown(node), band = !band) {
        // The selected row is left to the embedded control. Only the control is moved and the
        // space skipped.
        if (control_ && node->Selected()) {
            showControlBand(area, y);
            controlReached = true;
            y += control_->Height() + 1;
            // The grid line fills the extra pixel row that RowHeight adds.
            if (showGrid_ && y <= area.Height()) {
                c->Pen()->SetColor(colors_.Grid);
                line(c, 0, y - 1, area.Width(), y - 1);
            }
            continue;
        }
        // With horizontal scrolling, rows span the whole scroll range shifted left by the offset.
        const TRect row = hScroll_->Visible() ? TRect(-offset, y, hScroll_->Max() - offset, y + itemHeight_)
                                              : TRect(0, y, area.Width(), y + itemHeight_);
        // The watch lets the loop notice a node deleted by a handler before it follows NextShown.
        const TKZMNodeWatch watch(node);
        DrawItem(&rows, node, row, band);
        if (OnCustomDrawItem)
            OnCustomDrawItem(this, c, node, row);
        if (!watch.Get())
            break; // a drawing handler deleted the node: the rest waits for the next paint
        // Drawn rows advance by itemHeight_; only the control row is taller.
        y += itemHeight_;
    }
    // The space below the last node is filled with empty bands so the stripes and grid continue.
    for (; y < area.Height(); y += itemHeight_, band = !band) {
        c->Brush()->SetColor(band ? colors_.Item : colors_.ItemSecond);
        c->FillRect({0, y, area.Width(), y + itemHeight_});
        if (showGrid_) {
            c->Pen()->SetColor(colors_.Grid);
            line(c, 0, y + itemHeight_ - 1, area.Width(), y + itemHeight_ - 1);
        }
    }
    // Column grid lines are drawn at each section's right edge, shifted by the scroll.
    if (showGrid_) {
        c->Pen()->SetColor(colors_.Grid);
        int right = -offset;
        for (const TKZMHeaderSection& s : sections_) {
            right += s.Width;
            line(c, right, 0, right, area.Height());
        }
    }
    if (OnCustomDrawAfterItems)
        OnCustomDrawAfterItems(this, c);
    // The rows bitmap goes to the rows area's top-left, below the header.
    bitmap->Canvas()->Draw(area.left, area.top, &rows);
    // The corner square between the two bars is filled with the item colour.
    if (vScroll_->Visible() && hScroll_->Visible()) {
        bitmap->Canvas()->Brush()->SetColor(colors_.Item);
        bitmap->Canvas()->FillRect({area.right, area.bottom, Width(), Height()});
    }
    // The control's visibility changes only when it differs from whether its row was reached.
    if (control_ && control_->Visible() != controlReached)
        control_->SetVisible(controlReached);
}

void TKZMExtTreeView::showControlBand(const TRect& area, int y)
{
    // y is relative to the rows area, and top is in control coordinates.
    const int top = area.top + y;
    if (control_->Top() != top)
        control_->SetTop(top);
    const int height = control_->Height();
    // A control reaching above or below the rows area is cut to the visible band by a window
    // region.
    if (top < area.top || top + height > area.bottom) {
        // With area top 20, control top 10, height 40 and area bottom 200, from is 10 and to is
        // 40, so only the control's rows 10 to 40 show.
        const int from = top < area.top ? area.top - top : 0;
        const int to = std::min(height, area.bottom - top);
        // max keeps the band from being inverted when the control lies wholly below the area.
        setControlRegion(TRect(0, from, control_->Width(), std::max(to, from)));
        controlRegionSet_ = true;
    } else if (controlRegionSet_) {
        // A control fully inside drops the earlier region only once, tracked by controlRegionSet_.
        setControlRegion(std::nullopt);
        controlRegionSet_ = false;
    }
}

void TKZMExtTreeView::setControlRegion(const std::optional<TRect>& band)
{
    // The band is kept in control coordinates.
    controlRegion_ = band;
    // The window system owns the region from here on.
    HRGN region = band ? CreateRectRgn(band->left, band->top, band->right, band->bottom) : nullptr;
    // A null region removes the window's region. The last argument asks the system to redraw the
    // control.
    SetWindowRgn(control_->Handle(), region, true);
}
