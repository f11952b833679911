#pragma once
// Painting steps shared by timeline rows and selections: skin parts that stay inside
// their picture, plain fills and frames.
#include "foundation/DrawingHelpers.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <string>

class TBitmap;
class TCanvas;
class TFont;
class TspDataSkinControl;
class TspDataSkinCustomControl;
class TspSkinData;

namespace timeline {

// The skin entry at the index, or null.
const TspDataSkinControl* SkinEntry(const TspSkinData* skin, int index);
// Draws part of the entry's picture as a nine-part picture into dest: the given client
// rectangle and corners, or as one stretched picture when they do not fit the part.
// False (nothing drawn) for an empty part or one that leaves the picture.
bool DrawSkinPart(const TspSkinData* skin, int pictureIndex, const TRect& part, const TRect& client,
                  const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom, const TPoint& rightBottom,
                  TBitmap* target, const TRect& dest);
// The same with the entry's own client rectangle and corners.
bool DrawEntryPart(const TspSkinData* skin, const TspDataSkinCustomControl& entry, const TRect& part, TBitmap* target,
                   const TRect& dest);
void Fill(TCanvas* canvas, const TRect& rect, TColor color);
// A row's or clip's caption over the ground already painted: in the font's colour where
// that reads there, else in one of the skin's text colours that does, else black or white.
void DrawCaption(TCanvas* canvas, const TspSkinData* skin, const std::string& text, const TRect& rect,
                 const TFont* font, TKZMAlignStyle align);

} // namespace timeline
