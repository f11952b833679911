/*
 * Drives the image view widget through real Qt mouse events and painting to check how a frame is
 * fitted and scaled into the view and how a tracking rectangle is shown, moved, resized and
 * clamped. The fixture shows a 100 by 100 red frame in a 200 by 200 view zoomed to fit, so each
 * frame unit is two view pixels, and records every OnTrackRectangle callback as a Track. Tests
 * call BeginTrackRectangle with frame coordinates, then drag in view coordinates and compare the
 * recorded begin, change and end events. Rectangles are given as left, top, right, bottom in frame
 * units.
 */
#include "platform/engine/ImageView.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame of one colour (0x00RRGGBB).
KZMComPtr<IUnknown> solidFrame(int width, int height, std::uint32_t rgb)
{
    auto frame = CKZMUncompressedVideoFrame::create(width, height);
    const KZMFrameView view = KZMViewFrame(frame.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            view.row(y)[x] = 0xFF000000u | rgb;
    return KZMComPtr<IUnknown>::query(frame);
}

// Paints the view onto a bitmap of the view's own size so tests can sample its pixels.
std::unique_ptr<TBitmap> painted(TImageView3& view)
{
    auto b = std::make_unique<TBitmap>(view.Width(), view.Height());
    view.PaintTo(b->Canvas(), 0, 0);
    return b;
}

// Mouse input as the window system delivers it.
void mouse(TImageView3& view, QEvent::Type type, int x, int y)
{
    QWidget* w = WidgetOf(&view);
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Hovers first so the view can set its cursor, then presses, moves through the midpoint to the end
// and releases, giving begin, change and end track events.
void drag(TImageView3& view, TPoint from, TPoint to)
{
    mouse(view, QEvent::MouseMove, from.x, from.y);
    mouse(view, QEvent::MouseButtonPress, from.x, from.y);
    mouse(view, QEvent::MouseMove, (from.x + to.x) / 2, (from.y + to.y) / 2);
    mouse(view, QEvent::MouseMove, to.x, to.y);
    mouse(view, QEvent::MouseButtonRelease, to.x, to.y);
}

struct Track {
    std::int32_t type;
    double x1, y1, x2, y2;
    bool operator==(const Track&) const = default;
};

// Lets gtest print a Track in failure messages instead of raw bytes.
void PrintTo(const Track& t, std::ostream* os)
{
    *os << "{" << t.type << ": " << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << "}";
}

class ImageView : public testing::Test {
protected:
    void SetUp() override
    {
        view_.SetBounds(0, 0, 200, 200);
        view_.SetMediaData(solidFrame(100, 100, 0xFF0000).get());
        // Fitting the 100 by 100 frame into 200 by 200 gives a scale of 2, which all the
        // coordinate arithmetic in these tests relies on.
        view_.ZoomToFit(); // two view pixels to a frame pixel
        view_.OnTrackRectangle = [this](TObject*, std::int32_t type, double x1, double y1, double x2, double y2) {
            tracks_.push_back({type, x1, y1, x2, y2});
        };
    }

    TImageView3 view_{nullptr};
    std::vector<Track> tracks_;
};

TEST_F(ImageView, FitsTheFrameWithItsDisplayAspect)
{
    // At 200 by 100 the square frame scales to 100 by 100 and is centred, covering x 50 to 149, so
    // x 45 and 155 show the background colour and 55 shows the frame.
    view_.SetBounds(0, 0, 200, 100);
    view_.set_formatBackColor1(clBlue);
    auto b = painted(view_);
    EXPECT_EQ(b->Canvas()->Pixel(45, 50), clBlue) << "square pixels: 100 x 100 centred";
    EXPECT_EQ(b->Canvas()->Pixel(55, 50), clRed);
    EXPECT_EQ(b->Canvas()->Pixel(155, 50), clBlue);

    // A display aspect of 2 makes the frame twice as wide as tall, so it fills all 200 by 100.
    view_.set_viewAspect(2.0); // an anamorphic frame fills the width
    b = painted(view_);
    EXPECT_EQ(b->Canvas()->Pixel(2, 50), clRed);
    EXPECT_EQ(b->Canvas()->Pixel(197, 50), clRed);

    view_.SetMediaData(nullptr);
    b = painted(view_);
    EXPECT_EQ(b->Canvas()->Pixel(100, 50), clBlue);
}

TEST_F(ImageView, ShowsAFrameAtItsOwnSizeUntilZoomedToFit)
{
    // A separate view, not zoomed, shows the 100 by 50 frame at scale 1 centred with offset (50,
    // 75), so frame point (100, 50) maps to (150, 125). After ZoomToFit the scale is 2 and the
    // offset (0, 50), giving (200, 150).
    TImageView3 view(nullptr);
    view.SetBounds(0, 0, 200, 200);
    view.SetMediaData(solidFrame(100, 50, 0x00FF00).get());
    double x = 0, y = 0;
    view.TransformCoordToControl(100, 50, x, y);
    EXPECT_EQ(x, 150.0);
    EXPECT_EQ(y, 125.0);
    view.ZoomToFit();
    view.TransformCoordToControl(100, 50, x, y);
    EXPECT_EQ(x, 200.0);
    EXPECT_EQ(y, 150.0);
}

TEST_F(ImageView, TransformsFrameCoordinatesToTheView)
{
    const struct {
        double x, y, cx, cy;
    } cases[] = {{0, 0, 0, 0}, {100, 100, 200, 200}, {25, 60, 50, 120}};
    for (const auto& c : cases) {
        double cx = -1, cy = -1;
        view_.TransformCoordToControl(c.x, c.y, cx, cy);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
    }
}

// The drag moves by (40, 20) view pixels, which is (20, 10) frame units, so 20,20,80,80 becomes
// 40,30,100,90. A drag far past the top right stops when the right edge reaches 100 and the top
// reaches 0, keeping the 60 by 60 size.
TEST_F(ImageView, MovesTheRectangleAndKeepsItInsideTheFrame)
{
    view_.BeginTrackRectangle(20, 20, 80, 80);
    EXPECT_TRUE(tracks_.empty()) << "showing the rectangle is no drag";
    drag(view_, {100, 100}, {140, 120});
    EXPECT_EQ(tracks_.front(), (Track{kzmTrackBegin, 20, 20, 80, 80}));
    EXPECT_EQ(tracks_.back(), (Track{kzmTrackEnd, 40, 30, 100, 90}));
    EXPECT_EQ(tracks_.at(tracks_.size() - 2).type, kzmTrackChange);

    tracks_.clear();
    drag(view_, {100, 100}, {400, -300}); // far beyond the top-right
    EXPECT_EQ(tracks_.back(), (Track{kzmTrackEnd, 40, 0, 100, 60}));
}

// Drags start on a corner or edge of the frame rectangle 20,20,80,80 (view 40 to 160). The
// top-right corner dragged to frame (150, -25) is clamped to (100, 0); the left edge dragged to
// frame 95 stops at 78, two units short of the right edge; the bottom edge dragged to view 199
// (frame 99.5) ends at 100.
TEST_F(ImageView, ResizesByEdgesAndCornersWithinTheFrame)
{
    const struct {
        const char* name;
        TPoint from, to;
        Track end;
    } cases[] = {
        {"top-right corner", {160, 40}, {300, -50}, {kzmTrackEnd, 20, 0, 100, 80}},
        {"bottom-left corner", {40, 160}, {70, 100}, {kzmTrackEnd, 35, 20, 80, 50}},
        {"left edge past the right", {40, 100}, {190, 100}, {kzmTrackEnd, 78, 20, 80, 80}},
        {"bottom edge", {100, 160}, {100, 199}, {kzmTrackEnd, 20, 20, 80, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.BeginTrackRectangle(20, 20, 80, 80);
        tracks_.clear();
        drag(view_, c.from, c.to);
        ASSERT_FALSE(tracks_.empty());
        EXPECT_EQ(tracks_.back(), c.end);
    }
}

// Hovering at view points over the rectangle's centre, top-left and top-right corners, left and
// bottom edges, and outside it selects move, diagonal, horizontal, vertical and default cursors.
TEST_F(ImageView, ShowsWhatADragWouldDoByTheCursor)
{
    view_.BeginTrackRectangle(20, 20, 80, 80);
    const struct {
        int x, y;
        TCursor cursor;
    } cases[] = {{100, 100, crSizeAll}, {40, 40, crSizeNWSE}, {160, 40, crSizeNESW},
                 {40, 100, crSizeWE},   {100, 160, crSizeNS}, {10, 10, crDefault}};
    for (const auto& c : cases) {
        mouse(view_, QEvent::MouseMove, c.x, c.y);
        EXPECT_EQ(view_.Cursor(), c.cursor) << c.x << "," << c.y;
    }
}

TEST_F(ImageView, IgnoresPressesOutsideTheRectangleAndWithoutOne)
{
    // The three drags are: with no rectangle, from outside the rectangle, and after EndTrack; none
    // produces track events, yet each still delivers its mouse-up to OnMouseUp.
    int ups = 0;
    view_.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    drag(view_, {100, 100}, {150, 150});
    view_.BeginTrackRectangle(20, 20, 80, 80);
    drag(view_, {10, 10}, {150, 150});
    view_.EndTrack();
    drag(view_, {100, 100}, {150, 150});
    EXPECT_TRUE(tracks_.empty());
    EXPECT_EQ(ups, 3);
}

TEST_F(ImageView, KeepsARectangleGivenOutsideTheFrameInside)
{
    // The rectangle -10,90,300,120 is clamped to the 100 by 100 frame before the begin event,
    // giving 0,90,100,100. A drag of zero length at frame (50, 95) is enough to start a track.
    view_.BeginTrackRectangle(-10, 90, 300, 120);
    drag(view_, {100, 190}, {100, 190});
    ASSERT_FALSE(tracks_.empty());
    EXPECT_EQ(tracks_.front(), (Track{kzmTrackBegin, 0, 90, 100, 100}));
}

// While a rectangle is tracked the area outside it is painted darker (red channel under 160), the
// inside keeps the frame colour, and EndTrack removes the dimming.
TEST_F(ImageView, DimsTheFrameOutsideTheRectangle)
{
    view_.BeginTrackRectangle(20, 20, 80, 80);
    auto b = painted(view_);
    const TColor inside = b->Canvas()->Pixel(100, 100);
    const TColor outside = b->Canvas()->Pixel(10, 100);
    EXPECT_EQ(inside, clRed);
    EXPECT_LT(GetRValue(outside), 160);
    view_.EndTrack();
    EXPECT_EQ(painted(view_)->Canvas()->Pixel(10, 100), clRed);
}

} // namespace
