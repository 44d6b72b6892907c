#pragma once

#include <cstdint>

#include "FrcGrammar.h"
#include "Instruction.h"

namespace zorvik::engine {

// The symbol a rewritten .frc symbol read at depth stands for, or -1 when it performs its
// instruction instead (below depth 1, or a symbol without a rule).
inline int ExpandedAt(SymbolId symbol, std::int32_t depth) {
    return symbol < FrcGrammar::kRewritten && depth > 0 ? static_cast<int>(symbol) : -1;
}

// The one walk behind every effect composed from a rule (the effects inside the square, those
// outside it, the compiled expansions): the rule of a symbol read at childDepth, each symbol
// either performing its instruction on the composer (an InstructionPass) or, when it expands
// to a rule that is not empty, composing that child's effect. The composer tells the walk:
//   bool Interrupted();       one unit of work done; true to stop (cancelled, a bound reached)
//   bool Going() const;       false: the effect is settled (invalid); the walk ends, complete
//   bool Failed() const;      true: the composition cannot go on (a table full)
//   bool Child(int child);    composes the child's effect; false to stop
// False when the walk stopped before the end of the rule (Interrupted, Failed or Child).
// Inlined into each composition, as the walk was written there: a call per composed effect
// cost the deep views about 5 %.
template <class Composer>
[[gnu::always_inline]] inline bool ComposeRule(const Word& rule, std::int32_t childDepth,
                                               const Word* const* rules,
                                               const Instruction* instructions,
                                               Composer& composer) {
    for (const SymbolId id : rule) {
        if (!composer.Going()) {
            break;
        }
        if (composer.Interrupted()) {
            return false;
        }
        const int child = ExpandedAt(id, childDepth);
        if (child < 0) {
            Perform(instructions[id], composer);
            if (composer.Failed()) {
                return false;
            }
        } else if (!rules[child]->empty() && !composer.Child(child)) {
            return false;
        }
    }
    return true;
}

}  // namespace zorvik::engine
