/*
 * Turns a system definition into a table of symbols, each with one turtle instruction and its
 * rewriting rules. Run has CheckKeys refuse bad keys, sets the turn arithmetic, tokenises the
 * axiom, adds the rules and then marks which symbols rewrite without a choice. The steps write
 * into the shared m_system and name symbols by index through Intern. Their order matters:
 * character lookups read the draw and move sets that CheckKeys fills, and a fractint half turn is
 * copied from the turn arithmetic into instructions. The first error ends the compilation, and no
 * system is returned.
 */
#include "TextCompiler.h"

#include <cmath>
#include <new>
#include <numeric>

#include "TextCommands.h"
#include "zorvik/core/Messages.h"
#include "zorvik/core/Utf8.h"
#include "zorvik/engine/Probability.h"

namespace zorvik::engine {

namespace {

constexpr double kFullCircle = 360.0;
constexpr std::int64_t kFractintAngleMin = 3;
constexpr std::int64_t kFractintAngleMax = 50;
constexpr std::int32_t kFractintStartColour = 15;
// Whole degrees beyond this are not treated as exact: k * turn must stay exact in a double.
constexpr double kExactDegreesLimit = 1 << 20;
constexpr char32_t kMinusSign = U'\u2212';

TextSystemError Error(TextSystemError::Kind kind, std::string message, int line = 0,
                      int column = 0) {
    return TextSystemError{kind, std::move(message), line, column};
}

}  // namespace

// The id is the index in m_system->symbols, so one spelling has one entry. A text already known
// keeps its first instruction and the one passed in is dropped, so callers must derive the
// instruction from the text alone.
SymbolId TextCompiler::Intern(std::u32string text, Instruction instruction) {
    const auto found = m_table.find(text);
    if (found != m_table.end()) {
        return found->second;
    }
    const auto id = static_cast<SymbolId>(m_system->symbols.size());
    CompiledSymbol symbol;
    symbol.text = text;
    symbol.instruction = instruction;
    m_system->symbols.push_back(std::move(symbol));
    m_table.emplace(std::move(text), id);
    return id;
}

// The character is normalised before the lookups, so characters that fold alike share a symbol in
// fractint, and U+2212 is the same symbol as '-' in abop. The two sets are tried before the
// dialect's own commands; CheckKeys has made sure that they share no character.
SymbolId TextCompiler::SymbolOf(char32_t c) {
    if (m_fractint) {
        c = Fold(c);
    } else if (c == kMinusSign) {
        c = U'-';
    }
    Instruction instruction;
    if (m_draw.find(c) != std::u32string::npos) {
        instruction.op = Op::Draw;
    } else if (m_move.find(c) != std::u32string::npos) {
        instruction.op = Op::Move;
    } else if (m_fractint) {
        instruction = FractintInstruction(c, {}, 0.0);
    } else {
        instruction = AbopInstruction(c);
    }
    return Intern(std::u32string(1, c), instruction);
}

Instruction TextCompiler::FractintInstruction(char32_t c, std::u32string_view modifiers,
                                              double argument) {
    switch (c) {
        case U'F':
            return {Op::Draw};
        case U'G':
            return {Op::Move};
        case U'D':
            return {Op::DrawSecond};
        case U'M':
            return {Op::MoveSecond};
        case U'+':
            return {Op::TurnLeft};
        case U'-':
            return {Op::TurnRight};
        case U'|':
            // The half turn is copied here, so SetTurnArithmetic must have run before. With N = 8
            // it is 4 steps; with N = 7 it is 3, a little less than half a circle.
            return {Op::TurnBackSteps, 0.0, m_system->halfTurnSteps};
        case U'!':
            return {Op::SwapTurns};
        case U'[':
            return {Op::Push};
        case U']':
            return {Op::Pop};
        case U'\\':
            return {Op::DegreesLeft, argument};
        case U'/':
            return {Op::DegreesRight, argument};
        case U'C':
            return {Op::ColourSet, 0.0, ColourArgument(argument)};
        case U'<':
            return {Op::ColourAdd, 0.0, ColourArgument(argument)};
        case U'>':
            return {Op::ColourSubtract, 0.0, ColourArgument(argument)};
        case U'@': {
            // The modifiers apply from the one next to the number outwards: `@IQ3` is 1 / sqrt 3.
            double factor = argument;
            for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
                factor = (*m == U'I') ? 1.0 / factor : std::sqrt(factor);
            }
            return {Op::ScaleStep, factor};
        }
        default:
            return {Op::None};
    }
}

