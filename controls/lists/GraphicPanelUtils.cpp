/*
 * Converts class-library colours and pictures into drawing-interface colours and bitmaps. A
 * picture is saved to a memory stream, rewound and read back as a bitmap; an empty picture, a
 * failed step or an empty result gives null.
 */
#include "controls/lists/GraphicPanelUtils.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Streams.h"

Gdiplus::ARGB TColorToColor(TColor color)
{
    const auto rgb = static_cast<std::uint32_t>(color);
    // MakeARGB takes red, green and blue in that order, so the low byte becomes red: 0x00336699
    // gives red 0x99, green 0x66, blue 0x33, alpha 0xFF.
    return Gdiplus::Color::MakeARGB(0xFF, static_cast<Gdiplus::BYTE>(rgb), static_cast<Gdiplus::BYTE>(rgb >> 8),
                                    static_cast<Gdiplus::BYTE>(rgb >> 16));
}

std::unique_ptr<Gdiplus::Bitmap> TGraphicToBitmap(const TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return nullptr;
    TMemoryStream stream;
    if (!graphic->SaveToStream(stream) || stream.Size() == 0)
        return nullptr;
    stream.Seek(0, soBeginning);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(&stream, false);
    if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)
        return nullptr;
    return bitmap;
}

std::unique_ptr<Gdiplus::Bitmap> TGraphicToBitmap(const TCustomImageList* list, int index)
{
    if (!list || index < 0 || index >= list->Count())
        return nullptr;
    TBitmap picture;
    if (!list->GetBitmap(index, &picture))
        return nullptr;
    return TGraphicToBitmap(&picture);
}
