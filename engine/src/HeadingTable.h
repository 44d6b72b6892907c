#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BinadeMath.h"

namespace zorvik::engine {

constexpr std::int32_t kLeafDepths = 8;  // expansions compiled up to this depth
constexpr std::int32_t kNotCompiled = -1;
constexpr std::int32_t kCannotCompile = -2;
// At most about 40 MB of headings with their movements, whatever the picture; a snowflake needs
// a few kilobytes.
constexpr std::size_t kMaxHeadings = std::size_t{1} << 14;

// Every distinct heading of a draw, with its step vector, the links of its two turns and, once
// needed, its movement in every binade.
class HeadingTable {
public:
    struct Entry {
        double heading;
        double c;         // cos(a) * 1000.0
        double s;         // sin(a) * 1000.0
        std::int32_t dx;  // the whole displacement outside the square
        std::int32_t dy;
        std::int32_t plus = -1;             // heading - angle
        std::int32_t minus = -1;            // angle + heading
        std::int32_t binades = -1;          // index of its deltas, once needed
        std::int32_t leaf[3][kLeafDepths];  // compiled expansions from here, by symbol and depth
    };
    struct Deltas {
        std::int16_t delta[2][2][kBinades];  // [axis][negative][binade]
        std::uint64_t same[2][2][kBinades];  // the binades of that sign with the same delta
    };

    explicit HeadingTable(double angle = 0.0) : m_angle(angle) {}

    void Reset(double angle);

    // The index of the heading, added if new; -1 when the table is full.
    std::int32_t Find(double heading);

    const Entry& operator[](std::int32_t index) const { return m_entries[index]; }
    Entry& operator[](std::int32_t index) { return m_entries[index]; }

    std::int32_t Plus(std::int32_t index) {
        if (m_entries[index].plus < 0) {
            const std::int32_t next = Find(m_entries[index].heading - m_angle);
            m_entries[index].plus = next;
        }
        return m_entries[index].plus;
    }

    std::int32_t Minus(std::int32_t index) {
        if (m_entries[index].minus < 0) {
            const std::int32_t next = Find(m_angle + m_entries[index].heading);
            m_entries[index].minus = next;
        }
        return m_entries[index].minus;
    }

    const Deltas& DeltasOf(std::int32_t index) {
        if (m_entries[index].binades < 0) {
            AddDeltas(index);
        }
        return m_deltas[m_entries[index].binades];
    }

    std::size_t Size() const { return m_entries.size(); }
    std::size_t Bytes() const;

    // The class of the zone that holds the class's binade: the binades between two binades in
    // which the movement of some heading whose deltas were taken changes. Every such heading
    // moves the same in all binades of one zone. Zones only ever split as headings are added.
    std::uint8_t ZoneOf(int axis, std::uint8_t startClass) const {
        const int negative = (startClass & kNegativeClass) ? 1 : 0;
        const int binade = startClass & kBinadeBits;
        const std::uint64_t below = m_changes[axis][negative] & BinadesThrough(binade);
        const int start = below == 0 ? 0 : 63 - __builtin_clzll(below);
        return static_cast<std::uint8_t>((startClass & kNegativeClass) | start);
    }

private:
    void AddDeltas(std::int32_t index);
    void Grow();

    double m_angle;
    std::vector<Entry> m_entries;
    std::vector<Deltas> m_deltas;
    std::vector<std::int32_t> m_slots;   // entry index or -1
    std::uint64_t m_changes[2][2] = {};  // [axis][negative]: binades where a delta changes
};

}  // namespace zorvik::engine
