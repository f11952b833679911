/*
 * Each SkinKey pairs a key name and a value kind with a pointer to the member of T it fills, plus
 * integer or text defaults; the helper functions build these. SkinKeyTable keeps the keys in their
 * given order and, at construction, turns the read and write move lists into vectors of indices,
 * which Read and Write walk. For each key, std::visit takes the member pointer held in the
 * variant, and overload resolution on the member's type picks the read, write or default routine.
 * The kind field itself is consulted by none of them.
 */
#pragma once
// Descriptor tables of skin entries: one row per key (key, value kind, default,
// field), read and written by one generic routine instead of a hand-written reader
// per class. A table lists its keys in field order; the read and write orders are
// derived from it by moving single keys before others.
#include "platform/skin/SkinValues.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/IniFiles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace skin {

// Color and PictureIndex keys hold int members just as Integer keys do, so the routines handle all
// three as integers; only the kind records the difference.
enum class SkinValueKind { Rect, Point, Integer, Color, PictureIndex, Bool, FontStyle, Text };

template <class T>
struct SkinKey {
    const char* key;
    SkinValueKind kind;
    // The variant's active alternative decides which overloads read, write and reset the field.
    std::variant<TRect T::*, TPoint T::*, int T::*, bool T::*, TFontStyles T::*, std::string T::*> field;
    // Used only for int-held fields: it is the value for a missing key and the value ApplyDefaults
    // sets.
    int intDefault = 0;
    // Used only by Text keys, both for a missing key and by ApplyDefaults.
    const char* textDefault = "";
};

template <class T>
SkinKey<T> RectKey(const char* key, TRect T::*f)
{
    return {key, SkinValueKind::Rect, f};
}
template <class T>
SkinKey<T> PointKey(const char* key, TPoint T::*f)
{
    return {key, SkinValueKind::Point, f};
}
template <class T>
SkinKey<T> IntKey(const char* key, int T::*f, int def = 0)
{
    return {key, SkinValueKind::Integer, f, def};
}
template <class T>
SkinKey<T> ColorKey(const char* key, TColor T::*f, TColor def = 0)
{
    return {key, SkinValueKind::Color, f, def};
}
template <class T>
SkinKey<T> PictureKey(const char* key, int T::*f, int def = -1)
{
    return {key, SkinValueKind::PictureIndex, f, def};
}
template <class T>
SkinKey<T> BoolKey(const char* key, bool T::*f)
{
    return {key, SkinValueKind::Bool, f};
}
template <class T>
SkinKey<T> StyleKey(const char* key, TFontStyles T::*f)
{
    return {key, SkinValueKind::FontStyle, f};
}
template <class T>
SkinKey<T> TextKey(const char* key, std::string T::*f, const char* def = "")
{
    return {key, SkinValueKind::Text, f, 0, def};
}

// "Put key before other": one step that turns the field order into a read or write order.
struct KeyMove {
    // Both names are matched exactly and case-sensitively with strcmp. Only the first key of a
    // name is moved.
    const char* key;
    const char* before;
};

// Most font groups of the component library are written (and some read) height before style.
inline const std::vector<KeyMove>& HeightBeforeStyle()
{
    static const std::vector<KeyMove> moves = {{"FontHeight", "FontStyle"}};
    return moves;
}

template <class T>
class SkinKeyTable {
public:
    // keys_ is declared before the two orders, so it is filled by the time order() reads it here.
    // Each order is computed once.
    SkinKeyTable(std::vector<SkinKey<T>> keys, std::vector<KeyMove> readMoves = {},
                 std::vector<KeyMove> writeMoves = {})
        : keys_(std::move(keys)), readOrder_(order(readMoves)), writeOrder_(order(writeMoves))
    {
    }

    const std::vector<SkinKey<T>>& Keys() const { return keys_; }
    // Each call builds a fresh vector of names.
    std::vector<const char*> ReadOrder() const { return names(readOrder_); }
    std::vector<const char*> WriteOrder() const { return names(writeOrder_); }

    void Read(T& object, const TCustomIniFile& ini, const std::string& section) const
    {
        // Every key in the order assigns its field, a missing key giving its default, so no
        // earlier value survives in a listed field.
        for (std::size_t i : readOrder_)
            readKey(keys_[i], object, ini, section);
    }

