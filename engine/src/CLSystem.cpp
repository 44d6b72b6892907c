#include "zorvik/engine/CLSystem.h"

#include "RunTurtle.h"
#include "SavedStates.h"
#include "StepRule.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"

static_assert(CLSystem::kKeptBranchStates == zorvik::engine::kKeptSavedStates);

using zorvik::engine::NarrowCoordinate;
using zorvik::engine::StepInside;
using zorvik::engine::StepVectorOf;

DrawOutcome CLSystem::Draw(CDC& dc) {
    DrawContext context;
    return Draw(dc, context);
}

DrawOutcome CLSystem::Draw(CDC& dc, DrawContext& context) {
    const std::int32_t x0 = m_x0;
    const std::int32_t y0 = m_y0;
    const double startAngle = m_startAngle;
    // Every draw starts and ends with an empty stack, so a '[' without its ']' cannot pile up
    // states from one repaint to the next.
    m_branchStack.clear();
    const bool finished = Interpret(m_atom, m_depth, dc, context);
    m_branchStack.clear();
    m_startAngle = startAngle;
    m_x0 = x0;
    m_y0 = y0;
    return OutcomeOfDraw(finished, context);
}

void CLSystem::Interpret(const CString& s, std::int32_t depth, CDC& dc) {
    DrawContext context;
    Interpret(s, depth, dc, context);
}

// The interpreter itself lives in TurtleRun.cpp: depth first with an explicit stack of frames,
// so that no depth can overflow the machine stack, and without the work that cannot change a
// pixel of the device.
bool CLSystem::Interpret(const CString& s, std::int32_t depth, CDC& dc, DrawContext& context) {
    return zorvik::engine::RunTurtle(*this, m_branchStack, s, depth, dc, context);
}

void CLSystem::StepForward(CDC& dc) {
    dc.MoveTo(m_x0, m_y0);
    const zorvik::engine::StepVector step = StepVectorOf(m_startAngle);
    // The fields are 32-bit: the step starts inside the square, where the formula rules.
    const std::int64_t x = StepInside(step.c, m_x0);
    const std::int64_t y = StepInside(step.s, m_y0);
    m_x0 = NarrowCoordinate(x);
    m_y0 = NarrowCoordinate(y);
    dc.LineTo(x, y);
}

void CLSystem::PushState() {
    zorvik::engine::KeepSavedStatesBounded(m_branchStack);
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
