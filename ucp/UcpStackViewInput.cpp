// The stack view's input: pointer routing between the column header and the rows,
// Shift selection, arrow, page, Home and End keys, Ctrl+A, and the rows an area
// selection ends on.
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpStackView.h"

#include <algorithm>

namespace {

// Compared with the incoming key code in ProcessHotKey.
constexpr WORD kKeyA = 0x41;

// GetKeyState sets the high bit of its SHORT result while the key is down, so a negative value
// means pressed. It reports the state as of the message being handled, not the live keyboard.
bool keyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// These two overloads let the templates below count either selection kind: GetCount for the plain
// one, GetCountGrouped for the grouped one.
int selectedCount(const UcpSelectedItems& selection) { return selection.GetCount(); }

int selectedCount(const UcpSelectedItemsGrouped& selection) { return selection.GetCountGrouped(); }

// A navigate key's selection: unless it has the focus and is selected alone already, the
// target takes the focus and the anchor and becomes the only selected row. False when a
// handler destroyed the view meanwhile.
template <class Selection, class Target, class Focus, class Anchor>
bool focusAlone(const TLifeToken& token, Selection& selection, const Target& focused, const Target& target, Focus focus,
                Anchor anchor)
{
    // Taken before focus() runs, so the later branches work from the selection as it was when the
    // key arrived.
    const bool alone = selectedCount(selection) == 1 && selection.IsSelected(target);
    // Example: pressing Home while row 0 is focused and the only row selected changes nothing and
    // fires no events.
    if (target == focused && alone)
        return true;
    // Focus moves first and the anchor second. Each handler may destroy the view, so the token is
    // checked between the steps.
    focus();
    if (!token.Alive())
        return false;
    anchor();
    // When the target is already the only selected row but was not focused, only the focus and the
    // anchor move. The selection is left alone, so no select events fire.
    if (alone)
        return true;
    if (selectedCount(selection) > 0)
        selection.Clear();
    if (token.Alive())
        selection.Select(target);
    return token.Alive();
}

// An arrow key's selection: the target takes the focus; with Shift (without Ctrl) in a
// multi-selection the Shift selection reaches it, otherwise it becomes the only selected
// row and the anchor. Stops once a handler destroyed the view.
template <class Selection, class Target, class Focus, class ShiftSelect, class Anchor>
void focusArrowTarget(const TLifeToken& token, Selection& selection, const Target& target, Focus focus,
                      ShiftSelect shiftSelect, Anchor anchor)
{
    // Read before focus() runs. Shift together with Ctrl acts as a plain arrow, and so does Shift
    // in a single-selection view.
    const bool extend = keyDown(VK_SHIFT) && !keyDown(VK_CONTROL) && selection.GetMultiSelect();
    focus();
    if (!token.Alive())
        return;
    // On the Shift branch the anchor is not moved, so successive Shift+arrow presses all reach
    // back to the same start row.
    if (extend) {
        shiftSelect();
        return;
    }
    selection.Clear();
    if (!token.Alive())
        return;
    selection.Select(target);
    if (token.Alive())
        anchor();
}

// An arrow key's move from the focused row to the target (the same row at either end of
// the list): the target is selected as above unless it has the focus already, and shown.
template <class Selection, class Target, class Focus, class ShiftSelect, class Anchor, class Show>
void arrowTo(const TLifeToken& token, Selection& selection, const Target& focused, const Target& target, Focus focus,
             ShiftSelect shiftSelect, Anchor anchor, Show show)
{
    // The target equals the focused row when the move was clamped at either end. The selection is
    // then not touched, but the row is still scrolled into view.
    if (target != focused)
        focusArrowTarget(token, selection, target, focus, shiftSelect, anchor);
    if (token.Alive())
        show();
}

// Where the view goes after a page key: when the row that had the focus (at focusedAt) was
// in view, the view shows it whole and moves on by `shift`; otherwise the view jumps to
// the row that has the focus now (at targetAt).
long long pagedPosition(const TspSkinScrollBar& bar, long long rowHeight, long long focusedAt, long long shift,
                        long long targetAt)
{
    // Example: pos 100, page 200, rowHeight 20. A focused row at 90 overlaps the view and lies
    // above its top, so pos becomes 90 and the result is 90 + shift. A row at 290 sticks out
    // below, so pos becomes 290 + 20 - 200 = 110 and the result is 110 + shift. A row at 400 is
    // out of view, so the result is targetAt.
    long long pos = bar.Position();
    const long long page = bar.PageSize();
    // The row spans [focusedAt, focusedAt + rowHeight) and the view spans [pos, pos + page). These
    // two spans do not meet exactly when this test holds.
    if (pos >= focusedAt + rowHeight || focusedAt >= pos + page)
        return targetAt;
    if (focusedAt < pos)
        pos = focusedAt;
    else if (focusedAt > pos + page - rowHeight)
        pos = focusedAt + rowHeight - page;
    // The shift can be negative (a Page Up). Callers clamp the result at 0.
    return pos + shift;
}

} // namespace