// In abop each character is one symbol. In fractint a command that takes an argument is read
// together with it, so @I12F yields the two symbols @I12 and F. An error leaves word with the
// symbols read before it, and the callers give it up.
std::optional<TextSystemError> TextCompiler::Tokenise(const std::u32string& text, int line,
                                                      int column, Word& word) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = m_fractint ? Fold(text[i]) : text[i];
        if (!m_fractint && c == U'(') {
            return Error(TextSystemError::Kind::Unsupported,
                         LocalizedMessage("parametric modules '(' come with version 2 of the "
                                          "format"),
                         line, column);
        }
        const bool command = m_draw.find(c) == std::u32string::npos &&
                             m_move.find(c) == std::u32string::npos && FractintTakesArgument(c);
        if (!m_fractint || !command) {
            word.push_back(SymbolOf(c));
            continue;
        }
        std::size_t end = i + 1;
        std::u32string modifiers;
        if (c == U'@') {
            constexpr std::size_t kMaxModifiers = 2;
            while (end < text.size() && modifiers.size() < kMaxModifiers &&
                   (Fold(text[end]) == U'I' || Fold(text[end]) == U'Q')) {
                modifiers += Fold(text[end++]);
            }
        }
        const std::size_t runStart = end;
        while (end < text.size() &&
               ((text[end] >= U'0' && text[end] <= U'9') || text[end] == U'.')) {
            ++end;
        }
        const std::u32string_view run(text.data() + runStart, end - runStart);
        // The key holds the number as it is spelled, so @2 and @2.0 are separate symbols, while
        // two uses of @2 share one.
        std::u32string key(1, c);
        key += modifiers;
        key += run;
        word.push_back(Intern(key, FractintInstruction(c, modifiers, ParseRun(run))));
        // The loop's own increment then lands on the first character after the argument: in @I12F
        // end is 4, i becomes 3, and F at 4 comes next.
        i = end - 1;
    }
    return std::nullopt;
}

std::optional<TextSystemError> TextCompiler::CheckKeys() {
    const SystemDefinition& d = m_definition;
    if (d.dialect == Dialect::Frc) {
        return Error(TextSystemError::Kind::Unsupported,
                     LocalizedMessage("the frc dialect is drawn as a .frc picture"));
    }
    if (!std::isfinite(d.angle) || !std::isfinite(d.heading)) {
        return Error(TextSystemError::Kind::BadKey,
                     LocalizedMessage("the angle and the heading must be finite numbers"));
    }
    if (d.depth < 0) {
        return Error(TextSystemError::Kind::BadKey,
                     LocalizedMessage("the depth must be a whole number from 0"));
    }
    if (d.depth > kTextDepthLimit) {
        return Error(TextSystemError::Kind::DepthTooLarge,
                     LocalizedMessage("the depth %1 is past the limit of %2",
                                      {std::to_string(d.depth), std::to_string(kTextDepthLimit)}));
    }
    if (m_fractint) {
        const double n = d.angle;
        // A fractint angle is the number of turns in a circle, not degrees. A whole number from 3
        // to 50 lets SetTurnArithmetic cast it to an integer and divide by it without losing
        // anything.
        if (n != std::floor(n) || n < kFractintAngleMin || n > kFractintAngleMax) {
            return Error(TextSystemError::Kind::BadKey,
                         LocalizedMessage("the angle of a fractint system is a whole number "
                                          "from 3 to 50"));
        }
        if (!d.ignoreSymbols.empty()) {
            return Error(TextSystemError::Kind::BadKey,
                         LocalizedMessage("ignore: is not allowed in the fractint dialect"));
        }
    }
    for (char32_t c : d.drawSymbols) {
        m_draw += m_fractint ? Fold(c) : c;
    }
    for (char32_t c : d.moveSymbols) {
        m_move += m_fractint ? Fold(c) : c;
    }
    for (const std::u32string* set : {&m_draw, &m_move}) {
        for (char32_t c : *set) {
            const bool command =
                m_fractint ? IsFractintCommand(c) : AbopInstruction(c).op != Op::None || c == U'(';
            if (command) {
                return Error(
                    TextSystemError::Kind::BadKey,
                    LocalizedMessage("the command '%1' cannot be in draw: or move:", {Utf8(c)}));
            }
        }
    }
    // An overlap would be settled silently in SymbolOf, where the draw set is tried first.
    for (char32_t c : m_draw) {
        if (m_move.find(c) != std::u32string::npos) {
            return Error(TextSystemError::Kind::BadKey,
                         LocalizedMessage("the symbol '%1' is in both draw: and move:", {Utf8(c)}));
        }
    }
    return std::nullopt;
}

