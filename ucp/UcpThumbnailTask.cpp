/*
 * One picture is loaded into a thumbnail on a worker. Process asks LoadImageA for a picture, which
 * tries the file loader and the load handler in the order the copied settings give.
 * GetThumbnailImage then scales the picture to cover the requested box and crops long sides to the
 * kept size. The file loader decodes a reduced picture where the decoder allows it and records the
 * full size in decodedFrom_. A synchronous load handler runs on the user-interface thread through
 * Synchronize, and its result is handed back in synchronized_.
 */
#include "ucp/UcpThumbnailTask.h"

#include "platform/vcl/QtInterop.h"
#include "ucp/UcpFileCollection.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpTaskProcessor.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QThread>

#include <algorithm>

namespace {

bool hasArea(const Gdiplus::Bitmap* bitmap) { return bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0; }

// Box sides are taken as 1 to kMaxThumbnailSide, so a zero or huge request still gives a usable
// size.
int clampSide(int side) { return std::clamp(side, 1, kMaxThumbnailSide); }

// The picture at the smallest of its decoder's own halvings (a JPEG's 1/2, 1/4 and 1/8,
// a fraction of the cost of a full decode) that still covers `least`, with the picture's
// own size in `full`; null when the decoder makes no halvings or none would cover.
std::unique_ptr<Gdiplus::Bitmap> decodeReduced(const std::string& fileName, const TSize& least, TSize& full)
{
    QImageReader reader(ToQString(fileName));
    // Orientation tags are not applied, so the size read here and the decoded picture stay in the
    // file's stored orientation.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || !PictureSizePlausible(size.width(), size.height(), reader.device()->size()) ||
        !reader.supportsOption(QImageIOHandler::ScaledSize))
        return nullptr;
    QSize reduced = size;
    // There are at most three halvings, each rounded up. A 4000 x 3000 picture with least 300 x
    // 300 goes 2000 x 1500, 1000 x 750, 500 x 375. With least 800 x 800 it stops at 2000 x 1500,
    // because 750 is too short.
    for (int step = 0; step < 3; ++step) {
        const QSize half((reduced.width() + 1) / 2, (reduced.height() + 1) / 2);
        if (half.width() < least.cx || half.height() < least.cy)
            break;
        reduced = half;
    }
    // When no halving covers least (a 500 x 500 picture for 300 x 300), the caller decodes in
    // full.
    if (reduced == size)
        return nullptr;
    reader.setScaledSize(reduced);
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(picture.width(), picture.height());
    *bitmap->Surface() = picture.convertToFormat(kSurfaceFormat);
    full = {size.width(), size.height()};
    return bitmap;
}

} // namespace

TSize UcpThumbnailCoverSize(const TSize& picture, const TSize& box)
{
    if (picture.cx <= 0 || picture.cy <= 0 || box.cx <= 0 || box.cy <= 0)
        return {0, 0};
    // A picture that fits inside the box keeps its own size.
    if (picture.cx <= box.cx && picture.cy <= box.cy)
        return picture;
    const TRect cover = UcpStratchRect(TRect{0, 0, box.cx, box.cy}, picture, ustFill);
    return {std::max(1, cover.right - cover.left), std::max(1, cover.bottom - cover.top)};
}

TSize UcpThumbnailKeptSize(const TSize& cover, const TSize& box)
{
    // A kept side is at most kThumbnailSpan times the clamped box side and never above
    // kMaxThumbnailSide: a box side of 100 gives 800, and a side of 1000 gives 4096.
    const auto span = [](int boxSide) {
        return static_cast<int>(
            std::min<long long>(static_cast<long long>(clampSide(boxSide)) * kThumbnailSpan, kMaxThumbnailSide));
    };
    return {std::min(cover.cx, span(box.cx)), std::min(cover.cy, span(box.cy))};
}

UcpTaskLoadThumbnail::UcpTaskLoadThumbnail(UcpFileCollection* collection, const TSize& box, UcpImageFileItem* item,
                                           UcpContainer* container)
    : collection_(collection), requested_(box), item_(item), itemSerial_(item ? item->Serial() : 0),
      container_(container), fileName_(item ? item->GetFileName(true) : std::string()),
      settings_(collection ? collection->ThumbnailSettings() : UcpThumbnailSettings())
{
}

UcpTaskLoadThumbnail::~UcpTaskLoadThumbnail() = default;

bool UcpTaskLoadThumbnail::Process()
{
    bool result = false;
    try {
        std::unique_ptr<Gdiplus::Bitmap> source;
        LoadImageA(source);
        if (hasArea(source.get())) {
            // SourceSize reports the picture's own size even when only a reduced decode was
            // loaded.
            source_ = decodedFrom_.cx > 0 && decodedFrom_.cy > 0
                          ? decodedFrom_
                          : TSize{static_cast<int>(source->GetWidth()), static_cast<int>(source->GetHeight())};
            thumbnail_ = GetThumbnailImage(source.get());
            result = true;
        }
    } catch (...) {
        // A picture that breaks a loader is a picture without a thumbnail.
    }
    return result;
}

bool UcpTaskLoadThumbnail::LoadImageA(std::unique_ptr<Gdiplus::Bitmap>& source)
{
    // Either order stops at the first loader that answers true. A true answer with no picture ends
    // the chain, and Process then reports no thumbnail.
    if (settings_.AllowDefaultThumbLoading)
        return LoadImageFromFile(source) || loadWithCallback(source);
    return loadWithCallback(source) || LoadImageFromFile(source);
}