// ---- mode switches

void UcpStackView::MakeFocusedVisible(UcpEventDescription* description)
{
    // In list mode UcpView's version is called directly, so UcpGroupedView's own handling runs
    // only while the rows are shown in groups.
    if (showInGroups_)
        UcpGroupedView::MakeFocusedVisible(description);
    else
        UcpView::MakeFocusedVisible(description);
}

bool UcpStackView::IsActiveItemChanged(int x, int y)
{
    return showInGroups_ ? UcpGroupedView::IsActiveItemChanged(x, y) : UcpView::IsActiveItemChanged(x, y);
}

void UcpStackView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (showInGroups_)
        UcpGroupedView::MouseClick(button, shift, x, y);
    else
        UcpView::MouseClick(button, shift, x, y);
}

void UcpStackView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    UcpSelectedItems* selection = GetSelectedItems();
    // Only a Shift-click in a multi-selection view with an item view takes the path below. Every
    // other press goes to the base class of the current mode.
    if (!shift.Contains(ssShift) || !selection->GetMultiSelect() || !ItemView()) {
        if (showInGroups_)
            UcpGroupedView::AfterMouseDown(button, shift, x, y);
        else
            UcpView::AfterMouseDown(button, shift, x, y);
        return;
    }
    const auto token = lifeGuard_.MakeToken();
    if (!showInGroups_) {
        UcpItem* item = HitItem(x, y, nullptr);
        const int index = item ? item->GetIndex() : -1;
        // A Shift-click that hits no row does nothing: the selection and the focus stay as they
        // were.
        if (index < 0)
            return;
        // Focus first, then the Shift range. The range is built only if the focus handlers left
        // the view alive.
        selection->SetFocusedItemIndex(index);
        if (token.Alive())
            ItemShiftSelectionSimple(index);
        return;
    }
    UcpSelectedItemsGrouped* grouped = GroupedSelection();
    // With no grouped selection the empty info stands in, and the miss test below turns it away
    // together with a click beside every row.
    const UcpGroupedItemInfo info = grouped ? HitGrouped(x, y, nullptr) : UcpGroupedItemInfo{};
    if (info.ItemIndex < 0)
        return;
    grouped->SetFocusedItemIndexGrouped(info);
    if (token.Alive())
        ItemShiftSelectionGrouped(info);
}

// ---- Shift selection

void UcpStackView::ItemShiftSelectionSimple(int target)
{
    UcpSelectedItems* selection = GetSelectedItems();
    // Out-of-range targets are ignored. So is a target that is already the only selected row,
    // which spares a Clear and a reselect.
    if (target < 0 || target >= itemCount() || (selection->GetCount() == 1 && selection->IsSelected(target)))
        return;
    const auto token = lifeGuard_.MakeToken();
    const int anchor = GetAnchorIndex();
    // With nothing selected, or with an anchor outside the list, the target alone is selected and
    // becomes the anchor for the next Shift move.
    if (selection->GetCount() == 0 || anchor < 0 || anchor >= itemCount()) {
        selection->Select(target);
        if (token.Alive())
            SetAnchorIndex(target);
        return;
    }
    // Example: anchor 3 and target 7 give rows 3 through 7 selected. The Clear and the range sit
    // between BeginChange and EndChange; EndChange is skipped once the view is gone.
    selection->BeginChange();
    selection->Clear();
    if (token.Alive())
        selection->SelectRange(anchor, target);
    if (token.Alive())
        selection->EndChange();
}

