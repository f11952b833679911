#pragma once
// Draws one named element of a "ucpskindata" skin entry into the descriptor's draw
// rectangle as a nine-part picture. With caching on, the composed picture comes from the
// skin layer's shared cache: elements painted again at the same size (every row of a
// list) are copied, not composed. A missing element is never looked up under another name: the painter
// answers false and the caller draws its own fallback.
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class TBitmap;
class TCanvas;
class TspSkinData;
class UcpDrawDescriptor;
class UcpSkinData;

class UcpSkinPainter {
public:
    UcpSkinPainter();
    virtual ~UcpSkinPainter();
    UcpSkinPainter(const UcpSkinPainter&) = delete;
    UcpSkinPainter& operator=(const UcpSkinPainter&) = delete;

    // False when nothing was drawn; clientRect receives the client area of the drawn element.
    virtual bool DrawSkinRect(UcpDrawDescriptor* descriptor, TRect* clientRect = nullptr);
    // Resolves the entry again and drops the cache.
    virtual void ChangeSkinData();
    // The draw rectangle that gives this client rectangle; empty without an element.
    virtual TRect ClientToDrawRect(const TRect& clientRect) const;
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual TRect GetSkinRect() const;
    virtual TRect GetClRect() const;
    // The element's width and height.
    virtual TPoint GetSkinRectBounds() const;
    virtual void SetRectName(const std::string& name);
    virtual void SetDrawClientEnabled(bool enabled);
    virtual void SetCachingEnabled(bool enabled);
    virtual void SetRgbaModeEnabled(bool enabled);
    virtual void SetBlendAlphaFormat(std::uint8_t format);
    virtual void SetBlendConstantAlpha(std::uint8_t alpha);

    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    UcpSkinData* GetEntry() const { return entry_; }
    const std::string& GetRectName() const { return rectName_; }
    bool GetDrawClientEnabled() const { return drawClient_; }
    bool GetCachingEnabled() const { return caching_; }
    bool GetRgbaModeEnabled() const { return rgbaMode_; }
    bool HasCache() const { return cache_ != nullptr; }

private:
    void dropCache();
    static std::shared_ptr<TBitmap> composedPicture(TBitmap* source, bool blended, const TRect& element,
                                                    const TRect& client, const TSize& size);
    std::shared_ptr<TBitmap> cache_; // the picture of the last paint
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    UcpSkinData* entry_ = nullptr;
    std::string rectName_;
    bool drawClient_ = true;
    bool caching_ = true;
    bool rgbaMode_ = false;
    std::uint8_t alphaFormat_ = 1;
    std::uint8_t constantAlpha_ = 255;
};

// The colour of a text written on the canvas in the box: the font colour of the entry of that
// name when the skin has one, else the plain colour; either gives way to black or white where
// the ground already painted anywhere in the box (a gradient face's lightest or darkest part)
// would swallow it.
TColor UcpTextColor(const TspSkinData* skinData, const std::string& entryName, const TCanvas* canvas, const TRect& box,
                    TColor plain);
