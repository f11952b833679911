// Where the list view puts its items: one cell per item, the cell's size fixed per
// style, so any index's rectangles are computed without walking the items (a list of a
// million owner-data rows lays out at once). docs/platform.md draws the cells.
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"

#include <algorithm>
#include <climits>

namespace {

// An icon cell is never narrower than this, even with small large-images, so captions under the
// icon have room.
constexpr int kIconCellMinWidth = 76;
constexpr int kMargin = 2;

// Clamped to half the int range so that l + width in rectAt stays inside int; a report width is at
// most 2^28.
int saturate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

TRect rectAt(std::int64_t left, std::int64_t top, int width, int height)
{
    // A far-scrolled row whose top is 5e9 pixels is pinned near INT_MAX / 2 instead of wrapping.
    const int l = saturate(left), t = saturate(top);
    return TRect(l, t, l + width, t + height);
}

} // namespace

void TCustomListView::computeMetrics() const
{
    // Computed lazily from const accessors and cached until metricsValid_ is cleared, hence the
    // mutable fields.
    if (metricsValid_)
        return;
    TListViewMetrics m;
    TCanvas* canvas = measure_->Canvas();
    canvas->SetFont(Font());
    // Measured with the control's font on an off-screen bitmap. "Wg" spans the ascender and
    // descender, and the result is at least 1.
    m.textHeight = std::max(1, canvas->TextHeight("Wg"));
    if (largeImages_) {
        m.largeWidth = largeImages_->Width();
        m.largeHeight = largeImages_->Height();
    }
    // With no small images, small-icon, list and report cells get no icon strip; with no large
    // images the 32x32 defaults stay.
    m.smallWidth = smallImages_ ? smallImages_->Width() : 0;
    m.smallHeight = smallImages_ ? smallImages_->Height() : 0;
    switch (viewStyle_) {
    case vsIcon:
        // With 32-pixel images and 16-pixel text, the width is max(32+8+4, 76) = 76 and the height
        // is 32+8+32+6 = 78.
        m.cellWidth = std::max(m.largeWidth + 4 * kMargin + 4, kIconCellMinWidth);
        m.cellHeight = m.largeHeight + 4 * kMargin + 2 * m.textHeight + 3 * kMargin;
        break;
    case vsSmallIcon:
    case vsList:
        // With 16-pixel images and a label width of 120, the cell is 2+16+2+120 = 140 wide and
        // max(16,16)+4 = 20 high.
        m.cellWidth = kMargin + m.smallWidth + kMargin + labelWidth_;
        m.cellHeight = std::max(m.smallHeight, m.textHeight) + 2 * kMargin;
        break;
    case vsReport:
        m.cellWidth = columns_->TotalWidth();
        m.cellHeight = std::max(m.smallHeight, m.textHeight) + 3;
        // A report row is as wide as all columns together; the header takes text height plus 8, or
        // nothing when headers are hidden.
        m.headerHeight = showColumnHeaders_ ? m.textHeight + 8 : 0;
        break;
    }
    metrics_ = m;
    metricsValid_ = true;
}

const TListViewMetrics& TCustomListView::Metrics() const
{
    computeMetrics();
    return metrics_;
}