// Returns the next or previous position in collection order. Within a group it moves by one row;
// at a group's edge it goes to the first row of a later group or the last row of an earlier one.
// Example: from {2,1} forward, with group 1 holding 3 rows and group 2 non-empty, the result is
// {0,2}. Past either end of the groups the result is the empty info.
UcpGroupedItemInfo UcpStackView::stepGrouped(UcpGroupedItemInfo from, bool forward, bool skipEmpty)
{
    UcpGroups* list = groups();
    // A group slot that returns no group counts as empty.
    const auto count = [list](int g) { return list->GetItem(g) ? list->GetItem(g)->GetItemsCount() : 0; };
    if (forward && from.ItemIndex + 1 < count(from.GroupIndex))
        return {from.ItemIndex + 1, from.GroupIndex};
    if (!forward && from.ItemIndex > 0)
        return {from.ItemIndex - 1, from.GroupIndex};
    // The visibility or expanded state of a group is not consulted here; only the count of its
    // rows is.
    for (int g = from.GroupIndex + (forward ? 1 : -1); g >= 0 && g < list->GetCount(); g += forward ? 1 : -1) {
        const int n = count(g);
        if (n > 0 || !skipEmpty)
            return {forward ? 0 : n - 1, g};
    }
    return {};
}

// The anchor here is the last pressed position. Example: anchor {1,0}, target {0,2}, group 0
// holding 3 rows and group 1 empty. The walk selects {1,0} and {2,0}, steps over group 1, stops at
// {0,2}, and then the target itself is selected.
void UcpStackView::ItemShiftSelectionGrouped(UcpGroupedItemInfo target)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    if (!selection || !GroupedCollection() || !validPair(target))
        return;
    if (selection->GetCountGrouped() == 1 && selection->IsSelected(target))
        return;
    const auto token = lifeGuard_.MakeToken();
    const UcpGroupedItemInfo anchor = GetLastPressedGrouped();
    // As in the list mode, with no selection or an invalid anchor the target is selected alone and
    // becomes the new anchor.
    if (selection->GetCountGrouped() == 0 || !validPair(anchor)) {
        selection->Select(target);
        if (token.Alive())
            SetLastPressedGrouped(target);
        return;
    }
    // Direction comes from comparing the group first and then the row. An anchor equal to the
    // target is caught by the loop's own test.
    const bool forward = target.GroupIndex > anchor.GroupIndex ||
                         (target.GroupIndex == anchor.GroupIndex && target.ItemIndex > anchor.ItemIndex);
    selection->BeginChange();
    selection->Clear();
    // Collection order, hidden and collapsed groups included; an empty group holds no
    // position to land on and is stepped over.
    for (UcpGroupedItemInfo at = anchor; token.Alive() && at.ItemIndex >= 0 && at != target;
         at = stepGrouped(at, forward, true))
        selection->Select(at);
    if (!token.Alive())
        return;
    // The loop stops before the target, so the target is selected here. That also covers a walk
    // cut short by running past the last group.
    selection->Select(target);
    if (token.Alive())
        selection->EndChange();
}

// ---- keys

void UcpStackView::KeyDown(WORD& key, bool& handled)
{
    // The Win32 codes for Page Up, Page Down, End and Home are consecutive, and so are the four
    // arrow codes. Each range therefore goes to its own handler.
    const auto token = lifeGuard_.MakeToken();
    if (key >= VK_PRIOR && key <= VK_HOME)
        ProcessNavigateKey(key, handled);
    else if (key >= VK_LEFT && key <= VK_DOWN)
        ProcessArrowKey(key, handled);
    // A key the navigation did not mark handled, Left and Right included, is still offered to
    // ProcessHotKey.
    if (token.Alive() && !handled)
        ProcessHotKey(key, handled);
}

