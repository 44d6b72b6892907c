#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Instruction.h"
#include "zorvik/engine/SystemDefinition.h"
#include "zorvik/engine/TextSystemError.h"

// The compiled form of a system: a symbol table and one instruction per symbol (Instruction.h),
// the same for the text dialects and the .frc grammar (FrcGrammar.h).
namespace zorvik::engine {

using SymbolId = std::uint32_t;
using Word = std::vector<SymbolId>;

struct ContextRule {
    SymbolId left = 0;
    SymbolId right = 0;
    bool hasLeft = false;
    bool hasRight = false;
    Word successor;
};

struct CompiledSymbol {
    std::u32string text;  // as the table knows it (folded in `fractint`)
    Instruction instruction;
    std::vector<ContextRule> contextRules;  // in file order; tried first
    // The context-free rule: one successor, or several chosen with the running sums of their
    // weights (cumulative[i], the last 1).
    std::vector<Word> successors;
    std::vector<double> cumulative;
    bool ignored = false;  // skipped by context matching
    // No choice anywhere in what this symbol rewrites to: its pieces are pure functions of the
    // turtle state and may be kept in the effect memo.
    bool deterministicBelow = true;

    bool Stochastic() const { return successors.size() > 1; }
};

// A number no other compiled system of the process has: the tables a document keeps from one
// draw to the next (TextTables) are those of the system with this serial.
std::uint64_t NextSystemSerial();

class CompiledSystem {
public:
    const std::uint64_t serial = NextSystemSerial();
    Dialect dialect = Dialect::Abop;
    // `abop`: degrees of a turn; `fractint`: 360 / N.
    double turnDegrees = 0.0;
    double heading = 0.0;
    std::int64_t depth = 0;
    std::uint32_t seed = 1;
    // Turns that make a whole circle, when the main heading's arithmetic repeats exactly after
    // them (whole-degree turns and heading, and every `fractint` system); 0 when it never does.
    // The turn count is kept modulo this, so that equal headings meet in the memo.
    std::int64_t turnPeriod = 0;
    std::int64_t halfTurnSteps = 0;  // `fractint`'s `|`: N div 2
    std::int32_t startColour = 0;
    std::vector<CompiledSymbol> symbols;
    Word axiom;
    bool stochastic = false;
    bool contextSensitive = false;

    // The rewritten word of a context-sensitive system (or the error that refused it), made by
    // the first measure or draw that finishes the rewriting and kept: the system never changes,
    // so every later repaint reads it instead of rewriting again. Guarded by the lock, since
    // draws on several threads may share the system.
    mutable std::mutex contextWordLock;
    mutable std::shared_ptr<const Word> contextWord;
    mutable std::optional<TextSystemError> contextError;
};

// The SplitMix64 output function of the stochastic choices.
std::uint64_t MixBits(std::uint64_t x);
// The id of the i-th symbol of the axiom, and of the j-th symbol of the successor written for
// an occurrence with id p.
std::uint64_t AxiomSymbolId(std::uint32_t seed, std::uint64_t i);
std::uint64_t SuccessorSymbolId(std::uint64_t p, std::uint64_t j);
// The successor an occurrence with id p chooses among a symbol's context-free rules.
const Word& ChooseSuccessor(const CompiledSymbol& symbol, std::uint64_t id);

}  // namespace zorvik::engine
