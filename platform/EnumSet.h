#pragma once

// A set of the values of a small plain enumeration (at most 32 values), as the original's
// "set of" types: font styles, shift states.

#include <QtGlobal>

#include <initializer_list>

namespace plat {

template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values)
    {
        for (E v : values)
            bits_ |= bit(v);
    }

    constexpr bool Contains(E v) const { return (bits_ & bit(v)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSet& Include(E v)
    {
        bits_ |= bit(v);
        return *this;
    }
    constexpr TSet& Exclude(E v)
    {
        bits_ &= ~bit(v);
        return *this;
    }

    constexpr TSet operator+(TSet other) const { return fromBits(bits_ | other.bits_); }
    constexpr TSet operator-(TSet other) const { return fromBits(bits_ & ~other.bits_); }
    constexpr TSet operator*(TSet other) const { return fromBits(bits_ & other.bits_); }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr quint32 bit(E v) { return quint32(1) << unsigned(v); }
    static constexpr TSet fromBits(quint32 bits)
    {
        TSet s;
        s.bits_ = bits;
        return s;
    }

    quint32 bits_ = 0;
};

}  // namespace plat
