#pragma once
// The transition catalogue (class "ImageCompose3"): the engine's transitions between two
// pictures, listed by category, each with a name and an id that the transforms script's
// "ImageCompose-Render" element renders (see ImageTransforms.h and docs/engine.md).
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"

#include <cstdint>
#include <string>

// The only kind of effect the catalogue lists: transitions from one picture to another.
constexpr std::int32_t KZM_EFFECTS_TRANSITIONS = 2;

class IImageCompose3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IImageCompose3"};
    // "EffectsType" (VT_I2/VT_I4/VT_I8 KZM_EFFECTS_TRANSITIONS) chooses the transitions, which
    // are also what a new catalogue lists. Another type or name is E_INVALIDARG and changes
    // nothing.
    virtual HRESULT SetParam(const std::string& name, const KZMVariant& value) = 0;
    virtual HRESULT GetCategoriesCount(std::int32_t* count) = 0;
    // E_INVALIDARG (and an empty name) for a category out of range.
    virtual HRESULT GetCategoryName(std::int32_t category, std::string* name) = 0;
    // The effects of a category, or of all categories for -1; -1 and S_FALSE for a category
    // out of range.
    virtual HRESULT GetEffectsCount(std::int32_t category, std::int32_t* count) = 0;
    // Effects are indexed within their category, or across all categories for category -1.
    // E_INVALIDARG (an empty name, id 0) for an index out of range.
    virtual HRESULT GetEffectName(std::int32_t category, std::int32_t effect, std::string* name) = 0;
    virtual HRESULT GetEffectAt(std::int32_t category, std::int32_t effect, std::int32_t* id) = 0;
    // How many tiles across and down the tiled transitions cut a picture into.
    virtual HRESULT get_TilesWidth(std::int32_t* value) = 0;
    virtual HRESULT get_TilesHeight(std::int32_t* value) = 0;

protected:
    ~IImageCompose3() = default;
};

class CImageCompose3 final : public kzm::Object<IImageCompose3> {
public:
    HRESULT SetParam(const std::string& name, const KZMVariant& value) override;
    HRESULT GetCategoriesCount(std::int32_t* count) override;
    HRESULT GetCategoryName(std::int32_t category, std::string* name) override;
    HRESULT GetEffectsCount(std::int32_t category, std::int32_t* count) override;
    HRESULT GetEffectName(std::int32_t category, std::int32_t effect, std::string* name) override;
    HRESULT GetEffectAt(std::int32_t category, std::int32_t effect, std::int32_t* id) override;
    HRESULT get_TilesWidth(std::int32_t* value) override;
    HRESULT get_TilesHeight(std::int32_t* value) override;
};
