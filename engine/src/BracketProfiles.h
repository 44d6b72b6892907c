#pragma once

#include <cstdint>
#include <vector>

#include "BracketProfile.h"
#include "TextGrammar.h"

namespace zorvik::engine {

// Whether the pieces of a symbol at a depth keep their brackets to themselves: never close one
// they did not open, and close every one they open. Only such pieces are effects of the turtle
// state alone. Computed level by level up to the depth asked for (kProfileLevels at most; a
// deeper level that is still changing counts as unbalanced, which costs time, never exactness).
class BracketProfiles {
public:
    static constexpr std::int64_t kProfileLevels = 4096;

    explicit BracketProfiles(const CompiledSystem& system);
    bool Balanced(SymbolId symbol, std::int64_t depth);

private:
    const CompiledSystem& m_system;
    std::vector<std::vector<BracketProfile>> m_levels;
    bool m_stable = false;  // the last level repeats for ever
};

}  // namespace zorvik::engine
