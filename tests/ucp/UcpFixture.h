#pragma once
// Shared pieces of the item-view framework's tests: a hand-driven clock, a container
// with a collection of captioned items in groups, a fixed-rows view and the example
// item view, and the stored skins.
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Messages.h"
#include "tests/support/Looks.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpStandardGroups.h"
#include "ucp/UcpStandardList.h"
#include "platform/skin/SkinKinds.h"
#include "ucp/UcpSkinData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Ticks when the test says so.
class ManualTickSource : public UcpTickSource {
public:
    int GetInterval() const override { return interval; }
    void SetInterval(int ms) override
    {
        if (ms >= 1)
            interval = ms;
    }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    void Tick()
    {
        if (OnTimer)
            OnTimer(nullptr);
    }
    int interval = 1000;
    bool enabled = false;
};

// Managers made while it lives tick by hand; the last source made is at hand.
class ManualClock {
public:
    ManualClock()
    {
        UcpAnimationManager::TickSourceFactory = [this] {
            auto source = std::make_unique<ManualTickSource>();
            last = source.get();
            return std::unique_ptr<UcpTickSource>(std::move(source));
        };
    }
    ~ManualClock() { UcpAnimationManager::TickSourceFactory = nullptr; }
    ManualTickSource* last = nullptr;
};

// A stored skin as the generator writes it, with the framework's entries read.
inline std::unique_ptr<TspSkinData> LoadStoredSkin(const std::string& name = "Quarzel")
{
    RegisterSkinKind(UcpSkinData::kKeyword,
                     [](const std::string& entry) { return std::make_unique<UcpSkinData>(entry); });
    auto skinData = std::make_unique<TspSkinData>();
    skinData->LoadFromCompressFile(testsupport::StoredSkinFile(name));
    return skinData;
}

// A colour of a skin element's picture (its middle by default), as the premultiplied
// RGBA picture has it when `rgba`: each channel times the mask's 255 / 256.
inline TColor ElementColour(TspSkinData* skin, const std::string& name, bool rgba = true, int x = -1, int y = -1)
{
    const auto* entry = skin->FindControl<UcpSkinData>("UcpItemView");
    const TRect r = entry ? entry->GetRect(name) : TRect();
    EXPECT_FALSE(r.IsEmpty()) << name;
    const TColor c = skin->Picture(entry ? entry->PictureIndex : 0)
                         ->Canvas()
                         ->Pixel(r.left + (x < 0 ? r.Width() / 2 : x), r.top + (y < 0 ? r.Height() / 2 : y));
    if (!rgba)
        return c;
    const auto scaled = [](unsigned v) { return (v * 255) >> 8; };
    return static_cast<TColor>(scaled(c & 0xFF) | scaled((c >> 8) & 0xFF) << 8 | scaled((c >> 16) & 0xFF) << 16);
}

// A container of the given size showing `groups` groups of `perGroup` items each.
struct ItemViewHarness {
    explicit ItemViewHarness(int groupCount = 2, int perGroup = 5, int width = 200, int height = 150)
    {
        container = std::make_unique<UcpContainer>(nullptr);
        container->SetBounds(0, 0, width, height);
        collection = std::make_unique<UcpStandardListCollection>(nullptr);
        collection->AllowItemsDestroying = true;
        view = std::make_unique<UcpFixedRowsView>(nullptr);
        itemView = std::make_unique<UcpExampleItemView>(nullptr);
        collection->BeginUpdate();
        for (int g = 0; g < groupCount; ++g) {
            groups.push_back(std::make_unique<UcpStandardGroup>("Group " + std::to_string(g)));
            collection->GetStandardGroups()->Add(groups.back().get());
            for (int i = 0; i < perGroup; ++i) {
                auto* item = new UcpStandardListItem("Item " + std::to_string(g) + "." + std::to_string(i));
                collection->Add(item);
                groups.back()->Add(item);
            }
        }
        collection->EndUpdate();
        container->SetCollection(collection.get());
        container->SetItemView(itemView.get());
        container->SetView(view.get());
    }
    ~ItemViewHarness()
    {
        // The application frees its groups after the collection that listed them.
        view.reset();
        itemView.reset();
        container.reset();
        collection.reset();
    }

    UcpSelectedItemsGrouped* Selection() { return view->GroupedSelection(); }
    std::unique_ptr<TBitmap> Paint()
    {
        auto picture = std::make_unique<TBitmap>();
        container->PaintToBitmap(picture.get());
        return picture;
    }
    // Client point of a row of a group.
    TPoint RowPoint(int group, int row, int x = 30)
    {
        const TRect r = view->GetItemRectGrouped({row, group});
        return {x, r.top + r.Height() / 2};
    }
    void Press(TPoint p, TMouseButton button = mbLeft, WPARAM keys = 0)
    {
        container->Perform(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
        const UINT down = button == mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        container->Perform(down, keys | (button == mbLeft ? MK_LBUTTON : MK_RBUTTON), MAKELPARAM(p.x, p.y));
    }
    void Release(TPoint p, TMouseButton button = mbLeft, WPARAM keys = 0)
    {
        container->Perform(button == mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    }
    void Click(TPoint p, WPARAM keys = 0)
    {
        Press(p, mbLeft, keys);
        Release(p, mbLeft, keys);
    }
    void Move(TPoint p, WPARAM keys = 0) { container->Perform(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y)); }

    ManualClock clock;
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    std::unique_ptr<UcpStandardListCollection> collection;
    std::unique_ptr<UcpContainer> container;
    std::unique_ptr<UcpFixedRowsView> view;
    std::unique_ptr<UcpExampleItemView> itemView;
};
