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
    if (const auto found = m_current.find(key); found != m_current.end()) {
        return &found->second;
    }
    const auto old = m_previous.find(key);
    if (old == m_previous.end()) {
        return nullptr;
    }
    // Copied before the move: a turn of generations inside Put lets the previous table go.
    const PieceEffect effect = old->second;
    return Put(key, effect);
}

void TextEffectMemo::Insert(const PieceKey& key, const PieceEffect& effect) {
    Put(key, effect);
}

PieceEffect* TextEffectMemo::Put(const PieceKey& key, const PieceEffect& effect) {
    if (m_current.size() >= kGenerationLimit) {
        m_previous = std::move(m_current);
        m_current = Table();
        ++m_restarts;
    }
    PieceEffect* stored = &m_current.insert_or_assign(key, effect).first->second;
    m_peak = std::max(m_peak, Size());
    return stored;
}

std::uint64_t TextEffectMemo::PeakBytes() const {
    // A node holds the pair, the next pointer and the cached hash; a bucket is one pointer.
    constexpr std::size_t kNode =
        sizeof(std::pair<const PieceKey, PieceEffect>) + 2 * sizeof(void*);
    return static_cast<std::uint64_t>(m_peak) * (kNode + sizeof(void*));
}

}  // namespace zorvik::engine
