#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A system of a text document as its file states it, before it is compiled: what the reader of
// `.lsys` and `.l` files hands to the engine, and what the writer writes back. Symbols are
// Unicode code points (in the `frc` dialect, the bytes 0 to 255 of the record's strings);
// blanks and comments are already gone.
namespace zorvik::engine {

enum class Dialect { Abop, Fractint, Frc };

struct RuleDefinition {
    char32_t predecessor = 0;
    std::optional<char32_t> leftContext;   // none written, or '*'
    std::optional<char32_t> rightContext;  // none written, or '*'
    std::u32string successor;              // empty: the symbol is erased
    std::optional<double> probability;     // context-free rules only
    // The probability as its file wrote it, in units of 10^-18 (see Probability.h): the sum is
    // checked on these. None for a rule not read from a file: its double's shortest decimal.
    std::optional<std::uint64_t> probabilityUnits;
    // Where the rule's predecessor stands in its file (1-based), so that the compiler's
    // errors can name the place; 0 when the rule has no file.
    int line = 0;
    int column = 0;
};

// The part of the plane the window shows, in steps: `width` steps across, centred on
// (centreX, centreY), y pointing up.
struct ViewDefinition {
    double centreX = 0.0;
    double centreY = 0.0;
    double width = 0.0;
};

struct SystemDefinition {
    std::string name;  // UTF-8; the file's name for a lone system without `name:`
    Dialect dialect = Dialect::Abop;
    std::u32string axiom;
    // Degrees of one turn; in `fractint` the N of the collection's `Angle N` (a turn of 360/N).
    double angle = 0.0;
    std::int64_t depth = 0;  // rewritings; any 32-bit value in `frc`
    double heading = 90.0;   // degrees counter-clockwise from +x (the dialect's default)
    std::u32string drawSymbols;
    std::u32string moveSymbols;
    std::u32string ignoreSymbols;
    std::uint32_t seed = 1;
    std::vector<RuleDefinition> rules;   // in file order
    std::optional<ViewDefinition> view;  // not in `frc`: fitted on open when absent
    // `frc` only: the record's start point and scale in logical units.
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t scale = 0;
};

}  // namespace zorvik::engine
