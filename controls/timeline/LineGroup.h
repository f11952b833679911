#pragma once
// A collapsible header row of the timeline: the lines that follow it in the container's
// list of rows (LineCount of them) belong to it. The container carries out expanding and
// collapsing (with the relayout and the events) through the group's expand request.
#include "controls/timeline/BaseLine.h"

#include <functional>

class TKZMGroupLineSkinData;
class TKZMLine3;

// Group hit codes.
constexpr int kGroupHitStrip = 4;
constexpr int kGroupHitExpander = 5;
constexpr int kGroupHitRest = 6;

class TKZMLineGroup3 : public TKZMBaseLine3 {
public:
    TKZMLineGroup3();

    void SelectHeader(bool selected);
    // Line i of the group, or null.
    TKZMLine3* GetLine(int index) const;
    void SetHideLineIfHideGroup(bool hide);
    int LineCount() const { return lineCount_; }
    void SetLineCount(int count);
    void ExpandCollapse(bool expand) override;
    void SetEnabled(bool enabled) override;
    void SetHeight(int height) override;
    int WidthHead() const override;
    int HitTest(const TPoint& point, TKZMDrawItem3* item) override;
    int MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    int MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept) override;
    int MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    TRect GetRectForPaint() override;
    void DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics) override;
    void DrawInternalArea(TBitmap* bitmap, Gdiplus::Graphics* graphics, const TRect& rect) override;
    // The expander box, in group coordinates.
    TRect ExpanderRect() const;

    // Hiding the group hides its lines.
    bool HideLineIfHideGroup = true;
    // The container's expanding and collapsing (global index, expand).
    std::function<void(int globalIndex, bool expand)> OnExpandRequest;

private:
    const TKZMGroupLineSkinData* skinEntry() const;
    TRect expanderPart(const TKZMGroupLineSkinData& entry) const;
    // The row's ground without a skin: the button face, lightened while the group or its header is selected.
    TColor plainFace() const;
    void drawExpander(TBitmap* bitmap, const TRect& box);

    int lineCount_ = 0;
};
