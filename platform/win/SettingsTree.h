#pragma once
// The in-memory form of one settings file: a tree of keys, each holding typed
// values. Names compare without regard to case (Unicode simple case folding, ASCII
// folding for bytes that are not UTF-8) and keep the case they were first written in.
// Each key finds its values and subkeys through an index by folded name, so that
// keys with many thousands of entries still load and change in linear time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace settings {

// The stored kinds, numbered as the registry numbers them.
enum class ValueType : std::uint32_t { String = 1, ExpandString = 2, Binary = 3, DWord = 4 };

struct Value {
    ValueType type = ValueType::String;
    // Text for the two string kinds (no terminating zero), the four little-endian
    // bytes of a DWord, the raw bytes of Binary.
    std::string data;

    static Value dword(std::uint32_t number);
    std::uint32_t asDword() const;
    // Size of the data as the registry counts it (strings with their terminating zero).
    std::size_t registrySize() const;
    bool operator==(const Value&) const = default;
};

// The form in which names compare: two names are the same when their folded forms are equal.
std::string foldName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

// Length of the well-formed UTF-8 sequence starting at text[pos], 0 when the byte
// there does not start one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

class Key {
public:
    explicit Key(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::pair<std::string, Value>>& values() const { return values_; }
    const std::vector<std::unique_ptr<Key>>& children() const { return children_; }

    Key* child(std::string_view name) const;
    Key& ensureChild(std::string_view name);
    bool removeChild(std::string_view name);

    const Value* value(std::string_view name) const;
    void setValue(std::string_view name, Value value);
    bool removeValue(std::string_view name);

private:
    // Positions of entries by folded name: a plain list while a key holds a few entries,
    // a hash table past that, so that the many small keys of a file cost little and the
    // few large ones still load in linear time.
    class NameIndex {
    public:
        static constexpr std::size_t npos = static_cast<std::size_t>(-1);
        std::size_t find(const std::string& folded) const;
        // The entry at the position, which is the count of entries so far.
        void add(std::string folded, std::size_t position);
        // Forgets the entry at the position and moves the positions after it down by one.
        void remove(const std::string& folded, std::size_t position);

    private:
        static constexpr std::size_t kListedMost = 16;
        bool hashed_ = false;
        std::vector<std::string> listed_;
        std::unordered_map<std::string, std::size_t> table_;
    };

    std::string name_;
    std::vector<std::pair<std::string, Value>> values_;
    std::vector<std::unique_ptr<Key>> children_;
    // Positions in values_ and children_ by folded name.
    NameIndex valueIndex_;
    NameIndex childIndex_;
};

// Key path components below a root; backslashes separate them, empty components
// (leading, trailing or doubled backslashes) are dropped.
using KeyPath = std::vector<std::string>;
// Keys nest at most this deep below a root, as in the registry.
inline constexpr std::size_t kMaxKeyDepth = 512;
KeyPath splitKeyPath(std::string_view path);

const Key* findKey(const Key& root, const KeyPath& path);
Key* findKey(Key& root, const KeyPath& path);
Key& ensureKey(Key& root, const KeyPath& path);
// Removes the key at the path with everything below it; false when it is missing
// or the path is empty (a root is never removed).
bool removeKey(Key& root, const KeyPath& path);

} // namespace settings
