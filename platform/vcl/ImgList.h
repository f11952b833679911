#pragma once
// Image lists: pictures of one size, drawn by index. Controls that show a list's
// pictures register a change link and repaint when the list changes; a list that is
// freed tells its users through the component free notification.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <vector>

class QImage;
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

private:
    void Changed();
    int AddImages(const QImage& picture);
    int width_ = 16;
    int height_ = 16;
    std::vector<std::unique_ptr<QImage>> images_;
    std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
public:
    explicit TImageList(TComponent* owner) : TCustomImageList(owner) {}
};
