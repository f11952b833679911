/*
 * Draws a skin layout by cutting the descriptor's rectangle step by step. Each Begin call pushes
 * what is left of the current rectangle on a stack and narrows the current rectangle to a band.
 * Split cuts a cell off the open band and draws it, and End draws what remains of the band and
 * makes the pushed rest current again; EndLayout draws the final rest. The n-th cell of a layout
 * reuses the n-th painter in painters_, and EndLayout drops painters the layout did not reach.
 * Calls must nest: BeginLayout first, rows and columns closed in reverse order, EndLayout last.
 */
#include "ucp/UcpLayoutSkinPainter.h"

#include "platform/vcl/Trim.h"
#include "ucp/private/UcpText.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpSkinPainter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Magnitude of size, capped at limit. INT32_MIN maps to the limit, since its absolute value does
// not fit. With limit 100, -30 gives 30 and 250 gives 100.
int clampedSize(int limit, int size) { return size == INT32_MIN ? limit : std::min(limit, std::abs(size)); }

} // namespace

UcpLayoutSkinPainter::UcpLayoutSkinPainter() = default;
UcpLayoutSkinPainter::~UcpLayoutSkinPainter() = default;

void UcpLayoutSkinPainter::ChangeSkinData()
{
    for (auto& painter : painters_)
        painter->ChangeSkinData();
}

void UcpLayoutSkinPainter::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    for (auto& painter : painters_)
        painter->SetSkinData(skinData);
}

void UcpLayoutSkinPainter::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    for (auto& painter : painters_)
        painter->SetSkinDataName(name);
}

void UcpLayoutSkinPainter::ChangePrefix(const std::string& prefix) { prefix_ = prefix; }

bool UcpLayoutSkinPainter::BeginLayout(const std::string& prefix, UcpDrawDescriptor* descriptor)
{
    if (inLayout_ || !descriptor)
        return false;
    inLayout_ = true;
    descriptor_ = descriptor;
    prefix_ = prefix;
    LastCellRect = LastClientRect = TRect();
    layoutRect_ = current_ = descriptor->GetDrawRect();
    // Painter numbering restarts with each layout, so cells reuse the painters of the previous
    // layout.
    nextPainter_ = 0;
    stack_.clear();
    return true;
}

bool UcpLayoutSkinPainter::beginBand(int size, bool column)
{
    if (!inLayout_ || current_.IsEmpty())
        return false;
    TRect band = current_, rest = current_;
    const int k = clampedSize(column ? current_.Width() : current_.Height(), size);
    // Size 0 takes the whole current rectangle as the band and leaves an empty rest at its
    // bottom-right corner.
    if (size == 0) {
        rest = TRect(current_.right, current_.bottom, current_.right, current_.bottom);
    } else if (column) {
        // Positive sizes cut from the left or top, negative ones from the right or bottom. With
        // current (0,0,100,50), a column of 30 gives band (0,0,30,50) and rest (30,0,100,50); -30
        // gives band (70,0,100,50) and rest (0,0,70,50).
        if (size > 0)
            band.right = rest.left = current_.left + k;
        else
            band.left = rest.right = current_.right - k;
    } else {
        if (size > 0)
            band.bottom = rest.top = current_.top + k;
        else
            band.top = rest.bottom = current_.bottom - k;
    }
    // The band is not drawn here; endBand draws whatever the band still holds after its splits.
    stack_.push_back({rest, column});
    current_ = band;
    return true;
}

bool UcpLayoutSkinPainter::BeginRowAbs(int height) { return beginBand(height, false); }
bool UcpLayoutSkinPainter::BeginColumnAbs(int width) { return beginBand(width, true); }

bool UcpLayoutSkinPainter::BeginRowRel(float fraction)
{
    if (!inLayout_ || current_.IsEmpty())
        return false;
    // The fraction is of the whole layout height, not of the current rectangle, truncated toward
    // zero: 0.25 of 200 gives 50. A fraction that truncates to 0 becomes size 0, the whole current
    // rectangle.
    return beginBand(static_cast<int>(fraction * static_cast<float>(layoutRect_.Height())), false);
}

bool UcpLayoutSkinPainter::BeginColumnRel(float fraction)
{
    if (!inLayout_ || current_.IsEmpty())
        return false;
    return beginBand(static_cast<int>(fraction * static_cast<float>(layoutRect_.Width())), true);
}

bool UcpLayoutSkinPainter::endBand(bool column)
{
    // Only the kind opened last may close, so rows and columns nest like brackets.
    if (!inLayout_ || stack_.empty() || stack_.back().IsColumn != column)
        return false;
    DrawLayoutRect(current_);
    current_ = stack_.back().Rect;
    stack_.pop_back();
    return true;
}

bool UcpLayoutSkinPainter::EndRow() { return endBand(false); }
bool UcpLayoutSkinPainter::EndColumn() { return endBand(true); }

