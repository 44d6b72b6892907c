#include "zorvik/view/TextCommand.h"

#include <algorithm>

#include "zorvik/view/CZorvikView.h"

TextCommand::TextCommand(CZorvikView& view, int kind, std::uint64_t gesture, TextState before,
                         TextState after, int editStart, int editEnd)
    : m_view(view),
      m_kind(kind),
      m_gesture(gesture),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_editStart(editStart),
      m_editEnd(editEnd) {}

// Typing merges while each edit begins where the last one ended (a word typed, or erased with
// Backspace from its end); a key command merges as the picture's do, a drag within its gesture.
bool TextCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TextCommand*>(other);
    if (next->m_gesture != m_gesture || next->m_before.chosen != m_after.chosen) {
        return false;
    }
    if (m_kind == kTypingId) {
        // Forward typing goes on at the end; Backspace erases the character before it.
        const bool continues =
            next->m_editStart == m_editEnd ||
            (next->m_editStart == m_editEnd - 1 && next->m_editEnd == next->m_editStart);
        if (!continues || m_editEnd < 0 || next->m_editStart < 0) {
            return false;
        }
        m_editEnd = next->m_editEnd;
        m_editStart = std::min(m_editStart, next->m_editStart);
    }
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

void TextCommand::undo() {
    m_view.ShowTextState(m_before);
    m_done = false;
}

void TextCommand::redo() {
    if (m_done) {
        return;
    }
    m_view.ShowTextState(m_after);
    m_done = true;
}
