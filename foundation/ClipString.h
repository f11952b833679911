#pragma once
// Texts fitted to a width in pixels, measured with a canvas's current font.
#include <string>

class TCanvas;
class TStrings;

namespace KZMUTILS {

// The text itself when it fits; else its longest beginning that fits followed by
// "..."; else the first character with "..", with ".", or alone. Empty without a canvas.
std::string ClipString(const std::string& text, TCanvas* canvas, int width);
// Appends the text's word-wrapped lines to the list (which is not emptied). The walk
// stops once a line was added and the list holds lineLimit - 1 lines; what remains
// becomes one last line, clipped with the one-line form.
void ClipString(TStrings* list, const std::string& text, TCanvas* canvas, int width, int lineLimit);
// The number of lines the text needs when cut anywhere to fit the width, at most
// lineLimit; 1 when it fits or when even the letter "W" does not. The fourth
// argument is not used.
int ClipString(const std::string& text, TCanvas* canvas, int width, int unused, int lineLimit);

} // namespace KZMUTILS
