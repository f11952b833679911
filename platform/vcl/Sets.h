/*
 * A set of enumeration values stored as one 64-bit mask, where the value with ordinal n is bit n.
 * The << and >> operators add and remove a value in place and return the set, so calls chain. +, *
 * and - give union, intersection and difference as new sets, and FromBits and Bits convert to and
 * from the raw mask.
 */
#pragma once
// Small sets over an enumeration, written as the class library writes them:
//   TFontStyles style = TFontStyles() << fsBold << fsItalic;  style.Contains(fsBold)
#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= Bit(e);
    }
    constexpr TSet& operator<<(E e)
    {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& operator>>(E e)
    {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr void Clear() { bits_ = 0; }
    constexpr TSet operator+(const TSet& o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator*(const TSet& o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet operator-(const TSet& o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr std::uint64_t Bits() const { return bits_; }
    static constexpr TSet FromBits(std::uint64_t bits)
    {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    // The defaulted equality compares the masks, so two sets are equal exactly when they hold the
    // same values.
    friend constexpr bool operator==(const TSet&, const TSet&) = default;

private:
    // Ordinals must be between 0 and 63, because a larger shift is undefined. For example, ordinal
    // 3 gives the mask 8.
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};