void UcpStackView::ProcessHotKey(WORD& key, bool& handled)
{
    // A plain A belongs to typing and shortcuts; only Ctrl+A is the view's.
    if (!GetContainer() || !Collection() || key != kKeyA || !keyDown(VK_CONTROL))
        return;
    handled = true;
    GetSelectedItems()->SelectAll();
}

void UcpStackView::ProcessArrowKey(WORD& key, bool& handled)
{
    // An empty list ignores arrows. This keeps the clamp range in the simple handler valid, since
    // std::clamp needs low <= high.
    if (!GetContainer() || itemCount() == 0)
        return;
    if (showInGroups_)
        ProcessArrowKeyGrouped(key, handled);
    else
        ProcessArrowKeySimple(key, handled);
}

void UcpStackView::ProcessNavigateKey(WORD& key, bool& handled)
{
    if (!GetContainer() || itemCount() == 0)
        return;
    if (showInGroups_)
        ProcessNavigateKeyGrouped(key, handled);
    else
        ProcessNavigateKeySimple(key, handled);
}

// With no focused row, any arrow key (Left and Right too) focuses row 0 without marking the key
// handled. With a focused row, Left and Right keep the target on the focused row.
void UcpStackView::ProcessArrowKeySimple(WORD& key, bool& handled)
{
    UcpSelectedItems* selection = GetSelectedItems();
    const int focused = selection->GetFocusedItemIndex();
    int target = 0;
    if (focused >= 0) {
        target = focused;
        if (key == VK_UP || key == VK_DOWN) {
            handled = true;
            target += key == VK_UP ? -1 : 1;
        }
    }
    // Example: Up on row 0 gives -1, which is clamped to 0. That equals the focused row, so
    // arrowTo only scrolls it into view.
    target = std::clamp(target, 0, itemCount() - 1);
    arrowTo(
        lifeGuard_.MakeToken(), *selection, focused, target, [&] { selection->SetFocusedItemIndex(target); },
        [&] { ItemShiftSelectionSimple(target); }, [&] { SetAnchorIndex(target); }, [&] { MakeVisible(target, true); });
}

void UcpStackView::ProcessArrowKeyGrouped(WORD& key, bool& handled)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    if (!selection || !GroupedCollection())
        return;
    const UcpGroupedItemInfo focused = selection->GetFocusedItemIndexGrouped();
    UcpGroupedItemInfo target = focused;
    if (!validPair(focused)) {
        // Nothing focused yet: the first row shown, never a position of an empty group.
        const int first = FindNextGroupIndex(-1);
        if (first < 0)
            return;
        target = {0, first};
    } else if (key == VK_UP) {
        handled = true;
        if (focused.ItemIndex > 0) {
            target.ItemIndex--;
        } else if (const int g = FindPrevGroupIndex(focused.GroupIndex); g >= 0) {
            target = {groups()->GetItem(g)->GetItemsCount() - 1, g};
        }
    } else if (key == VK_DOWN) {
        handled = true;
        // Down past a group's last row goes to row 0 of the group FindNextGroupIndex returns, or
        // stays on the focused row when there is none.
        if (focused.ItemIndex + 1 < groups()->GetItem(focused.GroupIndex)->GetItemsCount()) {
            target.ItemIndex++;
        } else if (const int g = FindNextGroupIndex(focused.GroupIndex); g >= 0) {
            target = {0, g};
        }
    }
    arrowTo(
        lifeGuard_.MakeToken(), *selection, focused, target, [&] { selection->SetFocusedItemIndexGrouped(target); },
        [&] { ItemShiftSelectionGrouped(target); }, [&] { SetLastPressedGrouped(target); },
        [&] { MakeVisibleGrouped(target, true); });
}

