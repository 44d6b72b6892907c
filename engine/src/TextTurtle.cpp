#include "TextTurtle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "PiConstants.h"

namespace zorvik::engine {

namespace {

constexpr double kFullCircle = 360.0;
constexpr double kHalfCircle = 180.0;
constexpr double kRadiansPerDegree = kTruePi / kHalfCircle;
constexpr std::int32_t kPaletteSize = 16;
// A width past this is as wide as any device can show; the bound keeps the sum from
// overflowing when a rule widens without end.
constexpr std::int32_t kWidestPen = 1 << 16;

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr std::array<Rgb, kPaletteSize> kPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {0, 0, 0},
}};

std::int32_t Colour(std::int64_t value) {
    return static_cast<std::int32_t>(((value % kPaletteSize) + kPaletteSize) % kPaletteSize);
}

// A colour step of the fractint dialect: round the colours 1 to 15, never 0 (the background of
// the programs its files come from), from colour 0 by the same formula.
std::int32_t StepColour(std::int64_t colour, std::int64_t by) {
    constexpr std::int64_t kSteppedColours = kPaletteSize - 1;
    const std::int64_t offset = (colour - 1 + by) % kSteppedColours;
    return static_cast<std::int32_t>(1 + (offset < 0 ? offset + kSteppedColours : offset));
}

std::int64_t AddTurns(std::int64_t turns, std::int64_t by, std::int64_t period) {
    if (period > 0) {
        if (by > -period && by < period) {
            // The usual turn of one step, without a division: turns is in [0, period).
            std::int64_t sum = turns + by;
            if (sum >= period) {
                sum -= period;
            } else if (sum < 0) {
                sum += period;
            }
            return sum;
        }
        return ((turns + by % period) % period + period) % period;
    }
    std::int64_t sum = 0;
    if (__builtin_add_overflow(turns, by, &sum)) {
        // Past 2^63 turns a heading is meaningless anyway; keep the count from wrapping.
        return by > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

}  // namespace

double ReduceDegrees(double degrees) {
    double reduced = std::fmod(degrees, kFullCircle);
    if (reduced < 0.0) {
        reduced += kFullCircle;
    }
    return reduced == kFullCircle ? 0.0 : reduced;
}

TextStepVector StepAt(double degrees, double step) {
    const double radians = degrees * kRadiansPerDegree;
    const double length = static_cast<double>(kUnitsPerStep) * step;
    return {ExactInteger::Rounded(length * std::cos(radians)),
            ExactInteger::Rounded(length * std::sin(radians))};
}

TextTurtleState TextTurtle::Start() const {
    TextTurtleState state;
    state.degrees = ReduceDegrees(m_system.heading);
    state.colour = m_system.startColour;
    return state;
}

double TextTurtle::MainDegrees(const TextTurtleState& state) const {
    double degrees = m_system.heading + static_cast<double>(state.turns) * m_system.turnDegrees;
    if (state.halfTurn) {
        degrees += kHalfCircle;
    }
    return ReduceDegrees(degrees);
}

TextStatePass::TextStatePass(const CompiledSystem& system, TextTurtleState& turtleState)
    : period(system.turnPeriod), state(turtleState) {}

std::int64_t TextStatePass::Left() const {
    return state.swapped ? -1 : 1;
}

void TextStatePass::TurnLeft(const Instruction&) {
    state.turns = AddTurns(state.turns, Left(), period);
}

void TextStatePass::TurnRight(const Instruction&) {
    state.turns = AddTurns(state.turns, -Left(), period);
}

void TextStatePass::HalfTurn(const Instruction&) {
    state.halfTurn = !state.halfTurn;
}

void TextStatePass::TurnBackSteps(const Instruction& instruction) {
    state.turns = AddTurns(state.turns, -instruction.integer, period);
}

void TextStatePass::DegreesLeft(const Instruction& instruction) {
    state.degrees =
        ReduceDegrees(state.degrees + static_cast<double>(Left()) * instruction.argument);
}

void TextStatePass::DegreesRight(const Instruction& instruction) {
    state.degrees =
        ReduceDegrees(state.degrees - static_cast<double>(Left()) * instruction.argument);
}

void TextStatePass::SwapTurns(const Instruction&) {
    state.swapped = !state.swapped;
}

void TextStatePass::WidthUp(const Instruction&) {
    state.width = std::min(state.width + 1, kWidestPen);
}

void TextStatePass::WidthDown(const Instruction&) {
    state.width = std::max(state.width - 1, 1);
}

void TextStatePass::ColourNext(const Instruction&) {
    state.colour = Colour(state.colour + 1);
}

void TextStatePass::ColourPrevious(const Instruction&) {
    state.colour = Colour(state.colour - 1);
}

void TextStatePass::ColourSet(const Instruction& instruction) {
    state.colour = Colour(instruction.integer);
}

void TextStatePass::ColourAdd(const Instruction& instruction) {
    state.colour = StepColour(state.colour, instruction.integer);
}

void TextStatePass::ColourSubtract(const Instruction& instruction) {
    state.colour = StepColour(state.colour, -instruction.integer);
}

void TextStatePass::ScaleStep(const Instruction& instruction) {
    // A factor of 0 or less gives step 0, and so does one without a value (`@I0`).
    state.step = instruction.argument > 0.0 && std::isfinite(instruction.argument)
                     ? state.step * instruction.argument
                     : 0.0;
}

std::size_t TextTurtle::VectorKeyHash::operator()(const VectorKey& key) const {
    return static_cast<std::size_t>(MixBits(key.degrees ^ MixBits(key.step)));
}

const TextStepVector& TextTurtle::Step(bool second, const TextTurtleState& state) {
    const double degrees = second ? state.degrees : MainDegrees(state);
    const VectorKey key{std::bit_cast<std::uint64_t>(degrees),
                        std::bit_cast<std::uint64_t>(state.step)};
    Recent& recent = m_recent[(key.degrees ^ (key.degrees >> 29) ^ key.step) % kRecentSlots];
    if (recent.vector && recent.key == key) {
        return *recent.vector;
    }
    auto found = m_vectors.find(key);
    if (found == m_vectors.end()) {
        if (m_vectors.size() >= kCachedVectorLimit) {
            // Headings that never repeat (a turn of no whole fraction of a circle, added
            // without end): the cache starts afresh rather than growing with the picture.
            m_vectors.clear();
            m_recent.fill(Recent{});
        }
        found = m_vectors.emplace(key, StepAt(degrees, state.step)).first;
    }
    recent = Recent{key, &found->second};
    return found->second;
}

PenStyle TextTurtle::Pen(const TextTurtleState& state) {
    const Rgb& rgb = kPalette[static_cast<std::size_t>(state.colour)];
    return PenStyle{rgb.r, rgb.g, rgb.b, state.width};
}

}  // namespace zorvik::engine
