/*
 * Classifies an FFmpeg demuxer by its name or flags; each test answers false for a null format.
 */
#include "platform/engine/private/InputFormats.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string_view>

namespace kzm {

bool isStillPictureFormat(const AVInputFormat* format)
{
    if (!format || !format->name)
        return false;
    const std::string_view name = format->name;
    constexpr std::string_view pipe = "_pipe";
    // The suffix must follow at least one character, so a name of just "_pipe" does not count.
    return name == "image2" || name == "image2pipe" ||
           (name.size() > pipe.size() && name.substr(name.size() - pipe.size()) == pipe);
}

bool clockMayJump(const AVInputFormat* format) { return format && (format->flags & AVFMT_TS_DISCONT); }

bool isMp4Family(const AVInputFormat* format)
{
    return format && format->name && std::strstr(format->name, "mp4") != nullptr;
}

} // namespace kzm
