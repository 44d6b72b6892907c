#pragma once

#include <cstdint>
#include <memory>

#include "BracketProfiles.h"
#include "TextEffectMemo.h"
#include "TextGrammar.h"
#include "TextTurtle.h"
#include "zorvik/engine/MemoryBound.h"

namespace zorvik::engine {

// The tables of a text system's runs: its step vectors, which pieces balance their brackets,
// and the effects of its pieces. They depend on the compiled system alone (an effect is run from
// the origin, whatever the view), so a document's draw cache keeps them from one draw to the next
// (the window's redraws after a move or a zoom find them filled) and drops them for another
// system. Bounded: the memo by its generations (TextEffectMemo::kGenerationBytes), the vectors
// by TextTurtle::kCachedVectorLimit.
// What a kept memo may hold stays a small share of what one draw may keep in all: the draw's
// frames, saved states and the step vectors share the rest.
static_assert(TextEffectMemo::kMostBytes <= kDrawMemoryBound / 8);

struct TextTables {
    std::uint64_t serial = 0;  // of the compiled system they belong to; 0: none yet
    bool inUse = false;        // a run reads them (a nested run gets tables of its own)
    std::unique_ptr<TextTurtle> turtle;
    std::unique_ptr<BracketProfiles> profiles;
    std::unique_ptr<TextEffectMemo> memo;

    // Makes the tables those of system: kept when they are its already, else started afresh.
    void Prepare(const CompiledSystem& system);
    void Forget() { serial = 0; }
};

}  // namespace zorvik::engine
