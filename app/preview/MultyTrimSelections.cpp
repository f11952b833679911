/*
 * Keeps the trim bar's selections and markers in owning lists of heap objects, so pointers
 * returned by Insert and the getters stay valid while other items are inserted or deleted. Each
 * setter refuses a value that would break its item's order or that changes nothing, and otherwise
 * runs the change callback. Each list hands its OnChange to an item when the item is inserted.
 * Split builds on Insert, SetPositions and SetStart to cut one selection into two.
 */
#include "app/preview/MultyTrimSelections.h"

#include <algorithm>

namespace {

// An insertion place kept within 0..count.
int insertionIndex(int index, int count) { return std::clamp(index, 0, count); }

} // namespace

void TKZMMTSelection::changed()
{
    if (onChange_)
        onChange_();
}

bool TKZMMTSelection::SetRange(int start, int end)
{
    if (end < start)
        return false;
    // Both fade points start on the edges, e.g. SetRange(10, 50) gives SPos = FIN = 10 and EPos =
    // FOUT = 50.
    sPos_ = fin_ = start;
    ePos_ = fout_ = end;
    changed();
    return true;
}

bool TKZMMTSelection::SetPositions(int start, int end, int fin, int fout)
{
    if (!(start <= fin && fin <= fout && fout <= end))
        return false;
    sPos_ = start;
    ePos_ = end;
    fin_ = fin;
    fout_ = fout;
    changed();
    return true;
}

void TKZMMTSelection::SetStart(int value)
{
    // An equal value counts as no change, so no callback runs. E.g. with fades and FIN at 30,
    // SetStart(31) is refused while SetStart(30) is taken.
    if (value == sPos_ || value > (useFade_ ? fin_ : ePos_))
        return;
    sPos_ = value;
    if (!useFade_)
        fin_ = value;
    changed();
}

void TKZMMTSelection::SetEnd(int value)
{
    if (value == ePos_ || value < (useFade_ ? fout_ : sPos_))
        return;
    ePos_ = value;
    if (!useFade_)
        fout_ = value;
    changed();
}

void TKZMMTSelection::SetFadeIn(int value)
{
    if (!useFade_ || value == fin_ || value > fout_)
        return;
    fin_ = value;
    changed();
}

void TKZMMTSelection::SetFadeOut(int value)
{
    if (!useFade_ || value == fout_ || value < fin_)
        return;
    fout_ = value;
    changed();
}

void TKZMMTSelections::changed()
{
    if (OnChange)
        OnChange();
}

TKZMMTSelection* TKZMMTSelections::GetSelection(int index) const
{
    // The index is checked as an int before the cast, so a negative index returns null instead of
    // wrapping to a huge position.
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TKZMMTSelection* TKZMMTSelections::Insert(int index)
{
    // An out-of-range place is clamped, e.g. Insert(-3) on two items puts the new one first and
    // Insert(9) appends it as the third.
    index = insertionIndex(index, GetCount());
    auto selection = std::make_unique<TKZMMTSelection>();
    // The callback is copied in, so a later change of OnChange reaches only selections inserted
    // after that change.
    selection->useFade_ = useFade_;
    selection->onChange_ = OnChange;
    TKZMMTSelection* inserted = selection.get();
    items_.insert(items_.begin() + index, std::move(selection));
    changed();
    if (OnInserted)
        OnInserted(index);
    return inserted;
}

void TKZMMTSelections::Delete(int index)
{
    if (!GetSelection(index))
        return;
    // Erasing frees the selection, so a pointer to it from GetSelection or Insert must not be used
    // afterwards.
    items_.erase(items_.begin() + index);
    changed();
    if (OnDeleted)
        OnDeleted(index);
}

void TKZMMTSelections::Clear()
{
    // Runs the callback even when the list was already empty.
    items_.clear();
    changed();
}

void TKZMMTSelections::SetUseFade(bool useFade)
{
    if (useFade == useFade_)
        return;
    useFade_ = useFade;
    // Positions are left as they are; only later setter calls see the new setting.
    for (const auto& selection : items_)
        selection->useFade_ = useFade;
    changed();
}

bool TKZMMTSelections::Split(int index, int value)
{
    // The selection at the index becomes the second part. Insert puts the first part before it and
    // moves it to index+1, and its pointer stays valid because the list holds it on the heap.
    TKZMMTSelection* second = GetSelection(index);
    if (!second || value <= second->SPos() || value >= second->EPos())
        return false;
    const int start = second->SPos(), end = second->EPos(), fin = second->FIN(), fout = second->FOUT();
    TKZMMTSelection* first = Insert(index);
    // E.g. SPos 0, FIN 20, FOUT 80, EPos 100 cut at 50 gives a first part 0..50 with FIN 20 and
    // FOUT 50, and a second part 50..100 with FIN 50 and FOUT 80. A cut inside the fade-in leaves
    // the first part with no fades, while the second keeps its own FIN.
    if (value < fin) {
        first->SetPositions(start, value, value, value);
        second->SetStart(value);
    } else if (value < fout) {
        first->SetPositions(start, value, fin, value);
        second->SetPositions(value, end, value, fout);
    } else {
        first->SetPositions(start, value, fin, fout);
        second->SetPositions(value, end, value, value);
    }
    // Callbacks have already run for the insert and for each SetPositions or SetStart; this one
    // follows the whole split.
    changed();
    return true;
}

void TKZMMTMarker::changed()
{
    if (onChange_)
        onChange_();
}

void TKZMMTMarker::SetValue(int value)
{
    if (value == value_)
        return;
    value_ = value;
    changed();
}

void TKZMMTMarker::SetFixed(bool fixed)
{
    if (fixed == fixed_)
        return;
    fixed_ = fixed;
    changed();
}

void TKZMMTMarkers::changed()
{
    if (OnChange)
        OnChange();
}

TKZMMTMarker* TKZMMTMarkers::GetMarker(int index) const
{
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TKZMMTMarker* TKZMMTMarkers::Insert(int index)
{
    index = insertionIndex(index, GetCount());
    auto marker = std::make_unique<TKZMMTMarker>();
    // As with selections, the callback is copied when the marker is inserted.
    marker->onChange_ = OnChange;
    TKZMMTMarker* inserted = marker.get();
    items_.insert(items_.begin() + index, std::move(marker));
    changed();
    return inserted;
}

void TKZMMTMarkers::Delete(int index)
{
    if (!GetMarker(index))
        return;
    items_.erase(items_.begin() + index);
    changed();
}

void TKZMMTMarkers::Clear()
{
    items_.clear();
    changed();
}