bool UcpLayoutSkinPainter::SplitAbs(int size)
{
    if (!inLayout_ || current_.IsEmpty() || size == 0 || stack_.empty())
        return false;
    TRect cell = current_;
    // In a column, cells stack top to bottom by height; in a row, they run left to right by width.
    // With a row band of (0,0,100,20), SplitAbs(30) draws (0,0,30,20) and leaves (30,0,100,20)
    // current.
    if (stack_.back().IsColumn) {
        const int k = clampedSize(current_.Height(), size);
        if (size > 0)
            cell.bottom = current_.top = current_.top + k;
        else
            cell.top = current_.bottom = current_.bottom - k;
    } else {
        const int k = clampedSize(current_.Width(), size);
        if (size > 0)
            cell.right = current_.left = current_.left + k;
        else
            cell.left = current_.right = current_.right - k;
    }
    DrawLayoutRect(cell);
    return true;
}

bool UcpLayoutSkinPainter::SplitRel(float fraction)
{
    if (!inLayout_ || current_.IsEmpty() || stack_.empty())
        return false;
    // Fraction of the whole layout's height inside a column, or of its width inside a row. A
    // result that truncates to 0 is refused by SplitAbs.
    const int whole = stack_.back().IsColumn ? layoutRect_.Height() : layoutRect_.Width();
    return SplitAbs(static_cast<int>(fraction * static_cast<float>(whole)));
}

bool UcpLayoutSkinPainter::EndLayout()
{
    if (!inLayout_)
        return false;
    DrawLayoutRect(current_);
    inLayout_ = false;
    // nextPainter_ now counts the cells drawn in this layout; painters past that count are
    // released.
    const std::size_t used = static_cast<std::size_t>(std::max(nextPainter_, 0));
    while (painters_.size() > used)
        painters_.pop_back();
    descriptor_ = nullptr;
    return true;
}

std::string UcpLayoutSkinPainter::cellName(const TRect& r) const
{
    // Edges are measured from the layout's top-left. With layout (0,0,100,50), cell (0,0,30,50) is
    // full height at the left, "L"; cell (30,0,100,20) touches the right and the top, "RT".
    const int top = r.top - layoutRect_.top, bottom = r.bottom - layoutRect_.top;
    const int left = r.left - layoutRect_.left, right = r.right - layoutRect_.left;
    const int lw = layoutRect_.Width(), lh = layoutRect_.Height();
    const bool fullHeight = top == 0 && bottom == lh, fullWidth = left == 0 && right == lw;
    const char* band = fullHeight ? "" : top == 0 ? "T" : bottom == lh ? "B" : "M";
    if (fullWidth)
        return fullHeight ? "Solid" : band;
    const char* across = left == 0 ? "L" : right == lw ? "R" : "C";
    return std::string(across) + band;
}

void UcpLayoutSkinPainter::DrawLayoutRect(const TRect& rect)
{
    // Read for every cell, so ChangePrefix between cells renames the cells that follow.
    const std::string prefix = Trim(prefix_);
    // The cell's own size counts, not the rest's: a split that takes all that is left (a
    // row's last column) still draws its cell.
    if (!descriptor_ || rect.Width() <= 0 || rect.Height() <= 0 || prefix.empty())
        return;
    // A rect skipped above draws nothing and does not advance nextPainter_, so the next drawn cell
    // takes this painter.
    const std::size_t index = static_cast<std::size_t>(nextPainter_);
    if (index >= painters_.size()) {
        // A new painter takes the current skin data and name; later changes reach it through
        // SetSkinData and SetSkinDataName.
        auto painter = std::make_unique<UcpSkinPainter>();
        painter->SetSkinData(skinData_);
        painter->SetSkinDataName(skinDataName_);
        painter->SetCachingEnabled(true);
        painters_.push_back(std::move(painter));
    }
    UcpSkinPainter& painter = *painters_[index];
    // A prefix already ending in '.' gets no second dot: "Item" and "Item." both give "Item.LT".
    painter.SetRectName(prefix + (prefix.back() == '.' ? "" : ".") + cellName(rect));
    // Blend settings are copied for every cell, so changing the public fields between cells
    // affects the cells that follow.
    painter.SetRgbaModeEnabled(RgbaMode);
    painter.SetBlendAlphaFormat(BlendAlphaFormat);
    painter.SetBlendConstantAlpha(BlendConstantAlpha);
    LastCellRect = rect;
    // The descriptor's draw rect is set to the cell only inside a pushed state, so the caller's
    // rect comes back after drawing.
    descriptor_->PushState();
    descriptor_->GetDrawRect() = rect;
    // LastClientRect holds the painter's client area, or the whole cell when drawing fails.
    if (!painter.DrawSkinRect(descriptor_, &LastClientRect))
        LastClientRect = rect;
    descriptor_->PopState();
    ++nextPainter_;
}