void TextCompiler::SetTurnArithmetic() {
    CompiledSystem& s = *m_system;
    if (m_fractint) {
        const auto n = static_cast<std::int64_t>(m_definition.angle);
        s.turnDegrees = kFullCircle / static_cast<double>(n);
        s.turnPeriod = n;
        s.halfTurnSteps = n / 2;
        s.startColour = kFractintStartColour;
        return;
    }
    s.turnDegrees = m_definition.angle;
    const double turn = m_definition.angle;
    const double heading = m_definition.heading;
    // A fractional turn such as 22.5, or a fractional heading with a whole turn, leaves turnPeriod
    // at 0.
    const bool whole = turn == std::floor(turn) && heading == std::floor(heading) &&
                       std::fabs(turn) < kExactDegreesLimit &&
                       std::fabs(heading) < kExactDegreesLimit;
    if (whole) {
        const auto degrees = static_cast<std::int64_t>(std::fabs(turn));
        const std::int64_t circle = static_cast<std::int64_t>(kFullCircle);
        // The period is the fewest turns that add up to whole circles. For 25 degrees the gcd with
        // 360 is 5, so 72 turns make 1800 degrees, which is 5 circles. A turn of 0 or 720 gives
        // gcd(360, 0) = 360 and a period of 1.
        s.turnPeriod = circle / std::gcd(circle, degrees % circle);
    }
}

// What the dialect allows of a rule for the symbol p: contexts, probabilities, rules on
// commands, parametric modules.
std::optional<TextSystemError> TextCompiler::CheckRule(const RuleDefinition& rule, char32_t p,
                                                       bool hasContext) const {
    if (m_fractint) {
        if (hasContext) {
            return Error(TextSystemError::Kind::BadRule,
                         LocalizedMessage("contexts are not allowed in the fractint dialect"),
                         rule.line, rule.column);
        }
        if (rule.probability) {
            return Error(TextSystemError::Kind::BadRule,
                         LocalizedMessage("probabilities are not allowed in the fractint "
                                          "dialect"),
                         rule.line, rule.column);
        }
        if (!FractintMayHaveRule(p)) {
            return Error(TextSystemError::Kind::BadRule,
                         LocalizedMessage("the command '%1' cannot have a rule", {Utf8(p)}),
                         rule.line, rule.column);
        }
    }
    if (!m_fractint && p == U'(') {
        return Error(TextSystemError::Kind::Unsupported,
                     LocalizedMessage("parametric modules '(' come with version 2 of the "
                                      "format"),
                     rule.line, rule.column);
    }
    return std::nullopt;
}

