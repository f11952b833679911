/*
 * The image view control. It paints a background, which is either plain or a vertical gradient,
 * then the current frame placed by FrameArea, then an optional one-pixel border, and while
 * tracking is on, a crop rectangle that the user drags. The rectangle rect_ is held in frame
 * coordinates. TransformCoordToControl and TransformCoordToFrame map between it and client pixels
 * through the same FrameArea, so hit tests and painting always agree. A left press on the
 * rectangle picks a Grip and records the start rectangle and point, each move rebuilds the
 * rectangle from that start, and the release ends the drag. OnTrackRectangle hears the begin,
 * every change and the end; each setter only stores its value and repaints.
 */
#include "platform/engine/ImageView.h"

#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/FramePicture.h"
#include "platform/vcl/QtInterop.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// How near to an edge or corner of the rectangle (in pixels of the view) a press grips it.
constexpr double kGripPixels = 5.0;
// The smallest rectangle a drag leaves, in frame pixels.
constexpr double kMinimumSize = 2.0;
// Side of the squares drawn at the rectangle's corners.
constexpr int kHandlePixels = 5;

} // namespace

TImageView3::TImageView3(TComponent* owner) : TCustomControl(owner)
{
    // The size the control has until its owner sets other bounds.
    SetBounds(0, 0, 320, 240);
    // The control paints every pixel itself, which goes with the WM_ERASEBKGND handling in
    // Dispatch.
    controlStyle_ << csOpaque;
}

TImageView3::~TImageView3() = default;

void TImageView3::SetMediaData(IUnknown* frame)
{
    frame_ = KZMComPtr<IUnknown>(frame);
    // A new frame can be smaller than the old one, so the rectangle is clamped again to the new
    // frame's size. With no frame, Inside only orders the corners.
    if (tracking_)
        rect_ = Inside(rect_);
    Invalidate();
}

void TImageView3::ZoomToFit()
{
    // Only the flag is stored. FrameArea fits against the current client size on every paint, so
    // later resizes keep the frame fitted.
    fit_ = true;
    Invalidate();
}

void TImageView3::set_formatWindowStyle(std::int32_t style)
{
    windowStyle_ = style;
    Invalidate();
}

void TImageView3::set_formatBackColor1(TColor color)
{
    backColor1_ = color;
    Invalidate();
}

void TImageView3::set_formatBackColor2(TColor color)
{
    backColor2_ = color;
    Invalidate();
}

void TImageView3::set_formatShowBorder(bool show)
{
    showBorder_ = show;
    Invalidate();
}

void TImageView3::set_viewAspect(double aspect)
{
    viewAspect_ = aspect;
    Invalidate();
}

bool TImageView3::HasFrame() const { return static_cast<bool>(KZMViewFrame(frame_.get())); }

double TImageView3::FrameWidth() const { return KZMViewFrame(frame_.get()).width; }

double TImageView3::FrameHeight() const { return KZMViewFrame(frame_.get()).height; }

kzm::PictureArea TImageView3::FrameArea() const
{
    // The border takes one pixel on each side, so the usable area is 2 pixels smaller in each
    // direction.
    const double border = showBorder_ ? 1.0 : 0.0;
    const kzm::PictureArea client{border, border, ClientWidth() - 2 * border, ClientHeight() - 2 * border};
    if (!HasFrame())
        return client;
    // A positive viewAspect_ wins; otherwise the pixel ratio decides, e.g. a 640x480 frame gives
    // 1.333.
    const double aspect = viewAspect_ > 0 ? viewAspect_ : FrameWidth() / FrameHeight();
    if (fit_)
        return kzm::fitPicture(client, aspect);
    // When not fitted, the frame keeps its pixel height, takes its width from the aspect and is
    // centred, possibly beyond the client. Example: client 318x238 with the border on, frame
    // 640x360, aspect 16/9 gives width 640, left 1+(318-640)/2 = -160, top 1+(238-360)/2 = -60.
    const double width = FrameHeight() * aspect;
    return {client.left + (client.width - width) / 2, client.top + (client.height - FrameHeight()) / 2, width,
            FrameHeight()};
}

