#pragma once
// A DVD-Video folder read through libdvdread (private to the engine): the main title
// (the longest), its sectors as one byte stream, region mask and audio languages.
#include "platform/engine/Com.h"
#include "platform/engine/private/MediaReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kzm {

struct DvdInfo {
    bool discRead = false;       // the disc's table (VIDEO_TS.IFO) was read
    std::int32_t regionMask = 0; // a set bit n forbids region n + 1
    std::int64_t titleBytes = 0; // "TSSize"
    double durationMs = 0.0;     // playback time of the title
    // Playback time of the part of the title its VOB files hold: less than durationMs when
    // they end before the sectors the title's cells place (files cut short).
    double heldMs = 0.0;
    // The title's clock starts anew at one of its cells after the first (the IFO marks it:
    // separate recordings authored into one title each start their own).
    bool clockRestarts = false;
    std::vector<std::uint16_t> audioLanguages; // by DVD audio stream number
};

class DvdTitle {
public:
    // True for a path that names a DVD-Video file (".ifo" or ".vob", any case).
    static bool looksLikeDvdPath(const std::string& path);
    // Opens the disc of the folder holding `path` and finds its main title.
    // S_OK, KZM_E_NOTFOUND (no DVD structure or no title), KZM_E_PROTECTED (encrypted).
    // `info` is filled as far as the disc could be read, also on failure.
    static HRESULT open(const std::string& path, DvdInfo& info, std::unique_ptr<ByteSource>& title);
    // Whether `open`'s answer `hr` (with `info`) found no DVD-Video disc at all, so that the
    // file is read as the media file it is (a lone ".vob" is a program stream).
    static bool noDiscThere(HRESULT hr, const DvdInfo& info) { return hr == KZM_E_NOTFOUND && !info.discRead; }
};

} // namespace kzm
