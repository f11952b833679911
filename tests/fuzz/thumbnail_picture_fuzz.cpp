// Feeds arbitrary bytes as a picture file through a thumbnail task: the file loader (with
// its size check before decoding) and the scaling into a box. Nothing may crash, hang or
// allocate without bound.
#include "foundation/ItemIdList.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpThumbnailTask.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The picture's kind is guessed from its content, whatever the name says.
std::string scratchFile() { return "/tmp/reelform-thumbnail-fuzz-" + std::to_string(::getpid()) + ".png"; }

// Pictures that announce more pixels than this are left out: the loader takes pictures up to
// its own, far higher limit where their bytes could hold them, and converting tens of
// megapixels under the sanitizers outlasts a fuzzing step. Pictures that announce no size,
// or a negative height, are fed: the loader refuses or bounds them before decoding (see the
// seeds large-bitmap-header and unannounced-bitmap-size).
constexpr long long kMaxFuzzedPixels = 4LL * 1024 * 1024;

bool outsideFuzzedSizes(const std::string& path)
{
    const QSize size = QImageReader(QString::fromStdString(path)).size();
    return std::llabs(static_cast<long long>(size.width()) * size.height()) > kMaxFuzzedPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "thumbnail_picture_fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        return true;
    }();
    (void)ready;
    static const std::string path = scratchFile();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    if (outsideFuzzedSizes(path))
        return 0;
    UcpImageFileItem item(KZMUTILS::PathToPIDL(path));
    // The box's sides come from the first bytes, so odd boxes are tried too.
    const int width = size > 0 ? 1 + data[0] : 100;
    const int height = size > 1 ? 1 + data[1] : 100;
    auto* task = new UcpTaskLoadThumbnail(nullptr, {width, height}, &item, nullptr);
    task->Run();
    task->Release();
    return 0;
}
