#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "ExactBox.h"
#include "TextGrammar.h"
#include "TextTurtle.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/MemoryBound.h"

namespace zorvik::engine {

struct PieceEffect {
    ExactInteger dx;
    ExactInteger dy;
    TextTurtleState end;
    ExactBox box;  // of the drawn segments' ends, relative to the piece's start
    ExactInteger segments;
    ExactInteger moves;
    std::int32_t widest = 0;  // the widest pen of a drawn segment; 0 when nothing is drawn
    // Every drawn segment has the colour and width of the piece's start state.
    bool uniformPen = true;
};

struct PieceKey {
    SymbolId symbol = 0;
    std::int64_t depth = 0;
    TextTurtleState state;
    friend bool operator==(const PieceKey&, const PieceKey&) = default;
};

struct PieceKeyHash {
    std::size_t operator()(const PieceKey& key) const;
};

// The effects known so far, in two generations of at most kGenerationLimit entries and
// kGenerationBytes each (the entries, their hash nodes and buckets, and the numbers they hold
// on the heap): when the current one is full it becomes the previous one (the one before is let
// go) and a new one starts; an effect found in the previous generation moves to the current one. So
// the memo stays bounded, and the effects in use survive a turn of generations, where clearing the
// whole memo at once would make a draw that needs a few more effects than fit compute them again
// and again. A deterministic picture needs few distinct pieces; one that needs more only costs
// more.
class TextEffectMemo {
    // The effects found last, by their hash's low bits, in front of the tables: a draw looks up
    // the same few pieces millions of times, and a slot costs no bucket's division and no
    // walk. A slot points into the current generation; a turn of generations clears them all.
    struct Slot {
        PieceKey key;
        const PieceEffect* effect = nullptr;
    };

public:
    static constexpr std::size_t kGenerationLimit = std::size_t{1} << 15;
    static constexpr std::size_t kSlots = 2048;
    static constexpr std::uint64_t kGenerationBytes = kDrawMemoryBound / 17;
    // Both generations and the slots: within an eighth of the draw's memory bound, since a
    // document keeps its memo from one draw to the next beside the draw's own frames.
    static constexpr std::uint64_t kMostBytes = 2 * kGenerationBytes + kSlots * sizeof(Slot);

    // Valid until the next Find or Insert.
    const PieceEffect* Find(const PieceKey& key);
    void Insert(const PieceKey& key, const PieceEffect& effect);
    std::size_t Size() const { return m_current.size() + m_previous.size(); }
    // The bytes of both generations and the slots now.
    std::uint64_t Bytes() const { return sizeof(m_slots) + m_currentBytes + m_previousBytes; }
    // Turns of generations (a memo that never filled has none).
    std::uint64_t Restarts() const { return m_restarts; }
    // The memo at its largest, in bytes.
    std::uint64_t PeakBytes() const { return m_peakBytes; }

private:
    using Table = std::unordered_map<PieceKey, PieceEffect, PieceKeyHash>;
    PieceEffect* Put(const PieceKey& key, const PieceEffect& effect);
    static std::uint64_t EntryBytes(const PieceEffect& effect);

    std::array<Slot, kSlots> m_slots{};
    Table m_current;
    Table m_previous;
    std::uint64_t m_restarts = 0;
    std::uint64_t m_currentBytes = 0;
    std::uint64_t m_previousBytes = 0;
    std::uint64_t m_peakBytes = 0;
};

}  // namespace zorvik::engine
