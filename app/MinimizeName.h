#pragma once
// A path shortened to a width in pixels for a message: its folders are replaced by "..."
// from the first one on until the text fits ("/.../videos/clip.flv"); the file name stays.
#include <string>

class TCanvas;
class TFont;

// Widths are measured with the canvas's current font.
std::string MinimizeName(const std::string& path, TCanvas* canvas, int maxWidth);
// Widths are measured with the font.
std::string MinimizeName(const std::string& path, const TFont* font, int maxWidth);
