/*
 * Implements a graphic over a GDI+ bitmap and the shared, reference-counted picture containers.
 * Each concrete container binds its graphic's OnChange through BindGraphicChanges, so each change
 * of the picture reaches the registered holders. AddRef and Release work on a count that starts at
 * one.
 */
#include "ucp/UcpGraphicContainers.h"

#include <algorithm>

TGdiplusGraphic::TGdiplusGraphic() = default;
TGdiplusGraphic::~TGdiplusGraphic() = default;

int TGdiplusGraphic::Width() const { return bitmap_ ? static_cast<int>(bitmap_->GetWidth()) : 0; }
int TGdiplusGraphic::Height() const { return bitmap_ ? static_cast<int>(bitmap_->GetHeight()) : 0; }

void TGdiplusGraphic::SetGdiplusBitmap(Gdiplus::Bitmap* bitmap)
{
    // Passing the bitmap already held must not reset it, because that would free the bitmap the
    // graphic still owns.
    if (bitmap == bitmap_.get())
        return;
    bitmap_.reset(bitmap);
    Changed();
}

void TGdiplusGraphic::resize(int width, int height)
{
    if (!bitmap_ || width < 0 || height < 0)
        return;
    auto resized = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    // A zero width or height leaves an empty bitmap of that size with nothing drawn.
    if (width > 0 && height > 0) {
        Gdiplus::Graphics graphics(resized.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
        graphics.DrawImage(bitmap_.get(), 0.0f, 0.0f, static_cast<Gdiplus::REAL>(width),
                           static_cast<Gdiplus::REAL>(height));
    }
    bitmap_ = std::move(resized);
    Changed();
}

void TGdiplusGraphic::SetWidth(int width) { resize(width, Height()); }
void TGdiplusGraphic::SetHeight(int height) { resize(Width(), height); }

void TGdiplusGraphic::Draw(TCanvas* canvas, const TRect& r)
{
    if (!canvas || !bitmap_ || Width() < 1 || Height() < 1)
        return;
    Gdiplus::Graphics graphics(canvas);
    graphics.DrawImage(bitmap_.get(), static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                       static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
}

int UcpGraphicContainer::Release()
{
    // A count of one or less deletes the container; after a return of 0 nothing may touch it.
    if (count_ > 1)
        return --count_;
    delete this;
    return 0;
}

void UcpGraphicContainer::AddChangeListener(const void* holder, std::function<void()> listener)
{
    // Registering a holder again replaces its listener, so each holder has at most one.
    RemoveChangeListener(holder);
    listeners_.emplace_back(holder, std::move(listener));
}

void UcpGraphicContainer::RemoveChangeListener(const void* holder)
{
    std::erase_if(listeners_, [holder](const auto& entry) { return entry.first == holder; });
}

void UcpGraphicContainer::BindGraphicChanges(TGraphic* graphic)
{
    graphic->OnChange = [this](TObject*) {
        // A listener may let the container go: tell the holders of the moment, each
        // only while it still listens.
        const auto snapshot = listeners_;
        for (const auto& [holder, listener] : snapshot) {
            // A holder removed by an earlier listener during this round is skipped. One added
            // during the round waits for the next change.
            const bool listening = std::any_of(listeners_.begin(), listeners_.end(),
                                               [h = holder](const auto& entry) { return entry.first == h; });
            if (listening)
                listener();
        }
    };
}
