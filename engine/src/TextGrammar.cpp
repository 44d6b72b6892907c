#include "TextGrammar.h"

#include <cmath>
#include <map>
#include <numeric>
#include <string_view>

#include "zorvik/core/Decimal.h"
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

char32_t Fold(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

// The commands of each dialect, by their character (folded in `fractint`).
Instruction AbopInstruction(char32_t c) {
    switch (c) {
        case U'F':
            return {Op::Draw};
        case U'f':
            return {Op::Move};
        case U'+':
            return {Op::TurnLeft};
        case U'-':
            return {Op::TurnRight};
        case U'|':
            return {Op::HalfTurn};
        case U'[':
            return {Op::Push};
        case U']':
            return {Op::Pop};
        case U'_':
            return {Op::WidthUp};
        case U'!':
            return {Op::WidthDown};
        case U';':
            return {Op::ColourNext};
        case U',':
            return {Op::ColourPrevious};
        default:
            return {Op::None};
    }
}

bool FractintTakesArgument(char32_t c) {
    return c == U'\\' || c == U'/' || c == U'@' || c == U'C' || c == U'<' || c == U'>';
}

bool IsFractintCommand(char32_t c) {
    return FractintTakesArgument(c) || c == U'F' || c == U'G' || c == U'D' || c == U'M' ||
           c == U'+' || c == U'-' || c == U'|' || c == U'!' || c == U'[' || c == U']';
}

// `F G D M` may have rules in `fractint` although they are commands.
bool FractintMayHaveRule(char32_t c) {
    return !IsFractintCommand(c) || c == U'F' || c == U'G' || c == U'D' || c == U'M';
}

double ParseRun(std::u32string_view run) {
    std::string ascii;
    for (char32_t c : run) {
        ascii += static_cast<char>(c);
    }
    // Not strtod: under the window's locale a Russian or German one reads "@.6" as 0.
    return ReadUnsignedDecimal(ascii);
}

std::int64_t ColourArgument(double value) {
    constexpr double kColourRange = 1 << 30;  // colours are taken modulo 16 anyway
    return std::isfinite(value) ? static_cast<std::int64_t>(std::fmod(value, kColourRange)) : 0;
}

class Compiler {
public:
    explicit Compiler(const SystemDefinition& definition)
        : m_definition(definition), m_fractint(definition.dialect == Dialect::Fractint) {}

    CompileResult Run();

private:
    std::optional<TextSystemError> CheckKeys();
    std::optional<TextSystemError> AddRules();
    void SetTurnArithmetic();
    void MarkDeterministicBelow();

    SymbolId Intern(std::u32string text, Instruction instruction);
    SymbolId SymbolOf(char32_t c);
    // A word of the text: single symbols, and in `fractint` the commands with their arguments.
    std::optional<TextSystemError> Tokenise(const std::u32string& text, int line, int column,
                                            Word& word);
    Instruction FractintInstruction(char32_t c, std::u32string_view modifiers, double argument);

    const SystemDefinition& m_definition;
    bool m_fractint;
    std::shared_ptr<CompiledSystem> m_system = std::make_shared<CompiledSystem>();
    std::map<std::u32string, SymbolId> m_table;
    std::u32string m_draw;
    std::u32string m_move;
};

SymbolId Compiler::Intern(std::u32string text, Instruction instruction) {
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

SymbolId Compiler::SymbolOf(char32_t c) {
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

Instruction Compiler::FractintInstruction(char32_t c, std::u32string_view modifiers,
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

std::optional<TextSystemError> Compiler::Tokenise(const std::u32string& text, int line, int column,
                                                  Word& word) {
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
        std::u32string key(1, c);
        key += modifiers;
        key += run;
        word.push_back(Intern(key, FractintInstruction(c, modifiers, ParseRun(run))));
        i = end - 1;
    }
    return std::nullopt;
}

std::optional<TextSystemError> Compiler::CheckKeys() {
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
    for (char32_t c : m_draw) {
        if (m_move.find(c) != std::u32string::npos) {
            return Error(TextSystemError::Kind::BadKey,
                         LocalizedMessage("the symbol '%1' is in both draw: and move:", {Utf8(c)}));
        }
    }
    return std::nullopt;
}

void Compiler::SetTurnArithmetic() {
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
    const bool whole = turn == std::floor(turn) && heading == std::floor(heading) &&
                       std::fabs(turn) < kExactDegreesLimit &&
                       std::fabs(heading) < kExactDegreesLimit;
    if (whole) {
        const auto degrees = static_cast<std::int64_t>(std::fabs(turn));
        const std::int64_t circle = static_cast<std::int64_t>(kFullCircle);
        s.turnPeriod = circle / std::gcd(circle, degrees % circle);
    }
}

std::optional<TextSystemError> Compiler::AddRules() {
    CompiledSystem& s = *m_system;
    struct ContextFree {
        std::vector<Word> successors;
        std::vector<double> weights;
        std::vector<std::uint64_t> units;  // the probabilities as written, summed exactly
        std::vector<const RuleDefinition*> rules;
        int withProbability = 0;
    };
    std::map<SymbolId, ContextFree> contextFree;
    for (const RuleDefinition& rule : m_definition.rules) {
        const char32_t p = m_fractint ? Fold(rule.predecessor) : rule.predecessor;
        const bool hasLeft = rule.leftContext && *rule.leftContext != U'*';
        const bool hasRight = rule.rightContext && *rule.rightContext != U'*';
        if (m_fractint) {
            if (hasLeft || hasRight) {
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
    for (auto& [id, entry] : contextFree) {
        const double sum = std::accumulate(entry.weights.begin(), entry.weights.end(), 0.0);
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
            running += w;
            symbol.cumulative.push_back(running / sum);
        }
        symbol.cumulative.back() = 1.0;
        symbol.successors = std::move(entry.successors);
        if (symbol.Stochastic()) {
            s.stochastic = true;
        }
    }
    return std::nullopt;
}

void Compiler::MarkDeterministicBelow() {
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
            changed = changed || !symbol.deterministicBelow;
        }
    }
}

CompileResult Compiler::Run() {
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
        s.symbols[SymbolOf(c)].ignored = true;
    }
    MarkDeterministicBelow();
    return {m_system, std::nullopt};
}

}  // namespace

CompileResult CompileTextSystem(const SystemDefinition& definition) {
    try {
        return Compiler(definition).Run();
    } catch (const std::bad_alloc&) {
        return {nullptr, Error(TextSystemError::Kind::OutOfMemory,
                               LocalizedMessage("not enough memory to compile the system"))};
    }
}

std::uint64_t MixBits(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t AxiomSymbolId(std::uint32_t seed, std::uint64_t i) {
    return MixBits(MixBits(seed) + i);
}

std::uint64_t SuccessorSymbolId(std::uint64_t p, std::uint64_t j) {
    return MixBits(p + j + 1);
}

const Word& ChooseSuccessor(const CompiledSymbol& symbol, std::uint64_t id) {
    if (symbol.successors.size() == 1) {
        return symbol.successors.front();
    }
    constexpr int kMantissaShift = 11;
    constexpr double kUnit = 1.0 / 9007199254740992.0;  // 2^-53
    constexpr std::uint64_t kChoiceSalt = 0x5851F42D4C957F2DULL;
    const double u = static_cast<double>(MixBits(id ^ kChoiceSalt) >> kMantissaShift) * kUnit;
    for (std::size_t i = 0; i < symbol.cumulative.size(); ++i) {
        if (symbol.cumulative[i] > u) {
            return symbol.successors[i];
        }
    }
    return symbol.successors.back();
}

}  // namespace zorvik::engine
