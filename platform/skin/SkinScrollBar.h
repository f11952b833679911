#pragma once
// The skinned scroll bar: a trough and a thumb ("hscrollbar" or "vscrollbar" entry:
// the trough is the entry's picture, the thumb its item pictures). A click in the
// trough moves by a page, dragging the thumb moves it, the wheel by small steps.
#include "platform/skin/SkinStdControls.h"

#include <functional>

enum TScrollBarKind { sbHorizontal, sbVertical };

class TspSkinScrollBar : public TspSkinStateControl {
public:
    explicit TspSkinScrollBar(TComponent* owner);

    TScrollBarKind Kind() const { return kind_; }
    // Also switches between the two default entries unless SkinDataName was set otherwise.
    void SetKind(TScrollBarKind kind);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int PageSize() const { return pageSize_; }
    // Ignores a range whose minimum lies above its maximum; the position is kept inside.
    void SetParams(int position, int minValue, int maxValue);
    void SetPosition(int position);
    void SetPageSize(int pageSize);
    int SmallChange = 1;
    int LargeChange = 10;

    // Raised whenever the position changes.
    TNotifyEvent OnChange;

    // The thumb's rectangle in the control.
    TRect ThumbRect() const;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    int length() const { return kind_ == sbHorizontal ? Width() : Height(); }
    int thumbLength() const;
    int along(int x, int y) const { return kind_ == sbHorizontal ? x : y; }
    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0;
};
