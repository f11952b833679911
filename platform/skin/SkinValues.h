#pragma once
// Text forms of the values a skin entry holds: rectangles ("l,t,r,b"), points
// ("x,y") and font styles ("fsbold,fsitalic,..."). Rectangles and points count only
// the decimal digits of each field, so a coordinate is never negative.
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Types.h"

#include <string>

namespace skin {

TRect ReadRectText(const std::string& text);
TPoint ReadPointText(const std::string& text);
// Each style word anywhere in the text sets its style.
TFontStyles ReadFontStyleText(const std::string& text);

std::string RectText(const TRect& rect);
std::string PointText(const TPoint& point);
// The present words joined by "," in the order bold, italic, underline, strikeout.
std::string FontStyleText(TFontStyles styles);

} // namespace skin