void UcpStackView::ProcessNavigateKeySimple(WORD& key, bool& handled)
{
    UcpSelectedItems* selection = GetSelectedItems();
    const int count = itemCount();
    const int focused = selection->GetFocusedItemIndex();
    // The page size in rows. pitch is at least 1 because the setters keep the item height at 1 or
    // more and the spacing at 0 or more. Example: a visible height of 250 with pitch 25 gives 10
    // rows. A view shorter than one pitch gives 0, and then the page keys leave the row where it
    // is.
    const long long rows = GetVisibleArea().Height() / pitch();
    long long target = focused;
    switch (key) {
    case VK_PRIOR: target = focused - rows; break;
    case VK_NEXT: target = focused + rows; break;
    case VK_END: target = count - 1; break;
    case VK_HOME: target = 0; break;
    default: return;
    }
    handled = true;
    // Example: 40 rows, focus on 35, Page Down with 10 rows per page gives 45, which is clamped to
    // 39. The count is non-zero here, so the range is valid.
    const int to = static_cast<int>(std::clamp<long long>(target, 0, count - 1));
    if (!focusAlone(
            lifeGuard_.MakeToken(), *selection, focused, to, [&] { selection->SetFocusedItemIndex(to); },
            [&] { SetAnchorIndex(to); }))
        return;
    // Home and End scroll through MakeVisible. The page keys instead move the scroll bar
    // themselves, so the view keeps its place relative to the old focus.
    if (key == VK_HOME || key == VK_END) {
        MakeVisible(to, true);
        return;
    }
    TspSkinScrollBar* bar = GetContainer() ? GetContainer()->VerticalScrollBar() : nullptr;
    if (!bar || !bar->Visible())
        return;
    // The shift is a whole page of pitches, so the view moves by the same distance as the focus
    // whenever the old focus was in view.
    const long long pos = pagedPosition(*bar, itemHeight_, GetItemPosition(focused),
                                        (key == VK_PRIOR ? -rows : rows) * pitch(), GetItemPosition(to));
    // The position is kept at or above 0 and passed through UcpSaturated before it reaches the
    // bar.
    bar->SetPosition(UcpSaturated(std::max<long long>(pos, 0)));
}

void UcpStackView::ProcessNavigateKeyGrouped(WORD& key, bool& handled)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    UcpGroups* list = groups();
    if (!selection || !list || (key != VK_PRIOR && key != VK_NEXT && key != VK_END && key != VK_HOME))
        return;
    handled = true;
    // A group's last row. This is used only for groups that came from FindNextGroupIndex or
    // FindPrevGroupIndex, or from a walk over such groups.
    const auto lastOf = [list](int g) { return UcpGroupedItemInfo{list->GetItem(g)->GetItemsCount() - 1, g}; };
    // Home and End land on the first and the last group these searches return, rather than on
    // group 0 and the last group slot.
    const int firstGroup = FindNextGroupIndex(-1), lastGroup = FindPrevGroupIndex(list->GetCount());
    if (firstGroup < 0)
        return;
    const UcpGroupedItemInfo focused = selection->GetFocusedItemIndexGrouped();
    // Without a focused row the pages count from the first row shown.
    const UcpGroupedItemInfo from = validPair(focused) ? focused : UcpGroupedItemInfo{0, firstGroup};
    // ProcessNavigateKey has already turned away a missing container, so the container is read
    // here without a test.
    TspSkinScrollBar* bar = GetContainer()->VerticalScrollBar();
    const long long page = bar->PageSize();
    // The content position the page distance is measured from: the focused row, or the first row
    // shown.
    const long long d = GetItemPositionGrouped(from);
    UcpGroupedItemInfo target = from;
    // One row forward or back, moving across groups through FindNextGroupIndex and
    // FindPrevGroupIndex. The result is the empty info at either end.
    const auto step = [&](bool forward) {
        const UcpGroupedItemInfo& at = target;
        if (forward ? at.ItemIndex + 1 < list->GetItem(at.GroupIndex)->GetItemsCount() : at.ItemIndex > 0)
            return UcpGroupedItemInfo{at.ItemIndex + (forward ? 1 : -1), at.GroupIndex};
        const int g = forward ? FindNextGroupIndex(at.GroupIndex) : FindPrevGroupIndex(at.GroupIndex);
        return g < 0 ? UcpGroupedItemInfo{} : forward ? UcpGroupedItemInfo{0, g} : lastOf(g);
    };
    if (key == VK_PRIOR || key == VK_NEXT) {
        const bool forward = key == VK_NEXT;
        // The walk ends on the first row at least a page away from the start, or on the last row
        // reachable in that direction.
        for (;;) {
            const UcpGroupedItemInfo next = step(forward);
            if (next.ItemIndex < 0)
                break;
            target = next;
            const long long distance =
                forward ? GetItemPositionGrouped(target) - d : d - GetItemPositionGrouped(target);
            // Example: page 300 and a start at 100. Walking forward stops on the first row whose
            // position is 400 or more; the group headers and spacing between rows count toward the
            // distance.
            if (distance >= page)
                break;
        }
        const long long distance = forward ? GetItemPositionGrouped(target) - d : d - GetItemPositionGrouped(target);
        if (distance < page / 2)
            target = forward ? lastOf(target.GroupIndex) : UcpGroupedItemInfo{0, target.GroupIndex};
    } else {
        target = key == VK_HOME ? UcpGroupedItemInfo{0, firstGroup} : lastOf(lastGroup);
    }
    if (!focusAlone(
            lifeGuard_.MakeToken(), *selection, focused, target, [&] { selection->SetFocusedItemIndexGrouped(target); },
            [&] { SetLastPressedGrouped(target); }))
        return;
    if (key == VK_HOME || key == VK_END) {
        MakeVisibleGrouped(target, true);
        return;
    }
    // The container is tested again because the focus and selection handlers ran in between.
    if (!GetContainer() || !bar->Visible())
        return;
    const long long e = GetItemPositionGrouped(target);
    // A Page Up that lands on row 0 of the first shown group scrolls to that group's top, so its
    // header comes into view as well. Otherwise the view moves by the real distance walked, e - d.
    const long long pos = key == VK_PRIOR && target.ItemIndex == 0 && FindPrevGroupIndex(target.GroupIndex) < 0
                              ? GetGroupOffset(target.GroupIndex)
                              : pagedPosition(*bar, itemHeight_, d, e - d, e);
    bar->SetPosition(UcpSaturated(std::max<long long>(pos, 0)));
}

