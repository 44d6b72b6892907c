#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zorvik/engine/PictureFields.h"

// What the editor tells the user about the four strings of a picture before it is drawn. The
// program draws whatever the strings say; these are only the things that are seldom meant.
struct StringCheck {
    int unmatchedClose = 0;  // ']' with no '[' before it in the same string
    int unclosedOpen = 0;    // '[' that the string never closes
    std::string ignored;     // the bytes the turtle does nothing with, each once, in order

    bool Balanced() const { return unmatchedClose == 0 && unclosedOpen == 0; }
    bool Clean() const { return Balanced() && ignored.empty(); }
};

// The atom, the F, X and Y strings, in this order.
enum RuleString { kAtomString, kFString, kXString, kYString, kRuleStringCount };

struct RuleCheck {
    std::array<StringCheck, kRuleStringCount> strings;

    bool Clean() const;
};

// Brackets are checked string by string: a string whose brackets balance keeps the whole
// expansion balanced wherever it stands, and the message can name the string to mend. The
// turtle acts on F, X, Y, '+', '-', '[' and ']' only; every other byte (lower-case letters,
// blanks, digits, bytes from 128 up) is skipped.
RuleCheck CheckRules(const PictureFields& fields);

namespace zorvik::engine {
struct SystemDefinition;
}

// The brackets of a text system, word by word as the editor checks the four strings: the
// axiom, then each rule's successor in file order. Only the words whose brackets do not
// balance are given; the system draws them all the same.
struct WordBracketCheck {
    bool axiom = false;  // the axiom; else the rule of predecessor
    char32_t predecessor = 0;
    int line = 0;  // the rule's line in its file (1-based); 0 for the axiom or no file
    std::int64_t unmatchedClose = 0;  // ']' with no '[' before it in the same word
    std::int64_t unclosedOpen = 0;    // '[' that the word never closes
};
std::vector<WordBracketCheck> CheckBrackets(const zorvik::engine::SystemDefinition& system);