    void Write(const T& object, TCustomIniFile& ini, const std::string& section) const
    {
        // Every field is written as text, whatever its kind.
        for (std::size_t i : writeOrder_)
            writeKey(keys_[i], object, ini, section);
    }

    // Every field to the value it takes when its key is missing.
    void ApplyDefaults(T& object) const
    {
        for (const SkinKey<T>& k : keys_)
            std::visit([&](auto member) { setDefault(object.*member, k); }, k.field);
    }

private:
    std::vector<std::size_t> order(const std::vector<KeyMove>& moves) const
    {
        // Starts from the identity order 0..n-1 and then applies the moves one after another, each
        // working on the result of those before it.
        std::vector<std::size_t> result(keys_.size());
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = i;
        for (const KeyMove& move : moves) {
            const auto from = std::find_if(result.begin(), result.end(),
                                           [&](std::size_t i) { return !std::strcmp(keys_[i].key, move.key); });
            // A move whose key is not in the table is skipped.
            if (from == result.end())
                continue;
            const std::size_t moved = *from;
            result.erase(from);
            const auto to = std::find_if(result.begin(), result.end(),
                                         [&](std::size_t i) { return !std::strcmp(keys_[i].key, move.before); });
            // When the "before" key is missing, to is end and the moved key goes last. E.g. keys
            // FontName, FontStyle, FontHeight with HeightBeforeStyle: the order 0,1,2 becomes
            // 0,2,1.
            result.insert(to, moved);
        }
        return result;
    }

    std::vector<const char*> names(const std::vector<std::size_t>& order) const
    {
        std::vector<const char*> result;
        for (std::size_t i : order)
            result.push_back(keys_[i].key);
        return result;
    }

    static void setDefault(TRect& value, const SkinKey<T>&) { value = {}; }
    static void setDefault(TPoint& value, const SkinKey<T>&) { value = {}; }
    static void setDefault(int& value, const SkinKey<T>& k) { value = k.intDefault; }
    static void setDefault(bool& value, const SkinKey<T>&) { value = false; }
    static void setDefault(TFontStyles& value, const SkinKey<T>&) { value = {}; }
    static void setDefault(std::string& value, const SkinKey<T>& k) { value = k.textDefault; }

    static void readKey(const SkinKey<T>& k, T& object, const TCustomIniFile& ini, const std::string& section)
    {
        std::visit([&](auto member) { readValue(object.*member, k, ini, section); }, k.field);
    }
    static void readValue(TRect& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        // A missing key reads as an all-zero rectangle, the same value ApplyDefaults gives.
        value = ReadRectText(ini.ReadString(s, k.key, "0,0,0,0"));
    }
    static void readValue(TPoint& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        value = ReadPointText(ini.ReadString(s, k.key, "0,0"));
    }
    static void readValue(int& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        value = ini.ReadInteger(s, k.key, k.intDefault);
    }
    static void readValue(bool& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        // Only the integer 1 counts as true; 0, any other number and a missing key give false.
        value = ini.ReadInteger(s, k.key, 0) == 1;
    }
    static void readValue(TFontStyles& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        value = ReadFontStyleText(ini.ReadString(s, k.key, ""));
    }
    static void readValue(std::string& value, const SkinKey<T>& k, const TCustomIniFile& ini, const std::string& s)
    {
        value = ini.ReadString(s, k.key, k.textDefault);
    }

    static void writeKey(const SkinKey<T>& k, const T& object, TCustomIniFile& ini, const std::string& section)
    {
        // Every kind goes through WriteString, so integers and booleans are stored as their
        // decimal text.
        std::visit([&](auto member) { ini.WriteString(section, k.key, valueText(object.*member)); }, k.field);
    }
    static std::string valueText(const TRect& v) { return RectText(v); }
    static std::string valueText(const TPoint& v) { return PointText(v); }
    static std::string valueText(int v) { return std::to_string(v); }
    // Writes 1 or 0, which readValue for bool reads back as true and false.
    static std::string valueText(bool v) { return v ? "1" : "0"; }
    static std::string valueText(TFontStyles v) { return FontStyleText(v); }
    static std::string valueText(const std::string& v) { return v; }

    std::vector<SkinKey<T>> keys_;
    std::vector<std::size_t> readOrder_;
    std::vector<std::size_t> writeOrder_;
};

} // namespace skin
