#include "zorvik/engine/RuleCheck.h"

#include "BracketProfile.h"
#include "FrcGrammar.h"
#include "zorvik/engine/SystemDefinition.h"

using zorvik::engine::BracketProfile;

using zorvik::engine::FrcGrammar;
using zorvik::engine::Op;
using zorvik::engine::SymbolId;

namespace {

StringCheck CheckString(FrcGrammar& grammar, const CString& text) {
    StringCheck check;
    BracketProfile brackets;
    for (const SymbolId symbol : grammar.Compile(text)) {
        const Op op = grammar.InstructionOf(symbol).op;
        brackets.Append(op);
        if (op == Op::None && symbol >= FrcGrammar::kRewritten) {
            const auto c = static_cast<char>(grammar.ByteOf(symbol));
            if (check.ignored.find(c) == std::string::npos) {
                check.ignored += c;
            }
        }
    }
    check.unmatchedClose = static_cast<int>(brackets.UnmatchedCloses());
    check.unclosedOpen = static_cast<int>(brackets.UnclosedOpens());
    return check;
}

}  // namespace

bool RuleCheck::Clean() const {
    for (const StringCheck& check : strings) {
        if (!check.Clean()) {
            return false;
        }
    }
    return true;
}

RuleCheck CheckRules(const PictureFields& fields) {
    RuleCheck result;
    FrcGrammar grammar(fields.m_fString, fields.m_xString, fields.m_yString);
    result.strings[kAtomString] = CheckString(grammar, fields.m_atom);
    result.strings[kFString] = CheckString(grammar, fields.m_fString);
    result.strings[kXString] = CheckString(grammar, fields.m_xString);
    result.strings[kYString] = CheckString(grammar, fields.m_yString);
    return result;
}

namespace {

// '[' saves the turtle and ']' restores it in every text dialect; no other symbol touches the
// stack.
BracketProfile ProfileOf(std::u32string_view word) {
    BracketProfile brackets;
    for (const char32_t c : word) {
        brackets.Append(c == U'[' ? Op::Push : (c == U']' ? Op::Pop : Op::None));
    }
    return brackets;
}

}  // namespace

std::vector<WordBracketCheck> CheckBrackets(const zorvik::engine::SystemDefinition& system) {
    std::vector<WordBracketCheck> faults;
    const auto check = [&faults](std::u32string_view word, bool axiom, char32_t predecessor,
                                 int line) {
        const BracketProfile brackets = ProfileOf(word);
        if (!brackets.Balanced()) {
            WordBracketCheck where;
            where.axiom = axiom;
            where.predecessor = predecessor;
            where.line = line;
            where.unmatchedClose = brackets.UnmatchedCloses();
            where.unclosedOpen = brackets.UnclosedOpens();
            faults.push_back(where);
        }
    };
    check(system.axiom, true, 0, 0);
    for (const zorvik::engine::RuleDefinition& rule : system.rules) {
        check(rule.successor, false, rule.predecessor, rule.line);
    }
    return faults;
}
