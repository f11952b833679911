#pragma once
// Captions of the graphic panel's items may mark runs of their text with
//     <font color="#RRGGBB" style="text-decoration:underline">...</font>
// (either attribute may be missing; tags are found without regard to case). The markup is
// taken out and each run keeps its place in the plain text, its colour and underline.
#include <cstdint>
#include <string>
#include <vector>

struct TStringColor {
    // 1-based position in the plain text and length in characters (bytes of UTF-8).
    int Start = 0;
    int Length = 0;
    // ARGB; meaningful when HasColor (a tag without a colour draws in the item's font colour).
    std::uint32_t Color = 0xFFFFFFFF;
    bool HasColor = false;
    bool Underline = false;
};

// The caption without its markup; the runs come in the order of their opening tags and
// lie within the plain text. Broken markup stops the parsing where it breaks: the rest
// of the text stays as it is.
std::string ParseCaptionMarkup(const std::string& caption, std::vector<TStringColor>* runs);
