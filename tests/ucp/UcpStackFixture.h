/*
 * Builds the whole stack-view setup in its constructor and drives the view only through the
 * container: keys through CN_KEYDOWN with the modifier state set around them, the mouse through
 * WM_ messages, scrolling through the container's scroll bars. The collection is filled inside
 * BeginUpdate and EndUpdate, and the container is then given its collection, item view and view in
 * that order. The destructor releases the objects in its own order, not in member order.
 */
#pragma once
// A stack view in a container over captioned items in groups, for the stack view's and
// the columns' tests. Soft scroll is off: a scroll bar's position is the view's offset.
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Input.h"
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpStackView.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct StackHarness {
    // One group per entry of `sizes`, each with that many items.
    explicit StackHarness(std::initializer_list<int> sizes = {2, 3}, int width = 300, int height = 200)
    {
        container = std::make_unique<UcpContainer>(nullptr);
        container->SetBounds(0, 0, width, height);
        collection = std::make_unique<UcpStandardListCollection>(nullptr);
        collection->AllowItemsDestroying = true;
        view = std::make_unique<UcpStackView>(nullptr);
        itemView = std::make_unique<UcpExampleItemView>(nullptr);
        // Each item goes into the collection first and then into its group; names run "Item g.i",
        // so the third item of group 1 is "Item 1.2".
        collection->BeginUpdate();
        int g = 0;
        for (const int size : sizes) {
            // The harness keeps ownership of each group, and the collection is given only a raw
            // pointer.
            groups.push_back(std::make_unique<UcpStandardGroup>("Group " + std::to_string(g)));
            collection->GetStandardGroups()->Add(groups.back().get());
            for (int i = 0; i < size; ++i) {
                auto* item = new UcpStandardListItem("Item " + std::to_string(g) + "." + std::to_string(i));
                collection->Add(item);
                groups.back()->Add(item);
            }
            ++g;
        }
        collection->EndUpdate();
        view->SetAllowSoftScroll(false);
        container->SetCollection(collection.get());
        container->SetItemView(itemView.get());
        container->SetView(view.get());
    }
    ~StackHarness()
    {
        // Clears the key state first, so a key left down by a test does not carry into the next;
        // header, view and item view go before the container and the collection after it, and the
        // groups and clock are destroyed last, as members.
        ResetKeyState();
        header.reset();
        view.reset();
        itemView.reset();
        container.reset();
        collection.reset();
        columns.clear();
    }

    UcpSelectedItemsGrouped* Selection() { return view->GroupedSelection(); }
    // Columns of these widths, captions "C0", "C1" ...
    void AddColumns(std::initializer_list<int> widths)
    {
        for (const int width : widths) {
            // Numbering starts at the current column count, so a second call after three columns
            // continues at "C3".
            columns.push_back(std::make_unique<UcpColumn>("C" + std::to_string(columns.size())));
            columns.back()->SetWidth(width);
            view->GetColumns()->Add(columns.back().get());
        }
    }
    void ShowHeaderView()
    {
        header = std::make_unique<UcpStandardGroupHeaderView>(nullptr);
        header->SetView(view.get());
    }
    void ScrollTo(int y) { container->VerticalScrollBar()->SetPosition(y); }
    void ScrollXTo(int x) { container->HorizontalScrollBar()->SetPosition(x); }
    // The key as the window hands it on; true when the view handled it.
    bool Key(WORD key, bool shift = false, bool ctrl = false)
    {
        // Shift and control are held down only for this one key and are released afterwards,
        // whatever the view returns.
        view->SetFocused(view.get());
        SetKeyDown(VK_SHIFT, shift);
        SetKeyDown(VK_CONTROL, ctrl);
        const bool handled = container->Perform(CN_KEYDOWN, key, 0) != 0;
        SetKeyDown(VK_SHIFT, false);
        SetKeyDown(VK_CONTROL, false);
        return handled;
    }
    void Move(int x, int y, WPARAM keys = 0) { container->Perform(WM_MOUSEMOVE, keys, MAKELPARAM(x, y)); }
    void Press(int x, int y, WPARAM keys = 0)
    {
        // Each press first moves the mouse to the same point; the press adds MK_LBUTTON to the
        // given keys, and the release does not.
        Move(x, y, keys);
        container->Perform(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
    }
    void Release(int x, int y, WPARAM keys = 0) { container->Perform(WM_LBUTTONUP, keys, MAKELPARAM(x, y)); }
    void Click(int x, int y, WPARAM keys = 0)
    {
        Press(x, y, keys);
        Release(x, y, keys);
    }
    std::unique_ptr<TBitmap> Paint()
    {
        auto picture = std::make_unique<TBitmap>();
        container->PaintToBitmap(picture.get());
        return picture;
    }
    // The selected group positions, in selection order.
    std::vector<UcpGroupedItemInfo> SelectedPairs()
    {
        std::vector<UcpGroupedItemInfo> pairs;
        for (int i = 0; i < Selection()->GetCountGrouped(); ++i)
            pairs.push_back(Selection()->GetItemIndexGrouped(i));
        return pairs;
    }

    // Declared first, so it is destroyed after every other member.
    ManualClock clock;
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    std::vector<std::unique_ptr<UcpColumn>> columns;
    std::unique_ptr<UcpStandardListCollection> collection;
    std::unique_ptr<UcpContainer> container;
    std::unique_ptr<UcpStackView> view;
    std::unique_ptr<UcpExampleItemView> itemView;
    std::unique_ptr<UcpStandardGroupHeaderView> header;
};
