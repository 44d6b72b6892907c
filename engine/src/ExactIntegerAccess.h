#pragma once

// The inside of ExactInteger for its own sources: the GMP value of a number on the heap, and the
// inline limbs as GMP sees them.
#include <gmpxx.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "zorvik/engine/ExactInteger.h"

namespace zorvik::engine {

struct ExactInteger::Big {
    mpz_class value;
};

// Two limbs at once: GCC and Clang add them with one carry.
__extension__ typedef unsigned __int128 TwoLimbs;
__extension__ typedef __int128 SignedTwoLimbs;

// ExactInteger::ToDouble of the 256-bit two's complement value in two halves: the nearest double
// while it fits 64 bits, truncated toward zero to 53 bits beyond (as GMP's mpz_get_d).
inline double HalvesToDouble(TwoLimbs low, TwoLimbs high) {
    const auto small = static_cast<std::int64_t>(static_cast<std::uint64_t>(low));
    const TwoLimbs fill = small < 0 ? ~TwoLimbs{0} : TwoLimbs{0};
    if (high == fill && (low >> 64) == (fill >> 64)) {
        return static_cast<double>(small);
    }
    const bool negative = static_cast<SignedTwoLimbs>(high) < 0;
    TwoLimbs l = low;
    TwoLimbs h = high;
    if (negative) {
        l = ~l + 1;
        h = ~h + (l == 0 ? 1 : 0);
    }
    const auto bitLength = [](std::uint64_t limb, int base) {
        return base + 64 - std::countl_zero(limb);
    };
    int length = 0;
    if (static_cast<std::uint64_t>(h >> 64) != 0) {
        length = bitLength(static_cast<std::uint64_t>(h >> 64), 192);
    } else if (static_cast<std::uint64_t>(h) != 0) {
        length = bitLength(static_cast<std::uint64_t>(h), 128);
    } else if (static_cast<std::uint64_t>(l >> 64) != 0) {
        length = bitLength(static_cast<std::uint64_t>(l >> 64), 64);
    } else {
        length = bitLength(static_cast<std::uint64_t>(l), 0);
    }
    const int shift = length - 64;
    std::uint64_t top = 0;
    if (shift >= 128) {
        top = static_cast<std::uint64_t>(h >> (shift - 128));
    } else if (shift == 0) {
        top = static_cast<std::uint64_t>(l);
    } else {
        top = static_cast<std::uint64_t>((l >> shift) | (h << (128 - shift)));
    }
    const std::uint64_t mantissa = top >> 11;  // truncated to 53 bits
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + shift + 11) << 52);
    const double result = static_cast<double>(mantissa) * scale;
    return negative ? -result : result;
}

// The inline limbs as GMP sees them, and back: the engine's sources only.
struct ExactIntegerAccess {
    using Limbs = std::array<std::uint64_t, ExactInteger::kInlineLimbs>;

    // The value sign-extended to all four limbs (not on the heap). Only a value in one limb
    // leaves the limbs above it unwritten (the 64-bit path); a wider one keeps all four.
    static Limbs Extended(const ExactInteger& v) {
        Limbs limbs;
        if (v.m_count == 1) {
            const auto fill = static_cast<std::uint64_t>(v.Small() >> 63);
            limbs = Limbs{v.m_limbs[0], fill, fill, fill};
        } else {
            std::memcpy(limbs.data(), v.m_limbs, sizeof v.m_limbs);
        }
        return limbs;
    }

    static bool Negative(const Limbs& limbs) {
        return static_cast<std::int64_t>(limbs[ExactInteger::kInlineLimbs - 1]) < 0;
    }

    static Limbs Negated(const Limbs& limbs) {
        const Limbs inverted{~limbs[0], ~limbs[1], ~limbs[2], ~limbs[3]};
        Limbs result = inverted;
        // Plus one: the carry runs up while a limb wraps to zero.
        for (int i = 0; i < ExactInteger::kInlineLimbs; ++i) {
            if (++result[i] != 0) {
                break;
            }
        }
        return result;
    }

