/*
 * Holds the fixed table of stored-skin palettes that the generator walks to draw one skin per
 * entry. Each brace initialiser fills a SkinPalette in field order: name, style, corner radius,
 * then the face, frame, caption text, text, window, window text, accent and accent text colours.
 */
#include "SkinPalettes.h"

const std::vector<SkinPalette>& StoredSkinPalettes()
{
    // A function-local static is built once, on the first call, with thread-safe initialisation,
    // and lives until exit. Entry order is the stored-skin index, which the generator turns into
    // the array names kSkin0, kSkin1 and so on, and each name plus .skn becomes a file name, so
    // reordering or renaming entries changes the generated output.
    static const std::vector<SkinPalette> palettes = {
        {"Quarzel", SkinStyle::Bevel, 0, QColor(212, 216, 224), QColor(96, 112, 148), Qt::white, QColor(20, 24, 32),
         Qt::white, Qt::black, QColor(58, 96, 170), Qt::white},
        {"Verdanth", SkinStyle::Gradient, 5, QColor(196, 226, 190), QColor(46, 110, 60), QColor(240, 255, 236),
         QColor(18, 48, 22), QColor(246, 252, 244), QColor(16, 40, 20), QColor(60, 160, 70), Qt::white},
        {"Corvale", SkinStyle::Flat, 0, QColor(52, 54, 58), QColor(30, 31, 34), QColor(250, 128, 104),
         QColor(228, 228, 228), QColor(40, 41, 44), QColor(236, 236, 236), QColor(238, 106, 80), Qt::black},
        {"Halvo", SkinStyle::Bevel, 2, QColor(236, 214, 176), QColor(180, 104, 40), QColor(255, 246, 228),
         QColor(60, 36, 12), QColor(255, 250, 240), QColor(50, 30, 10), QColor(222, 128, 36), Qt::white},
        {"ombrel", SkinStyle::Gradient, 3, QColor(64, 72, 86), QColor(34, 40, 50), QColor(170, 204, 255),
         QColor(220, 228, 240), QColor(44, 50, 60), QColor(226, 232, 242), QColor(70, 140, 230), Qt::white},
        {"sarnet", SkinStyle::Flat, 6, QColor(240, 214, 226), QColor(150, 70, 110), QColor(255, 240, 248),
         QColor(70, 20, 44), QColor(255, 248, 252), QColor(60, 16, 38), QColor(196, 70, 130), Qt::white},
        {"Ferrin", SkinStyle::Gradient, 0, QColor(176, 180, 186), QColor(88, 92, 100), QColor(244, 246, 250),
         QColor(24, 26, 30), QColor(236, 238, 242), Qt::black, QColor(110, 120, 136), Qt::white},
        {"Tavrel", SkinStyle::Flat, 2, QColor(28, 74, 78), QColor(14, 44, 48), QColor(150, 240, 228),
         QColor(210, 240, 236), QColor(20, 56, 60), QColor(214, 244, 240), QColor(40, 200, 180), QColor(8, 30, 30)},
        {"Moravel", SkinStyle::Gradient, 6, QColor(82, 56, 110), QColor(46, 26, 70), QColor(232, 200, 255),
         QColor(240, 226, 252), QColor(60, 40, 84), QColor(244, 232, 255), QColor(176, 110, 240), Qt::white},
        {"Dunmore", SkinStyle::Bevel, 0, QColor(150, 134, 100), QColor(92, 78, 48), QColor(250, 238, 200),
         QColor(34, 26, 10), QColor(232, 224, 200), QColor(30, 24, 8), QColor(120, 140, 40), Qt::white},
        {"Kestrin", SkinStyle::Flat, 4, QColor(244, 250, 252), QColor(0, 150, 190), Qt::white, QColor(16, 48, 60),
         Qt::white, QColor(10, 40, 52), QColor(0, 172, 214), Qt::white},
    };
    // Returned by reference, so every caller shares this one table instead of getting a copy.
    return palettes;
}
