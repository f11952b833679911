#pragma once
// A line container wired to the timeline's two queries the way a timeline control wires
// it: a real time ruler (800 pixels wide, one unit a pixel) answers the scale, a small
// site stands for the timeline and forwards the container's part to the container.
// Mouse input goes in as messages.
#include "controls/timeline/Line.h"
#include "controls/timeline/LineContainer.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLineQueries.h"
#include "platform/vcl/Bitmap.h"

#include <QEvent>

#include <memory>

namespace timeline_test {

class RigSite : public TKZMTimeLineSite {
public:
    TKZMLineContainer3* Container = nullptr;
    bool Cursor = true;
    bool SelBound = true;
    int Align = 0;

    bool HasContainer() const override { return Container != nullptr; }
    const TKZMMarkers3* BoundList() const override { return &Container->BoundList(); }
    int OperationMode() const override { return Container->OperationMode(); }
    void BeginUpdate() override { Container->BeginUpdate(); }
    void EndUpdate() override { Container->EndUpdate(); }
    void BeginMoveCursor() override { Container->BeginMoveCursor(); }
    void EndMoveCursor() override { Container->EndMoveCursor(); }
    void DrawMoveCursor(double pos) override { Container->DrawMoveCursor(pos); }
    void RenderAllRows() override { Container->InvalidateTL(false); }
    double FindAlign(double value) override { return Container->SnapPosition(value); }
    bool PaintBackground() override { return false; }
    void Relayout() override {}
    void SetMovingCursor(bool) override {}
    bool FullCursor() const override { return Cursor; }
    bool FullSelBound() const override { return SelBound; }
    int AlignInterval() const override { return Align; }
    const TKZMTimelineSkinData* TimelineSkin() const override { return nullptr; }
    TColor SkinButtonFace() const override { return clBtnFace; }
};

struct Rig {
    // The head column is 81 pixels: container x = 81 + position within the view 0..800.
    explicit Rig(int height = 300, bool withQueries = true);
    ~Rig();

    TKZMLineContainer3& c() { return *container; }
    void press(int x, int y, TMouseButton button = mbLeft);
    void move(int x, int y);
    void release(int x, int y, TMouseButton button = mbLeft);
    void drag(int fromX, int fromY, int toX, int toY);
    // The left button as the window system delivers it: a Qt mouse event to the container's
    // window (press, move with the button held, release).
    void pointer(QEvent::Type type, int x, int y);
    std::unique_ptr<TBitmap> shot();
    TColor pixel(int x, int y) { return shot()->Canvas()->Pixel(x, y); }

    TKZMScaleSlider3 ruler{nullptr};
    RigSite site;
    TKZMTimeLineQueries queries;
    std::unique_ptr<TKZMLineContainer3> container;
};

} // namespace timeline_test
