/*
 * Records the source's duration and frame size, all zero when the source is null or not open.
 */
#include "app/MainPreview.h"

#include "app/preview/KZMVideoFile.h"

void CSourceOnlyPreview::LoadSource(KZMVideoFile* source)
{
    const bool open = source && source->IsOpen();
    duration_ = open ? static_cast<double>(source->GetVideoDuration()) : 0;
    width_ = open ? source->GetWidth() : 0;
    height_ = open ? source->GetHeight() : 0;
}
