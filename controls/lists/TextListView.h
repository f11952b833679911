#pragma once
// A thumbnail list of animated text-effect presets. Each item's picture is rendered by the
// engine: picture 0 of LargeImages as the background with ShowText painted on it in the
// preset's settings; while the pointer rests on an item its animation plays. The presets
// are kept in categories and read from and written to a preset file.
#include "controls/lists/DynamicListView.h"
#include "controls/lists/TextPresets.h"

#include <string>

class IImageTextStatic3;
class IImageTransforms;
class TTextListView;

class TTextListItem : public TDynamicListItem {
public:
    using TDynamicListItem::TDynamicListItem;

    const Text::Settings& Settings() const { return settings_; }
    void SetSettings(const Text::Settings& settings) { settings_ = settings; }
    // The category the item came from (-1: none).
    std::int32_t CategoryIndex() const { return category_; }
    void SetCategoryIndex(std::int32_t category) { category_ = category; }

    // One step of 0.01, from -0.2 again past 1.2, so the text enters, rests and leaves.
    void UpdateProgress() override;
    void UpdateImage() override;

private:
    TTextListView* TextView() const;

    Text::Settings settings_;
    std::int32_t category_ = -1;
};

class TTextListView : public TDynamicListView {
public:
    explicit TTextListView(TComponent* owner);
    ~TTextListView() override;

    // Which parts of a preset are read, written and animated.
    TextListView::ViewType TextViewStyle = TextListView::viewGeneral;
    std::string LoadPresetPath;
    std::string SavePresetPath;
    // The caption painted in every preview, and its size as the engine takes it.
    std::string ShowText = "Text";
    double ShowTextSize = 0.35;
    // The background is painted on at this scale (1: as it is).
    double ScaleSource = 1.0;

    // Replaces the categories with LoadPresetPath's and empties the list; false for an empty
    // path or a file that cannot be loaded.
    bool Load();
    // Writes the categories to SavePresetPath; false when nothing was written.
    bool Save();

    std::int32_t GetCategoriesCount() const { return model_.GetCategoriesCount(); }
    std::string GetCategoryName(std::int32_t index) const { return model_.GetCategoryName(index); }
    bool IsCustomCategory(std::int32_t index) const { return model_.IsCustomCategory(index); }
    std::int32_t GetEffectsCount(std::int32_t category) const { return model_.GetEffectsCount(category); }
    std::string GetEffectName(std::int32_t category, std::int32_t effect) const
    {
        return model_.GetEffectName(category, effect);
    }
    Text::Settings GetEffectInfo(std::int32_t category, std::int32_t effect) const
    {
        return model_.GetEffectInfo(category, effect);
    }

    // Appends an item for the preset (no category) and renders it.
    TTextListItem* AddItem(const TextListView::TextPreset& preset);
    // Shows the presets of a category, or of all for a negative one.
    void Fill(std::int32_t category);
    // Adds the preset to the category (negative: the first custom one, made when missing)
    // and, when the list shows that category, an item for it, selected and scrolled to.
    bool AddPreset(std::int32_t category, const TextListView::TextPreset& preset);
    // False for a category or effect that does not exist.
    bool DeletePreset(std::int32_t category, std::int32_t effect);
    bool RenamePreset(std::int32_t category, std::int32_t effect, const std::string& name);

    IImageTransforms* Transformer() const;
    std::int32_t ShownCategory() const { return shownCategory_; }

protected:
    TListItem* CreateListItem() override;

private:
    TTextListItem* insertItem(int index, const TextListView::TextPreset& preset, std::int32_t category);

    KZMComPtr<IImageTextStatic3> textPainter_;
    KZMComPtr<IImageTransforms> transformer_;
    std::int32_t shownCategory_ = -1;
    TextListView::PresetModel model_;
};
