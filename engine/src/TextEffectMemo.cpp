#include "TextEffectMemo.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace zorvik::engine {

namespace {

std::uint64_t HashState(const TextTurtleState& s) {
    // Odd multipliers spread the fields; one mix at the end (in PieceKeyHash) finishes them.
    constexpr std::uint64_t kTurns = 0x9E3779B97F4A7C15ULL;
    constexpr std::uint64_t kDegrees = 0xC2B2AE3D27D4EB4FULL;
    constexpr std::uint64_t kStep = 0x165667B19E3779F9ULL;
    const std::uint64_t small = (static_cast<std::uint64_t>(s.width) << 8) |
                                (static_cast<std::uint64_t>(s.colour) << 2) |
                                (s.halfTurn ? 2u : 0u) | (s.swapped ? 1u : 0u);
    return (static_cast<std::uint64_t>(s.turns) * kTurns) ^
           (std::bit_cast<std::uint64_t>(s.degrees) * kDegrees) ^
           (std::bit_cast<std::uint64_t>(s.step) * kStep) ^ small;
}

}  // namespace

std::size_t PieceKeyHash::operator()(const PieceKey& key) const {
    return static_cast<std::size_t>(MixBits(HashState(key.state) ^
                                            (static_cast<std::uint64_t>(key.symbol) << 32) ^
                                            static_cast<std::uint64_t>(key.depth)));
}

const PieceEffect* TextEffectMemo::Find(const PieceKey& key) {
    const std::size_t hash = PieceKeyHash{}(key);
    Slot& slot = m_slots[hash % kSlots];
    if (slot.effect && slot.key == key) {
        return slot.effect;
    }
    const PieceEffect* found = nullptr;
    if (const auto current = m_current.find(key); current != m_current.end()) {
        found = &current->second;
    } else if (const auto old = m_previous.find(key); old != m_previous.end()) {
        // Copied before the move: a turn of generations inside Put lets the previous table go.
        const PieceEffect effect = old->second;
        found = Put(key, effect);
    } else {
        return nullptr;
    }
    // After Put: a turn of generations there cleared the slots.
    Slot& kept = m_slots[hash % kSlots];
    kept.key = key;
    kept.effect = found;
    return found;
}

void TextEffectMemo::Insert(const PieceKey& key, const PieceEffect& effect) {
    Put(key, effect);
}

PieceEffect* TextEffectMemo::Put(const PieceKey& key, const PieceEffect& effect) {
    // A generation holds at most kGenerationBytes with the entry that would come in.
    const std::uint64_t bytes = EntryBytes(effect);
    if (m_current.size() >= kGenerationLimit || m_currentBytes + bytes > kGenerationBytes) {
        m_previous = std::move(m_current);
        m_current = Table();
        m_previousBytes = m_currentBytes;
        m_currentBytes = 0;
        ++m_restarts;
        m_slots.fill(Slot{});
    }
    const auto [place, inserted] = m_current.insert_or_assign(key, effect);
    if (inserted) {
        m_currentBytes += bytes;
    }
    m_peakBytes = std::max(m_peakBytes, Bytes());
    return &place->second;
}

std::uint64_t TextEffectMemo::EntryBytes(const PieceEffect& effect) {
    // A node holds the pair, the next pointer and the cached hash; a bucket is one pointer.
    constexpr std::size_t kNode =
        sizeof(std::pair<const PieceKey, PieceEffect>) + 3 * sizeof(void*);
    const ExactBox& box = effect.box;
    return kNode + effect.dx.HeapBytes() + effect.dy.HeapBytes() + box.minX.HeapBytes() +
           box.maxX.HeapBytes() + box.minY.HeapBytes() + box.maxY.HeapBytes() +
           effect.segments.HeapBytes() + effect.moves.HeapBytes();
}

}  // namespace zorvik::engine