// ---- area selection

void UcpStackView::AreaSelectionSelectItems()
{
    if (showInGroups_)
        AreaSelectionSelectItemsGrouped();
    else
        AreaSelectionSelectItemsSimple();
}

namespace {

// An area selection's step over one row: Ctrl turns a selected row off, any other row is
// selected.
template <class Selection, class Target>
void areaSelect(Selection& selection, const Target& row, bool ctrl)
{
    if (ctrl && selection.IsSelected(row))
        selection.Deselect(row);
    else
        selection.Select(row);
}

} // namespace

std::optional<UcpStackView::ItemArea> UcpStackView::areaToSelect(UcpSelectedItems* selection, const TLifeToken& token)
{
    const TShiftState shift = GetPressShift();
    // A plain drag replaces the selection. With Ctrl or Shift held, the rows the area covers are
    // added to the selection or toggled instead.
    if (!shift.Contains(ssCtrl) && !shift.Contains(ssShift))
        selection->Clear();
    if (!token.Alive())
        return std::nullopt;
    const TRect b = ComputeAreaSelectionBound(), v = GetVisibleItemsRect();
    const long long sx = GetScrollOffsetX(), sy = GetScrollOffsetY();
    // Example: a bound top of 130, a visible-items top of 30 and a vertical offset of 200 give an
    // item-space top of 300.
    const ItemArea area{b.left + sx - v.left, b.top + sy - v.top, b.right + sx - v.left, b.bottom + sy - v.top};
    // The area is dropped when it lies wholly above or left of the rows, or starts right of the
    // row width.
    if (area.right < 0 || area.bottom < 0 || GetItemWidth() < area.left)
        return std::nullopt;
    return area;
}