void TImageView3::TransformCoordToControl(double x, double y, double& controlX, double& controlY) const
{
    controlX = x;
    controlY = y;
    if (!HasFrame())
        return;
    const kzm::PictureArea area = FrameArea();
    // This is a linear map: frame x 0 lands on area.left and frame x FrameWidth lands on the
    // area's right edge.
    controlX = area.left + x * area.width / FrameWidth();
    controlY = area.top + y * area.height / FrameHeight();
}

void TImageView3::TransformCoordToFrame(double x, double y, double& frameX, double& frameY) const
{
    frameX = x;
    frameY = y;
    const kzm::PictureArea area = FrameArea();
    // This guards the divisions below. With no frame or an empty area, the point passes through
    // unchanged.
    if (!HasFrame() || area.width <= 0 || area.height <= 0)
        return;
    frameX = (x - area.left) * FrameWidth() / area.width;
    frameY = (y - area.top) * FrameHeight() / area.height;
}

TImageView3::Rect TImageView3::Inside(Rect r) const
{
    // The corners are ordered first, so x1 <= x2 and y1 <= y2 even when a caller passes them
    // reversed.
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
    if (!HasFrame())
        return r;
    const double w = FrameWidth(), h = FrameHeight();
    r.x1 = std::clamp(r.x1, 0.0, w);
    // x2 is clamped between the already clamped x1 and w, so the result stays ordered. With w 640,
    // x1 -10 and x2 700 give 0 and 640.
    r.x2 = std::clamp(r.x2, r.x1, w);
    r.y1 = std::clamp(r.y1, 0.0, h);
    r.y2 = std::clamp(r.y2, r.y1, h);
    return r;
}

void TImageView3::BeginTrackRectangle(double x1, double y1, double x2, double y2)
{
    tracking_ = true;
    // Any drag in progress is dropped and the new rectangle starts with no grip.
    grip_ = Grip::None;
    rect_ = Inside({x1, y1, x2, y2});
    Invalidate();
}

void TImageView3::EndTrack()
{
    tracking_ = false;
    grip_ = Grip::None;
    // This restores the cursor in case MouseMove had set a sizing shape.
    SetCursor(crDefault);
    Invalidate();
}

TImageView3::Grip TImageView3::GripAt(int x, int y) const
{
    // With no rectangle on screen there is no grip, so the cursor stays default and presses only
    // reach the base class.
    if (!tracking_ || !HasFrame())
        return Grip::None;
    double left = 0, top = 0, right = 0, bottom = 0;
    TransformCoordToControl(rect_.x1, rect_.y1, left, top);
    TransformCoordToControl(rect_.x2, rect_.y2, right, bottom);
    // near means within kGripPixels of an edge line. within means along that edge's span widened
    // by the same margin, so corners and edges grip slightly outside the rectangle.
    auto near = [](double a, double b) { return std::fabs(a - b) <= kGripPixels; };
    auto within = [](double v, double from, double to) { return v >= from - kGripPixels && v <= to + kGripPixels; };
    const bool nearLeft = near(x, left), nearRight = near(x, right), nearTop = near(y, top),
               nearBottom = near(y, bottom);
    // Corners are tested before edges, and edges before the interior. On a rectangle narrower than
    // twice the margin, left beats right and top beats bottom.
    if (nearTop && nearLeft)
        return Grip::TopLeft;
    if (nearTop && nearRight)
        return Grip::TopRight;
    if (nearBottom && nearLeft)
        return Grip::BottomLeft;
    if (nearBottom && nearRight)
        return Grip::BottomRight;
    if (within(y, top, bottom) && (nearLeft || nearRight))
        return nearLeft ? Grip::Left : Grip::Right;
    if (within(x, left, right) && (nearTop || nearBottom))
        return nearTop ? Grip::Top : Grip::Bottom;
    if (x > left && x < right && y > top && y < bottom)
        return Grip::Move;
    return Grip::None;
}

