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

// A step becomes its vector, the turns move along the table's links, and the brackets
// become saves and restores of the position.
struct TurtleRun::LeafOperations : InstructionPass {
    TurtleRun& run;
    std::int32_t& current;
    std::int32_t depth;
    std::size_t first;

    LeafOperations(TurtleRun& r, std::int32_t& heading, std::int32_t d, std::size_t f)
        : run(r), current(heading), depth(d), first(f) {}

    bool Interrupted() {
        return run.m_leafOps.size() - first >= kMaxLeafLength || run.Interrupted(1);
    }
    bool Going() const { return true; }
    bool Failed() const { return current < 0; }  // the heading table is full
    bool Child(int child) { return run.Flatten(child, depth - 1, current, first); }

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

// Appends the operations of the symbol expanded at depth; false when they would be too many,
// the heading table is full or the draw was cancelled.
bool TurtleRun::Flatten(int symbol, std::int32_t depth, std::int32_t& current, std::size_t first) {
    LeafOperations operations(*this, current, depth, first);
    return ComposeRule(*m_rules[symbol], depth - 1, m_rules, m_instructions, operations);
}

}  // namespace zorvik::engine
