#include "FarEffects.h"

namespace zorvik::engine {

namespace {

// A node of the map: the key, the effect and the links of its bucket.
constexpr std::size_t kNodeOverhead = 4 * sizeof(void*);
// Room for the effects of a first view without growing the map step by step.
constexpr std::size_t kFirstBuckets = 4096;

std::size_t BytesOf(const FarEffect& e) {
    return sizeof(FarEffect) + kNodeOverhead + LimbBytes(e.tx) + LimbBytes(e.ty) +
           LimbBytes(e.minX) + LimbBytes(e.maxX) + LimbBytes(e.minY) + LimbBytes(e.maxY) +
           LimbBytes(e.lastX) + LimbBytes(e.lastY);
}

}  // namespace

const FarEffect* FarMemo::Insert(std::uint64_t key, FarEffect&& effect) {
    if (effect.lastIsEnd) {
        // Whatever the composition left there is not needed.
        mpz_class().swap(effect.lastX);
        mpz_class().swap(effect.lastY);
    }
    const std::size_t bytes = BytesOf(effect);
    if (m_bytes + bytes > kMaxFarBytes && !m_effects.empty()) {
        Clear();
        ++m_restarts;
    }
    if (m_effects.empty()) {
        m_effects.reserve(kFirstBuckets);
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
