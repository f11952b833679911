#pragma once
// The engine script that renders a text preset's preview: the caption painted with the
// preset's settings over a picture, on a timeline of 0 to 100.
#include "controls/lists/TextPresets.h"

#include <cstdint>
#include <string>

namespace TextListView {

struct PreviewText {
    std::string text = "Text";
    double size = 0.35;       // font size passed to the engine
    double scaleSource = 1.0; // the picture is painted on at this scale
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
};

// One line of XML. Texts (the caption, the font name, the texture path) are escaped, so
// whatever they hold stays an attribute value; numbers are written in the C locale.
std::string BuildPreviewScript(const Text::Settings& settings, const PreviewText& preview);

// "%lf": six decimals, "." as the point, whatever the user's locale.
std::string FixedText(double value);

// The timeline's fade values: fadein x 100 and (1 - fadeout) x 100 truncated toward zero,
// taken to six decimals first so that 0.3 gives 30 and not 29.
std::int32_t FadeInPercent(double fadein);
std::int32_t FadeOutPercent(double fadeout);

} // namespace TextListView
