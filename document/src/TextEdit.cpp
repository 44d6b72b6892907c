/*
 * Describes a change to a text as one replaced run: an offset, the bytes removed there and the
 * bytes inserted. An edit is found by comparing two texts, applied or reverted by the same checked
 * replacement with its sides swapped, and joined with the edit that followed it into a single one.
 */
#include "zorvik/document/TextEdit.h"

#include <algorithm>

namespace zorvik::document {

namespace {

bool Replace(std::string& text, std::size_t offset, const std::string& expected,
             const std::string& replacement) {
    // The offset is tested first because compare throws when it lies past the end. On a mismatch
    // the text stays as it was.
    if (offset > text.size() || text.compare(offset, expected.size(), expected) != 0) {
        return false;
    }
    text.replace(offset, expected.size(), replacement);
    return true;
}

// Takes the bytes both sides share at their start and at their end out of the edit.
void Trim(TextEdit& edit) {
    std::size_t head = 0;
    const std::size_t shorter = std::min(edit.removed.size(), edit.inserted.size());
    while (head < shorter && edit.removed[head] == edit.inserted[head]) {
        ++head;
    }
    std::size_t tail = 0;
    // Stopping at shorter - head keeps the tail from counting head bytes twice: "aa" against "aaa"
    // has head 2 and tail 0, leaving one "a" inserted.
    while (tail < shorter - head && edit.removed[edit.removed.size() - 1 - tail] ==
                                        edit.inserted[edit.inserted.size() - 1 - tail]) {
        ++tail;
    }
    edit.offset += head;
    edit.removed = edit.removed.substr(head, edit.removed.size() - head - tail);
    edit.inserted = edit.inserted.substr(head, edit.inserted.size() - head - tail);
}

}  // namespace

// "abcd" to "abXd" has head 2 and tail 1, so the edit replaces "c" with "X" at offset 2. Equal
// texts give an empty edit at their end.
TextEdit EditBetween(const std::string& before, const std::string& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const auto head = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<long>(shorter), after.begin())
            .first -
        before.begin());
    std::size_t tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return {head, before.substr(head, before.size() - head - tail),
            after.substr(head, after.size() - head - tail)};
}

bool ApplyEdit(std::string& text, const TextEdit& edit) {
    return Replace(text, edit.offset, edit.removed, edit.inserted);
}

bool RevertEdit(std::string& text, const TextEdit& edit) {
    return Replace(text, edit.offset, edit.inserted, edit.removed);
}

// second must apply to the text that first left. Inserting "ab" at 3 and then "c" at 5 becomes
// "abc" inserted at 3.
std::optional<TextEdit> ComposeEdits(const TextEdit& first, const TextEdit& second) {
    // In the text between the two edits, first wrote [firstBegin, firstEnd) and second
    // replaced [secondBegin, secondEnd): together they must cover one run of bytes.
    const std::size_t firstBegin = first.offset;
    const std::size_t firstEnd = first.offset + first.inserted.size();
    const std::size_t secondBegin = second.offset;
    const std::size_t secondEnd = second.offset + second.removed.size();
    // Runs that just touch are joined. A gap would hold bytes that neither edit records.
    if (secondBegin > firstEnd || firstBegin > secondEnd) {
        return std::nullopt;
    }
    const std::size_t begin = std::min(firstBegin, secondBegin);
    const std::size_t end = std::max(firstEnd, secondEnd);
    // The two runs cover this whole stretch, so every filler byte is overwritten; where they
    // overlap, both hold the same bytes.
    std::string between(end - begin, '\0');
    between.replace(secondBegin - begin, second.removed.size(), second.removed);
    between.replace(firstBegin - begin, first.inserted.size(), first.inserted);
    TextEdit both;
    both.offset = begin;
    both.removed = between;
    // Undoing first in the middle text gives the bytes before both edits; applying second to it
    // gives the bytes after both.
    both.removed.replace(firstBegin - begin, first.inserted.size(), first.removed);
    both.inserted = between;
    both.inserted.replace(secondBegin - begin, second.removed.size(), second.inserted);
    // "a" changed to "b" and back leaves "a" on both sides, which shrinks to an empty edit.
    Trim(both);
    return both;
}

}  // namespace zorvik::document
