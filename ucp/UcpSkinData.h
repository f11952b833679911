#pragma once
// Skin entry of the item-view framework ("ucpskindata"): named rectangles (each
// with a client rectangle) that painters ask for by name, a font, and a
// premultiplied-alpha image built once from the entry's picture and mask.
#include "platform/skin/SkinDataControls.h"

#include <memory>
#include <vector>

class TBitmap;
class TCanvas;
class TspSkinData;

class UcpItemViewRectInfo {
public:
    std::string Name;
    TRect Rect;
    TRect ClientRect;
};

class UcpSkinData : public SkinDataClass<UcpSkinData, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "ucpskindata";
    explicit UcpSkinData(std::string name);
    ~UcpSkinData() override;

    void LoadFromFile(const TCustomIniFile& ini) override;
    void SaveToFile(TCustomIniFile& ini) const override;

    // Appends; the list is put in name order once, at the end of a load.
    virtual void AddRect(const std::string& name, const TRect& rect, const TRect& clientRect);
    // The rectangle of a name (its client rectangle for a name ending in ".Client"),
    // names compared without regard to the case of a to z; empty when not found.
    virtual TRect GetRect(const std::string& name) const;
    virtual void ClearRects();
    // The premultiplied image of picture and mask, built on the first call that finds
    // both pictures of the same size with RgbaSupport on; null until then.
    TBitmap* GetRgbaImage(const TspSkinData* skinData);
    // The drawing surface of that image.
    virtual TCanvas* GetRgbaHdc(const TspSkinData* skinData);

    int RectCount() const { return static_cast<int>(rects_.size()); }
    const UcpItemViewRectInfo& RectInfo(int index) const { return *rects_.at(static_cast<std::size_t>(index)); }

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;
    std::string RectNamesText;
    bool RgbaSupport;

    static const skin::SkinKeyTable<UcpSkinData>& Keys();
    // Maximum characters of one "RectNames" key.
    static constexpr std::size_t kNamesPiece = 2047;

private:
    void sortRects();
    std::vector<std::unique_ptr<UcpItemViewRectInfo>> rects_;
    std::unique_ptr<TBitmap> rgbaImage_;
};

// The order of rectangle names: bytes compared after mapping a-z to A-Z.
int CompareUcpRectNames(const std::string& a, const std::string& b);
