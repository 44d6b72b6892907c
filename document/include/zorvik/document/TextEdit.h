#pragma once

#include <cstddef>
#include <optional>
#include <string>

// One change of a text as the history keeps it: the bytes it replaced and the bytes that took
// their place, at one offset. A step of the history holds only what changed, so the history of
// a large document costs what was typed, not a copy of the document per step.
namespace zorvik::document {

struct TextEdit {
    std::size_t offset = 0;  // in bytes
    std::string removed;
    std::string inserted;

    bool Empty() const { return removed == inserted; }
    // The bytes the edit holds.
    std::size_t Bytes() const { return removed.size() + inserted.size(); }
    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// The edit that makes after of before: the bytes between their common start and their common
// end. Throws std::bad_alloc.
TextEdit EditBetween(const std::string& before, const std::string& after);
// Applies the edit to the text it was made on (forward), or takes it back from the text it
// made (backward). False, with the text unchanged, when the text does not hold the bytes the
// edit expects at its offset.
bool ApplyEdit(std::string& text, const TextEdit& edit);
bool RevertEdit(std::string& text, const TextEdit& edit);
// The one edit that does first and then second; none when the two leave unchanged bytes
// between them (what those bytes are is in neither edit). Throws std::bad_alloc.
std::optional<TextEdit> ComposeEdits(const TextEdit& first, const TextEdit& second);

}  // namespace zorvik::document
