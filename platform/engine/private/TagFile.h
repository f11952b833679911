#pragma once
// Tags of a media file through TagLib (private to the engine), with FFmpeg's reading of the
// container as the fallback for files TagLib does not know.
#include "platform/engine/ExtraData.h"
#include "platform/engine/Com.h"

#include <string>
#include <utility>
#include <vector>

namespace kzm {

// The longest tag text kept (bytes); longer texts are cut at a character boundary.
constexpr std::size_t kMaxTagBytes = 64 * 1024;

// Valid UTF-8 of at most kMaxTagBytes: invalid bytes are read as Latin-1 characters,
// control characters other than tab and line breaks are dropped.
std::string cleanTagText(const std::string& text);

// The tags of the file: TagLib's reading when it knows the format, else the FFmpeg keys.
KZMTagValues readTags(const std::string& path, const std::vector<std::pair<std::string, std::string>>& ffmpegTags);

// Writes one tag (text index or number index) into the file: a copy of the file is
// tagged and renamed over it. S_OK, E_FAIL (TagLib cannot write that format, the folder
// is read-only, the disk is full: the file stays as it was).
HRESULT writeTextTag(const std::string& path, KZMTextTag tag, const std::string& value);
HRESULT writeNumberTag(const std::string& path, KZMNumberTag tag, std::int32_t value);

} // namespace kzm

namespace kzm {
// The tag object of an open file (IKZMExtraData) over these values.
KZMComPtr<IUnknown> newExtraData(const std::string& path, KZMTagValues values);
} // namespace kzm
