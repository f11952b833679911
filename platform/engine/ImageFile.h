#pragma once
// The image file loader: BMP, JPEG and PNG files as 32-bit frames.
#include "platform/engine/Com.h"

#include <string>

class TImageFile3 {
public:
    // On success `success` is VARIANT_TRUE and `frame` a new frame of the picture's size.
    // Mostly transparent pixels become the colour key 0xFF00FF, so that transparent
    // parts of a picture stay transparent when it is drawn masked.
    HRESULT LoadImage2(const std::string& path, VARIANT_BOOL* success, IUnknown** frame);
};
