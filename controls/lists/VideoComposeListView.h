#pragma once
// An owner-data list of the engine's transitions: it fills itself from the transition
// catalogue, shows for each transition a still of the change from picture 0 to picture 1
// of LargeImages, and animates the transition of the item under the pointer.
#include "controls/lists/DynamicListView.h"
#include "foundation/SafeList.h"

#include <memory>
#include <string>

class IImageCompose3;
class IImageTransforms;

// One transition of the list: its name and id, its progress positions and its rendered still.
struct tagCopmposeItem {
    std::string Name;
    int EffectID = -1;
    double StartProgress = 0.21;
    double DefaultProgress = 0.21;
    std::unique_ptr<TBitmap> Frame;
};

class TVideoComposeListItem : public TDynamicListItem {
public:
    using TDynamicListItem::TDynamicListItem;
    int EffectID() const { return effectID_; }
    void SetEffectID(long id) { effectID_ = static_cast<int>(id); }
    // A new resting position, without rendering.
    void SetDefaultProgress(double progress) override;
    // One step of 0.01, from -0.1 again past 0.9.
    void UpdateProgress() override;
    // Renders the entry's still for the current progress.
    void UpdateImage() override;
    void DrawIcon(TCanvas* canvas, const TRect& rect) override;

private:
    int effectID_ = -1;
};

class TVideoComposeListView : public TDynamicListView {
public:
    explicit TVideoComposeListView(TComponent* owner);
    ~TVideoComposeListView() override;

    // The catalogue's categories and effects; 0 or empty without a catalogue.
    int GetCategoriesCount();
    std::string GetCategoryName(long category);
    int GetEffectsCount(long category);
    std::string GetEffectName(long category, long effect);
    int GetEffectID(long category, long effect);

    void AddItem(const std::string& name, long id);
    // Lists the effects of the category (all of them for a negative one) and selects the first.
    // OnData is raised after each item is fetched from its entry.
    void Fill(long category);
    void SetItemsCount(long count);
    void Clear();

    // The script that renders a transition's still (the catalogue's tile counts in it).
    std::string ComposeScript(int effectID);

    int EntryCount() const { return entries_.GetCount(); }
    tagCopmposeItem* Entry(int index) const { return entries_.Get(index); }

protected:
    friend class TVideoComposeListItem;
    TListItem* CreateListItem() override;
    bool OwnerDataFetch(TListItem* item, TItemRequest request) override;
    void LargeImagesChange(TObject* sender) override;
    // Renders the entry's still at the progress; the entry keeps no frame when it fails.
    void RenderEntry(int index, int effectID, double progress);

private:
    KZMComPtr<IImageCompose3> catalogue_;
    KZMComPtr<IImageTransforms> transformer_;
    KZMComPtr<IUnknown> firstSource_, secondSource_;
    KZMSafeList<tagCopmposeItem> entries_;
};