    // The fewest limbs that hold the 256-bit two's complement value: a limb is needed while
    // the one above it is not the sign extension of it.
    static int CountOf(const Limbs& l) {
        const auto fill = [](std::uint64_t limb) {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(limb) >> 63);
        };
        if (l[3] != fill(l[2])) {
            return 4;
        }
        if (l[2] != fill(l[1])) {
            return 3;
        }
        return l[1] != fill(l[0]) ? 2 : 1;
    }

    // Sets v to the 256-bit two's complement value in limbs, all four kept.
    static void SetInline(ExactInteger& v, const Limbs& limbs) {
        if (v.m_count == 0) {
            v.SetBig(nullptr);
        }
        std::memcpy(v.m_limbs, limbs.data(), sizeof v.m_limbs);
        v.m_count = CountOf(limbs);
    }

    static mpz_class ToMpz(const ExactInteger& v) {
        if (v.m_count == 0) {
            return v.BigValue()->value;
        }
        const Limbs limbs = Extended(v);
        const bool negative = Negative(limbs);
        const Limbs magnitude = negative ? Negated(limbs) : limbs;
        mpz_class result;
        mpz_import(result.get_mpz_t(), magnitude.size(), -1, sizeof(std::uint64_t), 0, 0,
                   magnitude.data());
        if (negative) {
            mpz_neg(result.get_mpz_t(), result.get_mpz_t());
        }
        return result;
    }

    // The value's two's complement limbs when four hold it.
    static bool InlineLimbsOf(mpz_srcptr value, Limbs& limbs) {
        constexpr std::size_t kInlineBits = 64 * ExactInteger::kInlineLimbs;
        if (mpz_sizeinbase(value, 2) > kInlineBits) {
            return false;
        }
        limbs = Limbs{};
        mpz_export(limbs.data(), nullptr, -1, sizeof(std::uint64_t), 0, 0, value);
        const bool negative = mpz_sgn(value) < 0;
        if (negative) {
            limbs = Negated(limbs);
        }
        // Zero, or the sign bit as the value's sign: two's complement holds it.
        return mpz_sgn(value) == 0 || Negative(limbs) == negative;
    }

    // Sets v to value: inline when four limbs hold it, else on the heap.
    static void Set(ExactInteger& v, mpz_class value) {
        Limbs limbs;
        if (InlineLimbsOf(value.get_mpz_t(), limbs)) {
            SetInline(v, limbs);
            return;
        }
        ExactInteger::Big* big = new ExactInteger::Big{std::move(value)};
        if (v.m_count == 0) {
            v.SetBig(big);
        } else {
            v.StoreBig(big);
            v.m_count = 0;
        }
    }

    // A value on the heap that an operation left small enough goes inline.
    static void Normalise(ExactInteger& v) {
        Limbs limbs;
        if (v.m_count == 0 && InlineLimbsOf(v.BigValue()->value.get_mpz_t(), limbs)) {
            SetInline(v, limbs);
        }
    }

    // A GMP value to read v through without copying it: the number itself when it is on the
    // heap, else its magnitude's limbs in this view (mpz_roinit_n). Valid while v and the view
    // live; never written.
    struct View {
        std::array<mp_limb_t, ExactInteger::kInlineLimbs> magnitude{};
        mpz_t number{};
        mpz_srcptr Of(const ExactInteger& v) {
            if (v.m_count == 0) {
                return v.BigValue()->value.get_mpz_t();
            }
            static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t));
            const Limbs limbs = Extended(v);
            const bool negative = Negative(limbs);
            const Limbs m = negative ? Negated(limbs) : limbs;
            std::memcpy(magnitude.data(), m.data(), sizeof m);
            mp_size_t size = ExactInteger::kInlineLimbs;
            while (size > 0 && magnitude[static_cast<std::size_t>(size) - 1] == 0) {
                --size;
            }
            return mpz_roinit_n(number, magnitude.data(), negative ? -size : size);
        }
    };
};

}  // namespace zorvik::engine