// The rectangle at the start of the drag moved or resized by (dx, dy) frame pixels, kept
// inside the frame and not smaller than the minimum.
TImageView3::Rect TImageView3::Dragged(double dx, double dy) const
{
    // The result always starts from dragStartRect_ with the total offset since the press. Rounding
    // therefore never accumulates, and a drag stopped at the frame's edge follows the pointer
    // again once it comes back.
    Rect r = dragStartRect_;
    const double w = FrameWidth(), h = FrameHeight();
    if (grip_ == Grip::Move) {
        // For a move, the offset is clamped so the whole rectangle stays inside. With x1 10, x2
        // 110, w 640, a dx of -50 becomes -10.
        dx = std::clamp(dx, -r.x1, w - r.x2);
        dy = std::clamp(dy, -r.y1, h - r.y2);
        return {r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy};
    }
    const bool left = grip_ == Grip::Left || grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft;
    const bool right = grip_ == Grip::Right || grip_ == Grip::TopRight || grip_ == Grip::BottomRight;
    const bool top = grip_ == Grip::Top || grip_ == Grip::TopLeft || grip_ == Grip::TopRight;
    const bool bottom = grip_ == Grip::Bottom || grip_ == Grip::BottomLeft || grip_ == Grip::BottomRight;
    // The minimum is kMinimumSize but never more than the start size, so x2 - minW never falls
    // below x1 and every clamp below keeps its low bound under its high bound. A 1-pixel-wide
    // rectangle gets minW 1.
    const double minW = std::min(kMinimumSize, r.x2 - r.x1), minH = std::min(kMinimumSize, r.y2 - r.y1);
    // The left edge moves between the frame's left side and minW short of the unchanged right
    // edge. With x2 100 and dx pushing x1 to 99, x1 stops at 98.
    if (left)
        r.x1 = std::clamp(r.x1 + dx, 0.0, r.x2 - minW);
    if (right)
        r.x2 = std::clamp(r.x2 + dx, r.x1 + minW, w);
    if (top)
        r.y1 = std::clamp(r.y1 + dy, 0.0, r.y2 - minH);
    if (bottom)
        r.y2 = std::clamp(r.y2 + dy, r.y1 + minH, h);
    return r;
}

