/*
 * Takes lines of a collection apart by index over whole code points, so that each word carries the
 * 1-based column it had in the full line. The reader splits or trims a range of a line, compares
 * the lowered words with its keywords, and passes names and symbols to the check here before they
 * go into `.lsys` text.
 */
#include "LCollectionTokens.h"

#include "LsysSyntax.h"
#include "zorvik/core/Messages.h"

namespace zorvik::document::detail {

// Any run of blanks and '=' separates words and yields no empty one: `Angle=6` gives `Angle` at
// column 1 and `6` at column 7. Columns count from the start of `cps`, not from `begin`.
std::vector<Token> SplitTokens(const std::u32string& cps, std::size_t begin, std::size_t end) {
    std::vector<Token> tokens;
    std::size_t i = begin;
    while (i < end) {
        while (i < end && (IsBlank(cps[i]) || cps[i] == U'=')) {
            ++i;
        }
        std::size_t j = i;
        while (j < end && !IsBlank(cps[j]) && cps[j] != U'=') {
            ++j;
        }
        if (j > i) {
            tokens.push_back({cps.substr(i, j - i), static_cast<int>(i) + 1});
        }
        i = j;
    }
    return tokens;
}

// A range of blanks only brings `begin` up to `end` and gives an empty string; `begin` must not
// exceed the size of `cps`.
std::u32string Trimmed(const std::u32string& cps, std::size_t begin, std::size_t end) {
    while (begin < end && IsBlank(cps[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(cps[end - 1])) {
        --end;
    }
    return cps.substr(begin, end - begin);
}

std::u32string Lower(std::u32string text) {
    for (char32_t& c : text) {
        c = detail::AsciiLower(c);
    }
    return text;
}

void CheckKeepable(const Token& token, int line) {
    for (std::size_t i = 0; i < token.text.size(); ++i) {
        if (token.text[i] == U'#' || token.text[i] == U':') {
            // The column is that of the character itself: a '#' at index 2 of a word starting at
            // column 5 is reported at column 7.
            Fault(line, token.column + static_cast<int>(i),
                  LocalizedMessage("'%1' cannot stand in a symbol of an L-system text document",
                                   {detail::Quoted(std::u32string(1, token.text[i]))}));
        }
    }
}

}  // namespace zorvik::document::detail
