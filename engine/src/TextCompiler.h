#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TextGrammar.h"

namespace zorvik::engine {

// Compiles one definition into a CompiledSystem: the symbol table, the instructions of the
// dialect, the rules and the turn arithmetic.
class TextCompiler {
public:
    explicit TextCompiler(const SystemDefinition& definition)
        : m_definition(definition), m_fractint(definition.dialect == Dialect::Fractint) {}

    CompileResult Run();

private:
    std::optional<TextSystemError> CheckKeys();
    std::optional<TextSystemError> AddRules();
    // The context-free rules read so far for one symbol.
    struct ContextFree {
        std::vector<Word> successors;
        std::vector<double> weights;
        std::vector<std::uint64_t> units;  // the probabilities as written, summed exactly
        std::vector<const RuleDefinition*> rules;
        int withProbability = 0;
    };
    std::optional<TextSystemError> CheckRule(const RuleDefinition& rule, char32_t p,
                                             bool hasContext) const;
    std::optional<TextSystemError> SetSuccessors(std::map<SymbolId, ContextFree>& contextFree);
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

// Compiles a definition (TextSystem.h's CompileSystem is this).
CompileResult CompileTextSystem(const SystemDefinition& definition);

}  // namespace zorvik::engine
