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

// At most this many bytes of effects outside the square, numbers included, half of them in
// each of the memo's two generations.
constexpr std::size_t kMaxFarBytes = std::size_t{224} << 20;
// The deepest piece whose effect is asked for, and the most headings (HeadingTable.h): the
// memo remembers which effects it dropped by these.
constexpr std::int32_t kMaxFarDepth = 2048;
constexpr std::int32_t kMaxFarHeadings = std::int32_t{1} << 14;

// The effects outside the square known so far, by symbol, depth and start heading, in a
// bounded store (kMaxFarBytes) of two generations: effects go into the young one, and an
// effect found in the old one is copied into the young one. When the young one is full, the
// old one is dropped and the young one becomes the old one. So what stays is what the
// compositions used lately, and the rest is composed again when it is asked for.
//
// That keeps the deep snowflake within the bound at every depth whose pieces are applied whole
// (to 2048; depth 2000 takes about 190 MB of tables and 6 s). Its headings are never taken
// modulo a full turn (every multiple of the turn is a heading of its own, and the whole
// displacements of some of them differ), so its pieces have about the square of the depth
// distinct effects (a million at depth 1000), and a memo that kept them all would pass the
// bound from about depth 1100. But the pieces are asked for level by level from the deepest
// (the draw meets the far pieces beside its one path from the bottom up, and the composition
// of a piece from its children goes down one child's chain first), so each level adds the
// effects at the edge of the headings reached so far, and those are composed from the two
// edges before: what the compositions use at once grows only with the depth.
class FarMemo {
public:
    // bound: the bytes of both generations together at most (a test's small memo).
    explicit FarMemo(std::size_t bound = kMaxFarBytes) : m_bound(bound) {}

    static std::uint64_t Key(int symbol, std::int32_t depth, std::int32_t heading) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(heading)) << 32) |
               (static_cast<std::uint64_t>(depth) << 2) | static_cast<std::uint64_t>(symbol);
    }

    // An effect found in the old generation is moved into the young one first, which counts as
    // an insertion (views handed out before are gone).
    bool Find(std::uint64_t key, FarEffectView& out);
    // Keeps the effect and gives it back; when the young generation would pass its half of
    // the bound, the generations turn first. Every view handed out before may then be gone:
    // callers read what they need at once.
    FarEffectView Insert(std::uint64_t key, const FarEffect& effect);
    void Clear();

    std::size_t Size() const { return m_young->Size() + m_old->Size(); }
    std::size_t Bytes() const {
        return m_young->Bytes() + m_old->Bytes() + m_dropped.capacity() * sizeof(std::uint64_t);
    }
    // How often the old generation was dropped.
    std::uint64_t Restarts() const { return m_restarts; }
    // Whether an effect of that key was dropped since ForgetDropped: composing it now composes
    // it again.
    bool Dropped(std::uint64_t key) const;
    void ForgetDropped();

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

    // One generation: effects and the numbers they refer to.
    class Generation {
    public:
        bool Find(std::uint64_t key, FarEffectView& out) const;
        // The bytes the effect may take at most when inserted.
        static std::size_t MostBytes(const FarEffect& effect);
        FarEffectView Insert(std::uint64_t key, const FarEffect& effect);
        void Clear();
        std::size_t Size() const { return m_effects.size(); }
        std::size_t Bytes() const { return m_bytes + m_numbers.Bytes(); }
        template <class F>
        void ForEachKey(F f) const {
            for (const auto& [key, entry] : m_effects) {
                f(key);
            }
        }

    private:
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
    };

    // A bit for every key an effect can have, set when its effect is dropped; allocated at the
    // first drop (about 12 MiB, counted in Bytes).
    static std::size_t DroppedIndex(std::uint64_t key);
    void MarkDropped(const Generation& dropped);
    std::vector<std::uint64_t> m_dropped;
    bool m_anyDropped = false;

    std::size_t m_bound;
    Generation m_generations[2];
    Generation* m_young = &m_generations[0];
    Generation* m_old = &m_generations[1];
    std::uint64_t m_restarts = 0;
};

}  // namespace zorvik::engine
