/*
 * Shared painting helpers for timeline rows and selections. SkinEntry and DrawSkinPart refuse a
 * missing skin, an empty skin or an out-of-range part and report it instead of drawing.
 * DrawSkinPart falls back to a plain CopyRect when the nine-part geometry cannot be used.
 * DrawEntryPart is DrawSkinPart with the entry's own geometry, so both go through the same checks.
 * Fill and DrawCaption only prepare the canvas and the candidate colours for the drawing helpers.
 */
#include "controls/timeline/ItemPainting.h"

#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

#include <vector>

namespace timeline {

const TspDataSkinControl* SkinEntry(const TspSkinData* skin, int index)
{
    // A negative index, a null skin or an empty one gives null before Control is asked, so callers
    // only need a null check.
    return skin && !skin->Empty() && index >= 0 ? skin->Control(index) : nullptr;
}

bool DrawSkinPart(const TspSkinData* skin, int pictureIndex, const TRect& part, const TRect& client,
                  const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom, const TPoint& rightBottom,
                  TBitmap* target, const TRect& dest)
{
    TBitmap* picture = skin ? skin->Picture(pictureIndex) : nullptr;
    // The part must lie wholly inside the picture: for a picture 64 pixels wide, a part whose
    // right edge is 65 is refused.
    if (!picture || !target || part.Width() < 1 || part.Height() < 1 || dest.Width() < 1 || dest.Height() < 1 ||
        part.left < 0 || part.top < 0 || part.right > picture->Width() || part.bottom > picture->Height())
        return false;
    // An empty client rectangle, or corner points that CheckCorrectSkinRectParam rejects, make the
    // whole part be copied into dest in one piece.
    if (client.Width() < 1 || client.Height() < 1 ||
        !CheckCorrectSkinRectParam(part, client, leftTop, rightTop, leftBottom, rightBottom)) {
        target->Canvas()->CopyRect(dest, picture->Canvas(), part);
        return true;
    }
    DrawSkinRect(picture, target, dest, part, client, leftTop, rightTop, leftBottom, rightBottom);
    return true;
}

bool DrawEntryPart(const TspSkinData* skin, const TspDataSkinCustomControl& entry, const TRect& part, TBitmap* target,
                   const TRect& dest)
{
    return DrawSkinPart(skin, entry.PictureIndex, part, entry.ClientRect, entry.LeftTopPoint, entry.RightTopPoint,
                        entry.LeftBottomPoint, entry.RightBottomPoint, target, dest);
}

void Fill(TCanvas* canvas, const TRect& rect, TColor color)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ColorToRGB(color));
    canvas->FillRect(rect);
}

void DrawCaption(TCanvas* canvas, const TspSkinData* skin, const std::string& text, const TRect& rect,
                 const TFont* font, TKZMAlignStyle align)
{
    // Stays empty without a skin; otherwise the three named skin colours are offered in this
    // order.
    std::vector<TColor> skinText;
    if (skin && !skin->Empty())
        for (const char* name : {"cWindowText", "cBtnText", "cHighLightText"})
            skinText.push_back(skin->SkinColors().Get(name));
    DrawReadableAlignText(canvas, text, rect, font, align, skinText);
}

} // namespace timeline