TRect TCustomListView::ItemsArea() const
{
    const TRect insets = FrameInsets();
    TRect r(insets.left, insets.top, Width() - insets.right, Height() - insets.bottom);
    if (viewStyle_ == vsReport)
        r.top += Metrics().headerHeight;
    // Keeps the size from going negative when the control is smaller than its insets plus the
    // header.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

int TCustomListView::columnsPerRow() const
{
    // At least 1, even when a cell is wider than the area, so index % columns never divides by
    // zero. A 300-pixel area with 76-pixel cells gives 3.
    return std::max(1, ItemsArea().Width() / std::max(1, Metrics().cellWidth));
}

int TCustomListView::rowsPerColumn() const
{
    return std::max(1, ItemsArea().Height() / std::max(1, Metrics().cellHeight));
}

std::int64_t TCustomListView::cellLeft(int index) const
{
    const TListViewMetrics& m = Metrics();
    switch (viewStyle_) {
    case vsIcon:
    // Icon styles fill rows left to right and then wrap: with 3 per row, index 7 is in column 1 of
    // row 2. The list style fills columns top to bottom: with 10 rows, index 23 is in row 3 of
    // column 2.
    case vsSmallIcon: return std::int64_t(index % columnsPerRow()) * m.cellWidth;
    case vsList: return std::int64_t(index / rowsPerColumn()) * m.cellWidth;
    case vsReport: break;
    }
    return 0;
}

std::int64_t TCustomListView::cellTop(int index) const
{
    const TListViewMetrics& m = Metrics();
    switch (viewStyle_) {
    case vsIcon:
    case vsSmallIcon: return std::int64_t(index / columnsPerRow()) * m.cellHeight;
    case vsList: return std::int64_t(index % rowsPerColumn()) * m.cellHeight;
    case vsReport: break;
    }
    // Report style has one row per index and always starts at the left edge.
    return std::int64_t(index) * m.cellHeight;
}

std::int64_t TCustomListView::ContentWidth() const
{
    const std::int64_t count = items_->Count();
    switch (viewStyle_) {
    case vsIcon:
    // Icon styles wrap to the area width, so they never scroll sideways. The list style grows
    // sideways by the ceiling of count over rows: 23 items in 10 rows need 3 columns.
    case vsSmallIcon: return ItemsArea().Width();
    case vsList: return (count + rowsPerColumn() - 1) / rowsPerColumn() * Metrics().cellWidth;
    case vsReport: break;
    }
    return columns_->TotalWidth();
}

std::int64_t TCustomListView::ContentHeight() const
{
    const std::int64_t count = items_->Count();
    switch (viewStyle_) {
    case vsIcon:
    // Rows are rounded up: 7 items at 3 per row need 3 rows.
    case vsSmallIcon: return (count + columnsPerRow() - 1) / columnsPerRow() * Metrics().cellHeight;
    case vsList: return ItemsArea().Height();
    case vsReport: break;
    }
    // The count is held as int64, so a million rows times the row height does not overflow.
    return count * Metrics().cellHeight;
}

TRect TCustomListView::ItemRect(int index, TDisplayCode code) const
{
    const TListViewMetrics& m = Metrics();
    const TRect area = ItemsArea();
    // Content position plus area origin minus scroll, kept in int64 until rectAt saturates it.
    const std::int64_t left = area.left + cellLeft(index) - scrollX_;
    const std::int64_t top = area.top + cellTop(index) - scrollY_;
    const int width = viewStyle_ == vsReport ? std::max(m.cellWidth, 0) : m.cellWidth;
    const TRect bounds = rectAt(left, top, width, m.cellHeight);
    TRect icon, label;
    if (viewStyle_ == vsIcon) {
        // The icon box spans the cell minus margins and is as tall as the image plus two margins;
        // the label fills from below it to the bottom margin.
        icon = TRect(bounds.left + kMargin, bounds.top + kMargin, bounds.right - kMargin,
                     bounds.top + 3 * kMargin + m.largeHeight);
        label = TRect(bounds.left + kMargin, icon.bottom + kMargin, bounds.right - kMargin, bounds.bottom - kMargin);
    } else {
        icon = TRect(bounds.left + kMargin, bounds.top, bounds.left + kMargin + m.smallWidth, bounds.bottom);
        int labelRight = bounds.right;
        // In report style the label ends at the first column's edge, so the item's own rectangles
        // leave the sub-item columns out.
        if (viewStyle_ == vsReport && columns_->Count() > 0)
            labelRight = bounds.left + columns_->Items(0)->Width();
        // The max keeps the label from turning inside out when the first column is narrower than
        // the icon strip.
        label = TRect(icon.right, bounds.top, std::max(icon.right, labelRight), bounds.bottom);
    }
    switch (code) {
    case drBounds: return bounds;
    case drIcon: return icon;
    case drLabel: return label;
    case drSelectBounds: break;
    }
    // drSelectBounds gives the smallest rectangle holding both icon and label.
    TRect both;
    UnionRect(&both, &icon, &label);
    return both;
}

void TCustomListView::VisibleRange(int& first, int& last) const
{
    first = 0;
    last = -1;
    const int count = items_->Count();
    const TRect area = ItemsArea();
    const TListViewMetrics& m = Metrics();
    if (count == 0 || area.IsEmpty() || m.cellWidth <= 0 || m.cellHeight <= 0)
        return;
    std::int64_t lo = 0, hi = 0;
    switch (viewStyle_) {
    case vsIcon:
    case vsSmallIcon: {
        const int columns = columnsPerRow();
        // Partly shown rows count. With scrollY 100, cell height 78, 3 per row and a 300-pixel
        // area: lo = 1*3 = 3 and hi = (399/78 + 1)*3 - 1 = 17.
        lo = scrollY_ / m.cellHeight * columns;
        hi = ((scrollY_ + area.Height() - 1) / m.cellHeight + 1) * columns - 1;
        break;
    }
    case vsList: {
        const int rows = rowsPerColumn();
        lo = scrollX_ / m.cellWidth * rows;
        hi = ((scrollX_ + area.Width() - 1) / m.cellWidth + 1) * rows - 1;
        break;
    }
    case vsReport:
        lo = scrollY_ / m.cellHeight;
        hi = (scrollY_ + area.Height() - 1) / m.cellHeight;
        break;
    }
    // Clamped to the items: scrolled past the end, first can reach count while last stays at
    // count-1, which leaves first > last.
    first = static_cast<int>(std::clamp<std::int64_t>(lo, 0, count));
    last = static_cast<int>(std::clamp<std::int64_t>(hi, -1, count - 1));
}

int TCustomListView::ItemsPerPage() const
{
    const TListViewMetrics& m = Metrics();
    // Only whole rows (and, for list style, whole columns) count, with at least 1 of each.
    const int rows = std::max(1, ItemsArea().Height() / std::max(1, m.cellHeight));
    switch (viewStyle_) {
    case vsIcon:
    case vsSmallIcon: return rows * columnsPerRow();
    case vsList: return rows * std::max(1, ItemsArea().Width() / std::max(1, m.cellWidth));
    case vsReport: break;
    }
    return rows;
}

int TCustomListView::IndexAt(int x, int y) const
{
    const TRect area = ItemsArea();
    const TListViewMetrics& m = Metrics();
    if (!area.Contains(TPoint(x, y)) || m.cellWidth <= 0 || m.cellHeight <= 0)
        return -1;
    // The point in content coordinates, so the cell arithmetic works from the content origin.
    const std::int64_t cx = x - area.left + scrollX_, cy = y - area.top + scrollY_;
    std::int64_t index = -1;
    switch (viewStyle_) {
    case vsIcon:
    case vsSmallIcon:
        // A point right of the last whole cell hits nothing: with a 300-pixel area and 76-pixel
        // cells, cx 240 gives column 3, which is not below 3.
        if (cx / m.cellWidth < columnsPerRow())
            index = cy / m.cellHeight * columnsPerRow() + cx / m.cellWidth;
        break;
    case vsList:
        if (cy / m.cellHeight < rowsPerColumn())
            index = cx / m.cellWidth * rowsPerColumn() + cy / m.cellHeight;
        break;
    case vsReport: index = cy / m.cellHeight; break;
    }
    // Only geometry is used, so no owner-data item is made or fetched here.
    if (index < 0 || index >= items_->Count())
        return -1;
    const int i = static_cast<int>(index);
    // The point must also fall on the item's shape. In report style with RowSelect the whole row
    // counts; otherwise only the icon and label do, so blank cell space and sub-item columns miss.
    const TRect hit = viewStyle_ == vsReport && rowSelect_ ? ItemRect(i, drBounds) : ItemRect(i, drSelectBounds);
    return hit.Contains(TPoint(x, y)) ? i : -1;
}

int TCustomListView::headerColumnAt(int x) const
{
    // Header positions move with the horizontal scroll; scrollX is capped so the int subtraction
    // cannot overflow.
    int left = ItemsArea().left - static_cast<int>(std::min<std::int64_t>(scrollX_, INT_MAX / 2));
    for (int k = 0; k < columns_->Count(); ++k) {
        const int right = left + columns_->Items(k)->Width();
        // Half-open, so x on a boundary belongs to the column on its right.
        if (x >= left && x < right)
            return k;
        left = right;
    }
    return -1;
}

int TCustomListView::headerBorderAt(int x) const
{
    int right = ItemsArea().left - static_cast<int>(std::min<std::int64_t>(scrollX_, INT_MAX / 2));
    for (int k = 0; k < columns_->Count(); ++k) {
        right += columns_->Items(k)->Width();
        // Each column's right edge has a ±3-pixel grab zone. The first match wins, so where
        // borders lie within 3 pixels of each other, the lower column is returned.
        if (x >= right - 3 && x <= right + 3)
            return k;
    }
    return -1;
}
