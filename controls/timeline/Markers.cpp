/*
 * Markers hold a value, caption, visibility and full-draw flag, and each setter reports through
 * the change callback only when its value really differs. The collection owns its markers and
 * copies its callback into each one, both into markers added later and into those present when
 * SetOnChange runs. It reports its own changes with the added marker, or with null.
 */
#include "controls/timeline/Markers.h"

#include <cmath>

void TKZMMarker3::SetValue(double value)
{
    // NaN never equals itself; it is still one value, not a change on every call.
    if (value == value_ || (std::isnan(value) && std::isnan(value_)))
        return;
    value_ = value;
    changed();
}

void TKZMMarker3::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    changed();
}

void TKZMMarker3::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    changed();
}

void TKZMMarker3::SetFullDraw(bool fullDraw)
{
    if (fullDraw == fullDraw_)
        return;
    fullDraw_ = fullDraw;
    changed();
}

void TKZMMarker3::changed()
{
    if (onChange_)
        onChange_(this);
}

TKZMMarker3* TKZMMarkers3::GetMarker(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return markers_[static_cast<std::size_t>(index)].get();
}

TKZMMarker3* TKZMMarkers3::AddMarker(double value) { return insertAt(markers_.size(), value); }

TKZMMarker3* TKZMMarkers3::InsertMarker(int index, double value)
{
    // Indexes outside 0 to Count() - 2 append; with three markers, index 2 appends.
    if (index < 0 || index >= Count() - 1)
        return AddMarker(value);
    return insertAt(static_cast<std::size_t>(index), value);
}

TKZMMarker3* TKZMMarkers3::insertAt(std::size_t index, double value)
{
    // The value is set directly, so the new marker reports nothing itself; the collection reports
    // it once.
    auto marker = std::make_unique<TKZMMarker3>();
    marker->value_ = value;
    marker->onChange_ = onChange_;
    TKZMMarker3* added = marker.get();
    markers_.insert(markers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(marker));
    changed(added);
    return added;
}

void TKZMMarkers3::DeleteMarker(int index)
{
    if (index < 0 || index >= Count())
        return;
    markers_.erase(markers_.begin() + index);
    changed(nullptr);
}

void TKZMMarkers3::Move(int from, int to)
{
    // Reorders without calling the change callback.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto marker = std::move(markers_[static_cast<std::size_t>(from)]);
    markers_.erase(markers_.begin() + from);
    markers_.insert(markers_.begin() + to, std::move(marker));
}

int TKZMMarkers3::IndexOf(const TKZMMarker3* marker) const
{
    // Searches from the back; returns -1 when the marker is absent.
    for (int i = Count() - 1; i >= 0; --i)
        if (markers_[static_cast<std::size_t>(i)].get() == marker)
            return i;
    return -1;
}

void TKZMMarkers3::Clear()
{
    while (!markers_.empty())
        markers_.pop_back();
    // One report follows the whole clear.
    changed(nullptr);
}

void TKZMMarkers3::SetActivedMarker(int index)
{
    // Any index is stored as given, and the change is reported with null.
    if (index == activedMarker_)
        return;
    activedMarker_ = index;
    changed(nullptr);
}

void TKZMMarkers3::SetOnChange(TKZMMarkerChangeEvent onChange)
{
    onChange_ = std::move(onChange);
    for (auto& marker : markers_)
        marker->onChange_ = onChange_;
}

void TKZMMarkers3::changed(TKZMMarker3* marker)
{
    if (onChange_)
        onChange_(marker);
}
