#pragma once
// Image lists: pictures of one size, drawn by index. Controls that show a list's
// pictures register a change link and repaint when the list changes; a list that is
// freed tells its users through the component free notification.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <vector>

class QImage;
class QWidget;
class TCustomImageList;

class TChangeLink : public TObject {
public:
    ~TChangeLink() override;
    TCustomImageList* Sender = nullptr;
    TNotifyEvent OnChange;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* owner);
    ~TCustomImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new size empties the list.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    int Count() const { return static_cast<int>(images_.size()); }

    // Cuts the picture into images of the list's size, left to right; the mask's white
    // pixels are transparent. Result: the index of the first image added, -1 for none.
    int Add(TBitmap* image, TBitmap* mask);
    // The same, with the pixels of the colour transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Replace(int index, TBitmap* image, TBitmap* mask);
    void Delete(int index);
    void Clear();
    // The image on a bitmap of the list's size (transparent parts in the background
    // colour, white when none is set); false for an index outside the list.
    bool GetBitmap(int index, TBitmap* image) const;
    // Draws the image at (x, y); a disabled image is drawn greyed.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

    TColor BkColor = clNone;
    TNotifyEvent OnChange;
    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);

protected:
    // The picture at the index, or null.
    const QImage* Image(int index) const;
    // Cuts the picture (alpha kept) into images of the list's size, left to right;
    // the index of the first image added, -1 for none.
    int AddImages(const QImage& picture);

private:
    void Changed();
    int width_ = 16;
    int height_ = 16;
    std::vector<std::unique_ptr<QImage>> images_;
    std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
public:
    explicit TImageList(TComponent* owner) : TCustomImageList(owner) {}
};

// The pictures a drag shows under the pointer: one image of the list, its hot spot at
// the pointer, in a window of its own above the others that never takes the mouse.
class TDragImageList : public TCustomImageList {
public:
    explicit TDragImageList(TComponent* owner);
    ~TDragImageList() override;

    // The image shown and its hot spot (the pointer's place in it); false for an index
    // outside the list.
    bool SetDragImage(int index, int hotSpotX, int hotSpotY);
    TPoint DragHotspot() const { return hotspot_; }
    void SetDragHotspot(const TPoint& hotspot) { hotspot_ = hotspot; }

    // Showing the picture with the pointer at the screen point; BeginDrag answers false
    // for an empty list.
    bool BeginDrag(int x, int y);
    bool DragMove(int x, int y);
    bool EndDrag();
    bool Dragging() const { return dragging_; }
    void ShowDragImage();
    void HideDragImage();
    // Whether the picture shows now, and where its top-left corner is on the screen.
    bool DragImageVisible() const;
    TPoint DragImagePos() const;

private:
    void Place();
    int dragIndex_ = 0;
    TPoint hotspot_;
    TPoint pointer_;
    bool dragging_ = false;
    std::unique_ptr<QWidget> window_;
};
