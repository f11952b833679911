#pragma once
// The test pattern's frame number in what a video panel's image view shows. The
// view is the video's size in these tests, so the frame shows unscaled.
#include "app/preview/VideoPanel.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/engine/ReaderHarness.h"

namespace previewtest {

inline int ShownFrameNumber(CVFPlayerWP& panel)
{
    TImageView3* view = panel.ImageView();
    auto frame = CKZMUncompressedVideoFrame::create(view->Width(), view->Height());
    TBitmap bitmap(view->Width(), view->Height());
    view->PaintTo(bitmap.Canvas(), 0, 0);
    const KZMFrameView pixels = KZMViewFrame(frame.get());
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const TColor c = bitmap.Canvas()->Pixel(x, y);
            pixels.row(y)[x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return readertest::patternFrameNumber(frame.get());
}

} // namespace previewtest