void TImageView3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only a fresh left press starts a drag. A double-click press and a press during a drag are
    // ignored here.
    if (button == mbLeft && !shift.Contains(ssDouble) && grip_ == Grip::None) {
        grip_ = GripAt(x, y);
        if (grip_ != Grip::None) {
            dragStartRect_ = rect_;
            // The press point is kept in frame coordinates, and every later move is measured from
            // it.
            TransformCoordToFrame(x, y, dragStartX_, dragStartY_);
            // At the begin event rect_ still equals the start rectangle.
            Track(kzmTrackBegin);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TImageView3::MouseMove(TShiftState shift, int x, int y)
{
    if (grip_ == Grip::None) {
        // The array is indexed by the Grip value, so its order must follow the enum: None, Move,
        // Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight.
        static constexpr TCursor cursors[] = {crDefault, crSizeAll,  crSizeWE,   crSizeWE,   crSizeNS,
                                              crSizeNS,  crSizeNWSE, crSizeNESW, crSizeNESW, crSizeNWSE};
        SetCursor(cursors[static_cast<int>(GripAt(x, y))]);
    } else {
        double fx = 0, fy = 0;
        TransformCoordToFrame(x, y, fx, fy);
        // Whole frame pixels: the rectangle is a crop of the picture.
        const Rect moved = Dragged(std::round(fx - dragStartX_), std::round(fy - dragStartY_));
        // Repaint and event happen only when the rounded rectangle really changes, so sub-pixel
        // motion sends nothing.
        if (!(moved == rect_)) {
            rect_ = moved;
            Invalidate();
            Track(kzmTrackChange);
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TImageView3::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button ends a drag. The grip is cleared before the end event, and the event
    // reports the final rect_.
    if (button == mbLeft && grip_ != Grip::None) {
        grip_ = Grip::None;
        Track(kzmTrackEnd);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TImageView3::Track(std::int32_t type)
{
    // With no handler set, dragging still works without any reports.
    if (OnTrackRectangle)
        OnTrackRectangle(this, type, rect_.x1, rect_.y1, rect_.x2, rect_.y2);
}

void TImageView3::Dispatch(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1; // Paint covers every pixel
        return;
    }
    TCustomControl::Dispatch(message);
}

void TImageView3::Paint()
{
    TCanvas& canvas = *Canvas();
    // The order is background, then frame, then tracker over the frame, then the border last so it
    // lies on top.
    PaintBackground(canvas);
    kzm::drawFrame(canvas, frame_.get(), FrameArea());
    if (tracking_ && HasFrame())
        PaintTracker(canvas);
    if (showBorder_) {
        canvas.Brush()->SetColor(clBtnShadow);
        canvas.FrameRect(ClientRect());
    }
}

void TImageView3::PaintBackground(TCanvas& canvas)
{
    // Any style other than 1 is a plain fill with backColor1_.
    if (windowStyle_ != 1) {
        canvas.Brush()->SetColor(backColor1_);
        canvas.FillRect(ClientRect());
        return;
    }
    CanvasPainter painter(canvas);
    // The gradient runs vertically, from the top of the client (backColor1_) to its bottom
    // (backColor2_).
    QLinearGradient gradient(0, 0, 0, ClientHeight());
    gradient.setColorAt(0, ToQColor(backColor1_));
    gradient.setColorAt(1, ToQColor(backColor2_));
    painter.fillRect(ToQRect(ClientRect()), gradient);
}

// The frame outside the rectangle is dimmed; the rectangle has a line light and dark
// (seen on any picture) and a handle at each corner.
void TImageView3::PaintTracker(TCanvas& canvas)
{
    const kzm::PictureArea area = FrameArea();
    double left = 0, top = 0, right = 0, bottom = 0;
    TransformCoordToControl(rect_.x1, rect_.y1, left, top);
    TransformCoordToControl(rect_.x2, rect_.y2, right, bottom);
    CanvasPainter painter(canvas);
    // If painting cannot start on this canvas, the tracker is not drawn at all.
    if (!painter.isActive())
        return;
    QPainterPath outside;
    outside.addRect(QRectF(area.left, area.top, area.width, area.height));
    QPainterPath inside;
    inside.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    // The frame area minus the rectangle leaves a ring, which is covered with half-transparent
    // black.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 128));
    // The corners are widened outward to whole pixels, and the right and bottom sides are taken
    // one pixel in, so the 1-pixel line lies on the rectangle's own pixels. For example, left 10.4
    // and right 50.6 give a line from 10 to 50.
    const QRectF line(QPointF(std::floor(left), std::floor(top)), QPointF(std::ceil(right) - 1, std::ceil(bottom) - 1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(line);
    // Solid white first, then dashed black over it, so the gaps between dashes show white.
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(line);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // kHandlePixels / 2 is integer division, giving 2, so each square starts 2 pixels up and left
    // of the corner with side kHandlePixels - 1 plus its 1-pixel outline.
    for (const QPointF corner : {line.topLeft(), line.topRight(), line.bottomLeft(), line.bottomRight()})
        painter.drawRect(QRectF(corner.x() - kHandlePixels / 2, corner.y() - kHandlePixels / 2, kHandlePixels - 1,
                                kHandlePixels - 1));
}
