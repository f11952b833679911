/*
 * Writes each input to one temporary file, loads it as a preset file in each of three view styles,
 * and builds a preview script from every preset found; the fuzzer stops if the transform-script
 * parser refuses any of those scripts.
 */
#include "controls/lists/TextPresetFile.h"
#include "controls/lists/TextPreviewScript.h"
#include "platform/engine/private/TransformScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile()
{
    char name[] = "/tmp/reelform-text-presets-XXXXXX";
    // mkstemp creates the file under a unique name that replaces the X's; only the name is kept,
    // so the descriptor is closed at once.
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    return name;
}

} // namespace

// Any preset file reads without crashing in every view style, and every preset it gives
// makes a preview script that the engine accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so each process makes one file and rewrites it for every input.
    static const std::string path = scratchFile();
    {
        // Truncation keeps a short input from inheriting a longer one's tail, and closing the
        // stream at the end of this block flushes the bytes before loadPresets reads them.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const auto style : {TextListView::viewGeneral, TextListView::viewDrawOnly, TextListView::viewAnimationOnly}) {
        std::vector<TextListView::Category> categories;
        // A file refused in one style is still tried in the others.
        if (!TextPresetFile::loadPresets(path, style, categories))
            continue;
        for (const auto& category : categories)
            for (const auto& preset : category.presets) {
                TextListView::PreviewText preview;
                preview.text = preset.name;
                // The sizes are fixed, so only the preset's name and settings vary between
                // scripts.
                preview.pictureWidth = 64;
                preview.pictureHeight = 48;
                preview.scaleSource = 2.0;
                if (!kzm::parseTransformScript(TextListView::BuildPreviewScript(preset.settings, preview)))
                    __builtin_trap();
            }
    }
    return 0;
}
