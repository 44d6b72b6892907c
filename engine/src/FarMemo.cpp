#include "FarEffects.h"

namespace zorvik::engine {

namespace {

// A node of the map: the key, the effect and the links of its bucket.
constexpr std::size_t kNodeOverhead = 4 * sizeof(void*);

std::size_t BytesOf(const FarEffect& e) {
    return sizeof(FarEffect) + kNodeOverhead + LimbBytes(e.tx) + LimbBytes(e.ty) +
           LimbBytes(e.minX) + LimbBytes(e.maxX) + LimbBytes(e.minY) + LimbBytes(e.maxY) +
           LimbBytes(e.lastX) + LimbBytes(e.lastY);
}

}  // namespace

const FarEffect* FarMemo::Insert(std::uint64_t key, FarEffect&& effect) {
    const std::size_t bytes = BytesOf(effect);
    if (m_bytes + bytes > kMaxFarBytes && !m_effects.empty()) {
        Clear();
        ++m_restarts;
    }
    auto [where, added] = m_effects.insert_or_assign(key, std::move(effect));
    if (added) {
        m_bytes += bytes;
    }
    return &where->second;
}

void FarMemo::Clear() {
    // A new map, so that the buckets go too.
    std::unordered_map<std::uint64_t, FarEffect>().swap(m_effects);
    m_bytes = 0;
}

}  // namespace zorvik::engine
