/*
 * Reads and writes a media file's text and number tags. readTags asks TagLib first and falls back
 * to FFmpeg's container tags, trying several spellings per tag. Every text passes through
 * cleanTagText, which makes it valid UTF-8 of bounded length, and every number through
 * leadingNumber. Writes change a hidden copy in the same folder and rename it over the file only
 * when TagLib saved it. tagLibMayRead guards both paths: an ASF file whose header or tag lists do
 * not fit is never handed to TagLib.
 */
#include "platform/engine/private/TagFile.h"

#include "platform/engine/private/AsfHeader.h"

#include <taglib/fileref.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <strings.h>

namespace kzm {
namespace {

// TagLib's property names of the text tags, in KZMTextTag order.
const char* const kTextKeys[kzmTextTagCount] = {"ALBUM", "ARTIST",    "COMMENT",  "COPYRIGHT", "TITLE",
                                                "URL",   "ENCODEDBY", "COMPOSER", "GENRE",     "ORIGINALARTIST"};
const char* const kNumberKeys[kzmNumberTagCount] = {"TRACKNUMBER", "DATE"};

// FFmpeg's names of the same tags (several containers, several spellings).
const std::vector<std::vector<const char*>>& ffmpegTextKeys()
{
    static const std::vector<std::vector<const char*>> keys{{"album"},
                                                            {"artist"},
                                                            {"comment", "description"},
                                                            {"copyright"},
                                                            {"title"},
                                                            {"url", "WXXX", "purl"},
                                                            {"encoded_by"},
                                                            {"composer"},
                                                            {"genre"},
                                                            {"original_artist", "TOPE"}};
    return keys;
}
const std::vector<std::vector<const char*>>& ffmpegNumberKeys()
{
    static const std::vector<std::vector<const char*>> keys{{"track"}, {"date", "year", "TYER", "TDRC"}};
    return keys;
}

// The leading number of a text such as "3/12" or "2024-05-01"; 0 when there is none.
std::int32_t leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::int64_t value = 0;
    bool any = false;
    // Digits stop once the value reaches 100000000, so at most nine are read and the result fits
    // in int32. "2024-05-01" gives 2024 and "-3" gives 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i) {
        value = value * 10 + (text[i] - '0');
        any = true;
    }
    return any ? static_cast<std::int32_t>(value) : 0;
}

std::size_t utf8Length(const std::string& s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the lead byte's high bits. It is 0 for a continuation byte or
    // an unknown lead, for a sequence running past the end, or when a following byte is not
    // 10xxxxxx.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// The largest ASF header handed to TagLib: room for a cover picture or two.
constexpr std::uint64_t kMostAsfHeaderBytes = 64 << 20;

// Whether TagLib may read the file's tags: an ASF file's header must be whole and its tag
// lists must have room for the entries they count, which TagLib reads one by one even past
// the list's end. The size the header claims is held against the file's before room is made
// for it, so a few bytes claiming a header of many megabytes take none.
bool tagLibMayRead(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::uint8_t head[30] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // Only the first 30 bytes are read to learn the header size, and a shorter file passes the
    // count it got. A result of 0 lets the file through with no further check.
    const std::uint64_t bytes = transcode::asfHeaderBytes(head, std::size_t(file.gcount()));
    if (bytes == 0)
        return true;
    std::error_code ec;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, ec);
    // A header larger than the file or than 64 MiB, or a file size the filesystem cannot give,
    // refuses the file before any buffer is made.
    if (ec || bytes > std::min<std::uint64_t>(fileBytes, kMostAsfHeaderBytes))
        return false;
    std::vector<std::uint8_t> header(bytes);
    // The first read may have hit the end of a short file. Clearing the flags lets seekg and the
    // second read work.
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(header.data()), std::streamsize(bytes));
    return std::uint64_t(file.gcount()) == bytes && transcode::asfTagListsFit(header.data(), header.size());
}

