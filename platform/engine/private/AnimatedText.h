#pragma once
// Animated text painted into a frame: the "ImagePaint-DrawAnimatedText" element (private to
// the engine).
#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/Timeline.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <string>

namespace kzm {

// Units of the text's rectangle and sizes: fractions of the picture (x by its width, y and
// sizes by its height), or pixels.
enum class TextMetric { Pixels = 1, Relative = 3 };

// Brush types: one colour; a texture picture; a gradient from colour 1 to colour 2 down,
// across or diagonally over the text.
enum TextBrushType : std::int32_t {
    BrushSolid = 0,
    BrushTexture = 1,
    BrushGradientDown = 1000,
    BrushGradientAcross = 1001,
    BrushGradientDiagonal = 1002,
};

// Entrance and exit animations (an unknown id fades).
enum TextAnimationId : std::int32_t {
    AnimationFade = 0,
    AnimationAppear = 1,
    AnimationSlideLeft = 2,
    AnimationSlideRight = 3,
    AnimationSlideTop = 4,
    AnimationSlideBottom = 5,
    AnimationZoom = 6,
    AnimationTypewriter = 7,
    AnimationWipe = 8,
};

// Animation state bits: which phases animate (a phase whose bit is clear shows the text whole).
constexpr std::int32_t kAnimateEntrance = 1;
constexpr std::int32_t kAnimateExit = 2;

// Colours are 0x00BBGGRR; alphas 0-255.
struct AnimatedTextStyle {
    TextMetric metric = TextMetric::Relative;
    double left = 0.0, top = 0.0, right = 1.0, bottom = 1.0;
    std::int32_t entranceId = AnimationFade;
    std::int32_t state = kAnimateEntrance | kAnimateExit;
    std::int32_t exitId = AnimationFade;
    std::string text;
    std::string fontName = "Arial";
    double fontSize = 0.1;
    bool bold = false, italic = false, underline = false, strikeout = false;
    std::int32_t alignVertical = 1;   // 0 top, 1 centre, 2 bottom
    std::int32_t alignHorizontal = 1; // 0 left, 1 centre, 2 right
    std::int32_t brushType = BrushSolid;
    std::uint32_t color1 = 0xFFFFFF, color2 = 0x000000;
    std::int32_t alpha1 = 255, alpha2 = 255;
    std::string texturePath;
    std::int32_t textureAlpha = 255;
    std::int32_t textureMode = 1; // 0 stretched over the text, 1 tiled
    bool shadowVisible = false;
    double shadowDistanceX = 0.0, shadowDistanceY = 0.0, shadowBlur = 0.0;
    std::uint32_t shadowColor = 0x000000;
    std::int32_t shadowAlpha = 255;
    bool edgeVisible = false;
    double edgeDistance = 0.0;
    std::uint32_t edgeColor = 0x000000;
    std::int32_t edgeAlpha = 255;
};

// Texture pictures by path, read once: a missing or unreadable file (or one larger than
// 4096 x 4096) stays a null picture, and its text falls back to colour 1.
class TextureCache {
public:
    const QImage& picture(const std::string& path);

private:
    std::map<std::string, QImage> pictures_;
};

// The longest text painted (longer texts are cut), and the largest sizes in pixels.
constexpr int kTextMaxCharacters = 1000;
constexpr double kTextMaxPixels = 2048.0;
constexpr double kTextMaxEffectPixels = 64.0;

void paintAnimatedText(const KZMFrameView& target, const AnimatedTextStyle& style, TimelinePoint point,
                       TextureCache& textures);

} // namespace kzm
