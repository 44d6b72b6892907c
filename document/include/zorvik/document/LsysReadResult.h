#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvik/engine/SystemDefinition.h"

// What reading a text document gives: its systems, where their keys stand in the text, or the
// fault that stopped the read.
namespace zorvik::document {

// The keys of a system, as the file may name them.
enum class LsysKey {
    Axiom,
    Angle,
    Depth,
    Heading,
    Draw,
    Move,
    Ignore,
    Seed,
    Dialect,
    View,
    Start,
    Scale,
    Name,
};
inline constexpr std::size_t kLsysKeyCount = 13;

// Where a key's value stands in the text: bytes [begin, end) of the text, on a 1-based line.
struct LsysValuePlace {
    std::size_t begin = 0;
    std::size_t end = 0;
    int line = 0;
};

// What the document knows of the place of each system in its text.
struct LsysSystemPlaces {
    // The key lines the system wrote itself (not inherited from the keys before the first
    // `name:`).
    std::optional<LsysValuePlace> keys[kLsysKeyCount];
    // Where a key line the system lacks is added: the start of the line after its `name:` line
    // (after the `lsys 1` line for a lone system).
    std::size_t insertAt = 0;
    bool insertNeedsLineEnd = false;  // that line is the text's last and has no line end
};

// A read that failed: the message names the file, the line and the column, in the user's
// language.
struct LsysReadError {
    std::string message;
    int line = 0;
    int column = 0;
};

// An entry of a `.l` collection that was left out (an unknown line, a missing axiom, a missing
// or out-of-range angle, a rule for a command, a name already taken, no closing brace): the
// collection opens with the others, and the entry's lines stay in the text as comments.
struct LsysBadEntry {
    std::string name;  // as written in the file, in UTF-8
    int line = 0;      // where the fault is, 1-based, in the `.l` file
    int column = 0;
    std::string reason;  // in the user's language, without the file's name and place
};

struct LsysReadResult {
    std::optional<LsysReadError> error;  // empty: document holds what was read
    std::vector<zorvik::engine::SystemDefinition> systems;
    std::vector<LsysSystemPlaces> places;
    std::string text;                      // the `.lsys` text (for a `.l` file, its conversion)
    bool fromCollection = false;           // read from a `.l` collection
    std::vector<LsysBadEntry> badEntries;  // of a `.l` collection, in file order
};

// The readers behind LsysDocument::Read; nothing is kept between calls.
LsysReadResult ReadLsysText(std::string_view text, const std::string& fileName);
LsysReadResult ReadLCollectionText(std::string_view text, const std::string& fileName);

}  // namespace zorvik::document
