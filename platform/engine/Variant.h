#pragma once
// A tagged value as the engine's named parameters take and give them.
#include "platform/engine/Com.h"

#include <cstdint>
#include <string>

enum KZMVarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_CY = 6, // a 64-bit integer (callers pack two 32-bit values into it)
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I8 = 20,
};

class KZMVariant {
public:
    KZMVariant() = default;
    static KZMVariant fromI2(std::int16_t v) { return KZMVariant(VT_I2, v); }
    static KZMVariant fromI4(std::int32_t v) { return KZMVariant(VT_I4, v); }
    static KZMVariant fromI8(std::int64_t v) { return KZMVariant(VT_I8, v); }
    static KZMVariant fromCY(std::int64_t v) { return KZMVariant(VT_CY, v); }
    // A VT_CY carrying `high` in its upper and `low` in its lower 32 bits.
    static KZMVariant fromCYPair(std::int32_t high, std::int32_t low)
    {
        return fromCY(static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 |
                                                static_cast<std::uint32_t>(low)));
    }
    static KZMVariant fromBool(bool v) { return KZMVariant(VT_BOOL, v ? VARIANT_TRUE : VARIANT_FALSE); }
    // A VT_BOOL holding exactly this value (some callers send 1 for true).
    static KZMVariant fromBoolValue(VARIANT_BOOL v) { return KZMVariant(VT_BOOL, v); }
    static KZMVariant fromDouble(double v)
    {
        KZMVariant result;
        result.vt_ = VT_R8;
        result.real_ = v;
        return result;
    }
    static KZMVariant fromString(std::string v)
    {
        KZMVariant result;
        result.vt_ = VT_BSTR;
        result.text_ = std::move(v);
        return result;
    }
    // Holds its own counted reference to the object.
    static KZMVariant fromUnknown(IUnknown* v)
    {
        KZMVariant result;
        result.vt_ = VT_UNKNOWN;
        result.unknown_ = KZMComPtr<IUnknown>(v);
        return result;
    }

    KZMVarType vt() const { return vt_; }
    bool isEmpty() const { return vt_ == VT_EMPTY; }
    // The integral value for VT_I2, VT_I4, VT_I8, VT_CY and VT_BOOL (truncated for VT_R8),
    // else 0.
    std::int64_t toInt64() const { return vt_ == VT_R8 ? static_cast<std::int64_t>(real_) : integer_; }
    double toDouble() const { return vt_ == VT_R8 ? real_ : static_cast<double>(integer_); }
    // True for a non-zero integral value.
    bool toBool() const { return toInt64() != 0; }
    const std::string& text() const { return text_; }
    IUnknown* unknown() const { return unknown_.get(); }

private:
    KZMVariant(KZMVarType vt, std::int64_t v) : vt_(vt), integer_(v) {}
    KZMVarType vt_ = VT_EMPTY;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
    KZMComPtr<IUnknown> unknown_;
};
