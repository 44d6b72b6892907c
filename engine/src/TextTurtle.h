#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "TextGrammar.h"
#include "zorvik/device/PenStyle.h"
#include "zorvik/engine/ExactInteger.h"

// The text turtle's state and arithmetic: headings as whole numbers of turns (a half turn
// apart), steps as exact fixed-point vectors that depend on heading and step length only, so
// that every piece of an expansion moves the turtle by one translation wherever it stands.
namespace zorvik::engine {

// Everything of the turtle but its position: what a piece's effect depends on.
struct TextTurtleState {
    std::int64_t turns = 0;   // of the main heading; modulo CompiledSystem::turnPeriod when set
    double degrees = 0.0;     // the `fractint` degree heading, kept in [0, 360)
    double step = 1.0;        // the step length in steps
    std::int32_t width = 1;   // at least 1
    std::int32_t colour = 0;  // 0 to 15
    bool halfTurn = false;    // an odd number of half turns
    bool swapped = false;     // `fractint`'s `!`: the turns mean the other way
    friend bool operator==(const TextTurtleState&, const TextTurtleState&) = default;
};

// What the instructions that do not step do to the state: the pass of TextTurtle::Apply, and
// the base of the passes that also step.
struct TextStatePass : InstructionPass {
    TextStatePass(const CompiledSystem& system, TextTurtleState& turtleState);

    void TurnLeft(const Instruction&);
    void TurnRight(const Instruction&);
    void HalfTurn(const Instruction&);
    void TurnBackSteps(const Instruction& instruction);
    void DegreesLeft(const Instruction& instruction);
    void DegreesRight(const Instruction& instruction);
    void SwapTurns(const Instruction&);
    void WidthUp(const Instruction&);
    void WidthDown(const Instruction&);
    void ColourNext(const Instruction&);
    void ColourPrevious(const Instruction&);
    void ColourSet(const Instruction& instruction);
    void ColourAdd(const Instruction& instruction);
    void ColourSubtract(const Instruction& instruction);
    void ScaleStep(const Instruction& instruction);

    std::int64_t period;  // CompiledSystem::turnPeriod
    TextTurtleState& state;

private:
    std::int64_t Left() const;  // the sign of a left turn: swapped turns mean the other way
};

struct TextStepVector {
    ExactInteger x;  // units of 2^-24 step
    ExactInteger y;
};

class TextTurtle {
public:
    explicit TextTurtle(const CompiledSystem& system) : m_system(system) {}

    TextTurtleState Start() const;
    // The vector of a step along the main heading, or the second one, in this state; computed
    // once per heading and length.
    // The reference is valid until the next call.
    const TextStepVector& Step(bool second, const TextTurtleState& state);
    static constexpr std::size_t kCachedVectorLimit = std::size_t{1} << 16;
    static PenStyle Pen(const TextTurtleState& state);
    std::size_t CachedVectors() const { return m_vectors.size(); }

    // The heading in degrees, reduced to [0, 360), of the main heading in this state.
    double MainDegrees(const TextTurtleState& state) const;

private:
    struct VectorKey {
        std::uint64_t degrees;
        std::uint64_t step;
        friend bool operator==(const VectorKey&, const VectorKey&) = default;
    };
    struct VectorKeyHash {
        std::size_t operator()(const VectorKey& key) const;
    };

    const CompiledSystem& m_system;
    std::unordered_map<VectorKey, TextStepVector, VectorKeyHash> m_vectors;
    // The vectors used lately, in front of the map: a picture turns among a few headings, and
    // a hash lookup per step cost a stochastic plant's draw some 3 % of its time. The map's
    // entries stay where they are until it is cleared, which empties this too.
    struct Recent {
        VectorKey key{};
        const TextStepVector* vector = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 64;
    std::array<Recent, kRecentSlots> m_recent{};
};

// Degrees reduced to [0, 360); exact (fmod is).
double ReduceDegrees(double degrees);
// The fixed-point vector of one step of length `step` at `degrees`, as the format defines it.
TextStepVector StepAt(double degrees, double step);

}  // namespace zorvik::engine