// Writes through a copy in the same folder, renamed over the file when the write worked.
template <class Change>
HRESULT writeThroughCopy(const std::string& path, Change change)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    std::random_device random;
    const fs::path copy =
        file.parent_path() / ("." + file.filename().string() + ".tags-" + std::to_string(random()) + ".tmp");
    if (!fs::is_regular_file(file, ec) || !tagLibMayRead(path) || !fs::copy_file(file, copy, ec)) {
        fs::remove(copy, ec);
        return E_FAIL;
    }
    bool written = false;
    {
        TagLib::FileRef ref(copy.c_str(), false);
        if (!ref.isNull() && !ref.file()->readOnly()) {
            TagLib::PropertyMap properties = ref.file()->properties();
            change(properties);
            ref.file()->setProperties(properties);
            written = ref.file()->save();
        }
    }
    if (written)
        fs::rename(copy, file, ec);
    if (!written || ec) {
        fs::remove(copy, ec);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT writeProperty(const std::string& path, const char* key, const std::string& value)
{
    return writeThroughCopy(path, [&](TagLib::PropertyMap& properties) {
        // An empty value removes the key. Otherwise the key gets exactly one value, taken as
        // UTF-8.
        if (value.empty())
            properties.erase(key);
        else
            properties.replace(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
    });
}

} // namespace

std::string cleanTagText(const std::string& text)
{
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8Length(text, i);
        std::string piece;
        // A stray byte is always 0x80 or above, since utf8Length gives 1 for every ASCII byte.
        // Example: 0xE9 becomes C3 A9.
        if (n == 0) { // a stray byte: read as Latin-1
            const auto c = static_cast<unsigned char>(text[i]);
            piece = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            n = 1;
        } else if (n == 1 && static_cast<unsigned char>(text[i]) < 0x20 && text[i] != '\t' && text[i] != '\n' &&
                   text[i] != '\r') {
            // A control byte below 0x20 other than tab, LF or CR gets an empty piece, which drops
            // it while i still moves on by one.
            piece.clear();
        } else {
            piece = text.substr(i, n);
        }
        // Stops before a piece would pass kMaxTagBytes, so the text is never cut inside a
        // character.
        if (clean.size() + piece.size() > kMaxTagBytes)
            break;
        clean += piece;
        i += n;
    }
    return clean;
}

KZMTagValues readTags(const std::string& path, const std::vector<std::pair<std::string, std::string>>& ffmpegTags)
{
    KZMTagValues values;
    // A refused file gets a null FileRef and so falls through to FFmpeg's tags.
    const TagLib::FileRef ref = tagLibMayRead(path) ? TagLib::FileRef(path.c_str(), false) : TagLib::FileRef();
    // When TagLib opens the file its values alone are used, even empty ones; FFmpeg's tags are
    // then ignored.
    if (!ref.isNull()) {
        const TagLib::PropertyMap properties = ref.file()->properties();
        auto text = [&](const char* key) {
            const auto found = properties.find(key);
            return found == properties.end() || found->second.isEmpty() ? std::string()
                                                                        : found->second.front().to8Bit(true);
        };
        for (int i = 0; i < kzmTextTagCount; ++i)
            values.texts[std::size_t(i)] = cleanTagText(text(kTextKeys[i]));
        for (int i = 0; i < kzmNumberTagCount; ++i)
            values.numbers[std::size_t(i)] = leadingNumber(text(kNumberKeys[i]));
        return values;
    }
    // Keys are tried in order, each against every FFmpeg tag, ignoring case. The first key found
    // wins over tag order, so "comment" beats an earlier "description". When nothing is found the
    // text is empty.
    auto find = [&](const std::vector<const char*>& keys) {
        for (const char* key : keys)
            for (const auto& [name, value] : ffmpegTags)
                if (strcasecmp(name.c_str(), key) == 0)
                    return value;
        return std::string();
    };
    for (int i = 0; i < kzmTextTagCount; ++i)
        values.texts[std::size_t(i)] = cleanTagText(find(ffmpegTextKeys()[std::size_t(i)]));
    for (int i = 0; i < kzmNumberTagCount; ++i)
        values.numbers[std::size_t(i)] = leadingNumber(find(ffmpegNumberKeys()[std::size_t(i)]));
    return values;
}

HRESULT writeTextTag(const std::string& path, KZMTextTag tag, const std::string& value)
{
    if (tag < 0 || tag >= kzmTextTagCount)
        return E_INVALIDARG;
    return writeProperty(path, kTextKeys[tag], value);
}

HRESULT writeNumberTag(const std::string& path, KZMNumberTag tag, std::int32_t value)
{
    if (tag < 0 || tag >= kzmNumberTagCount)
        return E_INVALIDARG;
    // A value of 0 or less removes the tag.
    return writeProperty(path, kNumberKeys[tag], value > 0 ? std::to_string(value) : std::string());
}

} // namespace kzm
