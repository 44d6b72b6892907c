#include "zorvik/engine/CLSystem.h"

#include <cmath>

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"

#include "TurtleRun.h"

namespace {

// The program's value of pi: the double nearest to 3.1415926, not pi itself. The difference
// shows in the coordinates, and saved pictures depend on it.
constexpr double kPi = 3.1415926;
constexpr double kStepLength = 1000.0;  // logical units per step

// A coordinate after a step: the sum truncated toward zero. Sums beyond the 32-bit range
// saturate at its ends. A sum that is not a number (a heading or turn angle that is infinite or
// NaN) leaves the coordinate where it was, so such a step draws a segment of no length.
std::int32_t StepCoordinate(double sum, std::int32_t previous) {
    if (std::isnan(sum)) {
        return previous;
    }
    return zorvik::TruncateToInt32(sum);
}

}  // namespace

void CLSystem::Draw(CDC& dc) {
    const std::int32_t x0 = m_x0;
    const std::int32_t y0 = m_y0;
    const double startAngle = m_startAngle;
    // Every draw starts and ends with an empty stack, so a '[' without its ']' cannot pile up
    // states from one repaint to the next.
    m_branchStack.clear();
    Interpret(m_atom, m_depth, dc);
    m_branchStack.clear();
    m_startAngle = startAngle;
    m_x0 = x0;
    m_y0 = y0;
}

// The interpreter itself lives in TurtleRun.cpp: depth first with an explicit stack of frames,
// so that no depth can overflow the machine stack, and without the work that cannot change a
// pixel of the device.
void CLSystem::Interpret(const CString& s, std::int32_t depth, CDC& dc) {
    zorvik::engine::RunTurtle(*this, s, depth, dc);
}

void CLSystem::StepForward(CDC& dc) {
    dc.MoveTo(m_x0, m_y0);
    const double heading = m_startAngle;
    // Two divisions in this order, as the saved pictures were drawn: for a heading of 0 the
    // first gives infinity and the second 0, so the step goes along +x.
    const double q = 180.0 / heading;
    const double a = kPi / q;
    const double x = std::cos(a) * kStepLength + static_cast<double>(m_x0);
    m_x0 = StepCoordinate(x, m_x0);
    const double y = std::sin(a) * kStepLength + static_cast<double>(m_y0);
    m_y0 = StepCoordinate(y, m_y0);
    dc.LineTo(m_x0, m_y0);
}

void CLSystem::PushState() {
    if (m_branchStack.size() >= 2 * kKeptBranchStates) {
        m_branchStack.erase(m_branchStack.begin(),
                            m_branchStack.end() - static_cast<std::ptrdiff_t>(kKeptBranchStates));
    }
    m_branchStack.emplace_back(m_x0, m_y0, m_startAngle);
}

// A ']' with no saved state does nothing: the turtle goes on from where it stands.
void CLSystem::PopState() {
    if (m_branchStack.empty()) {
        return;
    }
    const CTurtleState& state = m_branchStack.back();
    m_x0 = state.m_x;
    m_y0 = state.m_y;
    m_startAngle = state.m_heading;
    m_branchStack.pop_back();
}
