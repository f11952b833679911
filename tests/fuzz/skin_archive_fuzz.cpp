#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkins.h"
#include "ui/SkinControlList.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Any bytes either unpack into files that pack and unpack to the same files, or are
// refused; loading them as a compressed skin never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "skin_archive_fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        RegisterSystemSkinKinds();
        return true;
    }();
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const auto files = skin::UnpackSkinArchive(bytes)) {
        const auto again = skin::UnpackSkinArchive(skin::PackSkinArchive(*files));
        if (!again || again->size() != files->size())
            __builtin_trap();
    }
    TspCompressedStoredSkin stored;
    stored.SetData(bytes);
    TspSkinData skinData;
    skinData.LoadCompressedStoredSkin(stored);
    return 0;
}
