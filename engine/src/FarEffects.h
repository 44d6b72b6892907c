#pragma once

// The effects of pieces outside the square (see StepRule.h): there every step moves by its
// heading's whole displacement, so a piece is one translation wherever it starts, and its
// effect depends on the symbol, the depth and the start heading alone.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zorvik::engine {

// At most this many bytes of effects outside the square, numbers included; a full memo is
// started afresh. The snowflake at depth 1000 needs about 170 MiB of them at once (its headings
// drift as doubles, so its pieces have about the square of the depth distinct effects).
constexpr std::size_t kMaxFarBytes = std::size_t{224} << 20;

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
// next insertion (which may start the memo afresh).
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

// Each distinct integer of the memo kept once. The effects of one symbol and depth from many
// headings share most of their numbers (two headings whose steps truncate to the same whole
// displacements move a piece alike), so a memo of the deep snowflake holds about one number for
// every eight it refers to. Limbs live in blocks that never move, so a number handed out stays
// where it is until Clear.
class FarNumbers {
public:
    FarNumbers();
    FarNumbers(const FarNumbers&) = delete;
    FarNumbers& operator=(const FarNumbers&) = delete;

    // The number's id; 0 is zero. Unless shared, the number is stored anew and not offered to
    // later numbers.
    std::uint32_t Intern(const mpz_class& v, bool share);
    mpz_srcptr Get(std::uint32_t id) const { return &m_numbers[id]; }
    void Clear();
    std::size_t Size() const { return m_numbers.size(); }
    std::size_t Bytes() const { return m_bytes; }

private:
    // The set hashes and compares ids; kProbe stands for the number being looked up.
    static constexpr std::uint32_t kProbe = 0xffffffffu;
    struct Hash {
        const FarNumbers* numbers;
        std::size_t operator()(std::uint32_t id) const;
    };
    struct Equal {
        const FarNumbers* numbers;
        bool operator()(std::uint32_t a, std::uint32_t b) const;
    };
    mpz_srcptr Resolve(std::uint32_t id) const { return id == kProbe ? m_probe : Get(id); }
    const mp_limb_t* Store(const mp_limb_t* limbs, std::size_t count);

    std::deque<__mpz_struct> m_numbers;
    std::unordered_set<std::uint32_t, Hash, Equal> m_index;
    std::vector<std::unique_ptr<mp_limb_t[]>> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockSize = 0;
    mpz_srcptr m_probe = nullptr;
    std::size_t m_bytes = 0;
};

class FarMemo {
public:
    static std::uint64_t Key(int symbol, std::int32_t depth, std::int32_t heading) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(heading)) << 32) |
               (static_cast<std::uint64_t>(depth) << 2) | static_cast<std::uint64_t>(symbol);
    }

    bool Find(std::uint64_t key, FarEffectView& out) const;
    // Keeps the effect and gives it back; a memo that would pass its bound is cleared first.
    // Every view handed out before is then gone: callers read what they need at once.
    FarEffectView Insert(std::uint64_t key, const FarEffect& effect);
    void Clear();

    std::size_t Size() const { return m_effects.size(); }
    std::size_t Bytes() const { return m_bytes + m_numbers.Bytes(); }
    std::uint64_t Restarts() const { return m_restarts; }

private:
    enum Field { kTx, kTy, kMinX, kMaxX, kMinY, kMaxY, kLastX, kLastY, kFields };
    struct Entry {
        std::uint32_t number[kFields];
        std::int32_t endHeading;
        bool hasStep;
    };
    FarEffectView ViewOf(const Entry& e) const;

    std::unordered_map<std::uint64_t, Entry> m_effects;
    FarNumbers m_numbers;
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
