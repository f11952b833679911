/*
 * Shows a drag picture in a borderless, input-transparent top-level window that follows the
 * pointer. BeginDrag builds the window from the chosen picture, DragMove records the pointer and
 * moves it, and ShowDragImage and HideDragImage toggle it. EndDrag destroys it. The window's
 * top-left is the pointer minus the hot spot.
 */
#include "platform/vcl/ImgList.h"

#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/DragSession.h"

#include <QPainter>
#include <QWidget>

namespace {

// A window showing one picture with its alpha, passing the mouse through to the
// windows below so that a drag still finds its target there.
class DragImageWindow : public QWidget {
public:
    explicit DragImageWindow(const QImage& picture)
        : QWidget(nullptr,
                  Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          picture_(picture)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // This attribute is what ControlWindowAt tests, so the picture is never taken for a drop
        // target.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(picture_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Source mode copies the picture's pixels with their alpha instead of blending them over
        // what is already there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

} // namespace

TDragImageList::TDragImageList(TComponent* owner) : TCustomImageList(owner) {}

TDragImageList::~TDragImageList() { ForgetDragImages(this); }

bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY)
{
    // An index with no image is refused and leaves the previous choice in place.
    if (!Image(index))
        return false;
    dragIndex_ = index;
    hotspot_ = {hotSpotX, hotSpotY};
    return true;
}

bool TDragImageList::BeginDrag(int x, int y)
{
    EndDrag();
    // A chosen index without an image falls back to the first image; with neither, no drag begins.
    const QImage* picture = Image(dragIndex_) ? Image(dragIndex_) : Image(0);
    if (!picture)
        return false;
    // The window is created hidden; it appears only through ShowDragImage.
    window_ = std::make_unique<DragImageWindow>(*picture);
    dragging_ = true;
    return DragMove(x, y);
}

bool TDragImageList::DragMove(int x, int y)
{
    if (!dragging_)
        return false;
    pointer_ = {x, y};
    Place();
    return true;
}

bool TDragImageList::EndDrag()
{
    const bool was = dragging_;
    dragging_ = false;
    window_.reset();
    return was;
}

void TDragImageList::ShowDragImage()
{
    if (!window_)
        return;
    Place();
    window_->show();
}

void TDragImageList::HideDragImage()
{
    if (window_)
        window_->hide();
}

bool TDragImageList::DragImageVisible() const { return window_ && window_->isVisible(); }

// With the pointer at (300,200) and hot spot (8,8), the window goes to (292,192).
TPoint TDragImageList::DragImagePos() const { return {pointer_.x - hotspot_.x, pointer_.y - hotspot_.y}; }

void TDragImageList::Place()
{
    if (window_) {
        const TPoint p = DragImagePos();
        window_->move(p.x, p.y);
    }
}
