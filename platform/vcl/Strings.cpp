/*
 * String lists: a vector of text and object pairs with change notification, plus a sorted variant.
 * Every change ends in Changed, which calls OnChange only while no BeginUpdate is open. Bulk
 * operations wrap their work in BeginUpdate and EndUpdate so that listeners hear about it once.
 * When sorted, TStringList overrides AddObject, Insert and IndexOf to keep the order set by its
 * Compare, and finds positions by binary search in Find.
 */
#include "platform/vcl/Strings.h"

#include <algorithm>
#include <stdexcept>
#include <strings.h>

namespace {

int compareText(const std::string& a, const std::string& b, bool caseSensitive)
{
    // strcasecmp works on C strings, so both texts are compared only up to their first NUL.
    return caseSensitive ? a.compare(b) : strcasecmp(a.c_str(), b.c_str());
}

} // namespace

void TStrings::Put(int index, const std::string& text)
{
    // at throws for a bad index before Changed runs.
    items_.at(index).text = text;
    Changed();
}

int TStrings::AddObject(const std::string& text, TObject* object)
{
    items_.push_back({text, object});
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int index, const std::string& text)
{
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        throw std::out_of_range("TStrings::Insert: list index out of bounds");
    items_.insert(items_.begin() + index, Item{text, nullptr});
    Changed();
}

void TStrings::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TStrings::Delete: list index out of bounds");
    items_.erase(items_.begin() + index);
    Changed();
}

void TStrings::Clear()
{
    // Clearing a list that is already empty sends no change.
    if (items_.empty())
        return;
    items_.clear();
    Changed();
}

void TStrings::Exchange(int first, int second)
{
    std::swap(items_.at(first), items_.at(second));
    Changed();
}

void TStrings::Move(int from, int to)
{
    if (from == to)
        return;
    // The item is copied before the erase because the erase invalidates the reference. The target
    // is clamped against the shortened list: with three items, Move(0, 5) puts the item last, at
    // index 2.
    Item item = items_.at(from);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + std::clamp(to, 0, Count()), item);
    Changed();
}

int TStrings::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (compareText(items_[i].text, text, false) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == object)
            return i;
    return -1;
}

void TStrings::Assign(const TStrings& source)
{
    // Without this check, assigning a list to itself would clear the source before copying it.
    if (&source == this)
        return;
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& source)
{
    BeginUpdate();
    // Iterating over a copy of the source lets AddStrings(*this) double the list instead of
    // walking a vector that grows during the loop.
    for (const Item& item : std::vector<Item>(source.items_))
        AddObject(item.text, item.object);
    EndUpdate();
}

std::string TStrings::Text() const
{
    std::string text;
    for (const Item& item : items_)
        text += item.text + "\n";
    return text;
}

void TStrings::SetText(const std::string& text)
{
    BeginUpdate();
    Clear();
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            Add(line);
            line.clear();
            // CRLF is taken as one break. "a\r\nb" gives a and b, while "a\n\nb" gives a, an empty
            // entry and b.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // Text after the last break becomes an entry, but a final break adds no empty entry, so
    // SetText(Text()) gives back the same entries.
    if (!line.empty())
        Add(line);
    EndUpdate();
}

std::string TStrings::Names(int index) const
{
    const std::string& text = items_.at(index).text;
    const auto equals = text.find('=');
    // A line without '=' has an empty name.
    return equals == std::string::npos ? std::string() : text.substr(0, equals);
}

int TStrings::IndexOfName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto equals = items_[i].text.find('=');
        if (equals != std::string::npos && compareText(items_[i].text.substr(0, equals), name, false) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::Values(const std::string& name) const
{
    const int index = IndexOfName(name);
    // The value starts after the given name's length plus the '='. For example, "Key=Val" looked
    // up as "key" gives "Val".
    return index < 0 ? std::string() : items_[index].text.substr(name.size() + 1);
}

void TStrings::SetValue(const std::string& name, const std::string& value)
{
    const int index = IndexOfName(name);
    // An empty value removes the entry instead of storing "name=".
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
    } else if (index >= 0) {
        Put(index, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost EndUpdate sends
    // the single Changed.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TStrings::Changed()
{
    if (updateCount_ == 0 && OnChange)
        OnChange(this);
}

int TStringList::Compare(const std::string& a, const std::string& b) const { return compareText(a, b, caseSensitive_); }

void TStringList::SetSorted(bool sorted)
{
    // Turning sorting on sorts the list once. Turning it off keeps the current order.
    if (sorted && !sorted_)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    // A sorted list is re-sorted under the new comparison, so Find stays valid.
    if (sorted_)
        Sort();
}

void TStringList::Sort()
{
    // A stable sort keeps entries that compare equal in their existing order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
    Changed();
}

bool TStringList::Find(const std::string& text, int& index) const
{
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = Compare(items_[middle].text, text);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (order == 0) {
                found = true;
                // With dupAccept, the search keeps going left, so index ends at the first equal
                // entry. Otherwise low is set to middle, the loop ends, and index is that match.
                // In ["b","b","b"], searching "b" gives 0 with dupAccept and 1 otherwise. When
                // nothing matches, low is the insertion point: "b" in ["a","c"] gives 1.
                if (Duplicates != dupAccept)
                    low = middle;
            }
        }
    }
    index = low;
    return found;
}

int TStringList::AddObject(const std::string& text, TObject* object)
{
    if (!sorted_)
        return TStrings::AddObject(text, object);
    int index = 0;
    // dupIgnore returns the existing entry's index and adds nothing. dupError throws. dupAccept
    // inserts at the place Find gave.
    if (Find(text, index)) {
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            throw std::invalid_argument("String list does not allow duplicates");
    }
    items_.insert(items_.begin() + index, Item{text, object});
    Changed();
    return index;
}

void TStringList::Insert(int index, const std::string& text)
{
    // Inserting at a caller's index would break the order that Find depends on.
    if (sorted_)
        throw std::logic_error("Operation not allowed on sorted list");
    TStrings::Insert(index, text);
}

int TStringList::IndexOf(const std::string& text) const
{
    // An unsorted list searches in a line, honouring its own case setting, unlike the base
    // IndexOf.
    if (!sorted_) {
        for (int i = 0; i < Count(); ++i)
            if (Compare(items_[i].text, text) == 0)
                return i;
        return -1;
    }
    int index = 0;
    return Find(text, index) ? index : -1;
}
