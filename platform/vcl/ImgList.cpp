/*
 * Holds pictures of one size as images and draws them by index. Each added bitmap is first turned
 * into an image with alpha, through a mask bitmap or a key colour, and then cut into tiles by
 * AddImages. Each change of the contents calls Changed, which calls every registered TChangeLink
 * and then OnChange. Links and list point at each other, and whichever is destroyed first clears
 * the other's side.
 */
#include "platform/vcl/ImgList.h"

#include "platform/vcl/QtInterop.h"

#include <algorithm>

TChangeLink::~TChangeLink()
{
    if (Sender)
        Sender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList()
{
    Destroying();
    // Links that outlive the list find Sender null, so their destructors don't call into a freed
    // list.
    for (TChangeLink* link : links_)
        link->Sender = nullptr;
}

void TCustomImageList::SetSize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Stored images keep their old size, so a new size drops them all.
    images_.clear();
    Changed();
}

int TCustomImageList::AddImages(const QImage& picture)
{
    if (picture.isNull() || !SurfaceSizeAllowed(width_, height_))
        return -1;
    const int first = Count();
    // A 40-pixel-wide picture with width 16 gives 2 images and drops the last 8 columns; a
    // narrower picture still gives one, with the rest left transparent. Only the top height_ rows
    // are used.
    const int columns = std::max(1, picture.width() / width_);
    for (int i = 0; i < columns; ++i) {
        auto image = std::make_unique<QImage>(width_, height_, kSurfaceFormat);
        image->fill(0u);
        QPainter p(image.get());
        // Source mode copies alpha as well, instead of blending onto the cleared image.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture, i * width_, 0, width_, height_);
        p.end();
        images_.push_back(std::move(image));
    }
    Changed();
    return first;
}

namespace {

// The picture with the pixels that the test picks made transparent.
template <class IsClear>
QImage Keyed(const QImage& source, IsClear isClear)
{
    QImage out = source.convertToFormat(kSurfaceFormat);
    for (int y = 0; y < out.height(); ++y) {
        // Each pixel is read as 32 bits with alpha in the top byte: a kept pixel is forced opaque,
        // a cleared one becomes all zero.
        auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = isClear(x, y, line[x]) ? 0u : (line[x] | 0xFF000000u);
    }
    return out;
}

QImage Masked(TBitmap* image, TBitmap* mask)
{
    if (!image || image->Empty())
        return QImage();
    if (!mask || mask->Empty())
        return Keyed(*image->Surface(), [](int, int, quint32) { return false; });
    const QImage& m = *mask->Surface();
    // valid keeps mask lookups in bounds, so image pixels outside a smaller mask stay opaque.
    return Keyed(*image->Surface(),
                 [&m](int x, int y, quint32) { return m.valid(x, y) && (m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; });
}

} // namespace

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) { return AddImages(Masked(image, mask)); }

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor)
{
    if (!image || image->Empty())
        return -1;
    const quint32 key = ToPixel(maskColor) & 0xFFFFFF;
    return AddImages(Keyed(*image->Surface(), [key](int, int, quint32 p) { return (p & 0xFFFFFF) == key; }));
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask)
{
    if (index < 0 || index >= Count())
        return;
    const QImage picture = Masked(image, mask);
    if (picture.isNull())
        return;
    // The new picture is drawn at the top-left of the existing image; any part beyond the list's
    // size falls outside it.
    QImage& target = *images_[static_cast<std::size_t>(index)];
    target.fill(0u);
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
    p.end();
    Changed();
}

void TCustomImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    images_.erase(images_.begin() + index);
    Changed();
}

void TCustomImageList::Clear()
{
    if (images_.empty())
        return;
    images_.clear();
    Changed();
}

bool TCustomImageList::GetBitmap(int index, TBitmap* image) const
{
    if (!image || index < 0 || index >= Count())
        return false;
    image->SetSize(width_, height_);
    TCanvas* c = image->Canvas();
    c->Brush()->SetColor(BkColor == clNone ? clWhite : BkColor);
    c->FillRect(TRect(0, 0, width_, height_));
    Draw(c, 0, 0, index);
    return true;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count())
        return;
    // A copy, so greying leaves the stored image unchanged.
    QImage image = *images_[static_cast<std::size_t>(index)];
    if (!enabled) {
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col) {
                const quint32 p = line[col];
                const quint32 a = p >> 24;
                const quint32 grey = (((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5) / 32;
                // An opaque pixel with red, green and blue at 100 gives grey 100 and light
                // min(255, 177) = 177.
                const quint32 light = std::min(a, (grey + a) / 2); // greyed and lightened, premultiplied
                line[col] = (a << 24) | (light << 16) | (light << 8) | light;
            }
        }
    }
    CanvasPainter p(*canvas);
    if (p.isActive())
        p.drawImage(x, y, image);
}

const QImage* TCustomImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TCustomImageList::RegisterChanges(TChangeLink* link)
{
    // A null or already registered link is ignored.
    if (!link || std::find(links_.begin(), links_.end(), link) != links_.end())
        return;
    link->Sender = this;
    links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    // Sender is cleared only if it still names this list.
    if (link && link->Sender == this)
        link->Sender = nullptr;
}

void TCustomImageList::Changed()
{
    // Iterates a copy, since a handler may register or unregister links while it is being called.
    for (TChangeLink* link : std::vector<TChangeLink*>(links_))
        if (link->OnChange)
            link->OnChange(this);
    if (OnChange)
        OnChange(this);
}
