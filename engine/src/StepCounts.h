#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FrcGrammar.h"

namespace zorvik::engine {

// The steps of a .frc run and the steps behind its turtle, counted exactly: every step taken,
// and every step of the pieces applied whole. The number of steps of a piece (a rewritten
// symbol at a depth) is kept for the depths up to the run's own; a run deeper than pieces are
// applied whole counts nothing (Exact is false) and shows its place in the tree instead.
class StepCounts {
public:
    // The counts of the run of s at depth with the grammar's rules; exact: whether to count.
    void Prepare(const FrcGrammar& grammar, const Word* const* rules, const Word& s,
                 std::int32_t depth, bool exact);
    bool Exact() const { return m_exact; }

    void CountStep() { ++m_stepsTaken; }
    // A piece applied whole: its steps are behind the turtle. True when it is a share of the
    // whole large enough to show in the progress at once.
    bool CountSkipped(int symbol, std::int32_t depth);
    // The share of the steps behind the turtle, 0 for a run without steps.
    double Share();
    std::size_t Bytes() const;

private:
    bool m_exact = false;
    // m_counts[symbol][depth]: the steps of a piece.
    std::vector<mpz_class> m_counts[FrcGrammar::kRewritten];
    // The same counts where they fit 64 bits (kNotSmall where not), and whether a piece is a
    // share of the whole that shows in the progress at once.
    static constexpr std::uint64_t kNotSmall = ~std::uint64_t{0};
    std::vector<std::uint64_t> m_smallCounts[FrcGrammar::kRewritten];
    std::vector<char> m_showsAtOnce[FrcGrammar::kRewritten];
    mpz_class m_totalSteps;
    mpz_class m_skippedSteps;
    std::uint64_t m_skippedSmall = 0;
    std::uint64_t m_stepsTaken = 0;
    mpz_class m_scratch;
};

}  // namespace zorvik::engine
