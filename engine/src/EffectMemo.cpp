#include "EffectMemo.h"

#include <algorithm>

namespace zorvik::engine {

bool EffectMemo::Find(std::uint64_t key, Effect& effect) const {
    if (m_keys.empty()) {
        return false;
    }
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t slot = Mix(key) & mask; m_keys[slot] != 0; slot = (slot + 1) & mask) {
        if (m_keys[slot] == key) {
            effect = m_values[slot];
            return true;
        }
    }
    return false;
}

void EffectMemo::Insert(std::uint64_t key, const Effect& effect) {
    if (Full()) {
        return;
    }
    if ((m_size + 1) * 2 > m_keys.size()) {
        Grow();
    }
    const std::size_t mask = m_keys.size() - 1;
    std::size_t slot = Mix(key) & mask;
    while (m_keys[slot] != 0 && m_keys[slot] != key) {
        slot = (slot + 1) & mask;
    }
    if (m_keys[slot] == 0) {
        ++m_size;
    }
    m_keys[slot] = key;
    m_values[slot] = effect;
}

void EffectMemo::Clear() {
    std::fill(m_keys.begin(), m_keys.end(), 0);
    m_size = 0;
}

void EffectMemo::Grow() {
    std::vector<std::uint64_t> keys(m_keys.empty() ? 1024 : m_keys.size() * 2, 0);
    std::vector<Effect> values(keys.size());
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == 0) {
            continue;
        }
        std::size_t slot = Mix(m_keys[i]) & mask;
        while (keys[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        keys[slot] = m_keys[i];
        values[slot] = m_values[i];
    }
    m_keys.swap(keys);
    m_values.swap(values);
}

}  // namespace zorvik::engine
