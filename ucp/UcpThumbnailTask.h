#pragma once
// The background work behind a file collection's thumbnails: one task loads one picture
// on the task processor's worker and scales it into a thumbnail that covers the box the
// item view asked for; the collection installs it on the user-interface thread.
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Types.h"
#include "ucp/UcpTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UcpContainer;
class UcpFileCollection;
class UcpImageFileItem;

enum UcpThumbLoadCallbackMode { tlcmAsync, tlcmSync };

// The handler may set defaultLoading to ask for the built-in loader, and may hand over
// a picture (the task owns it then).
using UcpLoadThumbEvent =
    std::function<void(TObject* sender, const std::string& fileName, bool& defaultLoading, Gdiplus::Bitmap*& image)>;
// The handler may hand over a thumbnail of its own making (the task owns it then).
using UcpGenerateThumbEvent = std::function<void(TObject* sender, Gdiplus::Bitmap* image, int thumbWidth,
                                                 int thumbHeight, Gdiplus::Bitmap*& thumbnail)>;

// What the worker needs of the collection, copied when the task is made: the user
// interface may change the collection's settings meanwhile.
struct UcpThumbnailSettings {
    bool AllowDefaultThumbLoading = true;
    UcpThumbLoadCallbackMode CallbackMode = tlcmAsync;
    UcpLoadThumbEvent OnLoadThumb;
    UcpGenerateThumbEvent OnGenerateThumb;
};

// A thumbnail covers the box: one side equals the box's and the other is at least as
// long, unless the picture fits the box and keeps its size. Only the middle of a long
// thumbnail is kept: no side exceeds kThumbnailSpan times the box's, nor
// kMaxThumbnailSide pixels (a 20000 x 10 picture in a 100 x 100 box gives 800 x 100,
// not 200000 x 100).
constexpr int kThumbnailSpan = 8;
constexpr int kMaxThumbnailSide = 4096;
// The size of the whole covering thumbnail of a picture for the box; (0, 0) when either
// has no area.
TSize UcpThumbnailCoverSize(const TSize& picture, const TSize& box);
// The part of a covering thumbnail that is kept.
TSize UcpThumbnailKeptSize(const TSize& cover, const TSize& box);

class UcpTaskLoadThumbnail : public UcpTask {
public:
    UcpTaskLoadThumbnail(UcpFileCollection* collection, const TSize& box, UcpImageFileItem* item,
                         UcpContainer* container);
    ~UcpTaskLoadThumbnail() override;

    UcpFileCollection* Collection() const { return collection_; }
    UcpImageFileItem* Item() const { return item_; }
    std::uint64_t ItemSerial() const { return itemSerial_; }
    UcpContainer* Container() const { return container_; }
    const std::string& FileName() const { return fileName_; }
    TSize RequestedSize() const { return requested_; }
    TSize SourceSize() const { return source_; }
    // The thumbnail, null until made; the task keeps it.
    Gdiplus::Bitmap* Thumbnail() const { return thumbnail_.get(); }

    // Runs the load handler for a synchronous callback (user-interface thread).
    void Synchronize() override;

protected:
    bool Process() override;
    // Picks the loaders by the settings; the picture in source, or null.
    virtual bool LoadImageA(std::unique_ptr<Gdiplus::Bitmap>& source);
    virtual bool LoadImageFromFile(std::unique_ptr<Gdiplus::Bitmap>& source);
    virtual bool LoadAsync(std::unique_ptr<Gdiplus::Bitmap>& source);
    virtual bool LoadSync(std::unique_ptr<Gdiplus::Bitmap>& source);
    virtual std::unique_ptr<Gdiplus::Bitmap> GetThumbnailImage(Gdiplus::Bitmap* source);

private:
    bool loadWithCallback(std::unique_ptr<Gdiplus::Bitmap>& source);
    // The load handler's answer, shared by both callback modes.
    bool callLoadHandler(std::unique_ptr<Gdiplus::Bitmap>& source);

    UcpFileCollection* collection_;
    TSize requested_;
    TSize source_{0, 0};
    // The picture's own size when the file loader decoded it reduced; 0 otherwise.
    TSize decodedFrom_{0, 0};
    UcpImageFileItem* item_;
    std::uint64_t itemSerial_;
    UcpContainer* container_;
    std::string fileName_;
    UcpThumbnailSettings settings_;
    std::unique_ptr<Gdiplus::Bitmap> thumbnail_;
    // The synchronous handler's result, handed from the user-interface thread.
    std::unique_ptr<Gdiplus::Bitmap> synchronized_;
    bool synchronizedResult_ = false;
};
