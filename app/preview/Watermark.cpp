/*
 * Renders the watermark text into a BGRA engine frame and keeps that frame until something
 * changes. SetText and SetVideoRect only mark the frame stale. Render rebuilds it from the text,
 * the font and the picture size, and Clear drops everything. A caller sets the text and picture,
 * then calls Render before it reads Frame or its size.
 */
#include "app/preview/Watermark.h"

#include "platform/engine/HRCheck.h"
#include "platform/engine/ImagePaint.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// Lines of text are this far apart, in pixels.
constexpr int kLineGap = 4;

// A trailing carriage return is cut from each line so Windows line ends measure like Unix ones; a
// lone "\n" gives one empty line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

CWatermark::CWatermark()
{
    Font.SetName("Arial");
    Font.SetColor(clRed);
    Font.SetStyle(TFontStyles() << fsBold);
}

void CWatermark::SetText(const std::string& text)
{
    text_ = text;
    dirty_ = true;
}

void CWatermark::SetVideoRect(const TRect& rect)
{
    if (rect == videoRect_)
        return;
    // The tolerance comes from the old height: with 240 it is 48, so a new height from 192 to 288
    // is ignored while nothing is stale.
    const int tolerance = static_cast<int>(videoRect_.Height() * 0.2);
    // In that case the new rect is not stored either, so VideoRect keeps the size the text was
    // rendered for.
    if (!dirty_ && rect.Height() >= videoRect_.Height() - tolerance && rect.Height() <= videoRect_.Height() + tolerance)
        return;
    videoRect_ = rect;
    dirty_ = true;
}

void CWatermark::Render()
{
    if (text_.empty() || !dirty_)
        return;
    // The old frame goes first, so any early return below leaves no frame and dirty_ still true,
    // and the next Render tries again.
    frame_.reset();
    const int videoWidth = videoRect_.Width(), videoHeight = videoRect_.Height();
    // The font size is a thirteenth of the shorter side; 320x240 gives 18.
    const int size = std::min(videoWidth, videoHeight) / 13;

    // The text's extent at that size on the screen, then in the painter's 72 dots per inch
    // with a little room.
    TBitmap measure(1, 1);
    TCanvas* canvas = measure.Canvas();
    canvas->SetFont(&Font);
    canvas->Font()->SetSize(size);
    const std::vector<std::string> lines = linesOf(text_);
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, canvas->TextWidth(line));
    // Render returned on empty text, and non-empty text always yields at least one line, so
    // front() is valid.
    const int lineHeight = canvas->TextHeight(lines.front());
    const int height = lineHeight + (static_cast<int>(lines.size()) - 1) * (lineHeight + kLineGap);
    const int dpi = ScreenPixelsPerInch;
    // width*72/dpi is integer division before the 1.05 factor; 200 pixels at 96 dpi give 150, then
    // 157.
    const int frameWidth = static_cast<int>(width * 72 / dpi * 1.05);
    const int frameHeight = static_cast<int>(height * 72 / dpi * 1.05);
    // A text wider or higher than the picture is cut to it, keeping its middle.
    const int overWidth = std::max(frameWidth - videoWidth, 0), overHeight = std::max(frameHeight - videoHeight, 0);

    const KZMFramePtr frame = KZMNewFrame(KZM_COLORSPACE_BGRA32, frameWidth - overWidth, frameHeight - overHeight);
    if (!frame)
        return;
    TImagePaint3 painter;
    painter.fontName = Font.Name();
    painter.fontSize = size;
    painter.fontBold = true;
    painter.settingsSmoothText = false;
    KZMComPtr<IUnknown> painted;
    if (FAILED(painter.StartMedia(frame.get(), painted.putUnknown())))
        return;
    painter.brushColor1 = ColorKey;
    // The fill runs one pixel past every edge so the whole frame, borders included, is the colour
    // key.
    painter.DrawRectangle(-1, -1, frameWidth - overWidth + 1, frameHeight - overHeight + 1, true);
    painter.settingsAlignmentHorizontal = 1;
    painter.settingsAlignmentVertical = 1;
    painter.brushColor1 = ColorToRGB(Font.Color());
    painter.DrawText((frameWidth - overWidth) / 2 - overWidth * 0.5, (frameHeight - overHeight) / 2 - overHeight * 0.5,
                     text_);
    frame_ = KZMFramePtr::query(painted);
    // The frame stays stale if the painted result does not expose the frame interface.
    dirty_ = !frame_;
}

void CWatermark::Clear()
{
    text_.clear();
    dirty_ = false;
    videoRect_ = {};
    frame_.reset();
}

int CWatermark::GetWidth() const { return KZMFrameWidth(frame_.get()); }

int CWatermark::GetHeight() const { return KZMFrameHeight(frame_.get()); }
