#pragma once
// Memory for window-sized painting surfaces, kept for the next one. Controls paint into
// bitmaps made afresh for each paint; memory the system hands out anew is mapped page
// by page on first touch, which costs more than painting the window, so the pixels of
// a surface that goes away are kept (a few, within a budget) for the next of its size.
#include <QImage>

// A surface of the size in the layer's format, its pixels undefined; null for an empty
// size or without memory. Small surfaces come straight from Qt.
QImage PooledSurface(int width, int height);
