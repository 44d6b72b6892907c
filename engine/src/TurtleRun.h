#pragma once

#include <cstdint>

#include "zorvik/core/CString.h"

class CDC;
class CLSystem;

namespace zorvik::engine {

// Interprets s at the given depth for the picture, drawing on dc: the work behind
// CLSystem::Interpret. The segments, their order and the turtle's final state are those of the
// plain recursive interpreter; segments wholly outside the device's clip box are not sent, and
// whole expansions that lie outside it are applied without descending where that is exact.
void RunTurtle(CLSystem& picture, const CString& s, std::int32_t depth, CDC& dc);

}  // namespace zorvik::engine
