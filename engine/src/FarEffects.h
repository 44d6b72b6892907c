#pragma once

// The effects of pieces outside the square (see StepRule.h): there every step moves by its
// heading's whole displacement, so a piece is one translation wherever it starts, and its
// effect depends on the symbol, the depth and the start heading alone.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace zorvik::engine {

// At most this many bytes of effects outside the square, numbers included; a full memo is
// started afresh.
constexpr std::size_t kMaxFarBytes = std::size_t{64} << 20;

// The translation of a piece, the box of its points and the end of its last step, all relative
// to its start; exact integers of any size.
struct FarEffect {
    mpz_class tx, ty;
    mpz_class minX, maxX, minY, maxY;
    // The end of the last step, kept only where it is not the piece's end (a ']' after it went
    // back): most pieces end with a step, and the two numbers would be a quarter of the memo.
    mpz_class lastX, lastY;
    std::int32_t endHeading = -1;
    bool hasStep = false;
    bool lastIsEnd = false;

    const mpz_class& LastX() const { return lastIsEnd ? tx : lastX; }
    const mpz_class& LastY() const { return lastIsEnd ? ty : lastY; }
};

class FarMemo {
public:
    static std::uint64_t Key(int symbol, std::int32_t depth, std::int32_t heading) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(heading)) << 32) |
               (static_cast<std::uint64_t>(depth) << 2) | static_cast<std::uint64_t>(symbol);
    }

    const FarEffect* Find(std::uint64_t key) const {
        const auto found = m_effects.find(key);
        return found == m_effects.end() ? nullptr : &found->second;
    }
    // Keeps the effect and gives it back; a memo that would pass its bound is cleared first.
    // Every pointer handed out before is then gone: callers copy what they need at once.
    const FarEffect* Insert(std::uint64_t key, FarEffect&& effect);
    void Clear();

    std::size_t Size() const { return m_effects.size(); }
    std::size_t Bytes() const { return m_bytes; }
    std::uint64_t Restarts() const { return m_restarts; }

private:
    std::unordered_map<std::uint64_t, FarEffect> m_effects;
    std::size_t m_bytes = 0;
    std::uint64_t m_restarts = 0;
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
