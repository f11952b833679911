/*
 * Implements PresetModel's queries and edits over its vector of categories. A negative category
 * means the "All" view, where an effect index runs through every preset in category order. Locate
 * turns a (category, effect) pair into a concrete PresetPlace, and GetEffectName, GetEffectInfo,
 * DeletePreset and RenamePreset each go through it, so a missing preset yields their empty result
 * rather than an out-of-range access. ShownIndex maps a place back to its row in a view, and
 * AddPreset may grow the list by one custom category.
 */
#include "controls/lists/TextPresets.h"

namespace TextListView {

namespace {

// Narrows the size to the signed index type the model uses, so comparisons against int32 indices
// stay signed.
std::int32_t sizeOf(const std::vector<TextPreset>& presets) { return static_cast<std::int32_t>(presets.size()); }

} // namespace

std::int32_t PresetModel::GetCategoriesCount() const { return static_cast<std::int32_t>(categories_.size()); }

std::string PresetModel::GetCategoryName(std::int32_t index) const
{
    if (index < 0)
        return "All";
    if (index >= GetCategoriesCount())
        return std::string();
    return categories_[static_cast<std::size_t>(index)].name;
}

bool PresetModel::IsCustomCategory(std::int32_t index) const
{
    // The "All" view counts as custom, whatever the categories hold.
    if (index < 0)
        return true;
    if (index >= GetCategoriesCount())
        return false;
    // Any non-zero type counts, not only 1.
    return categories_[static_cast<std::size_t>(index)].type != 0;
}

std::int32_t PresetModel::GetEffectsCount(std::int32_t category) const
{
    // Checked before the sign, so only a category past the last gives -1.
    if (category >= GetCategoriesCount())
        return -1;
    if (category >= 0)
        return sizeOf(categories_[static_cast<std::size_t>(category)].presets);
    // Example: categories holding 3 and 2 presets give 5.
    std::int32_t total = 0;
    for (const Category& c : categories_)
        total += sizeOf(c.presets);
    return total;
}

std::optional<PresetPlace> PresetModel::Locate(std::int32_t category, std::int32_t effect) const
{
    // A negative effect is never valid, in either view.
    if (effect < 0 || category >= GetCategoriesCount())
        return std::nullopt;
    if (category >= 0) {
        if (effect >= sizeOf(categories_[static_cast<std::size_t>(category)].presets))
            return std::nullopt;
        return PresetPlace{category, effect};
    }
    // Example: categories of sizes 3 and 2, category -1, effect 4: at c=0, 4 >= 3 so effect
    // becomes 1; at c=1, 1 < 2 gives {1, 1}. Effect 5 runs past the end and gives none.
    for (std::int32_t c = 0; c < GetCategoriesCount(); ++c) {
        const std::int32_t count = sizeOf(categories_[static_cast<std::size_t>(c)].presets);
        if (effect < count)
            return PresetPlace{c, effect};
        effect -= count;
    }
    return std::nullopt;
}

std::string PresetModel::GetEffectName(std::int32_t category, std::int32_t effect) const
{
    const auto place = Locate(category, effect);
    if (!place)
        return std::string();
    return categories_[static_cast<std::size_t>(place->category)].presets[static_cast<std::size_t>(place->index)].name;
}

Text::Settings PresetModel::GetEffectInfo(std::int32_t category, std::int32_t effect) const
{
    const auto place = Locate(category, effect);
    if (!place)
        return Text::Settings();
    return categories_[static_cast<std::size_t>(place->category)]
        .presets[static_cast<std::size_t>(place->index)]
        .settings;
}

// Inverse of Locate: with sizes 3 and 2, place {1, 1} shown under "All" gives 3 + 1 = 4. For a
// non-negative shownCategory the index comes back unchanged, whichever category that is.
std::int32_t PresetModel::ShownIndex(PresetPlace place, std::int32_t shownCategory) const
{
    std::int32_t index = place.index;
    if (shownCategory < 0)
        for (std::int32_t c = 0; c < place.category; ++c)
            index += sizeOf(categories_[static_cast<std::size_t>(c)].presets);
    return index;
}

std::optional<PresetPlace> PresetModel::AddPreset(std::int32_t category, const TextPreset& preset)
{
    if (category < 0) {
        category = -1;
        // The loop stops at the first category with a non-zero type.
        for (std::int32_t c = 0; c < GetCategoriesCount() && category < 0; ++c)
            if (categories_[static_cast<std::size_t>(c)].type != 0)
                category = c;
        if (category < 0) {
            // A new category keeps its default name "Untitled" and goes last, so existing category
            // indices stay valid.
            Category custom;
            custom.type = 1;
            categories_.push_back(custom);
            category = GetCategoriesCount() - 1;
        }
    }
    // A non-negative category past the last leaves the model unchanged.
    if (category >= GetCategoriesCount())
        return std::nullopt;
    auto& presets = categories_[static_cast<std::size_t>(category)].presets;
    presets.push_back(preset);
    return PresetPlace{category, sizeOf(presets) - 1};
}

std::optional<PresetPlace> PresetModel::DeletePreset(std::int32_t category, std::int32_t effect)
{
    const auto place = Locate(category, effect);
    if (!place)
        return std::nullopt;
    auto& presets = categories_[static_cast<std::size_t>(place->category)].presets;
    // Later presets shift down one, so the returned place now names the preset that followed, if
    // any.
    presets.erase(presets.begin() + place->index);
    return place;
}

bool PresetModel::RenamePreset(std::int32_t category, std::int32_t effect, const std::string& name)
{
    const auto place = Locate(category, effect);
    // Nothing changes when either check fails.
    if (name.empty() || !place)
        return false;
    categories_[static_cast<std::size_t>(place->category)].presets[static_cast<std::size_t>(place->index)].name = name;
    return true;
}

} // namespace TextListView
