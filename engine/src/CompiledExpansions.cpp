// Compiling expansions of small depth into lists of steps (see TurtleRun::RunLeaf).
#include "CompiledExpansions.h"

#include "TurtleRun.h"
#include "zorvik/engine/CLSystem.h"

namespace zorvik::engine {

// The index of the compiled expansion, kCannotCompile when it cannot be compiled, or
// kNotCompiled when the draw was cancelled meanwhile.
std::int32_t TurtleRun::CompileLeaf(int symbol, std::int32_t depth, std::int32_t heading) {
    if (!Balanced(symbol, depth) || m_leafOps.size() + kMaxLeafLength > kMaxLeafOps) {
        return kCannotCompile;
    }
    const std::size_t first = m_leafOps.size();
    m_compileStack.clear();
    std::int32_t current = heading;
    if (!Flatten(symbol, depth, current, first)) {
        m_leafOps.resize(first);
        return m_cancelled ? kNotCompiled : kCannotCompile;
    }
    std::size_t steps = 0;
    for (std::size_t i = first; i < m_leafOps.size(); ++i) {
        steps += m_leafOps[i].kind == LeafOp::Step ? 1 : 0;
    }
    m_leafRules.push_back({first, m_leafOps.size() - first, steps, current});
    return static_cast<std::int32_t>(m_leafRules.size() - 1);
}

// Appends the operations of the symbol expanded at depth; false when they would be too many,
// the heading table is full or the draw was cancelled.
bool TurtleRun::Flatten(int symbol, std::int32_t depth, std::int32_t& current, std::size_t first) {
    const CString& rule = *m_rules[symbol];
    for (std::size_t i = 0; i < rule.Size(); ++i) {
        if (m_leafOps.size() - first >= kMaxLeafLength || Interrupted(1)) {
            return false;
        }
        const unsigned char command = rule[i];
        const int child = SymbolOf(command);
        if (child >= 0 && depth > 1) {
            if (!m_rules[child]->IsEmpty() && !Flatten(child, depth - 1, current, first)) {
                return false;
            }
            continue;
        }
        switch (command) {
            case 'F':
                m_leafOps.push_back({LeafOp::Step, current, m_headings[current].heading,
                                     m_headings[current].c, m_headings[current].s,
                                     m_headings[current].dx, m_headings[current].dy});
                break;
            case '+':
                current = m_headings.Plus(current);
                break;
            case '-':
                current = m_headings.Minus(current);
                break;
            case '[':
                m_compileStack.push_back(current);
                m_leafOps.push_back({LeafOp::Push, current, 0.0, 0.0, 0.0, 0, 0});
                break;
            case ']':
                current = m_compileStack.back();
                m_compileStack.pop_back();
                m_leafOps.push_back(
                    {LeafOp::Pop, current, m_headings[current].heading, 0.0, 0.0, 0, 0});
                break;
            default:
                break;
        }
        if (current < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace zorvik::engine
