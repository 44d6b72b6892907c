// Compiling expansions of small depth into lists of steps (see TurtleRun::RunLeaf).
#include "CompiledExpansions.h"

#include "TurtleRun.h"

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
    // A step becomes its vector, the turns move along the table's links, and the brackets
    // become saves and restores of the position.
    struct Operations : InstructionPass {
        TurtleRun& run;
        std::int32_t& current;

        Operations(TurtleRun& r, std::int32_t& heading) : run(r), current(heading) {}

        void Draw(const Instruction&) {
            const HeadingTable::Entry& entry = run.m_headings[current];
            run.m_leafOps.push_back(
                {LeafOp::Step, current, entry.heading, entry.c, entry.s, entry.dx, entry.dy});
        }
        void TurnRight(const Instruction&) { current = run.m_headings.Plus(current); }
        void TurnLeft(const Instruction&) { current = run.m_headings.Minus(current); }
        void Push(const Instruction&) {
            run.m_compileStack.push_back(current);
            run.m_leafOps.push_back({LeafOp::Push, current, 0.0, 0.0, 0.0, 0, 0});
        }
        void Pop(const Instruction&) {
            current = run.m_compileStack.back();
            run.m_compileStack.pop_back();
            run.m_leafOps.push_back(
                {LeafOp::Pop, current, run.m_headings[current].heading, 0.0, 0.0, 0, 0});
        }
    };
    Operations operations(*this, current);
    for (const SymbolId id : *m_rules[symbol]) {
        if (m_leafOps.size() - first >= kMaxLeafLength || Interrupted(1)) {
            return false;
        }
        if (const int child = ExpandedAt(id, depth - 1); child >= 0) {
            if (!m_rules[child]->empty() && !Flatten(child, depth - 1, current, first)) {
                return false;
            }
            continue;
        }
        Perform(m_instructions[id], operations);
        if (current < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace zorvik::engine