// Context rules go straight to their symbol. Context-free rules are gathered per symbol and handed
// to SetSuccessors after the last one, because their probabilities can only be judged as a whole
// set.
std::optional<TextSystemError> TextCompiler::AddRules() {
    CompiledSystem& s = *m_system;
    std::map<SymbolId, ContextFree> contextFree;
    for (const RuleDefinition& rule : m_definition.rules) {
        const char32_t p = m_fractint ? Fold(rule.predecessor) : rule.predecessor;
        // A star stands for no context, so a rule with stars on both sides is context-free, and
        // fractint takes it too.
        const bool hasLeft = rule.leftContext && *rule.leftContext != U'*';
        const bool hasRight = rule.rightContext && *rule.rightContext != U'*';
        if (auto error = CheckRule(rule, p, hasLeft || hasRight)) {
            return error;
        }
        // Kept as an index rather than a reference: Tokenise and the context lookups below can add
        // symbols, and a growing vector moves its elements.
        const SymbolId id = SymbolOf(p);
        Word successor;
        if (auto error = Tokenise(rule.successor, rule.line, rule.column, successor)) {
            return error;
        }
        if (hasLeft || hasRight) {
            if (rule.probability) {
                return Error(TextSystemError::Kind::BadRule,
                             LocalizedMessage("a context-sensitive rule cannot have a "
                                              "probability"),
                             rule.line, rule.column);
            }
            ContextRule context;
            context.hasLeft = hasLeft;
            context.hasRight = hasRight;
            context.left = hasLeft ? SymbolOf(*rule.leftContext) : 0;
            context.right = hasRight ? SymbolOf(*rule.rightContext) : 0;
            context.successor = std::move(successor);
            s.symbols[id].contextRules.push_back(std::move(context));
            s.contextSensitive = true;
            continue;
        }
        ContextFree& entry = contextFree[id];
        // The test is on the list, not on the word, so a first rule with an empty successor counts
        // as well. F+ followed by G makes the single successor F+G, and skipping the lines below
        // keeps one weight per successor.
        if (m_fractint && !entry.successors.empty()) {
            // Several rules for one symbol are one rule, joined in file order.
            Word& joined = entry.successors.front();
            joined.insert(joined.end(), successor.begin(), successor.end());
            continue;
        }
        if (rule.probability) {
            const std::optional<std::uint64_t> units = rule.probabilityUnits
                                                           ? rule.probabilityUnits
                                                           : ProbabilityUnitsOf(*rule.probability);
            if (!units || *units > kProbabilityOne) {
                return Error(TextSystemError::Kind::BadProbabilities,
                             LocalizedMessage("a probability is a number from 0 to 1"), rule.line,
                             rule.column);
            }
            entry.units.push_back(*units);
            ++entry.withProbability;
        }
        entry.successors.push_back(std::move(successor));
        entry.weights.push_back(rule.probability.value_or(1.0));
        entry.rules.push_back(&rule);
        const auto count = static_cast<int>(entry.successors.size());
        // Runs after each context-free rule that is stored, so the error carries the place of the
        // first one that breaks the pattern. A plain rule followed by one with 0.5 gives
        // withProbability 1 and count 2.
        if (entry.withProbability != 0 && entry.withProbability != count) {
            return Error(TextSystemError::Kind::BadProbabilities,
                         LocalizedMessage("the rules of '%1' mix rules with and without a "
                                          "probability",
                                          {Utf8(p)}),
                         rule.line, rule.column);
        }
        if (entry.withProbability == 0 && count > 1) {
            return Error(
                TextSystemError::Kind::BadProbabilities,
                LocalizedMessage("'%1' has a second rule without a probability", {Utf8(p)}),
                rule.line, rule.column);
        }
    }
    return SetSuccessors(contextFree);
}

