#pragma once

#include <optional>

#include "TextGrammar.h"

class DrawContext;

namespace zorvik::engine {

// Rewrites a context-sensitive system's axiom depth times, each rewriting seeing the whole word
// of the step before: context skips the symbols of `ignore:`; a left context skips a '[' and
// whole bracketed branches, a right context skips whole branches and ends at a ']'. Stochastic
// rules choose by the occurrences' ids as everywhere (a symbol copied unchanged is its own
// successor of one symbol). Refuses (Kind::WordTooLong) a word past kContextWordLimit before it
// is built; nullopt error and false completed when cancelled.
struct ContextWord {
    bool completed = false;
    Word word;
    std::optional<TextSystemError> error;
};
ContextWord RewriteWithContext(const CompiledSystem& system, DrawContext* context);

// The share of a draw's progress that the rewriting reports when the draw rewrites (by level,
// and within a level by the share of the word read); the run over the word takes the rest.
inline constexpr double kRewritingShare = 0.5;

}  // namespace zorvik::engine
