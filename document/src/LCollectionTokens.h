#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The words of a `.l` collection's lines, as its reader takes them apart.
namespace zorvik::document::detail {

struct Token {
    std::u32string text;
    int column = 0;  // 1-based
};

// The words of cps[begin, end): runs of characters between blanks and '='.
std::vector<Token> SplitTokens(const std::u32string& cps, std::size_t begin, std::size_t end);
// cps[begin, end) without the blanks around it.
std::u32string Trimmed(const std::u32string& cps, std::size_t begin, std::size_t end);
// ASCII letters lowered.
std::u32string Lower(std::u32string text);
// Faults a character that the `.lsys` text cannot hold in a symbol or a name.
void CheckKeepable(const Token& token, int line);

}  // namespace zorvik::document::detail