void UcpStackView::AreaSelectionSelectItemsSimple()
{
    UcpSelectedItems* selection = GetSelectedItems();
    const int count = itemCount();
    const bool ctrl = GetPressShift().Contains(ssCtrl);
    const auto token = lifeGuard_.MakeToken();
    const std::optional<ItemArea> area = areaToSelect(selection, token);
    if (!area || count == 0)
        return;
    // A top inside the spacing below row r counts from row r + 1. Example with height 20 and
    // spacing 5 (pitch 25): a top of 22 gives 27 / 25 = 1, so row 0 is left out; a top of 19 gives
    // 0. Negative tops clamp to row 0.
    const long long first = std::max<long long>((area->top + lineSpacing_) / pitch(), 0);
    // A bottom in the spacing gap still includes the row above the gap. Example: a bottom of 22
    // gives row 0.
    const long long last = std::min<long long>(area->bottom / pitch(), count - 1);
    selection->BeginChange();
    for (long long r = first; r <= last && token.Alive(); ++r)
        areaSelect(*selection, static_cast<int>(r), ctrl);
    if (token.Alive())
        selection->EndChange();
}

void UcpStackView::AreaSelectionSelectItemsGrouped()
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    UcpGroups* list = groups();
    if (!selection || !list || !GroupedCollection())
        return;
    const bool ctrl = GetPressShift().Contains(ssCtrl);
    const auto token = lifeGuard_.MakeToken();
    const std::optional<ItemArea> found = areaToSelect(selection, token);
    if (!found)
        return;
    const ItemArea& area = *found;
    // Distance from a group's content top to its first row.
    const long long head = static_cast<long long>(groupHeaderHeight_) + groupBeforeSpacing_;
    selection->BeginChange();
    long long acc = 0;
    for (int g = 0; g < list->GetCount() && token.Alive(); ++g) {
        // acc holds each group's content top, built from the heights and after-spacings of the
        // groups before it. Groups of height 0 add nothing, not even spacing.
        const long long h = heightOf(list->GetItem(g));
        if (h == 0)
            continue;
        const UcpGroup* group = list->GetItem(g);
        // Groups ending above the area, and collapsed ones, only advance acc; their rows are never
        // selected.
        if (acc + h < area.top || !group->GetExpanded()) {
            acc += h + groupAfterSpacing_;
            continue;
        }
        // e is the top of the group's first row, so an area ending in the header or before-spacing
        // selects nothing and ends the walk.
        const long long e = acc + head;
        if (area.bottom < e)
            break;
        // Same rounding as the list mode, measured from the group's first row. An area starting
        // above that row begins at row 0.
        const long long first = area.top - e < 1 ? 0 : (area.top - e + lineSpacing_) / pitch();
        // Example: head 30, pitch 25, area 40 to 90, group at acc 0 with enough height gives e 30,
        // first row (10 + 5) / 25 = 0 and last row 60 / 25 = 2, so rows 0 to 2. The item count
        // caps the last row as well.
        const long long last = std::min(h - head, area.bottom - e) / pitch();
        for (long long r = first; r <= last && r < group->GetItemsCount() && token.Alive(); ++r)
            areaSelect(*selection, UcpGroupedItemInfo{static_cast<int>(r), g}, ctrl);
        acc += h + groupAfterSpacing_;
        // The walk stops once the area ends above the next group's top.
        if (area.bottom < acc)
            break;
    }
    if (token.Alive())
        selection->EndChange();
}

// ---- pointer routing

void UcpStackView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press on the header strip goes only to the columns; the rows never see it.
    if (HeaderShown() && GetColumns()->PointInHeaderArea(x, y))
        GetColumns()->MouseDown(button, shift, x, y);
    else
        UcpGroupedView::DispatchMouseDown(button, shift, x, y);
}

