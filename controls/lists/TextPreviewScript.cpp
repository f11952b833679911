/*
 * Builds the single-line XML transforms script that previews a preset, from its Text::Settings and
 * a PreviewText. Free text passes through escaped, doubles through FixedText or shortestText, and
 * integers through std::to_string. std::to_chars ignores the locale, so the output does not depend
 * on the user's settings. When the preview scale differs from 1, the paint element sits between
 * two resize elements: the first goes to the scaled size, the last back to the picture size. The
 * timeline's fade values come from truncatedPercent.
 */
#include "controls/lists/TextPreviewScript.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace TextListView {

namespace {

// Text as an attribute value: markup characters as entities, line breaks and tabs as
// character references, other control characters dropped, broken UTF-8 as U+FFFD.
std::string escaped(const std::string& text)
{
    std::string result;
    // QString::fromUtf8 turns broken UTF-8 into U+FFFD, and toUcs4 yields whole code points, so
    // characters outside the BMP are handled as one unit.
    for (const char32_t c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4()) {
        switch (c) {
        case U'&': result += "&amp;"; break;
        case U'<': result += "&lt;"; break;
        case U'>': result += "&gt;"; break;
        case U'"': result += "&quot;"; break;
        case U'\'': result += "&apos;"; break;
        // Written as references because an XML parser normalises literal tabs and line breaks in
        // attribute values to spaces.
        case U'\t': result += "&#9;"; break;
        case U'\n': result += "&#10;"; break;
        case U'\r': result += "&#13;"; break;
        default:
            // Drops the remaining C0 controls and U+FFFE/U+FFFF, which XML 1.0 does not allow in a
            // document.
            if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF)
                result += QString::fromUcs4(&c, 1).toStdString();
        }
    }
    return result;
}

std::string shortestText(double value)
{
    // Shortest round-trip form: a width of 1280 at scale 0.75 gives "960". 64 chars comfortably
    // holds any double in this form.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::int32_t truncatedPercent(double share)
{
    if (!std::isfinite(share))
        return 0;
    // Rounding to six decimals before truncating absorbs binary error. 0.29 * 100 is
    // 28.999999999999996, which would truncate to 28; rounded, it becomes 29. A non-finite share
    // gives 0, and the clamp keeps the cast defined for huge values.
    const double percent = std::round(share * 100.0 * 1e6) / 1e6;
    return static_cast<std::int32_t>(std::clamp(std::trunc(percent), double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

using Attributes = std::vector<std::pair<const char*, std::string>>;

// Returns an open start tag only; callers append "/>", ">" or " />". Values are pasted in as
// given, so each must already be escaped or numeric.
std::string element(const char* name, const Attributes& attributes)
{
    std::string result = std::string("<") + name;
    for (const auto& [attribute, value] : attributes)
        result += std::string(" ") + attribute + "=\"" + value + "\"";
    return result;
}

std::string resizeElement(const std::string& width, const std::string& height, int type)
{
    return element("ImageTransform-TransformResize",
                   {{"width", width}, {"height", height}, {"type", std::to_string(type)}}) +
           "/>";
}

} // namespace

std::string FixedText(double value)
{
    char buffer[400];
    // 400 chars holds the fixed form of the largest finite double (309 integer digits, the point
    // and six decimals). Example: 0.02 gives "0.020000".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (written.ec != std::errc())
        return "0.000000";
    return std::string(buffer, written.ptr);
}

std::int32_t FadeInPercent(double fadein) { return truncatedPercent(fadein); }

std::int32_t FadeOutPercent(double fadeout) { return truncatedPercent(1.0 - fadeout); }

std::string BuildPreviewScript(const Text::Settings& s, const PreviewText& preview)
{
    // Taking int32 makes the uint8 fields (bold, visible and so on) print as numbers rather than
    // characters.
    const auto n = [](std::int32_t value) { return std::to_string(value); };
    std::string openResize;
    std::string closeResize;
    // Within 0.001 of 1, a scale such as 1.0005 adds no resize elements.
    if (std::fabs(preview.scaleSource - 1.0) > 0.001) {
        openResize = resizeElement(shortestText(preview.pictureWidth * preview.scaleSource),
                                   shortestText(preview.pictureHeight * preview.scaleSource), 1);
        // The closing resize uses the integer picture size and type 257.
        closeResize = resizeElement(n(preview.pictureWidth), n(preview.pictureHeight), 257);
    }
    // Font size comes from preview.size rather than font.size. Both alignments are written as 1,
    // and animation-fadein and animation-fadeout take startid and endid. The rect keeps a 0.01
    // margin on every side.
    const std::string paint =
        element("ImagePaint-DrawAnimatedText", {{"metric", "3"},
                                                {"rect-left", "0.01"},
                                                {"rect-top", "0.01"},
                                                {"rect-right", "0.99"},
                                                {"rect-bottom", "0.99"},
                                                {"animation-fadein", n(s.animation.startid)},
                                                {"animation-state", "3"},
                                                {"animation-fadeout", n(s.animation.endid)},
                                                {"text", escaped(preview.text)},
                                                {"font-name", escaped(s.font.name)},
                                                {"font-size", FixedText(preview.size)},
                                                {"font-bold", n(s.font.bold)},
                                                {"font-italic", n(s.font.italic)},
                                                {"font-underline", n(s.font.underline)},
                                                {"font-strikeout", n(s.font.strikeout)},
                                                {"font-stringalignmentvertical", "1"},
                                                {"font-stringalignmenthorizontal", "1"},
                                                {"brush-type", n(s.brush.type)},
                                                {"brush-color1", n(s.brush.color1)},
                                                {"brush-color2", n(s.brush.color2)},
                                                {"brush-alpha1", n(s.brush.alpha1)},
                                                {"brush-alpha2", n(s.brush.alpha2)},
                                                {"brush-texturepath", escaped(s.brush.texturepath)},
                                                {"brush-texturealpha", n(s.brush.texturealpha)},
                                                {"brush-texturemode", n(s.brush.texturemode)},
                                                {"shadow-visible", n(s.shadow.visible)},
                                                {"shadow-distancex", FixedText(s.shadow.distancex)},
                                                {"shadow-distancey", FixedText(s.shadow.distancey)},
                                                {"shadow-blursize", FixedText(s.shadow.blursize)},
                                                {"shadow-color", n(s.shadow.color)},
                                                {"shadow-alpha", n(s.shadow.alpha)},
                                                {"edge-visible", n(s.edge.visible)},
                                                {"edge-dist", FixedText(s.edge.dist)},
                                                {"edge-color", n(s.edge.color)},
                                                {"edge-alpha", n(s.edge.alpha)}}) +
        ">";
    // Begin and end are fixed at 0 and 100, so the fade percentages sit on the same scale.
    const std::string timeline = element("timeline", {{"type", "1"},
                                                      {"begin", "0"},
                                                      {"end", "100"},
                                                      {"fadein", n(FadeInPercent(s.animation.fadein))},
                                                      {"fadeout", n(FadeOutPercent(s.animation.fadeout))},
                                                      {"completeness", "1.0"}}) +
                                 " />";
    // With scale 1 this yields "<transforms><ImagePaint-DrawAnimatedText ...> <timeline ... />
    // </ImagePaint-DrawAnimatedText></transforms>"; otherwise the resize elements wrap the paint
    // element inside transforms.
    return "<transforms>" + openResize + paint + " " + timeline + " </ImagePaint-DrawAnimatedText>" + closeResize +
           "</transforms>";
}

} // namespace TextListView
