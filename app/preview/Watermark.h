#pragma once
// A text watermark: its text rendered into an engine frame sized to the video picture,
// in bold red on the colour key, so that only the letters show when it is laid over.
#include "app/preview/WatermarkFrames.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <string>

class CWatermark {
public:
    CWatermark();

    const std::string& Text() const { return text_; }
    // A new text is rendered again at the next Render.
    void SetText(const std::string& text);
    // The picture the text is rendered for; a height change within a fifth of the old
    // height leaves a rendered text as it is.
    void SetVideoRect(const TRect& rect);
    TRect VideoRect() const { return videoRect_; }
    // Renders the text when it is not empty and must be rendered again; a frame that
    // cannot be made leaves none.
    void Render();
    // No text.
    bool IsEmpty() const { return text_.empty(); }
    // No text, nothing to render, no picture, no frame.
    void Clear();
    // The rendered frame's size; 0 without one.
    int GetWidth() const;
    int GetHeight() const;
    const KZMFramePtr& Frame() const { return frame_; }

    // The font the text is drawn in (its name and colour; always bold).
    TFont Font;
    // The background of every composed watermark frame; it stays transparent.
    std::uint32_t ColorKey = 0xFF00FF;

private:
    KZMFramePtr frame_;
    bool dirty_ = true;
    std::string text_;
    TRect videoRect_{0, 0, 320, 240};
};
