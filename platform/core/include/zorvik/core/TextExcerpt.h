#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik {

// How much of a file's text a message quotes: enough to recognise it, never a page of text.
inline constexpr std::size_t kExcerptLength = 40;

// Text taken from a file, made fit for a one-line message on a terminal or in a window: at
// most `limit` bytes of it, "..." after it when there was more, and every control byte (0x00
// to 0x1F and 0x7F: escape sequences, bells, line ends) shown as '?', so that a crafted file
// can neither drive the terminal nor flood it. Every reader quotes file text through this.
std::string Excerpt(std::string_view text, std::size_t limit = kExcerptLength);

}  // namespace zorvik
