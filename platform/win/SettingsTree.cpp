#include "platform/win/SettingsTree.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace settings {

Value Value::dword(std::uint32_t number)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return {ValueType::DWord, bytes};
}

std::uint32_t Value::asDword() const
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return number;
}

std::size_t Value::registrySize() const
{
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
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; }
    else return 0;
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

namespace {

bool isUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameAsciiFolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if ((isAscii(a) && isAscii(b)) || !isUtf8(a) || !isUtf8(b))
        return sameAsciiFolded(a, b);
    const QString left = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString right = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

Key* Key::child(std::string_view name) const
{
    for (const auto& key : children_)
        if (sameName(key->name(), name))
            return key.get();
    return nullptr;
}

Key& Key::ensureChild(std::string_view name)
{
    if (Key* existing = child(name))
        return *existing;
    children_.push_back(std::make_unique<Key>(std::string(name)));
    return *children_.back();
}

bool Key::removeChild(std::string_view name)
{
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const auto& key) { return sameName(key->name(), name); });
    if (found == children_.end())
        return false;
    children_.erase(found);
    return true;
}

const Value* Key::value(std::string_view name) const
{
    for (const auto& [valueName, value] : values_)
        if (sameName(valueName, name))
            return &value;
    return nullptr;
}

void Key::setValue(std::string_view name, Value value)
{
    for (auto& [valueName, stored] : values_) {
        if (sameName(valueName, name)) {
            stored = std::move(value);
            return;
        }
    }
    values_.emplace_back(std::string(name), std::move(value));
}

bool Key::removeValue(std::string_view name)
{
    const auto found = std::find_if(values_.begin(), values_.end(),
                                    [&](const auto& entry) { return sameName(entry.first, name); });
    if (found == values_.end())
        return false;
    values_.erase(found);
    return true;
}

KeyPath splitKeyPath(std::string_view path)
{
    KeyPath parts;
    std::size_t start = 0;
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
    for (const auto& part : path) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

Key* findKey(Key& root, const KeyPath& path)
{
    return const_cast<Key*>(findKey(std::as_const(root), path));
}

Key& ensureKey(Key& root, const KeyPath& path)
{
    Key* key = &root;
    for (const auto& part : path)
        key = &key->ensureChild(part);
    return *key;
}

bool removeKey(Key& root, const KeyPath& path)
{
    if (path.empty())
        return false;
    const KeyPath parentPath(path.begin(), path.end() - 1);
    Key* parent = findKey(root, parentPath);
    return parent && parent->removeChild(path.back());
}

} // namespace settings
