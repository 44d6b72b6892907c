#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "FarEffects.h"

namespace zorvik::engine {

// At most this many bytes of effects outside the square, numbers included; a full memo is
// started afresh. The snowflake at depth 1000 needs about 170 MiB of them at once (its headings
// drift as doubles, so its pieces have about the square of the depth distinct effects).
constexpr std::size_t kMaxFarBytes = std::size_t{224} << 20;

// The effects outside the square known so far, by symbol, depth and start heading, in a
// bounded store (kMaxFarBytes) that starts afresh when full.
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
    // Each distinct integer of the memo kept once. The effects of one symbol and depth from many
    // headings share most of their numbers (two headings whose steps truncate to the same whole
    // displacements move a piece alike), so a memo of the deep snowflake holds about one number for
    // every eight it refers to. Limbs live in blocks that never move, so a number handed out stays
    // where it is until Clear.
    class Numbers {
    public:
        Numbers();
        Numbers(const Numbers&) = delete;
        Numbers& operator=(const Numbers&) = delete;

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
            const Numbers* numbers;
            std::size_t operator()(std::uint32_t id) const;
        };
        struct Equal {
            const Numbers* numbers;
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

    enum Field { kTx, kTy, kMinX, kMaxX, kMinY, kMaxY, kLastX, kLastY, kFields };
    struct Entry {
        std::uint32_t number[kFields];
        std::int32_t endHeading;
        bool hasStep;
    };
    FarEffectView ViewOf(const Entry& e) const;

    std::unordered_map<std::uint64_t, Entry> m_effects;
    Numbers m_numbers;
    std::size_t m_bytes = 0;
    std::uint64_t m_restarts = 0;
};

}  // namespace zorvik::engine
