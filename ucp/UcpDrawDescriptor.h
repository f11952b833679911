#pragma once
// The paint target handed down the item-view framework's painters: a bitmap, the
// rectangle the current painter draws into, and the area being repainted (absent for
// a full repaint). Painters save and restore the canvas state around their work.
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Regions.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <vector>

class TBitmap;

// The area of a partial repaint: a region of its own (a copy of the one it is made
// from) and the rectangle that bounds it.
class UcpInvalidateInfo {
public:
    explicit UcpInvalidateInfo(const TRect& area);
    UcpInvalidateInfo(HRGN region, const TRect& bounds);
    virtual ~UcpInvalidateInfo();
    UcpInvalidateInfo(const UcpInvalidateInfo&) = delete;
    UcpInvalidateInfo& operator=(const UcpInvalidateInfo&) = delete;

    virtual std::unique_ptr<UcpInvalidateInfo> Clone() const = 0;
    const TRect& Area() const { return area_; }
    HRGN Region() const { return region_; }

private:
    TRect area_;
    HRGN region_;
};

class UcpDrawDescriptor {
public:
    UcpDrawDescriptor(TBitmap* bitmap, const TRect& drawRect, const UcpInvalidateInfo* info);
    // Same bitmap, rectangle and info; an empty state stack.
    explicit UcpDrawDescriptor(const UcpDrawDescriptor& other);
    UcpDrawDescriptor& operator=(const UcpDrawDescriptor&) = delete;
    // Pops every state still saved.
    virtual ~UcpDrawDescriptor();

    // Saves the canvas state, the draw rectangle and the canvas font.
    virtual void PushState();
    // Restores the last saved state; nothing on an empty stack.
    virtual void PopState();

    TBitmap* GetBitmap() const { return bitmap_; }
    TRect& GetDrawRect() { return drawRect_; }
    const UcpInvalidateInfo* GetInvalidateInfo() const { return info_; }
    bool GetPartialRepaint() const { return info_ != nullptr; }
    int StateDepth() const { return static_cast<int>(states_.size()); }

private:
    struct State {
        int saveLevel;
        TRect drawRect;
        TFont font;
    };
    std::vector<std::unique_ptr<State>> states_;
    TBitmap* bitmap_;
    TRect drawRect_;
    const UcpInvalidateInfo* info_;
};
