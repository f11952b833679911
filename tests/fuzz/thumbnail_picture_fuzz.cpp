// Feeds arbitrary bytes as a picture file through a thumbnail task: the file loader (with
// its size check before decoding) and the scaling into a box. Nothing may crash, hang or
// allocate without bound.
#include "foundation/ItemIdList.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpThumbnailTask.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The picture's kind is guessed from its content, whatever the name says.
std::string scratchFile() { return "/tmp/reelform-thumbnail-fuzz-" + std::to_string(::getpid()) + ".png"; }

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
    UcpImageFileItem item(KZMUTILS::PathToPIDL(path));
    // The box's sides come from the first bytes, so odd boxes are tried too.
    const int width = size > 0 ? 1 + data[0] : 100;
    const int height = size > 1 ? 1 + data[1] : 100;
    auto* task = new UcpTaskLoadThumbnail(nullptr, {width, height}, &item, nullptr);
    task->Run();
    task->Release();
    return 0;
}
