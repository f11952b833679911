#pragma once
// The image painter: draws rectangles, text and other frames into a frame.
#include "platform/engine/Com.h"

#include <cstdint>
#include <string>

class TImagePaint3 {
public:
    std::string fontName = "Arial";
    std::int32_t fontSize = 12; // pixels (the painter draws at 72 dots per inch)
    bool fontBold = false;
    bool settingsSmoothText = true;
    // Fill and text colour as 0x00BBGGRR.
    std::uint32_t brushColor1 = 0;
    // Where DrawText places its text against the point: 0 left/top, 1 centred, 2 right/bottom.
    std::int32_t settingsAlignmentHorizontal = 0;
    std::int32_t settingsAlignmentVertical = 0;

    // Paints from now on into `frame`; `result` gets a new reference to it.
    HRESULT StartMedia(IUnknown* frame, IUnknown** result);
    // The rectangle from (left, top) to (right, bottom), right and bottom excluded; filled
    // with brushColor1, else outlined in it.
    HRESULT DrawRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, bool filled);
    HRESULT DrawText(double x, double y, const std::string& text);
    // `image` unscaled with its top-left corner at (x, y).
    HRESULT DrawMediaImage(std::int32_t x, std::int32_t y, IUnknown* image);
    // `image` scaled to the rectangle (nearest pixel, so a colour key stays exact).
    HRESULT DrawMediaImageScale(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                IUnknown* image);

private:
    KZMComPtr<IUnknown> target_;
};
