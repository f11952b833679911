#pragma once
// The compressed skin container ("skin.skn"): a skin's ini text and its PNG pictures
// packed into one zlib stream. Layout (all integers little-endian):
//   "RFSK" magic, u8 version (1), u32 unpacked size, u32 packed size, packed bytes.
// The unpacked bytes are: u32 file count, then per file u16 name length, the name
// (UTF-8, a plain file name), u32 data length, the data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skin {

struct SkinArchiveFile {
    std::string name;
    std::string data;
};

// Limits that keep a damaged or hostile archive from asking for absurd memory.
constexpr std::uint32_t kMaxArchiveUnpackedSize = 64u * 1024u * 1024u;
constexpr std::uint32_t kMaxArchiveFiles = 4096;

// The archive bytes for the files; names must be plain file names (no '/').
std::string PackSkinArchive(const std::vector<SkinArchiveFile>& files);

// The files of an archive; nothing when the bytes are not a whole, intact archive.
std::optional<std::vector<SkinArchiveFile>> UnpackSkinArchive(const std::string& bytes);

// The data of the file of that name (case counts), or nullptr.
const SkinArchiveFile* FindArchiveFile(const std::vector<SkinArchiveFile>& files, const std::string& name);

} // namespace skin
