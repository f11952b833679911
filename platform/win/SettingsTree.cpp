/*
 * Builds and edits the in-memory key tree. Value stores a DWord as four little-endian bytes, and
 * foldName turns a name into the form used to compare it. Each Key keeps its values and children
 * in insertion order, with a NameIndex that maps folded names to positions in those vectors. Every
 * lookup, insert and removal on a Key first folds the name and then asks the index for a position,
 * so each vector and its index must always change together at the same position. The free
 * functions walk a KeyPath from a root, one component at a time, through those Key methods.
 */
#include "platform/win/SettingsTree.h"

#include <QChar>
#include <algorithm>
#include <cstring>

namespace settings {

Value Value::dword(std::uint32_t number)
{
    // Byte i holds bits 8i to 8i+7, low byte first, so 0x12345678 becomes the bytes 78 56 34 12.
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return {ValueType::DWord, bytes};
}

std::uint32_t Value::asDword() const
{
    std::uint32_t number = 0;
    // Data shorter than four bytes reads as if the missing high bytes were zero; bytes past the
    // fourth are ignored.
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return number;
}

std::size_t Value::registrySize() const
{
    // Only the two text kinds count a terminating zero: "abc" as String gives 4, a DWord gives 4,
    // and three bytes of Binary give 3.
    const bool text = type == ValueType::String || type == ValueType::ExpandString;
    return data.size() + (text ? 1 : 0);
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The lead alone refuses C0, C1 and F5 to FF, which rules out two-byte overlongs and anything
    // above what F4 allows; three- and four-byte overlongs need the decoded value checked below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else
        return 0;
    // A sequence cut off by the end of the text is refused instead of being read past the end.
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // A three-byte sequence that decodes to 0x41 could have been one byte, so it counts as
    // overlong and is refused.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiFolded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = asciiLower(c);
    return folded;
}

std::uint32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t length)
{
    // The array is indexed by sequence length, and each mask keeps the payload bits of the lead
    // byte; callers pass lengths returned by utf8SequenceLength.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(text[pos]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return code;
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string foldName(std::string_view name)
{
    // Most names are ASCII: they fold letter by letter in place.
    std::string folded(name);
    // ascii counts the leading ASCII bytes, which are already folded in place; a name made only of
    // ASCII returns here without any decoding.
    std::size_t ascii = 0;
    for (; ascii < folded.size() && static_cast<unsigned char>(folded[ascii]) < 0x80; ++ascii)
        folded[ascii] = asciiLower(folded[ascii]);
    if (ascii == folded.size())
        return folded;
    // The copy past the ASCII prefix is dropped and rebuilt from name, because folding can change
    // how many bytes a character takes.
    folded.resize(ascii);
    for (std::size_t pos = ascii; pos < name.size();) {
        if (static_cast<unsigned char>(name[pos]) < 0x80) {
            folded += asciiLower(name[pos++]);
            continue;
        }
        const std::size_t length = utf8SequenceLength(name, pos);
        // Text that is not UTF-8 folds byte by byte, ASCII letters only.
        if (length == 0)
            return asciiFolded(name);
        // Simple case folding maps one code point to exactly one code point, so the folded name
        // keeps one character per input character.
        appendUtf8(folded, QChar::toCaseFolded(static_cast<char32_t>(decodeUtf8(name, pos, length))));
        pos += length;
    }
    return folded;
}

bool sameName(std::string_view a, std::string_view b) { return foldName(a) == foldName(b); }

std::size_t Key::NameIndex::find(const std::string& folded) const
{
    // Once hashed, the index stays hashed even when removals bring it back under the limit.
    if (hashed_) {
        const auto found = table_.find(folded);
        return found == table_.end() ? npos : found->second;
    }
    // Below the limit this is a linear scan over at most 16 folded names, and a name's slot number
    // is its position.
    const auto found = std::find(listed_.begin(), listed_.end(), folded);
    return found == listed_.end() ? npos : static_cast<std::size_t>(found - listed_.begin());
}

void Key::NameIndex::add(std::string folded, std::size_t position)
{
    if (hashed_) {
        table_.emplace(std::move(folded), position);
        return;
    }
    listed_.push_back(std::move(folded));
    // The 17th entry switches the index to a hash table: each listed name moves in with its slot
    // number as its position, and the list is released.
    if (listed_.size() <= kListedMost)
        return;
    table_.reserve(listed_.size() * 2);
    for (std::size_t i = 0; i < listed_.size(); ++i)
        table_.emplace(std::move(listed_[i]), i);
    listed_ = {};
    hashed_ = true;
}

void Key::NameIndex::remove(const std::string& folded, std::size_t position)
{
    if (!hashed_) {
        // In list form, erasing the slot shifts the later names down by one, which matches the
        // shift in the entry vector.
        listed_.erase(listed_.begin() + static_cast<std::ptrdiff_t>(position));
        return;
    }
    table_.erase(folded);
    // In table form every later position is decremented by hand, so removing position 2 of five
    // turns positions 3 and 4 into 2 and 3; this pass is linear in the number of entries.
    for (auto& entry : table_)
        if (entry.second > position)
            --entry.second;
}

Key* Key::child(std::string_view name) const
{
    const std::size_t position = childIndex_.find(foldName(name));
    return position == NameIndex::npos ? nullptr : children_[position].get();
}

Key& Key::ensureChild(std::string_view name)
{
    std::string folded = foldName(name);
    const std::size_t position = childIndex_.find(folded);
    // An existing child is returned under the name it was created with; the new spelling is not
    // stored.
    if (position != NameIndex::npos)
        return *children_[position];
    // The index records the position before push_back so that it equals the child's slot; with
    // three children, the new one gets position 3.
    childIndex_.add(std::move(folded), children_.size());
    children_.push_back(std::make_unique<Key>(std::string(name)));
    return *children_.back();
}

bool Key::removeChild(std::string_view name)
{
    const std::string folded = foldName(name);
    const std::size_t position = childIndex_.find(folded);
    if (position == NameIndex::npos)
        return false;
    // Erasing the unique_ptr destroys the child with its whole subtree; the index is then shifted
    // at the same position so that both stay aligned.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
    childIndex_.remove(folded, position);
    return true;
}

const Value* Key::value(std::string_view name) const
{
    const std::size_t position = valueIndex_.find(foldName(name));
    return position == NameIndex::npos ? nullptr : &values_[position].second;
}

void Key::setValue(std::string_view name, Value value)
{
    std::string folded = foldName(name);
    const std::size_t position = valueIndex_.find(folded);
    if (position != NameIndex::npos) {
        // Replacing a value keeps the stored name as it was first written; only the value changes.
        values_[position].second = std::move(value);
        return;
    }
    valueIndex_.add(std::move(folded), values_.size());
    values_.emplace_back(std::string(name), std::move(value));
}

bool Key::removeValue(std::string_view name)
{
    const std::string folded = foldName(name);
    const std::size_t position = valueIndex_.find(folded);
    if (position == NameIndex::npos)
        return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    valueIndex_.remove(folded, position);
    return true;
}

KeyPath splitKeyPath(std::string_view path)
{
    KeyPath parts;
    std::size_t start = 0;
    // Looping up to start equal to the size keeps a final component, and a search past the last
    // backslash gives npos, clamped to the size. For example, a, two backslashes, b and a trailing
    // backslash yield just a and b, and an empty path yields no components.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

const Key* findKey(const Key& root, const KeyPath& path)
{
    const Key* key = &root;
    // An empty path returns the root itself.
    for (const auto& part : path) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

// The const lookup does the walk; casting back is sound because root was passed in non-const.
Key* findKey(Key& root, const KeyPath& path) { return const_cast<Key*>(findKey(std::as_const(root), path)); }

Key& ensureKey(Key& root, const KeyPath& path)
{
    Key* key = &root;
    // Missing keys along the path are created, and existing ones are reused whatever case the path
    // spells them in.
    for (const auto& part : path)
        key = &key->ensureChild(part);
    return *key;
}

bool removeKey(Key& root, const KeyPath& path)
{
    if (path.empty())
        return false;
    // The parent must already exist; nothing along the path is created.
    const KeyPath parentPath(path.begin(), path.end() - 1);
    Key* parent = findKey(root, parentPath);
    return parent && parent->removeChild(path.back());
}

} // namespace settings