void UcpStackView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    UcpColumns* columns = HeaderShown() ? GetColumns() : nullptr;
    TObject* capture = GetCaptureOwner();
    // The rows get every move when no header is shown, or when some object other than the columns
    // holds the capture.
    if (!columns || (capture && capture != columns)) {
        UcpGroupedView::DispatchMouseMove(shift, x, y);
        return;
    }
    const auto token = lifeGuard_.MakeToken();
    const bool inside = columns->PointInHeaderArea(x, y);
    const bool wasInside = mouseInHeader_;
    // Updated before the column handlers run, so mouseInHeader_ already describes the new point
    // while they run.
    mouseInHeader_ = inside;
    // Entering the header sends an enter followed by a move. While the columns hold the capture
    // they get every move, even outside the strip, as a drag over a divider needs.
    if (!wasInside && inside) {
        columns->MouseEnter(x, y);
        columns->MouseMove(shift, x, y);
    } else if ((wasInside && inside && !capture) || capture == columns) {
        columns->MouseMove(shift, x, y);
    }
    // Leaving the header sends the leave after any move, so a captured drag still gets its last
    // move first.
    if (wasInside && !inside)
        columns->MouseLeave();
    if (!token.Alive())
        return;
    // Points outside the header also reach the rows, including points the columns saw during a
    // capture.
    if (!inside) {
        UcpGroupedView::DispatchMouseMove(shift, x, y);
        return;
    }
    // Each new point inside the header hides the current hint and restarts the hint delay.
    // DispatchShowHint then routes the hint to the columns through mouseInHeader_.
    if (TPoint(x, y) == GetHoverPoint())
        return;
    HideHint();
    GetHintDelayAnimation()->Stop();
    GetHintDelayAnimation()->Play();
    SetHoverPoint({x, y});
}

void UcpStackView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TObject* capture = GetCaptureOwner();
    // With the header shown, an up goes to the columns unless another object holds the capture,
    // wherever the pointer is.
    if (!HeaderShown() || (capture && capture != GetColumns()))
        UcpGroupedView::DispatchMouseUp(button, shift, x, y);
    else
        GetColumns()->MouseUp(button, shift, x, y);
}

void UcpStackView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!HeaderShown() || !GetColumns()->PointInHeaderArea(x, y)) {
        if (showInGroups_)
            UcpGroupedView::DispatchMouseDblClick(button, shift, x, y);
        else
            UcpView::DispatchMouseDblClick(button, shift, x, y);
        return;
    }
    UcpColumns* columns = GetColumns();
    const auto token = lifeGuard_.MakeToken();
    // The handler gets the current width of the divider column and may change it. The new width is
    // applied only if it is positive and different, and only if the column is still in the model.
    if (UcpColumn* column = columns->GetItem(columns->GetDividerColumn()); column && OnColumnFitSizeRequest) {
        int width = column->GetWidth();
        OnColumnFitSizeRequest(this, columns->GetDividerColumn(), width);
        if (!token.Alive())
            return;
        // The handler may have removed the column meanwhile.
        if (columns->IndexOf(column) >= 0 && width > 0 && width != column->GetWidth()) {
            // After a width change the columns get a move at the same point, before the double
            // click itself is passed on.
            column->SetWidth(width);
            columns->MouseMove(shift, x, y);
        }
    }
    if (token.Alive())
        columns->MouseDblClick(button, shift, x, y);
}

void UcpStackView::DispatchMouseEnter(int x, int y)
{
    // An enter on the header reaches both the columns and the base view.
    const auto token = lifeGuard_.MakeToken();
    if (HeaderShown() && GetColumns()->PointInHeaderArea(x, y))
        GetColumns()->MouseEnter(x, y);
    if (token.Alive())
        UcpGroupedView::DispatchMouseEnter(x, y);
}

void UcpStackView::DispatchMouseLeave()
{
    const auto token = lifeGuard_.MakeToken();
    const bool wasInHeader = mouseInHeader_;
    // The flag is cleared before the columns' leave runs, so a handler sees the pointer as out of
    // the header.
    mouseInHeader_ = false;
    if (HeaderShown() && wasInHeader)
        GetColumns()->MouseLeave();
    if (token.Alive())
        UcpGroupedView::DispatchMouseLeave();
}

void UcpStackView::DispatchShowHint(int x, int y)
{
    // The route follows mouseInHeader_, as set by the last move, and not the point passed in.
    if (HeaderShown() && mouseInHeader_)
        GetColumns()->DoShowHint(x, y);
    else
        UcpGroupedView::DispatchShowHint(x, y);
}
