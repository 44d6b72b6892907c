#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorvik/core/CString.h"
#include "zorvik/engine/CTurtleState.h"
#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/PictureFields.h"

class CDC;
class DrawContext;

// One picture: the L-system, its start point, heading, scale and depth. During a draw m_x0,
// m_y0 and m_startAngle are the turtle's position and heading; Draw puts them back at its end.
//
// The ten parameters (m_x0 to m_atom, in that order) are the record's PictureFields, so that
// whoever copies, compares or stores the picture takes them as one value through Fields() and
// SetFields(); the branch stack is working state and is no part of them.
class CLSystem : public PictureFields {
public:
    CLSystem() : PictureFields(BuiltInPicture()) {}
    virtual ~CLSystem() = default;

    CString GetAtom() const { return m_atom; }
    void SetAtom(CString atom) { m_atom = std::move(atom); }
    CString GetFString() const { return m_fString; }
    void SetFString(CString rule) { m_fString = std::move(rule); }
    CString GetXString() const { return m_xString; }
    void SetXString(CString rule) { m_xString = std::move(rule); }
    CString GetYString() const { return m_yString; }
    void SetYString(CString rule) { m_yString = std::move(rule); }

    // Draws the whole picture: the atom rewritten m_depth times, each F of the result one step.
    // With a context of its own: nothing is kept from one such draw to the next. How it ended:
    // completed, or stopped at the engine's memory bound.
    DrawOutcome Draw(CDC& dc);
    // The same with the context's tables, statistics, cancel flag and progress: completed,
    // cancelled by the context's cancel flag, or stopped at the memory bound. The turtle's
    // fields are restored either way.
    DrawOutcome Draw(CDC& dc, DrawContext& context);
    // Acts on every byte of s at depth d. The strings are read in place: nothing changes them
    // while a draw runs, so a copy per level would only cost time. While it runs the turtle's
    // position is kept in 64 bits; the fields get it narrowed (saturated) to 32.
    void Interpret(const CString& s, std::int32_t depth, CDC& dc);
    bool Interpret(const CString& s, std::int32_t depth, CDC& dc, DrawContext& context);
    // One step of the turtle from the fields: the step of every draw, its end narrowed to the
    // 32-bit fields; the line goes to the exact 64-bit end.
    void StepForward(CDC& dc);
    void PushState();
    void PopState();

    std::vector<CTurtleState> m_branchStack;  // states saved by '[' and not yet restored

    // How many saved states are always kept. A rule such as F -> "[F[F" saves 2^(d+1) states
    // that no ']' ever restores: at depth 27 that took gigabytes until the allocation failed
    // and the program aborted. When twice this many are saved, the oldest half is let go; a
    // ']' that would reach one of them does nothing, as with nothing saved.
    static constexpr std::size_t kKeptBranchStates = std::size_t{1} << 20;
};
