/*
 * Reads and writes text presets as an XML document. Each child element of the root is a category
 * with type and name attributes, and each of its child elements is a preset with a name and font,
 * brush, shadow, edge and animation children. The ViewType decides which of the draw and animation
 * parts are read and written. Reading goes through Reader, which leaves a numeric field unchanged
 * when its attribute is missing or unreadable, so absent values keep whatever the preset was built
 * with. Saving builds the whole document in memory, then makes the target folder and saves.
 */
#include "controls/lists/TextPresetFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace TextPresetFile {

namespace {

using TextListView::Category;
using TextListView::TextPreset;
using TextListView::ViewType;

// Skips spaces, tabs, newlines and carriage returns, and returns last when the text holds nothing
// else.
const char* skipBlanks(const char* first, const char* last)
{
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    return first;
}

// The leading decimal integer of a text, as "%d" reads it; none when there is none or it
// does not fit 32 bits.
std::optional<std::int32_t> parseInteger(const std::string& text)
{
    const char* first = skipBlanks(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    // from_chars accepts a leading minus but not a plus, so a plus is stepped over here. For
    // example, " +42abc" gives 42, and the trailing text is ignored.
    if (first != last && *first == '+')
        ++first;
    std::int32_t value = 0;
    // Fails when there are no digits, and with out_of_range for values past 32 bits, such as
    // "3000000000".
    if (std::from_chars(first, last, value).ec != std::errc())
        return std::nullopt;
    return value;
}

// The leading floating-point number of a text, as "%lf" reads it; none when there is none,
// or it is not finite.
std::optional<double> parseNumber(const std::string& text)
{
    const char* first = skipBlanks(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    // from_chars also reads "inf" and "nan", which the finiteness test turns away; "2.5e1x" gives
    // 25.
    if (std::from_chars(first, last, value).ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An element's attributes read into fields, each left alone when missing or unreadable.
class Reader {
public:
    // The node may be empty when childElement found no match; attribute then reports nothing for
    // any name.
    explicit Reader(XML::XMLNodeWrapper node) : node_(std::move(node)) {}

    void integer(const char* name, std::int32_t& field) const
    {
        if (const auto value = attribute(name))
            field = parseInteger(*value).value_or(field);
    }
    void flag(const char* name, std::uint8_t& field) const
    {
        if (const auto value = attribute(name))
            if (const auto parsed = parseInteger(*value))
                field = static_cast<std::uint8_t>(*parsed);
    }
    void number(const char* name, double& field) const
    {
        if (const auto value = attribute(name))
            field = parseNumber(*value).value_or(field);
    }
    // Text is assigned whether present or not: a missing attribute gives empty text.
    void text(const char* name, std::string& field) const { field = attribute(name).value_or(std::string()); }

private:
    std::optional<std::string> attribute(const char* name) const
    {
        std::string value;
        if (node_.IsEmpty() || !node_.GetAttributeValue(name, value))
            return std::nullopt;
        return value;
    }
    XML::XMLNodeWrapper node_;
};

// The child elements in order (walked sibling by sibling: indexing children is linear).
std::vector<XML::XMLNodeWrapper> childElements(const XML::XMLNodeWrapper& parent)
{
    std::vector<XML::XMLNodeWrapper> elements;
    // A node with no children gives an empty list without calling GetNode(0).
    if (parent.GetNodesCount() == 0)
        return elements;
    for (XML::XMLNodeWrapper node = parent.GetNode(0); !node.IsEmpty(); node = node.GetNextSibling())
        if (node.IsElement())
            elements.push_back(node);
    return elements;
}

// The first child element of that name.
XML::XMLNodeWrapper childElement(const XML::XMLNodeWrapper& parent, const char* name)
{
    std::string nodeName;
    // Walks all children on each call and returns the first match. With no match it returns an
    // empty wrapper, which Reader treats as having no attributes.
    for (const XML::XMLNodeWrapper& node : childElements(parent))
        if (node.GetName(nodeName) && nodeName == name)
            return node;
    return XML::XMLNodeWrapper();
}

TextPreset readPreset(const XML::XMLNodeWrapper& item, ViewType style)
{
    TextPreset preset;
    item.GetAttributeValue("name", preset.name);
    switch (style) {
    case TextListView::viewGeneral:
        loadDrawInfo(item, preset.settings);
        loadAnimationInfo(item, preset.settings);
        break;
    case TextListView::viewDrawOnly:
        loadDrawInfo(item, preset.settings);
        // Draw-only presets have both animation ids zeroed, whatever the file holds.
        preset.settings.animation.startid = 0;
        preset.settings.animation.endid = 0;
        break;
    // Animation-only presets keep the draw settings that TextPreset was built with.
    case TextListView::viewAnimationOnly: loadAnimationInfo(item, preset.settings); break;
    }
    return preset;
}

// A font size as the file keeps it: the whole number of points.
std::int32_t wholeSize(double size)
{
    // NaN and infinities are written as 0.
    if (!std::isfinite(size))
        return 0;
    // The size is truncated toward zero and clamped so the cast cannot overflow: 12.7 gives 12,
    // -3.9 gives -3 and 1e12 gives 2147483647. Load reads a double, so a size of 12.7 comes back
    // as 12.
    return static_cast<std::int32_t>(std::clamp(std::trunc(size), double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

void writePreset(XML::XMLNodeWrapper& category, const TextPreset& preset, ViewType style)
{
    XML::XMLNodeWrapper item = category.AppendNode("item");
    item.SetAttributeValue("name", preset.name);
    // The general style writes both parts; each single-part style writes only its own part.
    if (style != TextListView::viewAnimationOnly)
        saveDrawInfo(item, preset.settings);
    if (style != TextListView::viewDrawOnly)
        saveAnimationInfo(item, preset.settings);
}

bool makeFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder part, so this returns false and savePreset writes nothing.
    if (folder.empty())
        return false;
    std::error_code error;
    // The error_code overloads report failure instead of throwing, and an existing folder is not
    // an error. The final check confirms that a directory stands there.
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

} // namespace

bool loadPresets(const std::string& path, ViewType style, std::vector<Category>& categories)
{
    // The vector is emptied before loading, so a file that fails to load leaves no categories.
    categories.clear();
    XML::XMLDocumentWrapper document;
    if (!document.Load(path))
        return false;
    for (const XML::XMLNodeWrapper& node : childElements(document.GetRootNode())) {
        Category category;
        std::int32_t type = 0;
        // type defaults to 0 when missing or unreadable, and is narrowed to 8 bits, so 300 becomes
        // 44.
        Reader(node).integer("type", type);
        category.type = static_cast<std::uint8_t>(type);
        node.GetAttributeValue("name", category.name);
        // Every child element is taken as a preset, whatever its name.
        for (const XML::XMLNodeWrapper& item : childElements(node))
            category.presets.push_back(readPreset(item, style));
        categories.push_back(std::move(category));
    }
    return true;
}

bool loadDrawInfo(const XML::XMLNodeWrapper& item, Text::Settings& settings)
{
    // Each part is read from the first child element of its name. A missing part leaves its
    // numeric fields alone, but text() empties the font name or the texture path.
    const Reader font(childElement(item, "font"));
    font.text("name", settings.font.name);
    font.number("size", settings.font.size);
    font.flag("bold", settings.font.bold);
    font.flag("italic", settings.font.italic);
    font.flag("underline", settings.font.underline);
    font.flag("strikeout", settings.font.strikeout);
    font.integer("aligned-vertical", settings.font.alignedVertical);
    font.integer("aligned-horizontal", settings.font.alignedHorizontal);
    const Reader brush(childElement(item, "brush"));
    brush.integer("type", settings.brush.type);
    brush.integer("color1", settings.brush.color1);
    brush.integer("color2", settings.brush.color2);
    brush.integer("alpha1", settings.brush.alpha1);
    brush.integer("alpha2", settings.brush.alpha2);
    brush.integer("texturealpha", settings.brush.texturealpha);
    brush.integer("texturemode", settings.brush.texturemode);
    brush.text("texturepath", settings.brush.texturepath);
    const Reader shadow(childElement(item, "shadow"));
    shadow.flag("visible", settings.shadow.visible);
    shadow.integer("color", settings.shadow.color);
    shadow.number("distancex", settings.shadow.distancex);
    shadow.number("distancey", settings.shadow.distancey);
    shadow.number("blursize", settings.shadow.blursize);
    shadow.integer("alpha", settings.shadow.alpha);
    const Reader edge(childElement(item, "edge"));
    edge.flag("visible", settings.edge.visible);
    edge.integer("color", settings.edge.color);
    edge.number("dist", settings.edge.dist);
    edge.integer("alpha", settings.edge.alpha);
    // Returns true whatever was missing.
    return true;
}

bool loadAnimationInfo(const XML::XMLNodeWrapper& item, Text::Settings& settings)
{
    const Reader animation(childElement(item, "animation"));
    // A missing animation element leaves all four fields unchanged.
    animation.integer("startid", settings.animation.startid);
    animation.integer("endid", settings.animation.endid);
    animation.number("fadein", settings.animation.fadein);
    animation.number("fadeout", settings.animation.fadeout);
    return true;
}

bool savePreset(const std::string& path, ViewType style, const std::vector<Category>& categories)
{
    if (path.empty())
        return false;
    XML::XMLDocumentWrapper document;
    // Load does not check the root's name; it only walks the root's child elements.
    XML::XMLNodeWrapper root = document.AppendNode("textpresets");
    for (const Category& category : categories) {
        XML::XMLNodeWrapper node = root.AppendNode("category");
        // type is written as a whole number, which load narrows back to 8 bits.
        node.SetAttributeValue("type", static_cast<std::int32_t>(category.type));
        node.SetAttributeValue("name", category.name);
        for (const TextPreset& preset : category.presets)
            writePreset(node, preset, style);
    }
    // The folder is made only after the document is complete; a failure here returns false and no
    // file is written.
    if (!makeFolderOf(path))
        return false;
    return document.Save(path);
}

bool saveDrawInfo(XML::XMLNodeWrapper& item, const Text::Settings& settings)
{
    XML::XMLNodeWrapper font = item.AppendNode("font");
    font.SetAttributeValue("name", settings.font.name);
    // The size goes out whole through wholeSize, and each flag as the number it holds.
    font.SetAttributeValue("size", wholeSize(settings.font.size));
    font.SetAttributeValue("bold", std::int32_t(settings.font.bold));
    font.SetAttributeValue("italic", std::int32_t(settings.font.italic));
    font.SetAttributeValue("underline", std::int32_t(settings.font.underline));
    font.SetAttributeValue("strikeout", std::int32_t(settings.font.strikeout));
    // The attribute order differs from loadDrawInfo's, which reads by name, so order does not
    // matter.
    font.SetAttributeValue("aligned-vertical", settings.font.alignedVertical);
    font.SetAttributeValue("aligned-horizontal", settings.font.alignedHorizontal);
    XML::XMLNodeWrapper brush = item.AppendNode("brush");
    brush.SetAttributeValue("type", settings.brush.type);
    brush.SetAttributeValue("color1", settings.brush.color1);
    brush.SetAttributeValue("color2", settings.brush.color2);
    brush.SetAttributeValue("alpha1", settings.brush.alpha1);
    brush.SetAttributeValue("alpha2", settings.brush.alpha2);
    brush.SetAttributeValue("texturepath", settings.brush.texturepath);
    brush.SetAttributeValue("texturealpha", settings.brush.texturealpha);
    brush.SetAttributeValue("texturemode", settings.brush.texturemode);
    XML::XMLNodeWrapper shadow = item.AppendNode("shadow");
    shadow.SetAttributeValue("visible", std::int32_t(settings.shadow.visible));
    shadow.SetAttributeValue("distancex", settings.shadow.distancex);
    shadow.SetAttributeValue("distancey", settings.shadow.distancey);
    shadow.SetAttributeValue("color", settings.shadow.color);
    shadow.SetAttributeValue("blursize", settings.shadow.blursize);
    shadow.SetAttributeValue("alpha", settings.shadow.alpha);
    XML::XMLNodeWrapper edge = item.AppendNode("edge");
    edge.SetAttributeValue("visible", std::int32_t(settings.edge.visible));
    edge.SetAttributeValue("dist", settings.edge.dist);
    edge.SetAttributeValue("color", settings.edge.color);
    edge.SetAttributeValue("alpha", settings.edge.alpha);
    return true;
}

bool saveAnimationInfo(XML::XMLNodeWrapper& item, const Text::Settings& settings)
{
    XML::XMLNodeWrapper animation = item.AppendNode("animation");
    animation.SetAttributeValue("startid", settings.animation.startid);
    animation.SetAttributeValue("endid", settings.animation.endid);
    animation.SetAttributeValue("fadein", settings.animation.fadein);
    animation.SetAttributeValue("fadeout", settings.animation.fadeout);
    // Returns true in every case.
    return true;
}

} // namespace TextPresetFile
