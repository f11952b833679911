/*
 * Serves the transition catalogue from kzm::transitionCatalogue, which every method reads afresh;
 * the object keeps no state of its own. Name and id lookups share effectAt, which treats category
 * -1 as one flat list of every category's effects in catalogue order. SetParam only validates its
 * argument and changes nothing, since transitions are the only effects listed.
 */
#include "platform/engine/ImageCompose.h"

#include "platform/engine/private/Transitions.h"

namespace {

const std::vector<kzm::TransitionCategory>& categories() { return kzm::transitionCatalogue(); }

bool validCategory(std::int32_t category)
{
    return category >= 0 && static_cast<std::size_t>(category) < categories().size();
}

// The effect at an index within a category, or across all of them for category -1.
const kzm::TransitionEntry* effectAt(std::int32_t category, std::int32_t effect)
{
    // A negative effect, or a category out of range other than -1, finds nothing.
    if (effect < 0 || (category != -1 && !validCategory(category)))
        return nullptr;
    auto index = static_cast<std::size_t>(effect);
    // For category -1 the index walks through the categories in order. With categories of 3 and 5
    // effects, effect 4 exceeds the first (4 - 3 = 1) and returns effect 1 of the second; effect 8
    // runs past both and gives null.
    for (std::size_t c = 0; c < categories().size(); ++c) {
        if (category != -1 && c != static_cast<std::size_t>(category))
            continue;
        const auto& effects = categories()[c].effects;
        if (index < effects.size())
            return &effects[index];
        index -= effects.size();
    }
    return nullptr;
}

} // namespace

HRESULT CImageCompose3::SetParam(const std::string& name, const KZMVariant& value)
{
    const bool integral = value.vt() == VT_I2 || value.vt() == VT_I4 || value.vt() == VT_I8;
    // Refused: any other name, a variant that is not a 16-, 32- or 64-bit integer, or any other
    // value. The accepted case has nothing to change.
    if (name != "EffectsType" || !integral || value.toInt64() != KZM_EFFECTS_TRANSITIONS)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CImageCompose3::GetCategoriesCount(std::int32_t* count)
{
    return KZMCopyOut(count, static_cast<std::int32_t>(categories().size()));
}

HRESULT CImageCompose3::GetCategoryName(std::int32_t category, std::string* name)
{
    if (!name)
        return E_POINTER;
    name->clear();
    if (!validCategory(category))
        return E_INVALIDARG;
    *name = categories()[static_cast<std::size_t>(category)].name;
    return S_OK;
}

HRESULT CImageCompose3::GetEffectsCount(std::int32_t category, std::int32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = -1;
    if (category == -1) {
        // Category -1 sums the effects of every category, matching the flat indexing effectAt uses
        // for -1.
        std::int32_t total = 0;
        for (const auto& c : categories())
            total += static_cast<std::int32_t>(c.effects.size());
        *count = total;
        return S_OK;
    }
    // Unlike the name and id getters, an out-of-range category answers S_FALSE with a count of -1
    // rather than E_INVALIDARG.
    if (!validCategory(category))
        return S_FALSE;
    *count = static_cast<std::int32_t>(categories()[static_cast<std::size_t>(category)].effects.size());
    return S_OK;
}

HRESULT CImageCompose3::GetEffectName(std::int32_t category, std::int32_t effect, std::string* name)
{
    if (!name)
        return E_POINTER;
    name->clear();
    // Name and id both resolve through effectAt, so for any (category, effect) pair they describe
    // the same entry.
    const kzm::TransitionEntry* entry = effectAt(category, effect);
    if (!entry)
        return E_INVALIDARG;
    *name = entry->name;
    return S_OK;
}

HRESULT CImageCompose3::GetEffectAt(std::int32_t category, std::int32_t effect, std::int32_t* id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    const kzm::TransitionEntry* entry = effectAt(category, effect);
    if (!entry)
        return E_INVALIDARG;
    *id = entry->id;
    return S_OK;
}

HRESULT CImageCompose3::get_TilesWidth(std::int32_t* value) { return KZMCopyOut(value, kzm::kTransitionTilesWidth); }

HRESULT CImageCompose3::get_TilesHeight(std::int32_t* value) { return KZMCopyOut(value, kzm::kTransitionTilesHeight); }
