#pragma once

#include <cstdint>

// The turtle's instruction set, the same for every grammar: the text dialects and the .frc
// grammar compile each symbol into one of these (TextGrammar.cpp, FrcGrammar.cpp), and every
// pass that acts on symbols (the turtles, the effects of pieces, compiled expansions) hands the
// instruction to Perform, the one place that tells the instructions apart.
namespace zorvik::engine {

enum class Op : std::uint8_t {
    None,            // only rewrites
    Draw,            // a step along the main heading, drawn
    Move,            // a step along the main heading, not drawn
    DrawSecond,      // a step along the heading kept in degrees, drawn
    MoveSecond,      // the same, not drawn
    TurnLeft,        // the main heading one turn counter-clockwise (the other way when swapped)
    TurnRight,       // one turn clockwise (the other way when swapped)
    HalfTurn,        // 180 degrees, kept as a parity beside the turns
    TurnBackSteps,   // the main heading clockwise by `integer` turns, whatever the swap says
    DegreesLeft,     // the degree heading counter-clockwise by `argument` (swap-aware)
    DegreesRight,    // the degree heading clockwise by `argument` (swap-aware)
    SwapTurns,       // exchanges the meaning of the left and right turns
    Push,            // saves the whole turtle state
    Pop,             // restores the last saved state; nothing when none is saved
    WidthUp,         // the pen one wider
    WidthDown,       // the pen one narrower, never below 1
    ColourNext,      // the next colour of the palette
    ColourPrevious,  // the previous colour
    ColourSet,       // the colour `integer` (modulo 16)
    ColourAdd,       // `integer` colours up, round 1 to 15 (never 0)
    ColourSubtract,  // `integer` colours down, round 1 to 15 (never 0)
    ScaleStep,       // the step length times `argument`; a factor of 0 or less gives 0
};

struct Instruction {
    Op op = Op::None;
    double argument = 0.0;     // degrees or a factor
    std::int64_t integer = 0;  // colours, steps
};

// A pass's handlers, one per instruction. A pass defines those its grammar can give it and
// inherits doing nothing for the rest (the .frc grammar, for one, has no colours).
struct InstructionPass {
    void Draw(const Instruction&) {}
    void Move(const Instruction&) {}
    void DrawSecond(const Instruction&) {}
    void MoveSecond(const Instruction&) {}
    void TurnLeft(const Instruction&) {}
    void TurnRight(const Instruction&) {}
    void HalfTurn(const Instruction&) {}
    void TurnBackSteps(const Instruction&) {}
    void DegreesLeft(const Instruction&) {}
    void DegreesRight(const Instruction&) {}
    void SwapTurns(const Instruction&) {}
    void Push(const Instruction&) {}
    void Pop(const Instruction&) {}
    void WidthUp(const Instruction&) {}
    void WidthDown(const Instruction&) {}
    void ColourNext(const Instruction&) {}
    void ColourPrevious(const Instruction&) {}
    void ColourSet(const Instruction&) {}
    void ColourAdd(const Instruction&) {}
    void ColourSubtract(const Instruction&) {}
    void ScaleStep(const Instruction&) {}
};

// Calls the pass's handler of the instruction. Inlined into the loops: the turtles run it once
// per symbol.
template <class Pass>
[[gnu::always_inline]] inline void Perform(const Instruction& instruction, Pass& pass) {
    switch (instruction.op) {
        case Op::None:
            return;
        case Op::Draw:
            pass.Draw(instruction);
            return;
        case Op::Move:
            pass.Move(instruction);
            return;
        case Op::DrawSecond:
            pass.DrawSecond(instruction);
            return;
        case Op::MoveSecond:
            pass.MoveSecond(instruction);
            return;
        case Op::TurnLeft:
            pass.TurnLeft(instruction);
            return;
        case Op::TurnRight:
            pass.TurnRight(instruction);
            return;
        case Op::HalfTurn:
            pass.HalfTurn(instruction);
            return;
        case Op::TurnBackSteps:
            pass.TurnBackSteps(instruction);
            return;
        case Op::DegreesLeft:
            pass.DegreesLeft(instruction);
            return;
        case Op::DegreesRight:
            pass.DegreesRight(instruction);
            return;
        case Op::SwapTurns:
            pass.SwapTurns(instruction);
            return;
        case Op::Push:
            pass.Push(instruction);
            return;
        case Op::Pop:
            pass.Pop(instruction);
            return;
        case Op::WidthUp:
            pass.WidthUp(instruction);
            return;
        case Op::WidthDown:
            pass.WidthDown(instruction);
            return;
        case Op::ColourNext:
            pass.ColourNext(instruction);
            return;
        case Op::ColourPrevious:
            pass.ColourPrevious(instruction);
            return;
        case Op::ColourSet:
            pass.ColourSet(instruction);
            return;
        case Op::ColourAdd:
            pass.ColourAdd(instruction);
            return;
        case Op::ColourSubtract:
            pass.ColourSubtract(instruction);
            return;
        case Op::ScaleStep:
            pass.ScaleStep(instruction);
            return;
    }
}

}  // namespace zorvik::engine
