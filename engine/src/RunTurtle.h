#pragma once

#include <cstdint>
#include <vector>

#include "zorvik/engine/CTurtleState.h"

class CDC;
class CString;
class DrawContext;
struct PictureFields;

namespace zorvik::engine {

// Interprets s at the given depth for the picture (its fields and its saved states), drawing on dc
// with the context's tables: the work behind CLSystem::Interpret and Draw. The segments, their
// order and the turtle's final state are those of the plain recursive interpreter; what the device
// says it may leave out (segments and expansions outside its clip box, expansions inside one of its
// pixels) is left out where that is exact. False when the context's cancel flag stopped it.
bool RunTurtle(PictureFields& picture, std::vector<CTurtleState>& branchStack, const CString& s,
               std::int32_t depth, CDC& dc, DrawContext& context);

}  // namespace zorvik::engine
