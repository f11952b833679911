#pragma once
// An integer rectangle of a graphic panel item in the item's design coordinates. Its
// edges never go negative; the owning item may adjust or refuse a new rectangle before
// it is taken and learns of every change.
#include "platform/vcl/Classes.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Types.h"

#include <functional>

class TKZMGraphicControlRect : public TPersistent {
public:
    using TChangeEvent = std::function<void(TObject* Sender)>;
    using TCanChangeEvent = std::function<void(TObject* Sender, TRect& Proposal, bool& Allow)>;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetSize(0, value); }
    void SetTop(int value) { SetSize(1, value); }
    void SetWidth(int value) { SetSize(2, value); }
    void SetHeight(int value) { SetSize(3, value); }
    // 0 moves the left edge keeping the width, 1 the top keeping the height; 2 and 3 set
    // the width and height (never left of or above the opposite edge).
    void SetSize(int index, int value);
    void SetBounds(int left, int top, int width, int height);

    // From another rectangle edge by edge (four changes); another class: the class
    // library's assign error.
    void Assign(const TPersistent* source) override;
    // Into another rectangle in one change.
    void AssignTo(TPersistent* dest) const;
    TKZMGraphicControlRect& operator=(const TRect& r);
    TKZMGraphicControlRect& operator=(const Gdiplus::RectF& r);
    Gdiplus::RectF RectF() const;

    TChangeEvent OnChange;
    TCanChangeEvent OnCanChange;

private:
    int top_ = 0, left_ = 0, height_ = 0, width_ = 0;
};
