#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "TextGrammar.h"
#include "zorvik/core/CString.h"

namespace zorvik::engine {

// The .frc grammar compiled into the symbol table and instructions every grammar compiles to.
// A picture's strings are bytes; each distinct byte is one symbol. F, X and Y are the symbols
// 0, 1 and 2, each with one successor, its rule: at depth 1 and up a rewritten symbol stands
// for its rule (an empty one for nothing), at depth 0 it performs its instruction (F draws a
// step, X and Y do nothing). '+' turns clockwise (the heading minus the angle), '-'
// counter-clockwise, '[' and ']' save and restore the turtle; every other byte does nothing.
class FrcGrammar {
public:
    static constexpr SymbolId kF = 0;
    static constexpr SymbolId kX = 1;
    static constexpr SymbolId kY = 2;
    // The symbols below this have rules.
    static constexpr SymbolId kRewritten = 3;

    FrcGrammar(const CString& f, const CString& x, const CString& y);
    FrcGrammar(const FrcGrammar&) = delete;
    FrcGrammar& operator=(const FrcGrammar&) = delete;

    // The symbols of s, bytes not yet in the table added to it.
    Word Compile(const CString& s);

    std::size_t Size() const { return m_system.symbols.size(); }
    const Word& Rule(SymbolId symbol) const { return m_system.symbols[symbol].successors.front(); }
    const Instruction& InstructionOf(SymbolId symbol) const {
        return m_system.symbols[symbol].instruction;
    }
    // The byte a symbol stands for.
    unsigned char ByteOf(SymbolId symbol) const {
        return static_cast<unsigned char>(m_system.symbols[symbol].text.front());
    }
    // The symbols' instructions in one array, for the loops that read a symbol per step; valid
    // until the next Compile.
    const Instruction* Instructions() const { return m_instructions.data(); }
    std::size_t Bytes() const;

private:
    static constexpr SymbolId kNoSymbol = ~SymbolId{0};
    static constexpr std::size_t kByteValues = 256;

    SymbolId Intern(unsigned char c);

    CompiledSystem m_system;
    std::array<SymbolId, kByteValues> m_ids;
    std::vector<Instruction> m_instructions;
};

}  // namespace zorvik::engine
