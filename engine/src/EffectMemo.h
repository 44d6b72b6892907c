#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BinadeMath.h"

namespace zorvik::engine {

// At most about 12 MB of effects, whatever the picture.
constexpr std::size_t kMaxEffects = std::size_t{1} << 16;

// The effect of one expansion, relative to its start; see the comment at the top of
// TurtleRun.cpp. Every offset lies within 2^62 of the start.
struct Effect {
    std::int64_t tx = 0, ty = 0;
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::int64_t lastX = 0, lastY = 0;  // end of the last step
    std::uint64_t maskX = kAllBinades, maskY = kAllBinades;
    std::int32_t endHeading = -1;
    bool valid = true;  // false when an offset leaves 2^62: never applicable
    bool hasStep = false;
};

// Effects by symbol, depth, heading and start zone, in an open-addressed table that grows up
// to kMaxEffects entries and then takes no more (a draw clears it then and goes on).
class EffectMemo {
public:
    static std::uint64_t Key(int symbol, std::int32_t depth, std::int32_t heading,
                             std::uint8_t classX, std::uint8_t classY) {
        return (std::uint64_t{1} << 63) | (static_cast<std::uint64_t>(heading) << 32) |
               (static_cast<std::uint64_t>(depth) << 18) |
               (static_cast<std::uint64_t>(symbol) << 16) |
               (static_cast<std::uint64_t>(classX) << 8) | classY;
    }

    bool Find(std::uint64_t key, Effect& effect) const;
    bool Full() const { return m_size >= kMaxEffects; }
    void Insert(std::uint64_t key, const Effect& effect);
    std::size_t Size() const { return m_size; }
    std::size_t Bytes() const {
        return m_keys.capacity() * sizeof(std::uint64_t) + m_values.capacity() * sizeof(Effect);
    }
    void Clear();

private:
    void Grow();

    std::vector<std::uint64_t> m_keys;  // 0 = empty
    std::vector<Effect> m_values;
    std::size_t m_size = 0;
};

}  // namespace zorvik::engine
