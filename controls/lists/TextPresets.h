#pragma once
// Text-effect presets: how a caption is painted and animated (Text::Settings), presets
// grouped in categories, and the model the text list view shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Text {

// Colours are 0x00BBGGRR values; alphas 0-255. The member values are those of a new record.
struct Font {
    std::string name = "Arial";
    double size = 10.0;
    std::uint8_t bold = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeout = 0;
    std::int32_t alignedVertical = 1;
    std::int32_t alignedHorizontal = 1;
};

struct Brush {
    std::int32_t type = 1000;
    std::int32_t color1 = 355;
    std::int32_t color2 = 65536;
    std::int32_t alpha1 = 255;
    std::int32_t alpha2 = 255;
    std::int32_t texturealpha = 255;
    std::int32_t texturemode = 1;
    std::string texturepath;
};

struct Shadow {
    std::uint8_t visible = 1;
    double distancex = 0.02;
    double distancey = 0.02;
    std::int32_t color = 0;
    std::int32_t alpha = 120;
    double blursize = 0.005;
};

struct Edge {
    std::uint8_t visible = 1;
    double dist = 0.03;
    std::int32_t color = 65536;
    std::int32_t alpha = 255;
};

struct Animation {
    std::int32_t startid = 0;
    std::int32_t endid = 0;
    double fadein = 0.3;
    double fadeout = 0.7;
};

struct Settings {
    Font font;
    Brush brush;
    Shadow shadow;
    Edge edge;
    Animation animation;
};

} // namespace Text

namespace TextListView {

// Which parts of a preset the view reads, writes and animates.
enum ViewType { viewGeneral, viewDrawOnly, viewAnimationOnly };

struct TextPreset {
    std::string name;
    Text::Settings settings;
};

struct Category {
    std::string name = "Untitled";
    std::vector<TextPreset> presets;
    std::uint8_t type = 0; // non-zero: a custom category, which takes the presets users add
};

// A preset's place: its category and its index there.
struct PresetPlace {
    std::int32_t category = 0;
    std::int32_t index = 0;
};

// The categories of presets and the queries on them. A negative category stands for all
// categories: an effect index then counts through every preset in category order.
class PresetModel {
public:
    std::vector<Category>& Categories() { return categories_; }
    const std::vector<Category>& Categories() const { return categories_; }

    std::int32_t GetCategoriesCount() const;
    // "All" for a negative index, empty for one past the last.
    std::string GetCategoryName(std::int32_t index) const;
    bool IsCustomCategory(std::int32_t index) const;
    // -1 for a category past the last; the total for a negative one.
    std::int32_t GetEffectsCount(std::int32_t category) const;
    // Empty text and new-record settings for a preset that does not exist.
    std::string GetEffectName(std::int32_t category, std::int32_t effect) const;
    Text::Settings GetEffectInfo(std::int32_t category, std::int32_t effect) const;

    // The preset an index names; none when it does not exist.
    std::optional<PresetPlace> Locate(std::int32_t category, std::int32_t effect) const;
    // Where a preset stands in the list that shows `shownCategory`.
    std::int32_t ShownIndex(PresetPlace place, std::int32_t shownCategory) const;

    // Appends to the category (negative: the first custom one, made "Untitled" when there is
    // none); its place, or none for a category past the last.
    std::optional<PresetPlace> AddPreset(std::int32_t category, const TextPreset& preset);
    // The place the preset had; none when it does not exist.
    std::optional<PresetPlace> DeletePreset(std::int32_t category, std::int32_t effect);
    // False for an empty name or a preset that does not exist.
    bool RenamePreset(std::int32_t category, std::int32_t effect, const std::string& name);

private:
    std::vector<Category> categories_;
};

} // namespace TextListView
