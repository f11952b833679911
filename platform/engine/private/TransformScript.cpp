/*
 * Turns the text of a transforms script into a TransformScript, or into nothing when any part of
 * it is rejected. parseTransformScript reads the text with libxml2, checks the root element and
 * passes each element child to readStep, which picks a reader by the element's name. Each reader
 * takes its values through Attributes, so they come back defaulted and clamped into range, and
 * takes an optional timeline through readChildren. A single unknown element, unknown transition or
 * stray child rejects the whole script, so no partial script is ever returned.
 */
#include "platform/engine/private/TransformScript.h"

#include "platform/engine/private/LibXml.h"
#include "platform/engine/private/Transitions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kzm {

namespace {

using xml::DocPtr;

// Compares the element's whole name byte for byte, so case and any namespace prefix must match
// exactly.
bool named(const xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An element's attributes, read in the C locale whatever the user's. A number that is
// missing, unreadable or not finite takes the default; one out of range is clamped.
class Attributes {
public:
    explicit Attributes(const xmlNode* node) : node_(node) {}

    std::optional<std::string> text(const char* name) const { return xml::Attribute(node_, name); }
    std::optional<double> number(const char* name) const
    {
        const auto value = text(name);
        if (!value)
            return std::nullopt;
        const char* first = value->data();
        const char* last = first + value->size();
        // Only leading spaces, tabs and one '+' are skipped, because from_chars accepts neither.
        // Characters after the number are ignored, so "12px" reads as 12.
        while (first != last && (*first == ' ' || *first == '\t'))
            ++first;
        if (first != last && *first == '+')
            ++first;
        double result = 0.0;
        const auto parsed = std::from_chars(first, last, result);
        if (parsed.ec != std::errc() || !std::isfinite(result))
            return std::nullopt;
        return result;
    }
    double real(const char* name, double fallback, double low, double high) const
    {
        // A missing value is also clamped, so a fallback outside [low, high] still comes back
        // inside the range.
        return std::clamp(number(name).value_or(fallback), low, high);
    }
    std::int32_t integer(const char* name, std::int32_t fallback, std::int32_t low, std::int32_t high) const
    {
        // Truncates toward zero after clamping, so "2.9" gives 2 and "-0.5" gives 0.
        return static_cast<std::int32_t>(std::trunc(real(name, fallback, low, high)));
    }
    // Any value whose truncation is not zero counts as true, so "0.5" reads as false and "-3" as
    // true.
    bool flag(const char* name, bool fallback) const { return integer(name, fallback ? 1 : 0, -1000, 1000) != 0; }
    std::uint32_t color(const char* name, std::uint32_t fallback) const
    {
        // Clamps to 24 bits, so a negative value gives 0x000000 and "16777216" gives 0xFFFFFF.
        return static_cast<std::uint32_t>(integer(name, static_cast<std::int32_t>(fallback), 0, 0xFFFFFF));
    }

private:
    const xmlNode* node_;
};

constexpr double kTimeLimit = 1e9;
constexpr double kPlaceLimit = 1e6;

Timeline readTimeline(const xmlNode* node)
{
    const Attributes a(node);
    Timeline timeline;
    timeline.type = a.integer("type", 1, 0, 1000);
    timeline.begin = a.real("begin", 0.0, -kTimeLimit, kTimeLimit);
    // The end is clamped below by the begin, so the span is never negative. With begin 10 and end
    // 5, the end becomes 10, the span is 0 and both fades are forced to 0.
    timeline.end = a.real("end", 100.0, timeline.begin, kTimeLimit);
    const double span = timeline.end - timeline.begin;
    timeline.fadeIn = a.real("fadein", 0.0, 0.0, span);
    timeline.fadeOut = a.real("fadeout", 0.0, 0.0, span);
    timeline.completeness = a.real("completeness", 1.0, 0.0, 1.0);
    return timeline;
}

// The element's children: at most one "timeline", nothing else but text and comments.
bool readChildren(const xmlNode* node, Timeline& timeline)
{
    bool seen = false;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // Any second timeline, or any other element, fails the step; with no timeline the caller's
        // default Timeline stays.
        if (!named(child, "timeline") || seen)
            return false;
        timeline = readTimeline(child);
        seen = true;
    }
    return true;
}

bool noChildren(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return false;
    return true;
}

std::optional<TransformStep> readResize(const xmlNode* node)
{
    // A resize takes no child elements at all, not even a timeline.
    if (!noChildren(node))
        return std::nullopt;
    const Attributes a(node);
    ResizeStep step;
    const auto side = [&](const char* name) -> std::optional<std::int32_t> {
        const auto value = a.number(name);
        if (!value)
            return std::nullopt;
        // A side is rounded and clamped to [1, kScriptMaxSide]: 0 gives 1, 2.5 gives 3 and 5000
        // gives 4096. A side left missing stays empty so the picture keeps its own.
        return static_cast<std::int32_t>(std::lround(std::clamp(*value, 1.0, double(kScriptMaxSide))));
    };
    step.width = side("width");
    step.height = side("height");
    // Any nonzero type, after truncation, chooses smooth scaling; the default is smooth.
    step.smooth = a.integer("type", 1, -1000000, 1000000) != 0;
    return step;
}

std::optional<TransformStep> readCompose(const xmlNode* node)
{
    const Attributes a(node);
    ComposeStep step;
    step.effectId = a.integer("effectid", 0, INT32_MIN, INT32_MAX);
    // An id missing from the transition catalogue rejects the step; the default 0 is not in it.
    if (!isTransition(step.effectId))
        return std::nullopt;
    step.tilesWidth = a.integer("tileswidth", kTransitionTilesWidth, 1, kTransitionTilesMax);
    step.tilesHeight = a.integer("tilesheight", kTransitionTilesHeight, 1, kTransitionTilesMax);
    if (!readChildren(node, step.timeline))
        return std::nullopt;
    return step;
}

std::optional<TransformStep> readText(const xmlNode* node)
{
    const Attributes a(node);
    TextStep step;
    AnimatedTextStyle& s = step.style;
    // Only metric 1 means pixels; every other value, including the default 3, means sizes relative
    // to the picture.
    s.metric = a.integer("metric", 3, 0, 1000) == 1 ? TextMetric::Pixels : TextMetric::Relative;
    s.left = a.real("rect-left", 0.0, -kPlaceLimit, kPlaceLimit);
    s.top = a.real("rect-top", 0.0, -kPlaceLimit, kPlaceLimit);
    // Without a right or bottom, relative text spans the whole picture (0 to 1), while pixel text
    // gets a zero edge.
    s.right = a.real("rect-right", s.metric == TextMetric::Relative ? 1.0 : 0.0, -kPlaceLimit, kPlaceLimit);
    s.bottom = a.real("rect-bottom", s.metric == TextMetric::Relative ? 1.0 : 0.0, -kPlaceLimit, kPlaceLimit);
    s.entranceId = a.integer("animation-fadein", AnimationFade, INT32_MIN, INT32_MAX);
    s.state = a.integer("animation-state", kAnimateEntrance | kAnimateExit, 0, 3);
    s.exitId = a.integer("animation-fadeout", AnimationFade, INT32_MIN, INT32_MAX);
    s.text = a.text("text").value_or("");
    s.fontName = a.text("font-name").value_or("Arial");
    s.fontSize = a.real("font-size", 0.1, 0.0, kPlaceLimit);
    s.bold = a.flag("font-bold", false);
    s.italic = a.flag("font-italic", false);
    s.underline = a.flag("font-underline", false);
    s.strikeout = a.flag("font-strikeout", false);
    s.alignVertical = a.integer("font-stringalignmentvertical", 1, 0, 2);
    s.alignHorizontal = a.integer("font-stringalignmenthorizontal", 1, 0, 2);
    s.brushType = a.integer("brush-type", BrushSolid, INT32_MIN, INT32_MAX);
    s.color1 = a.color("brush-color1", 0xFFFFFF);
    s.color2 = a.color("brush-color2", 0x000000);
    s.alpha1 = a.integer("brush-alpha1", 255, 0, 255);
    s.alpha2 = a.integer("brush-alpha2", 255, 0, 255);
    s.texturePath = a.text("brush-texturepath").value_or("");
    s.textureAlpha = a.integer("brush-texturealpha", 255, 0, 255);
    s.textureMode = a.integer("brush-texturemode", 1, 0, 1);
    s.shadowVisible = a.flag("shadow-visible", false);
    s.shadowDistanceX = a.real("shadow-distancex", 0.0, -kPlaceLimit, kPlaceLimit);
    s.shadowDistanceY = a.real("shadow-distancey", 0.0, -kPlaceLimit, kPlaceLimit);
    s.shadowBlur = a.real("shadow-blursize", 0.0, 0.0, kPlaceLimit);
    s.shadowColor = a.color("shadow-color", 0x000000);
    s.shadowAlpha = a.integer("shadow-alpha", 255, 0, 255);
    s.edgeVisible = a.flag("edge-visible", false);
    s.edgeDistance = a.real("edge-dist", 0.0, 0.0, kPlaceLimit);
    s.edgeColor = a.color("edge-color", 0x000000);
    s.edgeAlpha = a.integer("edge-alpha", 255, 0, 255);
    if (!readChildren(node, step.timeline))
        return std::nullopt;
    return step;
}

std::optional<TransformStep> readStep(const xmlNode* node)
{
    if (named(node, "ImageTransform-TransformResize"))
        return readResize(node);
    if (named(node, "ImageCompose-Render"))
        return readCompose(node);
    if (named(node, "ImagePaint-DrawAnimatedText"))
        return readText(node);
    // Any element name not matched above rejects the script, because the caller treats an empty
    // step as failure.
    return std::nullopt;
}

} // namespace

std::optional<TransformScript> parseTransformScript(const std::string& text)
{
    // The size limit is checked before the cast to int below, so the length passed to the parser
    // cannot overflow.
    if (text.empty() || text.size() > kScriptMaxBytes)
        return std::nullopt;
    xml::InitParser();
    // No network access and no entity expansion: a script may carry texts from any file.
    DocPtr doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // A malformed document gives a null doc, and the error and warning output is muted, so both
    // fail the same way here.
    if (!root || !named(root, "transforms"))
        return std::nullopt;
    TransformScript script;
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        auto step = readStep(child);
        // The limit is checked before adding a step, so a 65th element rejects the script. A root
        // with no element children returns a script with no steps.
        if (!step || script.steps.size() == kScriptMaxSteps)
            return std::nullopt;
        script.steps.push_back(std::move(*step));
    }
    return script;
}

} // namespace kzm
