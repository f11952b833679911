#pragma once
// The image view control: shows one frame fitted into the view with its display aspect,
// and can carry a rectangle over the frame that the user moves and resizes with the mouse
// (the crop rectangle). The view keeps the rectangle inside the frame itself: the window
// system cannot always confine the pointer.
#include "platform/engine/Com.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>

namespace kzm {
struct PictureArea;
}

// The kinds of OnTrackRectangle.
enum KZMTrackType : std::int32_t {
    kzmTrackBegin = 0,  // a drag of the rectangle begins
    kzmTrackChange = 1, // the rectangle changed during the drag
    kzmTrackEnd = 2,    // the drag ended
};

class TImageView3 : public TCustomControl {
public:
    // The rectangle from (X1, Y1) to (X2, Y2) in frame coordinates.
    using TTrackRectangleEvent =
        std::function<void(TObject* Sender, std::int32_t Type, double X1, double Y1, double X2, double Y2)>;

    explicit TImageView3(TComponent* owner);
    ~TImageView3() override;

    // The frame to show, a 32-bit engine frame (the view keeps a reference); null shows the
    // background alone.
    void SetMediaData(IUnknown* frame);
    // Shows the whole frame as large as the view allows, also after the view is resized;
    // until then a frame shows at its own height.
    void ZoomToFit();
    // Where a point of the frame lies in the view's client area (the point itself when no
    // frame is shown).
    void TransformCoordToControl(double x, double y, double& controlX, double& controlY) const;

    // Shows the rectangle (frame coordinates, kept inside the frame) for the user to drag.
    void BeginTrackRectangle(double x1, double y1, double x2, double y2);
    // Hides the rectangle (a drag in progress ends without an event).
    void EndTrack();

    // 0: the background is BackColor1; 1: a gradient from BackColor1 (top) to BackColor2.
    std::int32_t get_formatWindowStyle() const { return windowStyle_; }
    void set_formatWindowStyle(std::int32_t style);
    TColor get_formatBackColor1() const { return backColor1_; }
    void set_formatBackColor1(TColor color);
    TColor get_formatBackColor2() const { return backColor2_; }
    void set_formatBackColor2(TColor color);
    // A one-pixel line around the view.
    bool get_formatShowBorder() const { return showBorder_; }
    void set_formatShowBorder(bool show);
    // The frame's display width over height; not positive: its pixel size decides.
    double get_viewAspect() const { return viewAspect_; }
    void set_viewAspect(double aspect);

    TTrackRectangleEvent OnTrackRectangle;

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // What a drag at a point of the rectangle changes.
    enum class Grip { None, Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
    struct Rect {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const Rect&) const = default;
    };

    bool HasFrame() const;
    double FrameWidth() const;
    double FrameHeight() const;
    // The frame's area in client coordinates.
    kzm::PictureArea FrameArea() const;
    void TransformCoordToFrame(double x, double y, double& frameX, double& frameY) const;
    Rect Inside(Rect r) const;
    Grip GripAt(int x, int y) const;
    Rect Dragged(double dx, double dy) const;
    void PaintBackground(TCanvas& canvas);
    void PaintTracker(TCanvas& canvas);
    void Track(std::int32_t type);

    KZMComPtr<IUnknown> frame_;
    bool fit_ = false;
    std::int32_t windowStyle_ = 0;
    TColor backColor1_ = clBlack;
    TColor backColor2_ = clBlack;
    bool showBorder_ = false;
    double viewAspect_ = -1.0;
    bool tracking_ = false;
    Rect rect_;
    Grip grip_ = Grip::None; // the drag in progress
    Rect dragStartRect_;
    double dragStartX_ = 0, dragStartY_ = 0; // frame coordinates
};
