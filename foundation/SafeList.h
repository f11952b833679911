#pragma once
// An ordered list of pointers that owns the objects it holds: Delete, Clear and the
// destructor delete them. Slots may hold null. Embedded by value in its owner.
#include <stdexcept>
#include <string>
#include <vector>

template <typename T>
class KZMSafeList {
public:
    KZMSafeList() = default;
    ~KZMSafeList() { Clear(); }
    KZMSafeList(const KZMSafeList&) = delete;
    KZMSafeList& operator=(const KZMSafeList&) = delete;

    // Takes ownership; returns the new item's index.
    int Add(T* item)
    {
        items.push_back(item);
        return GetCount() - 1;
    }

    // Takes ownership of the item, placed before the slot at the index (0 to the
    // count). Any other index raises and leaves the item with the caller.
    void Insert(int index, T* item)
    {
        if (index < 0 || index > GetCount())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        items.insert(items.begin() + index, item);
    }

    // Deletes the item and removes its slot; an index out of range does nothing.
    void Delete(int index)
    {
        if (index < 0 || index >= GetCount())
            return;
        delete items[index];
        items.erase(items.begin() + index);
    }

    // Deletes the items first to last, then empties the list.
    void Clear()
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            delete items[i];
        items.clear();
    }

    int GetCount() const { return static_cast<int>(items.size()); }

    // The item (still owned by the list); null for an index out of range.
    T* Get(int index) const { return index < 0 || index >= GetCount() ? nullptr : items[index]; }

private:
    std::vector<T*> items;
};
