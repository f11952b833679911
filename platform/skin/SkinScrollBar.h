#pragma once
// The skinned scroll bar: an arrow button at each end, a trough and a thumb
// ("hscrollbar" or "vscrollbar" entry: the trough is the entry's picture, the thumb its
// item pictures, the arrow buttons its button pictures, drawn plainly when the entry has
// none). An arrow button moves by a small step and raises its event; a click in the
// trough moves by a page, dragging the thumb moves it, the wheel by small steps.
// The arrow buttons are square (as long as the bar is broad) and share a bar shorter
// than two of them.
#include "platform/skin/SkinStdControls.h"

#include <functional>

class TspDataSkinStdControl;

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
    // Raised by a click on the left or top arrow button, after the step.
    TNotifyEvent OnUpButtonClick;
    // Raised by a click on the right or bottom arrow button, after the step.
    TNotifyEvent OnDownButtonClick;

    // The thumb's rectangle in the control.
    TRect ThumbRect() const;
    // The arrow buttons' rectangles in the control.
    TRect UpButtonRect() const;
    TRect DownButtonRect() const;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    enum class Part { None, UpButton, DownButton };
    void drawButton(TBitmap* bitmap, Part part, const TspDataSkinStdControl* entry);
    void buttonClick(Part part);
    int length() const { return kind_ == sbHorizontal ? Width() : Height(); }
    // The length of one arrow button, and of the track between them.
    int buttonLength() const;
    int trackLength() const { return length() - 2 * buttonLength(); }
    int thumbLength() const;
    int along(int x, int y) const { return kind_ == sbHorizontal ? x : y; }
    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0;
    Part pressed_ = Part::None;
};
