#pragma once

// The two values of pi of the two turtles' arithmetic, both right for their turtle.
namespace zorvik::engine {

// The .frc turtle's pi: the double nearest to 3.1415926, not pi itself. The difference shows in
// the coordinates, and saved pictures depend on it (StepRule.h).
inline constexpr double kFrcPi = 3.1415926;
// The text turtle's pi: the double nearest to pi, as the text format defines its steps.
inline constexpr double kTruePi = 3.14159265358979323846;

}  // namespace zorvik::engine
