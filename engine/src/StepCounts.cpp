#include "StepCounts.h"

#include <algorithm>
#include <cmath>

#include "FarEffects.h"

namespace zorvik::engine {

void StepCounts::Prepare(const FrcGrammar& grammar, const Word* const* rules, const Word& s,
                         std::int32_t depth, bool exact) {
    m_exact = exact;
    m_skippedSteps = 0;
    m_skippedSmall = 0;
    m_stepsTaken = 0;
    m_totalSteps = 0;
    if (!m_exact) {
        return;
    }
    const std::size_t levels = static_cast<std::size_t>(std::max(depth, 0)) + 1;
    for (auto& counts : m_counts) {
        counts.resize(levels);
    }
    // As the loop reads them: at depth 0 a symbol that draws (F) is a step, the others (X and
    // Y) nothing; at any depth above, a symbol is its rule (an empty one nothing).
    for (SymbolId symbol = 0; symbol < FrcGrammar::kRewritten; ++symbol) {
        m_counts[symbol][0] = grammar.InstructionOf(symbol).op == Op::Draw ? 1 : 0;
    }
    for (std::size_t d = 1; d < levels; ++d) {
        for (SymbolId symbol = 0; symbol < FrcGrammar::kRewritten; ++symbol) {
            mpz_class& count = m_counts[symbol][d];
            count = 0;
            for (const SymbolId child : *rules[symbol]) {
                if (child < FrcGrammar::kRewritten) {
                    count += m_counts[child][d - 1];
                }
            }
        }
    }
    const auto top = static_cast<std::size_t>(std::max(depth, 0));
    for (const SymbolId symbol : s) {
        if (symbol < FrcGrammar::kRewritten) {
            m_totalSteps += m_counts[symbol][top];
        }
    }
    // A piece of at least this share of the whole is published when it is applied; smaller
    // ones wait for the next look at the progress (a draw may apply millions of them).
    constexpr unsigned kShownShare = 4096;
    const mpz_class shown = m_totalSteps / kShownShare;
    for (int symbol = 0; symbol < 3; ++symbol) {
        m_smallCounts[symbol].resize(levels);
        m_showsAtOnce[symbol].resize(levels);
        for (std::size_t d = 0; d < levels; ++d) {
            const mpz_class& count = m_counts[symbol][d];
            m_smallCounts[symbol][d] = count.fits_ulong_p() ? count.get_ui() : kNotSmall;
            m_showsAtOnce[symbol][d] = count >= shown ? 1 : 0;
        }
    }
}

bool StepCounts::CountSkipped(int symbol, std::int32_t depth) {
    if (!m_exact) {
        return false;
    }
    const auto d = static_cast<std::size_t>(depth);
    const std::uint64_t small = m_smallCounts[symbol][d];
    constexpr std::uint64_t kFlushAt = std::uint64_t{1} << 62;
    if (small != kNotSmall && small < kFlushAt) {
        m_skippedSmall += small;
        if (m_skippedSmall >= kFlushAt) {
            m_skippedSteps += static_cast<unsigned long>(m_skippedSmall);
            m_skippedSmall = 0;
        }
    } else {
        m_skippedSteps += m_counts[symbol][d];
    }
    return m_showsAtOnce[symbol][d] != 0;
}

double StepCounts::Share() {
    if (m_totalSteps == 0) {
        return 0.0;
    }
    m_scratch = m_skippedSteps;
    m_scratch += static_cast<unsigned long>(m_stepsTaken);
    m_scratch += static_cast<unsigned long>(m_skippedSmall);
    // As a ratio of two doubles with their exponents apart, so that counts past the range of a
    // double still divide.
    long doneExponent = 0;
    long totalExponent = 0;
    const double done = mpz_get_d_2exp(&doneExponent, m_scratch.get_mpz_t());
    const double total = mpz_get_d_2exp(&totalExponent, m_totalSteps.get_mpz_t());
    const long shift = doneExponent - totalExponent;
    constexpr long kNegligible = -1100;  // below the smallest double
    if (shift < kNegligible) {
        return 0.0;
    }
    return std::ldexp(done / total, static_cast<int>(std::min<long>(shift, 1)));
}

std::size_t StepCounts::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& bySymbol : m_counts) {
        bytes += bySymbol.capacity() * sizeof(mpz_class);
        for (const mpz_class& count : bySymbol) {
            bytes += LimbBytes(count);
        }
    }
    return bytes;
}

}  // namespace zorvik::engine