// The context-free rules of each symbol, their probabilities made running sums.
std::optional<TextSystemError> TextCompiler::SetSuccessors(
    std::map<SymbolId, ContextFree>& contextFree) {
    CompiledSystem& s = *m_system;
    for (auto& [id, entry] : contextFree) {
        const double sum = std::accumulate(entry.weights.begin(), entry.weights.end(), 0.0);
        // Ten weights of 0.1 add up to slightly less than 1 as doubles, so the check uses the
        // integer units. A lone rule without a probability skips it and has weight 1.
        if (entry.withProbability > 0 && !ProbabilitiesAddUpToOne(entry.units)) {
            const RuleDefinition& first = *entry.rules.front();
            return Error(TextSystemError::Kind::BadProbabilities,
                         LocalizedMessage(
                             "the probabilities of '%1' add up to %2, not 1",
                             {Utf8(s.symbols[id].text.front()), ProbabilitySumText(entry.units)}),
                         first.line, first.column);
        }
        CompiledSymbol& symbol = s.symbols[id];
        double running = 0.0;
        for (double w : entry.weights) {
            // Weights of 0.5, 0.3 and 0.2 become the sums 0.5, 0.8 and 1.
            running += w;
            symbol.cumulative.push_back(running / sum);
        }
        // Set exactly, whatever rounding the divisions left: the number drawn in ChooseSuccessor
        // is below 1, so some sum is above it. The list is not empty, since each entry AddRules
        // hands over has a weight.
        symbol.cumulative.back() = 1.0;
        symbol.successors = std::move(entry.successors);
        if (symbol.Stochastic()) {
            s.stochastic = true;
        }
    }
    return std::nullopt;
}

// Flags start true and are only ever cleared in the loop, so it ends, and a symbol whose rule
// writes the symbol itself, such as F to F+F, can stay deterministic. It needs the rules in place,
// so Run calls it last.
void TextCompiler::MarkDeterministicBelow() {
    std::vector<CompiledSymbol>& symbols = m_system->symbols;
    for (CompiledSymbol& symbol : symbols) {
        symbol.deterministicBelow = !symbol.Stochastic();
    }
    // A fixed point over the rule graph: a symbol stays deterministic while everything its
    // rules write is.
    for (bool changed = true; changed;) {
        changed = false;
        for (CompiledSymbol& symbol : symbols) {
            if (!symbol.deterministicBelow) {
                continue;
            }
            for (const Word& word : symbol.successors) {
                for (SymbolId child : word) {
                    if (!symbols[child].deterministicBelow) {
                        symbol.deterministicBelow = false;
                    }
                }
            }
            // Symbols cleared earlier were skipped above, so this notices only one cleared in this
            // pass. If A writes B, B writes a stochastic C, and they stand in that order in the
            // table, the first pass clears B, the second A, and the third ends the loop.
            changed = changed || !symbol.deterministicBelow;
        }
    }
}

// Meant for one call per object: the draw and move sets and the axiom are appended to, and the
// caller is given the same system that a further call would write into.
CompileResult TextCompiler::Run() {
    if (auto error = CheckKeys()) {
        return {nullptr, error};
    }
    CompiledSystem& s = *m_system;
    s.dialect = m_definition.dialect;
    s.heading = m_definition.heading;
    s.depth = m_definition.depth;
    s.seed = m_definition.seed;
    SetTurnArithmetic();
    if (auto error = Tokenise(m_definition.axiom, 0, 0, s.axiom)) {
        return {nullptr, error};
    }
    if (auto error = AddRules()) {
        return {nullptr, error};
    }
    for (char32_t c : m_definition.ignoreSymbols) {
        // A character that occurs nowhere else gets its table entry here. SymbolOf finishes before
        // the element is looked up, so a table that grows meanwhile does no harm.
        s.symbols[SymbolOf(c)].ignored = true;
    }
    MarkDeterministicBelow();
    return {m_system, std::nullopt};
}

CompileResult CompileTextSystem(const SystemDefinition& definition) {
    try {
        // Built inside the try because the constructor already allocates the system. Only a failed
        // allocation becomes an error value; other exceptions pass on to the caller.
        return TextCompiler(definition).Run();
    } catch (const std::bad_alloc&) {
        return {nullptr,
                TextSystemError{TextSystemError::Kind::OutOfMemory,
                                LocalizedMessage("not enough memory to compile the system")}};
    }
}

}  // namespace zorvik::engine
