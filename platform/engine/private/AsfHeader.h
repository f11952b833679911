#pragma once
// What the engine reads of an ASF (WMV, WMA) file's header itself (private to the engine).
#include <cstddef>
#include <cstdint>

namespace kzm::transcode {

// The ID an ASF file's header object starts with, as the file stores it.
inline constexpr std::uint8_t kAsfHeaderId[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                  0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// The bytes an ASF file's header object spans, from the file's first 30 bytes; 0 when they
// are not the start of one.
std::uint64_t asfHeaderBytes(const std::uint8_t* head, std::size_t size);

// Whether every list of tags in the header (`header`, the whole header object) has room for
// the entries it counts (a list too short to hold its count has none): the extended content
// description, and the metadata and metadata library objects inside the header extension. A
// list that counts tens of thousands of entries in a few bytes has a tag reader read past it
// again and again, for seconds or hours.
bool asfTagListsFit(const std::uint8_t* header, std::size_t size);

} // namespace kzm::transcode
