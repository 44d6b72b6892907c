#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "TextGrammar.h"

namespace zorvik::engine {

// What the expansions of a symbol at a depth do, known from the rules without expanding: bounds
// that hold whichever successors the random choices take, and the counts expected from the
// choices' probabilities. Steps are counted in steps of the length in force where the expansion
// starts; a bound that would pass kExactLimit (or that nothing bounds: a step grown by '@' with
// a factor above 1, brackets that leave the expansion) is infinite.
struct ReachBound {
    double trunk = 0.0;  // steps of the path from the start to the end (restored steps not)
    double reach = 0.0;  // steps of the path from the start to the farthest point drawn or moved to
    double widthUp = 0.0;     // times the pen is widened
    double height = 0.0;      // states saved by '[' at once
    double segments = 0.0;    // expected drawn steps
    double moves = 0.0;       // expected steps moved without drawing
    bool changesPen = false;  // a colour or width command may run
    // Every choice keeps its brackets to itself (never closes one it did not open, closes each
    // one it opens): only then do the bounds hold.
    bool balanced = true;
};

// A branch of a word: the symbols between a '[' and its ']' in the same word, read at a depth.
struct BranchBound {
    std::size_t open = 0;   // the place of the '['
    std::size_t close = 0;  // the place of its ']'
    ReachBound inside;      // of the symbols between, as one word
};

// The rest of a word from a place: up to the first ']' that closes a '[' from before the place
// (closes, at closeAt) or to the word's end.
struct RestBound {
    ReachBound rest;  // balanced false also when a '[' in it is never closed in the word
    bool closes = false;
    std::size_t closeAt = 0;
    const BranchBound* branch = nullptr;  // at a '[' whose ']' is in the word: its branch
};
using RestTable = std::vector<RestBound>;  // one per place, and one for the end

// The reach of the branches of a compiled system, per symbol and depth. Computed once per run up
// to the depth it reads, while the records stay below kRecordLimit; without them (or when a
// bracket has rules of its own, so that the brackets of a word are not those of its expansion)
// Known() is false and nothing is said.
class BranchReach {
public:
    static constexpr double kExactLimit = 9007199254740992.0;  // 2^53: counts stay whole
    static constexpr std::size_t kRecordLimit = std::size_t{1} << 18;
    // Branches of a word of more symbols than this are not worked out.
    static constexpr std::size_t kWordLimit = std::size_t{1} << 20;

    BranchReach(const CompiledSystem& system, std::int64_t depth);

    // A sum of two bounds. Both are whole numbers below 2^53, so a sum below 2^53 is exact (the
    // rounding is monotone and 2^53 is a double); a larger one is no bound any more: infinite.
    static double AddBound(double a, double b) {
        const double sum = a + b;
        return sum < kExactLimit ? sum : std::numeric_limits<double>::infinity();
    }

    bool Known() const { return m_known; }
    // The expected steps (drawn and moved) of word read at depth; infinite when not known.
    double ExpectedSteps(const Word& word, std::int64_t depth) const;
    double ExpectedSegments(const Word& word, std::int64_t depth) const;
    // The branch opened by the '[' at place open of word read at depth: null when the ']' is not
    // in the same word or nothing is known of it. Valid while this object lives.
    const BranchBound* Branch(const Word& word, std::size_t open, std::int64_t depth);
    // The rests of word read at depth, from each place: null when nothing is known of them.
    // Valid while this object lives.
    const RestTable* Rests(const Word& word, std::int64_t depth);
    // Words of more symbols than this have no table of rests.
    static constexpr std::size_t kRestWordLimit = std::size_t{1} << 16;

private:
    const ReachBound& At(SymbolId symbol, std::int64_t depth) const;
    // The symbol read at depth saves or restores as it is (it is not rewritten there).
    bool IsBracket(SymbolId symbol, std::int64_t depth) const;
    // The bounds of word read at depth, as one piece; its branches go to branches when given.
    ReachBound Walk(const Word& word, std::int64_t depth, std::vector<BranchBound>* branches) const;
    ReachBound OfWord(const Word& word, std::int64_t depth) const;

    const CompiledSystem& m_system;
    bool m_known = false;
    std::vector<ReachBound> m_ground;               // a symbol executed as it is
    std::vector<std::vector<ReachBound>> m_levels;  // m_levels[d - 1][symbol]: rewritten d times
    std::map<std::pair<const Word*, std::int64_t>, std::vector<BranchBound>> m_branches;
    std::map<std::pair<const Word*, std::int64_t>, RestTable> m_rests;
};

}  // namespace zorvik::engine
