#include "BracketProfiles.h"

#include <algorithm>

namespace zorvik::engine {

BracketProfiles::BracketProfiles(const CompiledSystem& system) : m_system(system) {
    std::vector<BracketProfile> ground(system.symbols.size());
    for (std::size_t i = 0; i < ground.size(); ++i) {
        ground[i] = BracketProfile::Of(system.symbols[i].instruction.op);
    }
    m_levels.push_back(std::move(ground));
}

bool BracketProfiles::Balanced(SymbolId symbol, std::int64_t depth) {
    while (!m_stable && static_cast<std::int64_t>(m_levels.size()) <= depth &&
           static_cast<std::int64_t>(m_levels.size()) < kProfileLevels) {
        const std::vector<BracketProfile>& below = m_levels.back();
        std::vector<BracketProfile> level = m_levels.front();
        for (std::size_t i = 0; i < level.size(); ++i) {
            const CompiledSymbol& s = m_system.symbols[i];
            if (s.successors.empty()) {
                continue;
            }
            BracketProfile p;
            for (SymbolId child : s.successors.front()) {
                p.Append(below[child]);
            }
            level[i] = p;
        }
        m_stable = level == below;
        m_levels.push_back(std::move(level));
    }
    const auto levels = static_cast<std::int64_t>(m_levels.size());
    if (depth >= levels && !m_stable) {
        return false;
    }
    return m_levels[static_cast<std::size_t>(std::min(depth, levels - 1))][symbol].Balanced();
}

}  // namespace zorvik::engine
