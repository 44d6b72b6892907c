#pragma once

#include <string>
#include <vector>

#include "CompiledExpansions.h"
#include "EffectMemo.h"
#include "FarMemo.h"
#include "HeadingTable.h"
#include "TextTables.h"

struct PictureFields;

namespace zorvik::engine {

// The tables of the draw: headings, effects (inside and outside the square) and compiled
// expansions. They depend on nothing but
// the three rules and the turn angle, so a draw context keeps them from one draw to the next
// while those stay the same (a repaint after a move, a zoom or a change of depth finds them
// ready), and they are rebuilt when those change or when a table has grown past half its
// bound. Every table is bounded, so memory does not grow with the number of segments.
struct DrawTables {
    std::string rules[3];
    double angle = 0.0;
    bool valid = false;
    bool inUse = false;  // a draw runs with them (a nested draw gets tables of its own)
    HeadingTable headings;
    EffectMemo memo;
    FarMemo far;
    std::vector<LeafOp> leafOps;
    std::vector<LeafRule> leafRules;
    // A text system's, kept apart: they belong to its compiled system, not to the fields.
    TextTables text;

    // Makes the tables those of the picture's rules and angle.
    void Prepare(const PictureFields& picture);
    void Forget() {
        valid = false;
        text.Forget();
    }
    std::size_t Bytes() const;
};

}  // namespace zorvik::engine
