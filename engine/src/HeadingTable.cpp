#include "HeadingTable.h"

#include <algorithm>
#include <cstring>

#include "StepRule.h"

namespace zorvik::engine {

namespace {

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void HeadingTable::Reset(double angle) {
    m_angle = angle;
    m_entries.clear();
    m_deltas.clear();
    m_slots.clear();
    for (auto& axis : m_changes) {
        axis[0] = axis[1] = 0;
    }
}

std::int32_t HeadingTable::Find(double heading) {
    if (m_slots.empty()) {
        m_slots.assign(256, -1);
    }
    const std::uint64_t bits = Bits(heading);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = Mix(bits) & mask;
    while (m_slots[slot] >= 0) {
        if (Bits(m_entries[m_slots[slot]].heading) == bits) {
            return m_slots[slot];
        }
        slot = (slot + 1) & mask;
    }
    if (m_entries.size() >= kMaxHeadings) {
        return -1;
    }
    const StepVector step = StepVectorOf(heading);
    Entry entry;
    entry.heading = heading;
    entry.c = step.c;
    entry.s = step.s;
    entry.dx = step.dx;
    entry.dy = step.dy;
    for (auto& bySymbol : entry.leaf) {
        std::fill(std::begin(bySymbol), std::end(bySymbol), kNotCompiled);
    }
    const auto index = static_cast<std::int32_t>(m_entries.size());
    m_entries.push_back(entry);
    m_slots[slot] = index;
    if (m_entries.size() * 2 > m_slots.size()) {
        Grow();
    }
    return index;
}

void HeadingTable::AddDeltas(std::int32_t index) {
    Deltas deltas;
    const double components[2] = {m_entries[index].c, m_entries[index].s};
    for (int axis = 0; axis < 2; ++axis) {
        for (int negative = 0; negative < 2; ++negative) {
            std::int16_t* delta = deltas.delta[axis][negative];
            for (int e = 0; e < kBinades; ++e) {
                delta[e] = BinadeDelta(components[axis], negative != 0, e);
            }
            // Few distinct movements (one or two): the mask of each, then each binade's.
            std::int16_t values[kBinades];
            std::uint64_t masks[kBinades];
            int count = 0;
            for (int e = 0; e < kBinades; ++e) {
                int k = 0;
                while (k < count && values[k] != delta[e]) {
                    ++k;
                }
                if (k == count) {
                    values[count] = delta[e];
                    masks[count++] = 0;
                }
                masks[k] |= std::uint64_t{1} << e;
            }
            std::uint64_t* same = deltas.same[axis][negative];
            for (int e = 0; e < kBinades; ++e) {
                int k = 0;
                while (values[k] != delta[e]) {
                    ++k;
                }
                same[e] = masks[k];
            }
            for (int e = 1; e < kBinades; ++e) {
                if (delta[e] != delta[e - 1]) {
                    m_changes[axis][negative] |= std::uint64_t{1} << e;
                }
            }
        }
    }
    m_entries[index].binades = static_cast<std::int32_t>(m_deltas.size());
    m_deltas.push_back(deltas);
}

std::size_t HeadingTable::Bytes() const {
    return m_entries.capacity() * sizeof(Entry) + m_deltas.capacity() * sizeof(Deltas) +
           m_slots.capacity() * sizeof(std::int32_t);
}

void HeadingTable::Grow() {
    std::vector<std::int32_t> slots(m_slots.size() * 2, -1);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t slot = Mix(Bits(m_entries[i].heading)) & mask;
        while (slots[slot] >= 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = static_cast<std::int32_t>(i);
    }
    m_slots.swap(slots);
}

}  // namespace zorvik::engine