bool UcpTaskLoadThumbnail::loadWithCallback(std::unique_ptr<Gdiplus::Bitmap>& source)
{
    return settings_.CallbackMode == tlcmSync ? LoadSync(source) : LoadAsync(source);
}

bool UcpTaskLoadThumbnail::LoadImageFromFile(std::unique_ptr<Gdiplus::Bitmap>& source)
{
    if (fileName_.empty())
        return false;
    try {
        // Decoded no larger than the thumbnail needs where the decoder can; a handler that
        // makes the thumbnail itself is given the whole picture.
        if (!settings_.OnGenerateThumb) {
            TSize full{0, 0};
            if (auto reduced = decodeReduced(fileName_, {clampSide(requested_.cx), clampSide(requested_.cy)}, full)) {
                decodedFrom_ = full;
                source = std::move(reduced);
                return true;
            }
        }
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(fileName_, false);
        if (!hasArea(bitmap.get()))
            return false;
        source = std::move(bitmap);
        return true;
    } catch (...) {
        return false;
    }
}

bool UcpTaskLoadThumbnail::callLoadHandler(std::unique_ptr<Gdiplus::Bitmap>& source)
{
    // Without a handler the answer is true with no picture, which keeps LoadImageA from trying the
    // file loader after it.
    if (!settings_.OnLoadThumb)
        return true;
    bool defaultLoading = false;
    Gdiplus::Bitmap* image = nullptr;
    try {
        settings_.OnLoadThumb(collection_, fileName_, defaultLoading, image);
    } catch (...) {
        // Whatever the handler set before throwing is freed.
        delete image;
        image = nullptr;
    }
    std::unique_ptr<Gdiplus::Bitmap> delivered(image);
    if (hasArea(delivered.get())) {
        source = std::move(delivered);
        return true;
    }
    // With no usable picture, the answer is false only when the handler set defaultLoading; that
    // lets LoadImageA fall through to the file loader.
    return !defaultLoading;
}

bool UcpTaskLoadThumbnail::LoadAsync(std::unique_ptr<Gdiplus::Bitmap>& source) { return callLoadHandler(source); }

bool UcpTaskLoadThumbnail::LoadSync(std::unique_ptr<Gdiplus::Bitmap>& source)
{
    if (!settings_.OnLoadThumb)
        return true;
    // On the application's main thread the handler runs inline; on any other thread the
    // processor's notifier is asked to run Synchronize.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        Synchronize(); // run inline: already where the handler belongs
    } else {
        UcpTaskProcessor* processor = collection_ ? collection_->Processor() : nullptr;
        // A stopped processor answers at once: the picture is then left to the file loader.
        if (!processor || !processor->Notifier().Send(ucpNotifyTaskSynchronize, this))
            return false;
    }
    // Synchronize filled synchronized_ and synchronizedResult_; the picture moves out, leaving
    // synchronized_ empty.
    if (synchronized_)
        source = std::move(synchronized_);
    return synchronizedResult_;
}

void UcpTaskLoadThumbnail::Synchronize()
{
    synchronized_.reset();
    synchronizedResult_ = callLoadHandler(synchronized_);
}

std::unique_ptr<Gdiplus::Bitmap> UcpTaskLoadThumbnail::GetThumbnailImage(Gdiplus::Bitmap* source)
{
    if (!hasArea(source) || requested_.cx <= 0 || requested_.cy <= 0)
        return nullptr;
    const TSize picture{static_cast<int>(source->GetWidth()), static_cast<int>(source->GetHeight())};
    const TSize box{clampSide(requested_.cx), clampSide(requested_.cy)};
    const TSize cover = UcpThumbnailCoverSize(picture, box);
    const TSize kept = UcpThumbnailKeptSize(cover, box);
    // A generate handler gets the source and the kept size. If it returns no thumbnail or throws,
    // the built-in scaling below is used.
    if (settings_.OnGenerateThumb) {
        Gdiplus::Bitmap* made = nullptr;
        try {
            settings_.OnGenerateThumb(collection_, source, kept.cx, kept.cy, made);
        } catch (...) {
            delete made;
            made = nullptr;
        }
        if (made)
            return std::unique_ptr<Gdiplus::Bitmap>(made);
    }
    auto thumbnail = std::make_unique<Gdiplus::Bitmap>(kept.cx, kept.cy, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(thumbnail.get());
    // Transparent parts of the picture show a checkerboard.
    Gdiplus::HatchBrush checker(Gdiplus::HatchStyleLargeCheckerBoard, Gdiplus::Color(255, 255, 255, 255),
                                Gdiplus::Color(255, 159, 159, 159));
    graphics.FillRectangle(&checker, Gdiplus::Rect{0, 0, kept.cx, kept.cy});
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    // The middle of the covering picture: the source area that maps onto what is kept.
    const double scaleX = static_cast<double>(picture.cx) / cover.cx;
    const double scaleY = static_cast<double>(picture.cy) / cover.cy;
    const double srcWidth = kept.cx * scaleX;
    const double srcHeight = kept.cy * scaleY;
    graphics.DrawImage(source,
                       Gdiplus::RectF{0, 0, static_cast<Gdiplus::REAL>(kept.cx), static_cast<Gdiplus::REAL>(kept.cy)},
                       static_cast<Gdiplus::REAL>((picture.cx - srcWidth) / 2),
                       static_cast<Gdiplus::REAL>((picture.cy - srcHeight) / 2), static_cast<Gdiplus::REAL>(srcWidth),
                       static_cast<Gdiplus::REAL>(srcHeight), Gdiplus::UnitPixel);
    return thumbnail;
}
