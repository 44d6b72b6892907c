#pragma once

// The effects of pieces outside the square (see StepRule.h): there every step moves by its
// heading's whole displacement, so a piece is one translation wherever it starts, and its
// effect depends on the symbol, the depth and the start heading alone.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zorvik::engine {

// The translation of a piece, the box of its points and the end of its last step, all relative
// to its start; exact integers of any size. The composition works on this form; the memo keeps
// a compact one (FarEffectView gives it back).
struct FarEffect {
    mpz_class tx, ty;
    mpz_class minX, maxX, minY, maxY;
    // The end of the last step, kept only where it is not the piece's end (a ']' after it went
    // back): most pieces end with a step.
    mpz_class lastX, lastY;
    std::int32_t endHeading = -1;
    bool hasStep = false;
    bool lastIsEnd = false;
};

// An effect as the memo keeps it: read-only integers in the memo's own store, valid until the
// next insertion or look-up (which may drop the generation it is in).
struct FarEffectView {
    mpz_srcptr tx = nullptr;
    mpz_srcptr ty = nullptr;
    mpz_srcptr minX = nullptr;
    mpz_srcptr maxX = nullptr;
    mpz_srcptr minY = nullptr;
    mpz_srcptr maxY = nullptr;
    mpz_srcptr lastX = nullptr;  // the piece's end where the last step ends there
    mpz_srcptr lastY = nullptr;
    std::int32_t endHeading = -1;
    bool hasStep = false;
};

// An exact coordinate saturated to 64 bits (for a device) or to a 32-bit field of the record.
inline std::int64_t SaturateWide(const mpz_class& v) {
    if (v.fits_slong_p()) {
        return v.get_si();
    }
    return sgn(v) < 0 ? std::numeric_limits<std::int64_t>::min()
                      : std::numeric_limits<std::int64_t>::max();
}

inline std::int32_t NarrowWide(const mpz_class& v) {
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v.get_si());
}

// The bytes an integer takes beyond its own object (its limbs and their allocation).
inline std::size_t LimbBytes(const mpz_class& v) {
    constexpr std::size_t kAllocationOverhead = 16;
    const std::size_t limbs = mpz_size(v.get_mpz_t());
    return limbs == 0 ? 0 : limbs * sizeof(mp_limb_t) + kAllocationOverhead;
}

}  // namespace zorvik::engine
