/*
 * Lays recorded rows of controls out again from their designed bounds, row by row from the top.
 * Each control is centred vertically on its designed box, and the row moves down by the push
 * gathered above plus whatever keeps a two-pixel gap below the previous row. Controls before the
 * stretching one are then placed left to right, those after it right to left, and the stretching
 * one gets the room between.
 */
#include "app/TextRows.h"

#include "platform/vcl/Controls.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The least room between neighbours, across a row and between rows.
constexpr int kGap = 2;

} // namespace

void CTextRows::AddRow(const std::vector<TControl*>& controls, int stretch)
{
    Row row{{}, stretch};
    for (TControl* control : controls)
        row.controls.push_back({control, control->BoundsRect()});
    rows_.push_back(std::move(row));
}

void CTextRows::Arrange() const
{
    int push = 0, aboveBottom = INT_MIN;
    for (const Row& row : rows_) {
        const int count = static_cast<int>(row.controls.size());
        std::vector<TRect> places(row.controls.size());
        // Up and down: about the designed centre line, moved down with the rows above.
        int top = INT_MAX;
        for (int i = 0; i < count; ++i) {
            const Placed& p = row.controls[static_cast<std::size_t>(i)];
            const int height = p.control->Height();
            // A control designed 10..30 (20 high) that is now 26 high gets a top of 10 - 3 = 7,
            // plus the push.
            const int placedTop = p.designed.top - (height - p.designed.Height()) / 2 + push;
            places[static_cast<std::size_t>(i)] = {0, placedTop, 0, placedTop + height};
            top = std::min(top, placedTop);
        }
        // The first row only gets centred and the push so far. Otherwise, with the row above
        // ending at 40 and this row's top at 38, down is 4, giving a top of 42.
        const int down = aboveBottom == INT_MIN ? 0 : std::max(0, aboveBottom + kGap - top);
        push += down;
        aboveBottom = INT_MIN;
        for (TRect& r : places) {
            r.top += down;
            r.bottom += down;
            aboveBottom = std::max(aboveBottom, r.bottom);
        }
        // Across: the controls before the stretching one from the left, those after it from the right.
        const int firstAfter = row.stretch < 0 ? count : row.stretch + 1;
        const int lastBefore = row.stretch < 0 ? count - 1 : row.stretch - 1;
        int left = INT_MIN;
        for (int i = 0; i <= lastBefore; ++i) {
            const Placed& p = row.controls[static_cast<std::size_t>(i)];
            TRect& r = places[static_cast<std::size_t>(i)];
            // A control never moves left of its designed place; it only moves right past a grown
            // neighbour.
            r.left = std::max(p.designed.left, left);
            r.right = r.left + p.control->Width();
            left = r.right + kGap;
        }
        int right = INT_MAX;
        for (int i = count - 1; i >= firstAfter; --i) {
            const Placed& p = row.controls[static_cast<std::size_t>(i)];
            TRect& r = places[static_cast<std::size_t>(i)];
            r.right = std::min(p.designed.right, right);
            r.left = r.right - p.control->Width();
            right = r.left - kGap;
        }
        if (row.stretch >= 0) {
            const Placed& p = row.controls[static_cast<std::size_t>(row.stretch)];
            TRect& r = places[static_cast<std::size_t>(row.stretch)];
            r.left = std::max(p.designed.left, left);
            // The outer max gives the stretching control zero width, rather than a negative one,
            // when its neighbours meet.
            r.right = std::max(r.left, std::min(p.designed.right, right));
        }
        for (int i = 0; i < count; ++i) {
            const TRect& r = places[static_cast<std::size_t>(i)];
            row.controls[static_cast<std::size_t>(i)].control->SetBounds(r.left, r.top, r.Width(), r.Height());
        }
    }
}
