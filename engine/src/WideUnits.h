#pragma once

#include <cstdint>

#include "ExactIntegerAccess.h"
#include "zorvik/engine/ExactInteger.h"

namespace zorvik::engine {

// A whole number in 256-bit two's complement with its additions inline: the pixel-scale draw's
// positions between 64 bits and ExactInteger's heap, where ExactInteger's general path (its
// normalised limbs, its copies) would cost more than the rest of a part's visit. The user keeps
// every value well inside 2^255, so no addition overflows.

struct WideUnits {
    TwoLimbs low = 0;
    TwoLimbs high = 0;

    WideUnits() = default;
    WideUnits(std::int64_t value)  // NOLINT: a number is a number
        : low(static_cast<TwoLimbs>(static_cast<SignedTwoLimbs>(value))),
          high(value < 0 ? ~TwoLimbs{0} : TwoLimbs{0}) {}

    explicit WideUnits(SignedTwoLimbs value)
        : low(static_cast<TwoLimbs>(value)), high(value < 0 ? ~TwoLimbs{0} : TwoLimbs{0}) {}
    // The value when it fits 128 bits (the caller knows).
    SignedTwoLimbs Half() const { return static_cast<SignedTwoLimbs>(low); }

    // False when the value is on ExactInteger's heap (past 256 bits).
    static bool From(const ExactInteger& value, WideUnits& wide) {
        if (value.OnHeap()) {
            return false;
        }
        const ExactIntegerAccess::Limbs limbs = ExactIntegerAccess::Extended(value);
        wide.low = limbs[0] | (TwoLimbs{limbs[1]} << 64);
        wide.high = limbs[2] | (TwoLimbs{limbs[3]} << 64);
        return true;
    }
    ExactInteger ToExact() const {
        ExactInteger value;
        ExactIntegerAccess::SetInline(
            value, ExactIntegerAccess::Limbs{
                       static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(low >> 64),
                       static_cast<std::uint64_t>(high), static_cast<std::uint64_t>(high >> 64)});
        return value;
    }

    WideUnits& operator+=(const WideUnits& other) {
        const TwoLimbs sum = low + other.low;
        high += other.high + (sum < low ? 1 : 0);
        low = sum;
        return *this;
    }
    friend WideUnits operator+(WideUnits a, const WideUnits& b) { return a += b; }
    WideUnits operator-() const {
        WideUnits negated;
        negated.low = ~low + 1;
        negated.high = ~high + (negated.low == 0 ? 1 : 0);
        return negated;
    }
    friend WideUnits operator-(const WideUnits& a, const WideUnits& b) { return a + -b; }
    friend bool operator<(const WideUnits& a, const WideUnits& b) {
        if (a.high != b.high) {
            return static_cast<SignedTwoLimbs>(a.high) < static_cast<SignedTwoLimbs>(b.high);
        }
        return a.low < b.low;
    }

    // ExactInteger::ToDouble of the same value.
    double ToDouble() const { return HalvesToDouble(low, high); }
};

}  // namespace zorvik::engine
