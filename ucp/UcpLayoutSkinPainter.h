#pragma once
// Cuts the descriptor's draw rectangle, top-left first, into rows, columns and cells and
// draws each cell with the element prefix + "." + its position: "Solid" for the whole
// rectangle, "L", "R", "C" for full-height columns, "T", "B", "M" for full-width rows,
// and "LT" ... "CM" for cells touching one corner or edge.
#include "platform/vcl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TspSkinData;
class UcpDrawDescriptor;
class UcpSkinPainter;

struct UcpLayoutRectInfo {
    TRect Rect;
    bool IsColumn = false;
};

class UcpLayoutSkinPainter {
public:
    UcpLayoutSkinPainter();
    virtual ~UcpLayoutSkinPainter();
    UcpLayoutSkinPainter(const UcpLayoutSkinPainter&) = delete;
    UcpLayoutSkinPainter& operator=(const UcpLayoutSkinPainter&) = delete;

    virtual void ChangeSkinData();
    // Each step answers false when refused (nothing drawn).
    virtual bool BeginLayout(const std::string& prefix, UcpDrawDescriptor* descriptor);
    virtual bool EndLayout();
    virtual bool BeginRowAbs(int height);
    virtual bool BeginRowRel(float fraction);
    virtual bool EndRow();
    virtual bool BeginColumnAbs(int width);
    virtual bool BeginColumnRel(float fraction);
    virtual bool EndColumn();
    virtual bool SplitAbs(int size);
    virtual bool SplitRel(float fraction);
    virtual void ChangePrefix(const std::string& prefix);
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void DrawLayoutRect(const TRect& rect);

    int PainterCount() const { return static_cast<int>(painters_.size()); }
    // The painter of the index-th cell drawn (cells keep their painters between layouts).
    UcpSkinPainter* GetCellPainter(int index) const
    {
        return index >= 0 && index < PainterCount() ? painters_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    bool InLayout() const { return inLayout_; }

    TRect LastCellRect;
    TRect LastClientRect;
    bool RgbaMode = false;
    std::uint8_t BlendAlphaFormat = 1;
    std::uint8_t BlendConstantAlpha = 255;

private:
    bool beginBand(int size, bool column);
    bool endBand(bool column);
    std::string cellName(const TRect& rect) const;

    std::string prefix_;
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    int nextPainter_ = -1;
    bool inLayout_ = false;
    UcpDrawDescriptor* descriptor_ = nullptr;
    TRect layoutRect_;
    TRect current_;
    std::vector<UcpLayoutRectInfo> stack_;
    std::vector<std::unique_ptr<UcpSkinPainter>> painters_;
};
