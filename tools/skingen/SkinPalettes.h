#pragma once
// The looks of the eleven stored skins: colours and a drawing style each.
#include <QColor>

#include <string>
#include <vector>

enum class SkinStyle {
    Flat,     // solid faces, one-pixel outlines
    Bevel,    // raised faces with light and dark edges
    Gradient, // vertical gradients with a soft outline
};

struct SkinPalette {
    std::string name;
    SkinStyle style;
    int radius;   // corner rounding of boxes, 0 for square
    QColor face;  // buttons and panels
    QColor frame; // window frame and caption
    QColor captionText;
    QColor text;
    QColor window; // text entry and list background
    QColor windowText;
    QColor accent; // highlight, gauge bar, checked marks
    QColor accentText;
};

// In stored-skin index order.
const std::vector<SkinPalette>& StoredSkinPalettes();
