#include "ContextRewriting.h"

#include <cstddef>
#include <string>

#include "CancelCheck.h"
#include "zorvik/core/Messages.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

namespace {

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);
// A bracket without its partner; the places fit 32 bits, since words stay below
// kContextWordLimit.
constexpr std::uint32_t kUnmatched = 0xFFFFFFFFu;
static_assert(kContextWordLimit < kUnmatched);

class Level {
public:
    Level(const CompiledSystem& system, const Word& word) : m_system(system), m_word(word) {
        MatchBrackets();
    }

    // The successor of the symbol at i, or null when it is copied unchanged.
    const Word* Successor(std::size_t i, std::uint64_t id) const {
        const CompiledSymbol& s = m_system.symbols[m_word[i]];
        for (const ContextRule& rule : s.contextRules) {
            if (rule.hasLeft && !Is(Left(i), rule.left)) {
                continue;
            }
            if (rule.hasRight && !Is(Right(i), rule.right)) {
                continue;
            }
            return &rule.successor;
        }
        return s.successors.empty() ? nullptr : &ChooseSuccessor(s, id);
    }

private:
    static bool Is(std::size_t at, SymbolId symbol) { return at != kNoMatch && at == symbol; }

    Op OpAt(std::size_t j) const { return m_system.symbols[m_word[j]].instruction.op; }
    bool Ignored(std::size_t j) const { return m_system.symbols[m_word[j]].ignored; }

    void MatchBrackets() {
        m_match.assign(m_word.size(), kUnmatched);
        std::vector<std::size_t> open;
        for (std::size_t j = 0; j < m_word.size(); ++j) {
            if (OpAt(j) == Op::Push) {
                open.push_back(j);
            } else if (OpAt(j) == Op::Pop && !open.empty()) {
                m_match[j] = static_cast<std::uint32_t>(open.back());
                m_match[open.back()] = static_cast<std::uint32_t>(j);
                open.pop_back();
            }
        }
    }

    // The symbol that is the left context of i (kNoMatch for none).
    std::size_t Left(std::size_t i) const {
        std::size_t j = i;
        while (j > 0) {
            --j;
            if (Ignored(j) || OpAt(j) == Op::Push) {
                continue;
            }
            if (OpAt(j) == Op::Pop) {
                if (m_match[j] != kUnmatched) {
                    j = m_match[j];  // the whole branch; its '[' is passed over next
                }
                continue;
            }
            return m_word[j];
        }
        return kNoMatch;
    }

    std::size_t Right(std::size_t i) const {
        for (std::size_t j = i + 1; j < m_word.size(); ++j) {
            if (Ignored(j)) {
                continue;
            }
            if (OpAt(j) == Op::Push) {
                if (m_match[j] == kUnmatched) {
                    return kNoMatch;  // the branch runs to the end of the word
                }
                j = m_match[j];
                continue;
            }
            if (OpAt(j) == Op::Pop) {
                return kNoMatch;  // the last symbol of a branch has no right context
            }
            return m_word[j];
        }
        return kNoMatch;
    }

    const CompiledSystem& m_system;
    const Word& m_word;
    std::vector<std::uint32_t> m_match;  // the place of each bracket's partner
};

// The rewriting's progress at place i of the word of level (from 1), in the first or the second
// of its two passes over the word.
void ReportLevel(DrawContext* context, const CompiledSystem& system, std::int64_t level, int pass,
                 std::size_t i, std::size_t size) {
    if (!context) {
        return;
    }
    const double inLevel =
        (static_cast<double>(pass) + static_cast<double>(i) / static_cast<double>(size)) / 2.0;
    context->SetProgress(kRewritingShare * (static_cast<double>(level - 1) + inLevel) /
                         static_cast<double>(system.depth));
}

}  // namespace

ContextWord RewriteWithContext(const CompiledSystem& system, DrawContext* context) {
    ContextWord result;
    Word word = system.axiom;
    std::vector<std::uint64_t> ids;
    if (system.stochastic) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            ids.push_back(AxiomSymbolId(system.seed, i));
        }
    }
    const auto tooLong = [](std::string message) {
        return TextSystemError{TextSystemError::Kind::WordTooLong, std::move(message), 0, 0};
    };
    try {
        for (std::int64_t level = 1; level <= system.depth; ++level) {
            const Level reading(system, word);
            // The length first, so that a word past the bound is refused before it is built.
            std::size_t total = 0;
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (i % kCheckInterval == 0 && context && context->CancelRequested()) {
                    return result;
                }
                if (i % kCheckInterval == 0) {
                    ReportLevel(context, system, level, 0, i, word.size());
                }
                const Word* successor = reading.Successor(i, system.stochastic ? ids[i] : 0);
                total += successor ? successor->size() : 1;
                if (total > kContextWordLimit) {
                    result.error = tooLong(LocalizedMessage(
                        "the word of this context-sensitive system passes %1 symbols at depth %2",
                        {std::to_string(kContextWordLimit), std::to_string(level)}));
                    return result;
                }
            }
            Word next;
            next.reserve(total);
            std::vector<std::uint64_t> nextIds;
            nextIds.reserve(system.stochastic ? total : 0);
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (i % kCheckInterval == 0 && context && context->CancelRequested()) {
                    return result;
                }
                if (i % kCheckInterval == 0) {
                    ReportLevel(context, system, level, 1, i, word.size());
                }
                const std::uint64_t id = system.stochastic ? ids[i] : 0;
                const Word* successor = reading.Successor(i, id);
                const std::size_t length = successor ? successor->size() : 1;
                for (std::size_t j = 0; j < length; ++j) {
                    next.push_back(successor ? (*successor)[j] : word[i]);
                    if (system.stochastic) {
                        nextIds.push_back(SuccessorSymbolId(id, j));
                    }
                }
            }
            word = std::move(next);
            ids = std::move(nextIds);
        }
    } catch (const std::bad_alloc&) {
        result.error = TextSystemError{
            TextSystemError::Kind::OutOfMemory,
            LocalizedMessage("not enough memory for the word of this system"), 0, 0};
        return result;
    }
    result.completed = true;
    result.word = std::move(word);
    return result;
}

}  // namespace zorvik::engine
