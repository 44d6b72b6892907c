#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik {

// How much of a file's text a message quotes: enough to recognise it, never a page of text.
inline constexpr std::size_t kExcerptLength = 40;

// Text from a file, or a file's name, made safe for a terminal or a log, whole: printable UTF-8
// stays as it is; C0 controls, DEL and C1 controls (U+0080 to U+009F) are shown as \xHH, the
// bidi embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069) as \u{HHHH}, so
// that no name turns the message around it; a byte that is not UTF-8 is shown as \xHH. Every
// line the programs write to a terminal or a log passes through this.
std::string TerminalText(std::string_view text);

// A quote of a file's text for a one-line message: at most `limit` bytes of it, cut before a
// character that would not fit whole, "..." after it when there was more, shown as
// TerminalText shows it. Every reader quotes file text through this.
std::string Excerpt(std::string_view text, std::size_t limit = kExcerptLength);

}  // namespace zorvik
